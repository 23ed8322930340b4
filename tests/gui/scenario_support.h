// Helpers for the tests that drive the main window's commands, the entry
// editor and the settings window on the offscreen platform: scripted file
// requesters, finding windows and gadgets, acting on a modal window from
// inside its wait, and a fixture with the main window open in a fresh
// directory.
#pragma once

#include "app/toolkit.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QMainWindow>
#include <QObject>
#include <QString>
#include <QWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QTimer;
class QLineEdit;
class QPlainTextEdit;

namespace tw::test {

// Every file requester opened while this object lives is recorded and
// answered from the queue; with the queue empty it is cancelled.
class ScriptedFileRequester {
public:
    struct Asked {
        std::string title, drawer, file, pattern;
        bool drawersOnly, rejectIcons, saveMode;
    };
    ScriptedFileRequester();
    ~ScriptedFileRequester();
    ScriptedFileRequester(const ScriptedFileRequester &) = delete;
    ScriptedFileRequester &operator=(const ScriptedFileRequester &) = delete;

    void choose(const std::string &drawer, const std::string &file = "");
    void cancel();
    const std::vector<Asked> &asked() const { return asked_; }

private:
    struct Answer {
        bool chosen;
        std::string drawer, file;
    };
    static bool backend(const FileRequest *request, char *drawer, ULONG drawerSize, char *file, ULONG fileSize);
    std::deque<Answer> answers_;
    std::vector<Asked> asked_;
};

QString Latin1(const char *s);

// The visible top-level window with this title (ISO-8859-1), or null.
QWidget *FindOpenWindow(const char *title);
// A gadget of a window by its ID ("gadget-<ID>", or "gadget-<ID>-<part>").
QWidget *FindGadget(QWidget *window, UWORD id, const char *part = nullptr);
QPlainTextEdit *FindTextEditor(QWidget *window, UWORD id);
// The main window, and its lists and text editors as the tests read them.
QWidget *MainWin();
QTreeView *Tree(UWORD id);
QPlainTextEdit *Editor(UWORD id);
std::string EditorText(UWORD id);  // as ISO-8859-1
// A column of every row a list shows, top to bottom (ISO-8859-1).
std::vector<std::string> Rows(UWORD id, int column);
// A click on the row of the main list whose label is `label`, and the
// window's answer to it; a label not shown fails the test.
void ClickRow(const std::string &label);
// A key with the pane's translation field focused, as the translator types
// it, and the window's answer to it.
void PaneKey(Qt::Key k, Qt::KeyboardModifiers m = {});
QLineEdit *FindLineEdit(QWidget *window, UWORD id);  // the text part of a string, integer or file field
QComboBox *FindChooser(QWidget *window, UWORD id);
// Picks a chooser's entry with the keyboard, as a user would.
void PickChooser(QComboBox *chooser, int index);
// Clicks a button gadget with the mouse.
void ClickGadget(QWidget *window, UWORD id, const char *part = nullptr);

// Runs `act` from the event loop as soon as a window with `title` is
// visible. When none shows within the time, the test fails and the break
// signal ends whatever wait is running.
void WhenShown(const char *title, std::function<void(QWidget *)> act, int timeoutMs = 5000);
// The visible window with this title that has not been marked answered
// since it last opened, or null; and the mark, which its closing removes.
// They tell a window's second opening from its first even when it closes
// and opens again within one turn of the event loop.
QWidget *FreshWindow(const char *title);
void MarkAnswered(QWidget *window);
// Runs the steps one by one, each on the next opening of that window.
void OnEachOpening(const char *title, std::vector<std::function<void(QWidget *)>> steps, int timeoutMs = 5000);
// The same for the active modal dialog (a requester or a file dialog).
void WhenModal(std::function<void(QWidget *)> act, int timeoutMs = 5000);
// The same for any condition.
void WhenTrue(std::function<bool()> condition, std::function<void()> act, int timeoutMs = 5000,
              const char *what = "expected state");

// Ends every wait above that is still running (each test's end does).
void StopPolls();

// The entry editor's and the settings window's titles as the program sets them.
const char *EditorTitle();
const char *PrefsTitle();

// An answer for one opening of the entry editor: sets the translation (when
// not null), then presses the confirm button, or Escape when `confirm` is
// false. AnswerEditor answers the next opening so.
std::function<void(QWidget *)> EditorAnswer(const char *translation, bool confirm = true);
void AnswerEditor(const char *translation, bool confirm = true);

// The fixture of every test of the main window: an empty project in a fresh
// directory that is the current and the program's directory (the settings
// file and the icon live there), fresh settings and a scripted requester,
// with the main window built and open, or left to the test (Start::Closed)
// when it runs or builds the window itself. Afterwards the window is closed
// and torn down and the project emptied, with its name and base directory.
class MainWindowTest : public ::testing::Test {
protected:
    enum class Start { Open, Closed };
    explicit MainWindowTest(Start start = Start::Open) : start_(start) {}

    void SetUp() override;
    void TearDown() override;
    // Copies a fixture of tests/data/gui into the working directory.
    void copyFixture(const std::string &name, const std::string &as = "");
    std::string work(const std::string &name) const { return dir_.file(name); }
    const std::string &workDir() const { return dir_.path(); }

    // The main window's top level, open or not, and its parts.
    static QMainWindow *Main();
    template <typename T = QWidget>
    static T *Gadget(UWORD id, const char *part = nullptr) {
        QMainWindow *m = Main();
        if (!m) return nullptr;
        QString name = QString("gadget-%1").arg(id);
        if (part) name += QString("-") + part;
        return m->findChild<T *>(name);
    }
    static QAction *MenuAction(UWORD number);

    // Runs the main window; `during` is called from inside its wait once the
    // window is open. A run that does not end in time is ended by the break
    // signal and fails the test.
    BYTE Run(std::function<void()> during, int timeoutMs = 10000);
    // Calls `act` from the event loop once `condition` holds (checked every
    // few milliseconds).
    void When(std::function<bool()> condition, std::function<void()> act);

    TempDir dir_;
    ScriptedRequester requester;
    std::filesystem::path old_;
    QTimer *watchdog_ = nullptr;

private:
    Start start_;
    QObject timers_;  // owns the polls of When
};

// The main window with the fixture project work.cd/work.ct of tests/data/gui
// read through its buttons (8 entries), and active, so that keys reach it.
// beforeRead() prepares what the read is to find.
class WorkProjectTest : public MainWindowTest {
protected:
    void SetUp() override;
    virtual void beforeRead() {}
    // Everything the window has queued, handled as its run would.
    static void Handle();
    static void press(UWORD id);  // a click on the button, handled
};

// The big-endian 32-bit number at `offset` of a file's bytes (0xDEADBEEF
// past the end).
ULONG BE32At(const std::string &bytes, std::size_t offset);

std::string GuiData(const std::string &name);  // tests/data/gui/<name>

}  // namespace tw::test

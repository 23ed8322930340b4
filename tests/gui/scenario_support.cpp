/*
 * Drives the program's real windows from test code and answers the waits that would otherwise
 * block it. Lookups turn titles and gadget IDs into Qt widgets, input helpers send mouse and key
 * events to them, and the main window then handles what was queued through HandleWinMsg(). Code
 * meant to run inside a modal wait is started by Poll(), a timer that checks a condition from the
 * event loop, acts once and reports a timeout as a failure. The fixtures reset the shared project,
 * settings and signals around each test, and TearDown() stops the polls before it closes any
 * window.
 */
#include "scenario_support.h"

#include "app/textlookup.h"
#include "gui/globals.h"
#include "platform/dos.h"
#include "platform/exec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace tw::test {

namespace {
// The backend is a plain function without a context argument, so it finds its object through this
// pointer. It holds one object, so two scripted requesters must not live at the same time.
ScriptedFileRequester *g_files = nullptr;
}

ScriptedFileRequester::ScriptedFileRequester()
{
    g_files = this;
    SetFileRequesterBackend(&ScriptedFileRequester::backend);
}

ScriptedFileRequester::~ScriptedFileRequester()
{
    // The backend is unhooked before the pointer it reads is cleared.
    SetFileRequesterBackend(nullptr);
    g_files = nullptr;
}

void ScriptedFileRequester::choose(const std::string &drawer, const std::string &file)
{
    answers_.push_back({true, drawer, file});
}

void ScriptedFileRequester::cancel()
{
    answers_.push_back({false, {}, {}});
}

// Records the request before looking at the queue, so cancelled and unanswered requesters also
// appear in asked(). Answers are used up in the order they were queued.
bool ScriptedFileRequester::backend(const FileRequest *r, char *drawer, ULONG drawerSize, char *file,
                                    ULONG fileSize)
{
    ScriptedFileRequester *self = g_files;
    if (!self)
        return false;
    // A std::string must not be built from a null pointer, so a missing text is recorded as an
    // empty one.
    auto str = [](const char *s) { return std::string(s ? s : ""); };
    self->asked_.push_back({str(r->title), str(r->drawer), str(r->file), str(r->pattern), r->drawersOnly,
                            r->rejectIcons, r->saveMode});
    if (self->answers_.empty())
        return false;
    Answer a = self->answers_.front();
    self->answers_.pop_front();
    if (!a.chosen)
        return false;
    Strlcpy(drawer, a.drawer.c_str(), drawerSize);
    // With a size of 0 the file buffer is left untouched, so a file name queued for such a request
    // is dropped.
    if (fileSize)
        Strlcpy(file, a.file.c_str(), fileSize);
    return true;
}

QString Latin1(const char *s)
{
    return QString::fromLatin1(s);
}

QWidget *FindOpenWindow(const char *title)
{
    // The main window's title carries a mark while there are unsaved
    // changes, and the names of the files it works on before its own.
    const QString plain = Latin1(title), marked = plain + QStringLiteral(" *");
    // For the title "Tolkwerk", a window showing "demo.cd - Tolkwerk *" matches through the last
    // test. Hidden windows are passed over, so a closed window that still exists is not found.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QString shown = w->windowTitle();
        if (w->isVisible() && (shown == plain || shown == marked || shown.endsWith(QStringLiteral(" - ") + plain) ||
                               shown.endsWith(QStringLiteral(" - ") + marked)))
            return w;
    }
    return nullptr;
}

QWidget *FindGadget(QWidget *window, UWORD id, const char *part)
{
    if (!window)
        return nullptr;
    // ID 12 with the part "button" looks for the object name "gadget-12-button", and without a
    // part for "gadget-12".
    QString name = QStringLiteral("gadget-%1").arg(id);
    if (part)
        name += QLatin1Char('-') + QLatin1String(part);
    return window->findChild<QWidget *>(name);
}

QPlainTextEdit *FindTextEditor(QWidget *window, UWORD id)
{
    QWidget *w = FindGadget(window, id);
    // The named widget may be the editor itself or a container around it, so both are tried.
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e;
    return w ? w->findChild<QPlainTextEdit *>() : nullptr;
}

QWidget *MainWin() { return FindOpenWindow("Tolkwerk"); }
QTreeView *Tree(UWORD id) { return qobject_cast<QTreeView *>(FindGadget(MainWin(), id)); }
QPlainTextEdit *Editor(UWORD id) { return FindTextEditor(MainWin(), id); }
std::string EditorText(UWORD id) { return Editor(id)->toPlainText().toLatin1().toStdString(); }

std::vector<std::string> Rows(UWORD id, int column) {
    std::vector<std::string> out;
    // The main window must be open and own this list, because the tree is used without a null
    // check.
    QAbstractItemModel *m = Tree(id)->model();
    for (int r = 0; r < m->rowCount(); ++r) out.push_back(m->index(r, column).data().toString().toLatin1().toStdString());
    return out;
}

void WorkProjectTest::SetUp() {
    MainWindowTest::SetUp();
    copyFixture("work.cd");
    copyFixture("work.ct");
    // The hook runs after the fixtures are copied and before they are read, so an override can
    // still change the files on disk.
    beforeRead();
    gb_Cat.setName("work");
    gb_Cat.setPath(workDir().c_str());
    press(GAD_ReadCD);
    press(GAD_ReadCT);
    ASSERT_EQ(gb_Cat.entryCount(), 8u);
    // Key events depend on the active window, so the fixture waits for activation before the test
    // body starts.
    MainWin()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainWin()));
}

void WorkProjectTest::Handle() { gb_GUI.HandleWinMsg(1); }

void WorkProjectTest::press(UWORD id) {
    ClickGadget(MainWin(), id);
    Handle();
}

void ClickRow(const std::string &label) {
    const std::vector<std::string> labels = Rows(GAD_List, 1);
    // For a label that is not found, std::find gives the end, so row equals the number of labels
    // and the next check fails. That check leaves only this function; the calling test goes on.
    const int row = int(std::find(labels.begin(), labels.end(), label) - labels.begin());
    ASSERT_LT(row, int(labels.size())) << label << " is not shown";
    QTreeView *tree = Tree(GAD_List);
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the tree.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(row, 1)).center());
    gb_GUI.HandleWinMsg(1);
}

void PaneKey(Qt::Key k, Qt::KeyboardModifiers m) {
    Editor(GAD_PaneTrans)->setFocus();
    QTest::keyClick(Editor(GAD_PaneTrans), k, m);
    gb_GUI.HandleWinMsg(1);
}

QLineEdit *FindLineEdit(QWidget *window, UWORD id)
{
    QWidget *w = FindGadget(window, id);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e;
    return w ? w->findChild<QLineEdit *>() : nullptr;
}

QComboBox *FindChooser(QWidget *window, UWORD id)
{
    QWidget *w = FindGadget(window, id);
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c;
    return w ? w->findChild<QComboBox *>() : nullptr;
}

void PickChooser(QComboBox *chooser, int index)
{
    EXPECT_NE(chooser, nullptr);
    if (!chooser)
        return;
    // Home gives a known start whatever was selected before; index 2 is then Home, Down, Down. An
    // index past the last entry shows up in the final check.
    QTest::keyClick(chooser, Qt::Key_Home);
    for (int i = 0; i < index; i++)
        QTest::keyClick(chooser, Qt::Key_Down);
    EXPECT_EQ(chooser->currentIndex(), index);
}

void ClickGadget(QWidget *window, UWORD id, const char *part)
{
    QWidget *w = FindGadget(window, id, part);
    // EXPECT does not leave the function, so the click needs its own null test.
    EXPECT_NE(w, nullptr) << "gadget " << id << (part ? part : "");
    if (w)
        QTest::mouseClick(w, Qt::LeftButton);
}

namespace {

// Every poll still running; a test's polls end with the test.
std::vector<QPointer<QTimer>> g_polls;

// Polls from the event loop until `ready` holds, then acts once.
void Poll(std::function<bool()> ready, std::function<void()> act, int timeoutMs, std::string what)
{
    auto *timer = new QTimer;
    g_polls.push_back(timer);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        // The condition is tested before the clock, so one that becomes true right at the deadline
        // still counts.
        if (ready()) {
            // The timer stops before act() because act() may run an event loop of its own, in
            // which another tick would act a second time. Deletion is deferred since this code
            // runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            act();
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no " << what << " appeared";
            // A dialog's own loop does not end on the break signal.
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
            Signal(SIGBREAKF_CTRL_C);
        }
    });
    timer->start();
}

}  // namespace

void StopPolls()
{
    // Deleting a timer cancels its poll without calling its action; for polls already gone this
    // deletes null, which does nothing.
    for (QPointer<QTimer> &t : g_polls)
        delete t.data();
    g_polls.clear();
}

namespace {

// Marks a window as dealt with until it is next hidden, so that one opening
// is answered once even when the window closes and opens again within one
// turn of the event loop.
class OpeningWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            watched->setProperty("tw-answered", false);
        // False lets the event go on to the window, so watching does not change how it hides.
        return false;
    }
};

}  // namespace

QWidget *FreshWindow(const char *title)
{
    QWidget *w = FindOpenWindow(title);
    // A property that was never set reads as false, so a window nobody has marked counts as fresh.
    return w && !w->property("tw-answered").toBool() ? w : nullptr;
}

void MarkAnswered(QWidget *w)
{
    // The second property keeps repeated openings from stacking filters on one window. The filter
    // is the window's child and goes with it.
    if (!w->property("tw-watched").toBool()) {
        w->installEventFilter(new OpeningWatch(w));
        w->setProperty("tw-watched", true);
    }
    w->setProperty("tw-answered", true);
}

void OnEachOpening(const char *title, std::vector<std::function<void(QWidget *)>> steps, int timeoutMs)
{
    // Ends the recursion: each call handles the first step and passes the rest on.
    if (steps.empty())
        return;
    std::string t = title;
    Poll([t] { return FreshWindow(t.c_str()) != nullptr; },
         [t, steps, timeoutMs] {
             QWidget *w = FreshWindow(t.c_str());
             // The mark comes before the step because the step may close the window. Set
             // afterwards, it would miss the hide event that clears it, and the next opening would
             // look already answered.
             MarkAnswered(w);
             // The window may be destroyed while the later poll still asks about it; the guard
             // then reads null, which counts as closed.
             QPointer<QWidget> guard = w;
             steps.front()(w);
             // A window that stays open after what was done to it would hold
             // the test for ever; the break signal ends its wait.
             Poll([guard] { return !guard || !guard->property("tw-answered").toBool(); }, [] {}, 2 * timeoutMs,
                  "closing of " + t);
             // Armed only once the step has returned, and each opening gets the full time again.
             // With three steps, the second call receives two.
             OnEachOpening(t.c_str(), {steps.begin() + 1, steps.end()}, timeoutMs);
         },
         timeoutMs, t);
}

void WhenShown(const char *title, std::function<void(QWidget *)> act, int timeoutMs)
{
    OnEachOpening(title, {std::move(act)}, timeoutMs);
}

void WhenModal(std::function<void(QWidget *)> act, int timeoutMs)
{
    Poll([] { return QApplication::activeModalWidget() != nullptr; },
         [act] { act(QApplication::activeModalWidget()); }, timeoutMs, "modal dialog");
}

void WhenTrue(std::function<bool()> condition, std::function<void()> act, int timeoutMs, const char *what)
{
    Poll(std::move(condition), std::move(act), timeoutMs, what);
}

const char *EditorTitle()
{
    return TX(STR_TX_EditWindowTitle);
}

const char *PrefsTitle()
{
    return TX(STR_TX_PrefsWindowTitle);
}

std::function<void(QWidget *)> EditorAnswer(const char *translation, bool confirm)
{
    // The answer runs later, so the text is copied now. The separate flag keeps null, which leaves
    // the field alone, apart from "", which empties it.
    std::string text = translation ? translation : "";
    bool set = translation != nullptr;
    return [=](QWidget *w) {
        if (set) {
            QPlainTextEdit *e = FindTextEditor(w, EDIT_Trans);
            EXPECT_NE(e, nullptr);
            if (e)
                e->setPlainText(Latin1(text.c_str()));
        }
        if (confirm)
            ClickGadget(w, EDIT_Use);
        else
            QTest::keyClick(w, Qt::Key_Escape);
    };
}

void AnswerEditor(const char *translation, bool confirm)
{
    WhenShown(EditorTitle(), EditorAnswer(translation, confirm));
}

std::string GuiData(const std::string &name)
{
    return TestDataDir() + "/gui/" + name;
}

void MainWindowTest::SetUp()
{
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    SetProgramDir(dir_.path().c_str());
    SetConfigDir(dir_.path().c_str());
    // Clears a break signal that is still pending, which would otherwise end the first wait of
    // this test.
    SetSignal(0, SIGBREAKF_CTRL_C);
    gb_Cat.clearAll();
    gb_Cat.setName("");
    gb_Cat.setPath("");
    gb_Document.loadedFiles = 0;
    *gb_Prefs.GetData() = twPrefs().GetData()[0];
    // A modal window that nobody answers would hold the whole test binary;
    // after a while the test fails and the break signal ends the wait.
    watchdog_ = new QTimer;
    // An invalid clock means no editor or settings window was open at the last tick. The first
    // tick that sees one starts it, and a tick that sees none resets it, so only more than 15
    // seconds of unbroken opening fails the test.
    auto openSince = std::make_shared<QElapsedTimer>();
    watchdog_->setInterval(50);
    QObject::connect(watchdog_, &QTimer::timeout, [openSince] {
        bool open = FindOpenWindow(EditorTitle()) || FindOpenWindow(PrefsTitle());
        if (!open) {
            openSince->invalidate();
        } else if (!openSince->isValid()) {
            openSince->start();
        } else if (openSince->elapsed() > 15000) {
            ADD_FAILURE() << "a modal window stayed open unanswered";
            // Resetting gives the window another full period to close before a second failure is
            // reported.
            openSince->invalidate();
            Signal(SIGBREAKF_CTRL_C);
        }
    });
    watchdog_->start();
    if (start_ == Start::Closed) return;
    ASSERT_TRUE(gb_GUI.CreateAllWinObjects());
    gb_GUI.ShowWin(false);
    ASSERT_NE(gb_GUI.getWin(), nullptr);
}

void MainWindowTest::TearDown()
{
    // Polls go first, so that no pending action runs against windows that are being closed and
    // destroyed below.
    StopPolls();
    delete watchdog_;
    watchdog_ = nullptr;
    gb_GUI.CloseWin(false);
    gb_GUI.DestroyAllWinObjects();
    gb_Cat.clearAll();
    gb_Cat.setName("");
    gb_Cat.setPath("");
    gb_Document.loadedFiles = 0;
    // A break sent by a timeout or the watchdog may not have been consumed, and must not reach the
    // next test.
    SetSignal(0, SIGBREAKF_CTRL_C);
    SetToolkitFailHook(nullptr);
    SetProgramDir(nullptr);
    SetConfigDir(nullptr);
    std::filesystem::current_path(old_);
}

QMainWindow *MainWindowTest::Main()
{
    // Unlike FindOpenWindow(), this does not ask for visibility, so it also finds the main window
    // while it is closed.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMainWindow *>(w);
            m && (m->windowTitle() == "Tolkwerk" || m->windowTitle() == "Tolkwerk *" ||
                  m->windowTitle().endsWith(" - Tolkwerk") || m->windowTitle().endsWith(" - Tolkwerk *")))
            return m;
    return nullptr;
}

QAction *MainWindowTest::MenuAction(UWORD number)
{
    QMainWindow *m = Main();
    // Menu actions are named by their number in upper-case hexadecimal: 171 gives "menu-AB".
    return m ? m->findChild<QAction *>(QString("menu-") + QString::number(number, 16).toUpper()) : nullptr;
}

BYTE MainWindowTest::Run(std::function<void()> during, int timeoutMs)
{
    // The zero timer fires only once an event loop turns, which puts `during` inside the wait of
    // rungui() below. The guard is a local object, so returning in time cancels it.
    QTimer::singleShot(0, [during] { during(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the main window's run did not end";
        Signal(SIGBREAKF_CTRL_C);
    });
    guard.start(timeoutMs);
    return gb_GUI.rungui();
}

void MainWindowTest::When(std::function<bool()> condition, std::function<void()> act)
{
    // This poll has no time limit of its own: a condition that never holds just leaves `act`
    // uncalled. The timer belongs to the fixture's timers_ and is not among the polls that
    // StopPolls() ends.
    auto *poll = new QTimer(&timers_);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, condition, act] {
        if (!condition()) return;
        poll->stop();
        act();
    });
    poll->start();
}

ULONG BE32At(const std::string &bytes, std::size_t offset)
{
    // All four bytes must be there: in a file of 384 bytes, 380 is the last offset that is read.
    if (bytes.size() < offset + 4) return 0xDEADBEEF;
    // Unsigned bytes keep values from 0x80 up from being sign-extended. The bytes 00 00 01 80 give
    // 256 + 128 = 384.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + offset);
    return (ULONG(p[0]) << 24) | (ULONG(p[1]) << 16) | (ULONG(p[2]) << 8) | ULONG(p[3]);
}

void MainWindowTest::copyFixture(const std::string &name, const std::string &as)
{
    // An empty `as` keeps the fixture's own name, and a file already there is replaced, so a test
    // can copy a fixture again.
    std::filesystem::copy_file(GuiData(name), work(as.empty() ? name : as),
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace tw::test

// A translator's job in the window alone: files of any name opened, saved
// and kept as recent ones, files named at the start and dropped on the
// window, the question before unsaved changes are lost, and the comforts
// around them, with the real widgets and, where it matters, the real loop.
#include "app/result.h"
#include "app/requester.h"
#include "app/startup.h"
#include "app/textlookup.h"
#include "app/toolkit.h"
#include "gui/globals.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "formats/kinds.h"
#include "project/filename.h"
#include "scenario_support.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tw::workflow {

using namespace tw::test;
namespace fs = std::filesystem;

namespace {

// A message as the program formats it (two text arguments).
std::string Format(const char *format, const char *a, const char *b = "") {
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// A real job's layout: the description and a translation in locale/ under
// names of their own, the compiled catalog under Catalogs/<language>/.
class Workflow : public MainWindowTest {
  protected:
    explicit Workflow(Start start = Start::Open) : MainWindowTest(start) {}
    void SetUp() override {
        MainWindowTest::SetUp();
        fs::create_directories(work("locale"));
        fs::create_directories(work("Catalogs/english"));
        fs::create_directories(work("out"));
        copyFixture("demo.cd", "locale/app.cd");
        copyFixture("demo.ct", "locale/english.ct");
        copyFixture("demo.catalog", "Catalogs/english/app.catalog");
    }
    // Picks a menu item as the user does, and lets the window take it.
    BYTE pick(UWORD number) {
        QAction *a = MenuAction(number);
        EXPECT_NE(a, nullptr) << std::hex << number;
        if (a) a->trigger();
        return gb_GUI.HandleWinMsg(1);
    }
    // The translation of an entry changed as the editor stores it.
    static void Translate(ULONG id, const char *text) {
        CatEntry record = *gb_Cat.getData(id, true);
        record.translation = text;
        gb_Cat.setData(&record);
    }
    static std::string Unsaved() { return TX(STR_TX_UnsavedChanges); }
    static QString Title() { return Main()->windowTitle(); }
};

TEST_F(Workflow, OpensFilesOfAnyNameByTheirKindAndKeepsThemAsRecent) {
    ASSERT_TRUE(WriteFile(work("notes.txt"), "no catalog\n"));
    ScriptedFileRequester files;
    struct Step {
        const char *dir, *file;
        ULONG loaded;         // loadedFiles afterwards
        std::string message;  // the requester shown, or none for the success
    } steps[] = {
        // A translation needs its description first, whatever its name.
        {"locale", "english.ct", 0, TX(STR_TX_FirstLoadCDorCAT)},
        {"locale", "app.cd", LOADED_CD, ""},
        {"locale", "english.ct", LOADED_CD | LOADED_CT, ""},
        {"Catalogs/english", "app.catalog", LOADED_CD | LOADED_CT | LOADED_CATALOG, ""},
        {"", "notes.txt", LOADED_CD | LOADED_CT | LOADED_CATALOG,
         Format(TX(STR_TX_UnknownKind), work("notes.txt").c_str(), FileKindExtensions(0))},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.file);
        requester.clear();
        files.choose(work(s.dir), s.file);
        pick(MENU_Open);
        EXPECT_EQ(gb_Document.loadedFiles, s.loaded);
        if (!s.message.empty()) {
            ASSERT_EQ(requester.count(), 1u);
            EXPECT_EQ(requester.last().body, s.message);
        } else {
            EXPECT_EQ(requester.count(), 0u);
        }
    }
    // The project is named after its description, in its directory; the
    // translation and the catalog went into it and left it unchanged.
    EXPECT_STREQ(gb_Cat.name, "app");
    EXPECT_EQ(std::string(gb_Cat.path), work("locale"));
    EXPECT_STREQ(GetFileFile(gb_GUI.gadgets[GAD_Name]), "app");
    EXPECT_STREQ(gb_Cat.getNodeFromID(1)->translation, "Hello world");
    EXPECT_EQ(std::string(gb_Cat.fileOf(FILE_CT)), work("locale/english.ct"));
    EXPECT_FALSE(gb_Cat.isChanged());
    // The title names the translation and the description.
    EXPECT_EQ(Title(), QString("english.ct - app.cd - Tolkwerk"));

    // Every Open offers the kinds of the table and starts at the
    // translation once there is one.
    ASSERT_EQ(files.asked().size(), 5u);
    EXPECT_EQ(files.asked()[0].pattern, FileKindPattern(0));
    EXPECT_FALSE(files.asked()[0].saveMode);
    EXPECT_EQ(files.asked()[3].drawer, work("locale"));
    EXPECT_EQ(files.asked()[3].file, "english.ct");

    // Newest first, in the menu and in the user's settings directory.
    const std::vector<std::string> recent = {work("Catalogs/english/app.catalog"), work("locale/english.ct"),
                                             work("locale/app.cd")};
    EXPECT_EQ(gb_GUI.recentFiles, recent);
    EXPECT_EQ(ReadFile(work("recent-files")), recent[0] + "\n" + recent[1] + "\n" + recent[2] + "\n");
    for (int i = 0; i < RECENT_MAX; ++i) {
        QAction *a = MenuAction(MenuRecent(i));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isVisible(), i < 3) << i;
        if (i < 3) {
            EXPECT_EQ(a->text(), QString::fromStdString(recent[std::size_t(i)]));
        }
    }
    EXPECT_TRUE(MenuAction(MENU_Recent)->isEnabled());

    // A new project, then the description again from the list.
    requester.answer(1);
    pick(MENU_New);
    EXPECT_EQ(gb_Cat.entryCount(), 0u);
    pick(MenuRecent(2));
    EXPECT_EQ(gb_Document.loadedFiles, ULONG(LOADED_CD));
    EXPECT_EQ(gb_GUI.recentFiles.front(), work("locale/app.cd"));

    // The next run finds the list again.
    gb_GUI.recentFiles.clear();
    gb_GUI.loadRecent();
    EXPECT_EQ(gb_GUI.recentFiles, (std::vector<std::string>{recent[2], recent[0], recent[1]}));
}

// The list is read only from a regular file, and only as much as it holds:
// a FIFO in its place hung the start, a link to /dev/zero grew the program
// to gigabytes.
TEST_F(Workflow, TheRecentListIsReadOnlyFromARegularFile) {
    ASSERT_TRUE(MakeConfigDir());
    const std::string list = std::string(GetConfigDir()) + "/recent-files";
    std::remove(list.c_str());
    ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
    gb_GUI.recentFiles = {"/stale"};
    gb_GUI.loadRecent();
    EXPECT_TRUE(gb_GUI.recentFiles.empty());
    std::remove(list.c_str());
    ASSERT_EQ(::symlink("/dev/zero", list.c_str()), 0);
    gb_GUI.loadRecent();
    EXPECT_TRUE(gb_GUI.recentFiles.empty());
    std::remove(list.c_str());
    // A regular one, its last line without a line end.
    ASSERT_TRUE(WriteFile(list, "/a/app.cd\nnot a path\n/b/app.ct"));
    gb_GUI.loadRecent();
    EXPECT_EQ(gb_GUI.recentFiles, (std::vector<std::string>{"/a/app.cd", "/b/app.ct"}));
    std::remove(list.c_str());
}

TEST_F(Workflow, SavesWhereTheTranslationCameFromAndUnderAnyName) {
    ASSERT_TRUE(gb_GUI.openFile(work("locale/app.cd").c_str()));
    ASSERT_TRUE(gb_GUI.openFile(work("locale/english.ct").c_str()));
    Translate(2, "Quit");
    gb_GUI.showChanged();
    EXPECT_EQ(Title(), QString("english.ct - app.cd - Tolkwerk *"));

    // Save: back into the file it came from, with no question; the
    // description had no change and is not written.
    const std::string description = ReadFile(work("locale/app.cd"));
    requester.clear();
    pick(MENU_Save);
    ASSERT_EQ(requester.count(), 1u);
    EXPECT_EQ(requester.last().body, Format(TX(STR_TX_WriteFileOk), "CT", work("locale/english.ct").c_str()));
    EXPECT_NE(ReadFile(work("locale/english.ct")).find("MSG_QUIT\nQuit\n"), std::string::npos);
    EXPECT_EQ(ReadFile(work("locale/app.cd")), description);
    EXPECT_FALSE(gb_Cat.isChanged());
    EXPECT_EQ(Title(), QString("english.ct - app.cd - Tolkwerk"));

    // Save translation as: starts at that file, writes the new one, which is
    // the translation's file from now on.
    ScriptedFileRequester files;
    files.choose(work("out"), "deutsch.ct");
    pick(MENU_SaveTransAs);
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_TRUE(files.asked()[0].saveMode);
    EXPECT_EQ(files.asked()[0].drawer, work("locale"));
    EXPECT_EQ(files.asked()[0].file, "english.ct");
    EXPECT_EQ(files.asked()[0].pattern, FileKindPattern(KIND_SOURCE));
    EXPECT_EQ(ReadFile(work("out/deutsch.ct")), ReadFile(work("locale/english.ct")));
    EXPECT_EQ(std::string(gb_Cat.fileOf(FILE_CT)), work("out/deutsch.ct"));

    // A name of another kind is refused there, and nothing is written.
    requester.clear();
    files.choose(work("out"), "deutsch.cd");
    pick(MENU_SaveTransAs);
    ASSERT_EQ(requester.count(), 1u);
    EXPECT_EQ(requester.last().body, Format(TX(STR_TX_WrongKindHere), work("out/deutsch.cd").c_str(),
                                            FileKindExtensions(KIND_SOURCE)));
    EXPECT_FALSE(FileExists(work("out/deutsch.cd")));

    // Save catalog as: the check asks first, as the menu's write does; the
    // requester starts beside the translation, under the catalog's name. The
    // language's drawer, not there yet, is made.
    requester.clear();
    requester.answer(1);
    ASSERT_FALSE(fs::exists(work("Catalogs/deutsch")));
    files.choose(work("Catalogs/deutsch"), "app.catalog");
    pick(MENU_SaveCatalogAs);
    EXPECT_EQ(requester.shown().front().body, TX(STR_TX_WrongSaveCAT));
    EXPECT_EQ(files.asked().back().drawer, work("out"));
    EXPECT_EQ(files.asked().back().file, "app.catalog");
    twCat reference;
    {
        ScriptedRequester quiet;
        ShowResult(reference.readCD(work("locale/app.cd").c_str()));
        ShowResult(reference.readCT(work("out/deutsch.ct").c_str()));
        ShowResult(reference.writeCatalog(work("out/reference.catalog").c_str()));
    }
    EXPECT_EQ(ReadFile(work("Catalogs/deutsch/app.catalog")), ReadFile(work("out/reference.catalog")));
}

// A translation goes out to a PO editor and comes back through the same
// Open and Save as the other kinds; Save then writes the PO file it came from.
TEST_F(Workflow, TranslationsAsGettextPoFiles) {
    ASSERT_TRUE(gb_GUI.openFile(work("locale/app.cd").c_str()));
    ASSERT_TRUE(gb_GUI.openFile(work("locale/english.ct").c_str()));
    std::vector<std::string> translations;
    for (Node *n = GetHead(&gb_Cat.entries); n; n = GetSucc(n)) translations.push_back(AsTextNode(n)->translation);

    ScriptedFileRequester files;
    files.choose(work("out"), "english.po");
    pick(MENU_SaveTransAs);
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_EQ(files.asked()[0].pattern, "#?.(ct|po)");
    const std::string po = ReadFile(work("out/english.po"));
    EXPECT_NE(po.find("msgctxt \"MSG_QUIT\""), std::string::npos) << po;

    // Into a project of the description alone: the same translations.
    ASSERT_TRUE(gb_GUI.openFile(work("locale/app.cd").c_str()));
    ASSERT_TRUE(gb_GUI.openFile(work("out/english.po").c_str()));
    std::vector<std::string> back;
    for (Node *n = GetHead(&gb_Cat.entries); n; n = GetSucc(n)) back.push_back(AsTextNode(n)->translation);
    EXPECT_EQ(back, translations);

    Translate(2, "Leave");
    requester.clear();
    pick(MENU_Save);
    ASSERT_EQ(requester.count(), 1u);
    EXPECT_EQ(requester.last().body, Format(TX(STR_TX_WriteFileOk), "PO", work("out/english.po").c_str()));
    EXPECT_NE(ReadFile(work("out/english.po")).find("msgstr \"Leave\""), std::string::npos);
    EXPECT_FALSE(gb_Cat.isChanged());

    // A C header is written from a project, never opened into one.
    ASSERT_TRUE(WriteFile(work("out/app.h"), "#define MSG_QUIT 2\n"));
    requester.clear();
    EXPECT_FALSE(gb_GUI.openFile(work("out/app.h").c_str()));
    ASSERT_EQ(requester.count(), 1u);
    EXPECT_EQ(requester.last().body,
              Format(TX(STR_TX_UnknownKind), work("out/app.h").c_str(), FileKindExtensions(0)));
}

// Without any file, a translation typed after reading only the description
// is saved under a name the user gives.
TEST_F(Workflow, ANewTranslationIsSavedUnderTheNameTheUserGives) {
    ASSERT_TRUE(gb_GUI.openFile(work("locale/app.cd").c_str()));
    PickChooser(Gadget<QComboBox>(GAD_Language), 8);
    gb_GUI.HandleWinMsg(1);
    Translate(1, "Hallo");
    ScriptedFileRequester files;
    files.choose(work("locale"), "german.ct");
    pick(MENU_Save);
    ASSERT_EQ(files.asked().size(), 1u);
    // Beside the description, named after the language.
    EXPECT_EQ(files.asked()[0].drawer, work("locale"));
    EXPECT_EQ(files.asked()[0].file, "german.ct");
    const std::string written = ReadFile(work("locale/german.ct"));
    EXPECT_NE(written.find("## language german\n"), std::string::npos);
    EXPECT_NE(written.find("MSG_HELLO\nHallo\n"), std::string::npos);
    EXPECT_FALSE(gb_Cat.isChanged());
}

// The question comes in each way unsaved changes could be lost, and its
// three answers do what they say: save (into the file the translation came
// from) and go on, go on without saving, or stay.
class UnsavedChanges : public Workflow {
  protected:
    UnsavedChanges() : Workflow(Start::Closed) {}
};

TEST_F(UnsavedChanges, TheQuestionInEachWayInAndItsThreeAnswers) {
    const std::string translation = ReadFile(work("locale/english.ct"));
    const std::string description = ReadFile(work("locale/app.cd"));
    std::string changed = description;
    changed.replace(changed.find("Hilfe"), 5, "Hilfe!");
    struct Way {
        const char *name;
        std::function<void()> act;
        std::function<bool()> wentOn;  // null: going on ends the run
    } ways[] = {
        {"Ctrl+Q",
         [] {
             ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
             QTest::keyClick(Main(), Qt::Key_Q, Qt::ControlModifier);
         },
         nullptr},
        {"Beenden", [] { MenuAction(MENU_Quit)->trigger(); }, nullptr},
        {"close gadget", [] { Main()->close(); }, nullptr},
        {"Neu ...", [] { MenuAction(MENU_New)->trigger(); }, [] { return gb_Cat.entryCount() == 0; }},
        // The description changed on disk since it was read.
        {"Lesen CD", [] { ClickGadget(Main(), GAD_ReadCD); },
         [] { return std::string(gb_Cat.getNodeFromID(5)->text) == "Hilfe!"; }},
    };
    enum : LONG { CANCEL = 0, SAVE = 1, DISCARD = 2 };
    for (const Way &w : ways) {
        for (LONG answer : {CANCEL, DISCARD, SAVE}) {
            SCOPED_TRACE(std::string(w.name) + " answered " + std::to_string(answer));
            ASSERT_TRUE(WriteFile(work("locale/english.ct"), translation));
            ASSERT_TRUE(WriteFile(work("locale/app.cd"), description));
            gb_Cat.clearAll();
            gb_Document.loadedFiles = 0;
            gb_StartFiles = {work("locale/app.cd"), work("locale/english.ct")};
            requester.clear();
            bool wentOn = false;
            QString titleBefore;
            const BYTE result = Run([&] {
                When([] { return gb_Document.loadedFiles == (LOADED_CD | LOADED_CT); },
                     [&] {
                         // An edit through a real gadget: the language chooser.
                         PickChooser(Gadget<QComboBox>(GAD_Language), 8);
                         When([] { return gb_Cat.isChanged() && Title().endsWith(" *"); },
                              [&] {
                                  titleBefore = Title();
                                  ASSERT_TRUE(WriteFile(work("locale/app.cd"), changed));
                                  requester.answer(answer);
                                  w.act();
                                  When([&] { return requester.count() > 0; },
                                       [&] {
                                           wentOn = w.wentOn && w.wentOn();
                                           // End the run, throwing away what is left.
                                           if (gb_Cat.isChanged()) requester.answer(DISCARD);
                                           MenuAction(MENU_Quit)->trigger();
                                       });
                              });
                     });
            });
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(titleBefore.endsWith(QString(" - Tolkwerk *"))) << titleBefore.toStdString();
            ASSERT_GE(requester.count(), 1u);
            EXPECT_EQ(requester.shown().front().body, Unsaved());
            EXPECT_EQ(requester.shown().front().buttons, TX(STR_TX_UnsavedChangesBut));
            const std::string after = ReadFile(work("locale/english.ct"));
            EXPECT_EQ(after != translation, answer == SAVE)
                << "the translation's file is written only when saved";
            if (answer == SAVE) {
                EXPECT_NE(after.find("## language german\n"), std::string::npos);
            }
            if (w.wentOn) {
                EXPECT_EQ(wentOn, answer != CANCEL);
            }
        }
    }
}

// The break signal ends the run at once: no question, nothing saved.
TEST_F(UnsavedChanges, TheBreakSignalSavesNothing) {
    const std::string translation = ReadFile(work("locale/english.ct"));
    gb_StartFiles = {work("locale/english.ct"), work("locale/app.cd")};
    const BYTE result = Run([&] {
        When([] { return gb_Document.loadedFiles == (LOADED_CD | LOADED_CT); },
             [] {
                 Translate(1, "Servus");
                 std::raise(SIGINT);
             });
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(requester.count(), 0u);
    EXPECT_EQ(ReadFile(work("locale/english.ct")), translation);
}

// Files named at the start are read in the order a project needs, and files
// dropped on the window are opened as Open opens them.
TEST_F(UnsavedChanges, FilesOfTheStartAndFilesDroppedOnTheWindow) {
    ASSERT_TRUE(WriteFile(work("notes.txt"), "x\n"));
    gb_StartFiles = {work("locale/english.ct"), work("locale/app.cd")};
    bool startRead = false, startCounted = false;
    const BYTE result = Run([&] {
        When([] { return gb_Document.loadedFiles == (LOADED_CD | LOADED_CT); },
             [&] {
                 startRead = std::string(gb_Cat.getNodeFromID(1)->translation) == "Hello world" &&
                             !gb_Cat.isChanged() && requester.count() == 0;
                 // The progress counts the project the files made.
                 int entries = 0;
                 for (const TextNode *e : gb_Cat.walkEntries()) entries += e != nullptr;
                 auto *gauge = qobject_cast<QProgressBar *>(FindGadget(Main(), GAD_Progress));
                 startCounted = gauge && entries > 0 && gauge->maximum() == entries;
                 QMimeData mime;
                 mime.setUrls(
                     {QUrl::fromLocalFile(QString::fromStdString(work("Catalogs/english/app.catalog"))),
                      QUrl::fromLocalFile(QString::fromStdString(work("notes.txt")))});
                 // Dropped on the list: the window takes it, not the widget under it.
                 QWidget *target = Gadget<QTreeView>(GAD_List)->viewport();
                 QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(target, &enter);
                 EXPECT_TRUE(enter.isAccepted());
                 QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(target, &drop);
                 When([] { return (gb_Document.loadedFiles & LOADED_CATALOG) != 0; },
                      [] { MenuAction(MENU_Quit)->trigger(); });
             });
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(startRead);
    EXPECT_TRUE(startCounted);
    ASSERT_EQ(requester.count(), 1u) << "the unknown file is named";
    EXPECT_EQ(requester.last().body,
              Format(TX(STR_TX_UnknownKind), work("notes.txt").c_str(), FileKindExtensions(0)));
}

// Return presses the focused button; Escape leaves the settings window
// as "Abbrechen" does; the list stays where it was after a delete.
TEST_F(UnsavedChanges, ReturnEscapeAndTheListsPlace) {
    std::string codesetAfter = "unchanged";
    bool prefsClosed = false;
    LONG topBefore = -1, topAfter = -2;
    const BYTE result = Run([&] {
        gb_Cat.setPath(work("locale").c_str());
        gb_Cat.setName("app");
        auto *read = Gadget<QPushButton>(GAD_ReadCD);
        read->setFocus();
        QTest::keyClick(read, Qt::Key_Return);
        When([] { return gb_Document.loadedFiles == LOADED_CD; },
             [&] {
                 MenuAction(MENU_Settings)->trigger();
                 WhenShown(PrefsTitle(), [&](QWidget *w) {
                     QLineEdit *codeset = FindLineEdit(w, PREFS_Codeset);
                     codeset->setFocus();
                     QTest::keyClicks(codeset, "UTF-8");
                     QTest::keyClick(codeset, Qt::Key_Escape);
                     When([&] { return FindOpenWindow(PrefsTitle()) == nullptr; },
                          [&] {
                              prefsClosed = true;
                              codesetAfter = gb_Prefs.GetData()->defaultCodeset;
                              // Enough rows to scroll, then one deleted in the middle.
                              for (ULONG id = 10; id < 70; ++id)
                                  gb_Cat.CreateEntry(id, 0, 0, ("MSG_" + std::to_string(id)).c_str(), "t",
                                                     "");
                              gb_GUI.AktualisiereListe();
                              QApplication::processEvents();
                              SetListBrowserTop(gb_GUI.gadgets[GAD_List], gb_GUI.getWin(), 30);
                              topBefore = GetListBrowserTop(gb_GUI.gadgets[GAD_List]);
                              gb_GUI.selectNode(40, true);
                              SetListBrowserTop(gb_GUI.gadgets[GAD_List], gb_GUI.getWin(), 30);
                              requester.answer(1);
                              ClickGadget(Main(), GAD_CatDel);
                              When([] { return gb_Cat.getNodeFromID(40) == nullptr; },
                                   [&] {
                                       topAfter = GetListBrowserTop(gb_GUI.gadgets[GAD_List]);
                                       requester.answer(2);
                                       MenuAction(MENU_Quit)->trigger();
                                   });
                          });
                 });
             });
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(prefsClosed);
    EXPECT_EQ(codesetAfter, "");
    EXPECT_EQ(topBefore, 30);
    EXPECT_EQ(topAfter, 30);
}

// At its natural size the list asks room for 20 rows and a label column of
// 40 characters.
TEST_F(Workflow, TheListAsksRoomForAScreenfulOfEntries) {
    auto *tree = Gadget<QTreeView>(GAD_List);
    ASSERT_NE(tree, nullptr);
    gb_Cat.CreateEntry(1, 0, 0, "MSG_A", "a", "");
    gb_GUI.AktualisiereListe();
    const QSize hint = tree->sizeHint();
    EXPECT_GE(hint.height(), tree->header()->sizeHint().height() + 20 * tree->sizeHintForRow(0));
    // The label column's share of what the fixed Id column leaves.
    const int rest =
        hint.width() - 50 - 2 * tree->frameWidth() - tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_GE(rest * 20 / 95, 40 * tree->fontMetrics().averageCharWidth());
    EXPECT_GE(Main()->sizeHint().height(), hint.height());
}

}  // namespace

}  // namespace tw::workflow

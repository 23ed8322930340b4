// Undo and redo in the window: every kind of change to the project taken
// back and done again through the Edit menu, the title's "*" and the
// unsaved-changes state following the state of the files, a deleted entry
// back in its place, pre-translate as one step, and a new edit dropping
// what could have been redone. Real widgets, each event taken through the
// window's own input handling.
//
// The project is the fixture work.cd/work.ct (see translate_test.cpp); the
// memory knows "Quit" one way.
#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "gui/note.h"
#include "project/cat.h"
#include "scenario_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace tw::test;

namespace {

// Everything of the project an edit can change.
struct ProjectState {
    // The defaulted comparison goes entry by entry in list order, so two states are equal only if
    // every entry has the same contents and the same place.
    std::vector<EntryState> entries;
    HeaderState header;
    bool operator==(const ProjectState &) const = default;
};

// Takes the snapshot the tests compare before and after an undo. An entry put back at the wrong
// position makes the states differ, even with its contents intact.
ProjectState Now() {
    ProjectState s;
    for (const TextNode *e : gb_Cat.walkEntries()) s.entries.push_back(twCat::entryState(e));
    s.header = gb_Cat.headerState();
    return s;
}

class Undo : public WorkProjectTest {
  protected:
    // The memory's label MSG_A differs from the project's MSG_QUIT on purpose: only the source
    // text "Quit" links the two, and it brings the translation "Beenden". A failed write returns
    // from here before the folder is set, so the cases that need the memory would fail too.
    void beforeRead() override {
        const std::string memory = work("memory/other");
        std::filesystem::create_directories(memory);
        ASSERT_TRUE(WriteFile(memory + "/other.cd", "MSG_A (1//)\nQuit\n"));
        ASSERT_TRUE(WriteFile(memory + "/deutsch.ct", "## language deutsch\nMSG_A\nBeenden\n"));
        gb_GUI.memoryFolders = {work("memory")};
    }
    // A project just read has to count as unchanged, since the tests measure the title's star and
    // the undo state from there.
    void SetUp() override {
        WorkProjectTest::SetUp();
        ASSERT_FALSE(gb_Cat.isChanged());
    }
    // The folder list belongs to the global window object and would otherwise carry this test's
    // folder into the next test.
    void TearDown() override {
        gb_GUI.memoryFolders.clear();
        MainWindowTest::TearDown();
    }
    // Goes through the menu's action, so a disabled item does nothing here, just as for a user.
    static void pick(UWORD menu) {
        MenuAction(menu)->trigger();
        Handle();
    }
    // Replaces the whole translation, because all of it is selected first. The text stays in the
    // pane alone until Ctrl+Return or a change of row stores it. Plain ASCII only, as the test
    // library maps just that to keys.
    static void type(const char *text) {
        Editor(GAD_PaneTrans)->setFocus();
        Editor(GAD_PaneTrans)->selectAll();
        QTest::keyClicks(Editor(GAD_PaneTrans), QString::fromLatin1(text));
        Handle();
    }
    // Return at the end makes the field take the text; typing alone would not complete the edit.
    static void typeInto(UWORD id, const char *text) {
        QLineEdit *line = FindLineEdit(MainWin(), id);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, QString::fromLatin1(text));
        QTest::keyClick(line, Qt::Key_Return);
        Handle();
    }
    static bool starred() { return Main()->windowTitle().endsWith(QString("*")); }
    static TextNode *entry(const char *label) { return gb_Cat.getNodeFromLabel(label); }
    static std::string undoText() { return MenuAction(MENU_Undo)->text().toLatin1().toStdString(); }
    static std::string redoText() { return MenuAction(MENU_Redo)->text().toLatin1().toStdString(); }
};

}  // namespace

// Every case starts from the state of the files, because the one before it ended with an undo. The
// redo step left over from that is dropped by the next change, so the cases need no fresh project
// between them.
TEST_F(Undo, EveryKindOfChangeGoesBackToTheFilesStateAndForwardAgain) {
    struct Case {
        const char *name;
        std::function<void()> change;
        const char *undoLabel;
    };
    // The labels are Latin-1, as undoText() returns them. Literals are split after a hex escape
    // because a following hex digit would be read as part of it: "\xFC" directly before "ckg"
    // would swallow the c.
    const std::vector<Case> cases = {
        {"translation in the pane",
         [] {
             ClickRow("MSG_QUIT");
             type("Beenden");
             PaneKey(Qt::Key_Return, Qt::ControlModifier);
         },
         "R\xFC" "ckg\xE4" "ngig: \xDC" "bersetzung von MSG_QUIT"},
        {"suggestion taken and stored",
         [] {
             // No Ctrl+Return here: the suggestion is put into the pane by Ctrl+1, and moving to
             // another row stores it. The undo label is the same as for a typed translation.
             ClickRow("MSG_QUIT");
             PaneKey(Qt::Key_1, Qt::ControlModifier);
             ClickRow("MSG_OPEN");
         },
         "R\xFC" "ckg\xE4" "ngig: \xDC" "bersetzung von MSG_QUIT"},
        {"text copied and stored",
         [] {
             ClickRow("MSG_HELP");
             PaneKey(Qt::Key_B, Qt::ControlModifier);
             PaneKey(Qt::Key_Return, Qt::ControlModifier);
         },
         "R\xFC" "ckg\xE4" "ngig: \xDC" "bersetzung von MSG_HELP"},
        {"changed source confirmed",
         [] {
             // Nothing is typed, so the translation stays the same; what differs between the two
             // states is the entry's mark of a changed source. Hence the label speaks of a
             // confirmation and not of a translation.
             ClickRow("MSG_SAVE");
             PaneKey(Qt::Key_Return, Qt::ControlModifier);
         },
         "R\xFC" "ckg\xE4" "ngig: Best\xE4" "tigung von MSG_SAVE"},
        {"entry editor",
         [] {
             // The answer is set up before the button is pressed, since the editor opens during
             // the press and has to find it waiting.
             ClickRow("MSG_HELP");
             AnswerEditor("Hilfe");
             press(GAD_CatEdit);
         },
         "R\xFC" "ckg\xE4" "ngig: \xC4" "nderung von MSG_HELP"},
        {"new entry",
         [this] {
             requester.answer(1);
             AnswerEditor("neu");
             press(GAD_CatNew);
         },
         "R\xFC" "ckg\xE4" "ngig: Neuer Eintrag"},
        {"deleted entry",
         [this] {
             ClickRow("MSG_COUNT");
             requester.answer(1);
             press(GAD_CatDel);
         },
         "R\xFC" "ckg\xE4" "ngig: L\xF6" "schen von MSG_COUNT"},
        {"translator's note",
         [] {
             ClickRow("MSG_SAVE");
             WhenShown(TX(STR_TX_NoteWindowTitle), [](QWidget *w) {
                 QTest::keyClicks(FindTextEditor(w, NOTE_Text), "Kurz halten");
                 ClickGadget(w, NOTE_Ok);
             });
             // Without a window manager the main window does not get the
             // focus back from the windows that closed before.
             MainWin()->activateWindow();
             // Inside a lambda a failed assertion leaves only the lambda. The loop then stops at
             // its own check that the state has changed.
             ASSERT_TRUE(QTest::qWaitForWindowActive(MainWin()));
             PaneKey(Qt::Key_M, Qt::ControlModifier);
         },
         "R\xFC" "ckg\xE4" "ngig: Notiz zu MSG_SAVE"},
        {"pre-translate",
         [] {
             // MSG_QUIT is untranslated and its text is the memory's "Quit", so there is something
             // to fill in and the state is sure to change.
             ScriptedRequester ok({1});
             pick(MENU_PreTranslate);
         },
         "R\xFC" "ckg\xE4" "ngig: Vor\xFC" "bersetzen"},
        {"version", [] { typeInto(GAD_Version, "$VER: work.catalog 2.0"); },
         "R\xFC" "ckg\xE4" "ngig: \xC4" "nderung der Version"},
        {"codeset", [] { typeInto(GAD_Codeset, "106"); },
         "R\xFC" "ckg\xE4" "ngig: \xC4" "nderung des Zeichensatzes"},
        {"language and the codeset it implies",
         [] {
             // One pick changes two header fields, and the loop undoes it with a single step, so
             // both have to come back together.
             QComboBox *chooser = FindChooser(MainWin(), GAD_Language);
             PickChooser(chooser, gb_GUI.chooserIndexOf("polski"));
             Handle();
         },
         "R\xFC" "ckg\xE4" "ngig: \xC4" "nderung der Sprache"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const ProjectState before = Now();
        // Proves that the case before left no step behind; a leftover one would make the checks
        // after the undo meaningless.
        EXPECT_FALSE(MenuAction(MENU_Undo)->isEnabled());
        k.change();
        const ProjectState after = Now();
        // Without this a change that did nothing would pass the comparisons below, as before and
        // after would be the same.
        ASSERT_FALSE(after == before) << "the change changed nothing";
        EXPECT_TRUE(gb_Cat.isChanged());
        EXPECT_TRUE(starred());
        EXPECT_EQ(undoText(), k.undoLabel);

        pick(MENU_Undo);
        EXPECT_TRUE(Now() == before);
        EXPECT_FALSE(gb_Cat.isChanged());
        EXPECT_FALSE(starred());
        EXPECT_FALSE(MenuAction(MENU_Undo)->isEnabled());
        EXPECT_TRUE(MenuAction(MENU_Redo)->isEnabled());
        // The 17 characters are the word and its colon. The colon appears only with a step to
        // name; with nothing to redo the text is the bare word.
        EXPECT_EQ(redoText().substr(0, 17), "Wiederherstellen:");

        pick(MENU_Redo);
        EXPECT_TRUE(Now() == after);
        EXPECT_TRUE(gb_Cat.isChanged());
        EXPECT_TRUE(starred());
        EXPECT_FALSE(MenuAction(MENU_Redo)->isEnabled());
        // Undone a second time, which shows that a redone step can be undone again and hands the
        // next case the state of the files.
        pick(MENU_Undo);
        EXPECT_TRUE(Now() == before);
        EXPECT_FALSE(starred());
    }
    // Nothing asks to save what was undone.
    const std::size_t asked = requester.count();
    // True without a new request means the window may go on: the undone changes count as no
    // changes.
    EXPECT_TRUE(gb_GUI.askSaveChanges());
    EXPECT_EQ(requester.count(), asked);
}

TEST_F(Undo, ADeletedEntryComesBackInItsPlaceAndTheViewShowsIt) {
    // Columns 1 and 3 hold the label and the translation; kept from before the deletion, they show
    // the exact order to return to.
    const std::vector<std::string> labels = Rows(GAD_List, 1), translations = Rows(GAD_List, 3);
    requester.answer(1);
    pick(MENU_CheckTexts);  // MSG_COUNT is among the faulty
    const std::size_t results = gb_Document.results().size();
    ClickRow("MSG_COUNT");
    requester.answer(1);
    press(GAD_CatDel);
    ASSERT_EQ(Rows(GAD_List, 1).size(), 7u);
    // The deleted entry leaves the check's results at once, without another check, and the undo
    // below has to put it back there.
    EXPECT_EQ(gb_Document.results().size(), results - 1);

    pick(MENU_Undo);
    EXPECT_EQ(Rows(GAD_List, 1), labels);
    EXPECT_EQ(Rows(GAD_List, 3), translations);
    // The undo also selects the restored entry, so the pane shows its translation without a click.
    EXPECT_EQ(gb_GUI.selectedNode(), entry("MSG_COUNT"));
    EXPECT_EQ(EditorText(GAD_PaneTrans), "Dateien");
    EXPECT_EQ(gb_Document.results().size(), results);
    EXPECT_EQ(gb_Document.finder.counts().total, 8u);
    PickChooser(FindChooser(MainWin(), GAD_Filter), FILTER_FAULTY);
    Handle();
    EXPECT_EQ(Rows(GAD_List, 1), (std::vector<std::string>{"MSG_QUIT", "MSG_COUNT", "MSG_LONG", "MSG_HELP"}));

    // Done again under the filter: the row goes from what it shows.
    pick(MENU_Redo);
    EXPECT_EQ(Rows(GAD_List, 1), (std::vector<std::string>{"MSG_QUIT", "MSG_LONG", "MSG_HELP"}));
    EXPECT_EQ(entry("MSG_COUNT"), nullptr);
    EXPECT_EQ(gb_Document.finder.counts().total, 7u);
}

// Two stored edits put the save at step 2. Undoing to 1 and to 0 is unsaved both times, and
// redoing to 2 is saved again. Then the undo to 1 and a new edit replace step 2, so the saved
// state can no longer be reached by undo or redo.
TEST_F(Undo, ASaveMovesTheCleanPointAndANewEditDropsWhatCouldBeRedone) {
    ClickRow("MSG_QUIT");
    type("Beenden");
    PaneKey(Qt::Key_Return, Qt::ControlModifier);
    ClickRow("MSG_HELP");
    type("Hilfe");
    PaneKey(Qt::Key_Return, Qt::ControlModifier);
    requester.answer(1);
    pick(MENU_Save);
    EXPECT_FALSE(gb_Cat.isChanged());
    EXPECT_FALSE(starred());

    // Before the save: unsaved again, and saved again once redone.
    pick(MENU_Undo);
    EXPECT_STREQ(entry("MSG_HELP")->translation, "");
    EXPECT_TRUE(gb_Cat.isChanged());
    EXPECT_TRUE(starred());
    pick(MENU_Undo);
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "");
    EXPECT_TRUE(starred()) << "the state as opened is not the one saved";
    pick(MENU_Redo);
    pick(MENU_Redo);
    EXPECT_STREQ(entry("MSG_HELP")->translation, "Hilfe");
    EXPECT_FALSE(gb_Cat.isChanged());
    EXPECT_FALSE(starred());

    // Undone and then edited anew: the undone step is gone for good.
    pick(MENU_Undo);
    EXPECT_TRUE(MenuAction(MENU_Redo)->isEnabled());
    ClickRow("MSG_LONG");
    type("Lang");
    PaneKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(MenuAction(MENU_Redo)->isEnabled());
    EXPECT_EQ(redoText(), "Wiederherstellen");
    // The item is disabled, so this has to leave MSG_HELP empty instead of bringing "Hilfe" back.
    pick(MENU_Redo);
    EXPECT_STREQ(entry("MSG_HELP")->translation, "");
    pick(MENU_Undo);
    EXPECT_STREQ(entry("MSG_LONG")->translation, "Viel zu lang \xFC" "bersetzt");
    EXPECT_STREQ(entry("MSG_HELP")->translation, "");
    // Back at step 1, which lacks the "Hilfe" that is in the saved file, so the project still
    // counts as changed.
    EXPECT_TRUE(starred());
}

TEST_F(Undo, TheKeysUndoTheProjectWhereTheFieldHasNothingOfItsOwnToUndo) {
    ClickRow("MSG_QUIT");
    type("Beenden");
    PaneKey(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_STREQ(entry("MSG_QUIT")->translation, "Beenden");
    QTreeView *tree = Tree(GAD_List);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
    Handle();
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "");
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Handle();
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "Beenden");

    // In the field the entry's translation as loaded is nothing to undo
    // there: the key undoes the project.
    ClickRow("MSG_ABOUT");
    PaneKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "");
    PaneKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "Beenden");
    // What was typed is the field's own to undo first.
    ClickRow("MSG_HELP");
    type("Hilfe");
    // The first key takes back the typing in the field and leaves the project alone; with the
    // field's own steps used up, the second reaches the project and undoes MSG_QUIT. "Hilfe" was
    // never stored, so MSG_HELP stays empty throughout.
    PaneKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(EditorText(GAD_PaneTrans), "");
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "Beenden");
    PaneKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "");
    EXPECT_STREQ(entry("MSG_HELP")->translation, "");
}

TEST_F(Undo, OpeningAFileOrANewProjectLeavesNothingToUndo) {
    ClickRow("MSG_QUIT");
    type("Beenden");
    PaneKey(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(MenuAction(MENU_Undo)->isEnabled());
    requester.answer(2);  // the changes are given up
    press(GAD_ReadCT);
    EXPECT_FALSE(MenuAction(MENU_Undo)->isEnabled());
    // The edit was never saved, so reading the file again brings back the missing translation, and
    // there is no step left that could return "Beenden".
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "");

    ClickRow("MSG_QUIT");
    type("Beenden");
    PaneKey(Qt::Key_Return, Qt::ControlModifier);
    // Reading the file reset the state, so the edit is made anew: the new project needs unsaved
    // changes to ask about and a step to drop.
    requester.answer(2);
    pick(MENU_New);
    EXPECT_EQ(gb_Cat.entryCount(), 0u);
    EXPECT_FALSE(MenuAction(MENU_Undo)->isEnabled());
    EXPECT_FALSE(MenuAction(MENU_Redo)->isEnabled());
}

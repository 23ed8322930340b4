// The command dispatch: every button, field and menu item of the main window
// reaches its command through the real widgets and HandleWinMsg, with the
// create and delete questions, the About requester, gadget help and the
// settings command.
#include "app/requester.h"
#include "app/startup.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "project/cat.h"
#include "scenario_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <cstdarg>
#include <cstdio>

using namespace tw::test;

namespace {

// Formats expected messages with any number of arguments. They must match the conversions in type
// as well, which is why callers pass 1L or 119L for a long. Output beyond 1023 characters is cut.
std::string Printed(const char *format, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

// Names the demo project and puts its files in place but reads nothing, so a test can also start
// from an empty project. press and pick work through the widgets and then let HandleWinMsg handle
// what they caused.
class DispatchTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // GoogleTest calls just the overriding SetUp, so the base class's part runs only through
        // this call.
        MainWindowTest::SetUp();
        copyFixture("demo.cd");
        copyFixture("demo.ct");
        copyFixture("demo.catalog");
        gb_Cat.setName("demo");
        gb_Cat.setPath(workDir().c_str());
    }
    QWidget *main() { return FindOpenWindow("Tolkwerk"); }
    void readDemo()
    {
        gb_GUI.doReadCD();
        gb_GUI.doReadCT();
    }
    // What a user's click on gadget `id` (or its button part) leads to.
    BYTE press(UWORD id, const char *part = nullptr)
    {
        ClickGadget(main(), id, part);
        // The 1 is the state "keep running"; it comes back unchanged unless the command ends the
        // program.
        return gb_GUI.HandleWinMsg(1);
    }
    // Triggers a menu item by its number. The actions are found by object name, "menu-" and the
    // number in upper-case hex, so 0xF860 would be looked up as "menu-F860".
    BYTE pick(UWORD number)
    {
        QAction *a = main()->findChild<QAction *>(QStringLiteral("menu-") + QString::number(number, 16).toUpper());
        // ASSERT cannot be used in a function that returns a value, so the failure is noted here
        // and the null pointer is kept from being used by the test below.
        EXPECT_NE(a, nullptr) << std::hex << number;
        if (a)
            a->trigger();
        return gb_GUI.HandleWinMsg(1);
    }
    QTreeView *list() { return qobject_cast<QTreeView *>(FindGadget(main(), GAD_List)); }
    // The label cell of a row counted from 0, so row 2 is the demo's entry 3. The rectangle is in
    // viewport coordinates, and clicks must go to the viewport.
    QRect rowRect(int row)
    {
        QTreeView *t = list();
        return t->visualRect(t->model()->index(row, 1));
    }
};

}  // namespace

// Each case must bring exactly one requester with the expected text. All of them are declined, so
// the project and its files have to be unchanged at the end.
TEST_F(DispatchTest, ButtonsAndMenuItemsThatAskReachTheirCommands)
{
    ScriptedRequester quiet;
    readDemo();
    gb_GUI.selectNode(1, true);
    const std::string demoCd = work("demo.cd");
    const std::string wrongCt = TX(STR_TX_WrongSaveCT);
    const struct {
        const char *what;
        bool menu;
        UWORD number;
        std::string body;
    } cases[] = {
        {"catalog-name field with a name", false, GAD_Name, TX(STR_TX_StartNewProject)},
        {"new entry", false, GAD_CatNew, TX(STR_TX_CreateEntry)},
        {"delete entry", false, GAD_CatDel, Printed(TX(STR_TX_DelEntry), 1L, "MSG_HELLO")},
        {"write CD", false, GAD_WriteCD, Printed(TX(STR_TX_FileExists), demoCd.c_str())},
        {"write CT", false, GAD_WriteCT, wrongCt},
        {"menu new", true, MENU_New, TX(STR_TX_StartNewProject)},
        {"menu about", true, MENU_About,
         Printed("Tolkwerk %s (%s)\n\n", VersionNumber(), VersionDate())},
        {"menu check", true, MENU_CheckTexts,
         std::string(TX(STR_TX_TextLabel)) + " 2 MSG_QUIT " + TX(STR_TX_TextMissing)},
        {"menu write CD", true, MENU_WriteCD, Printed(TX(STR_TX_FileExists), demoCd.c_str())},
        {"menu write CT", true, MENU_WriteCT, wrongCt},
        {"menu write catalog", true, MENU_WriteCatalog, TX(STR_TX_WrongSaveCAT)},
    };
    // The catalog-name button asks about a new project when its field holds a name, so one is put
    // there first.
    SetFileFullFile(gb_GUI.gadgets[GAD_Name], gb_GUI.getWin(), "demo");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Selected anew each time, because the write commands move the selection to the first
        // faulty entry, while the delete question is expected to name entry 1.
        gb_GUI.selectNode(1, true);
        ScriptedRequester req;  // every question answered with its last button
        ScriptedFileRequester files;
        // The catalog-name field is made of several parts and its question hangs on the button, so
        // that part is clicked.
        BYTE state = c.menu ? pick(c.number) : press(c.number, c.number == GAD_Name ? "button" : nullptr);
        EXPECT_EQ(state, 1);
        ASSERT_EQ(req.count(), 1u);
        // Compares the beginning, as a case may give just the start of its text: for About that is
        // the line with version and date.
        EXPECT_EQ(req.last().body.substr(0, c.body.size()), c.body);
        EXPECT_TRUE(files.asked().empty());
    }
    // Nothing was changed by any of them.
    EXPECT_EQ(gb_Cat.entryCount(), 5u);
    EXPECT_EQ(gb_Document.loadedFiles, ULONG(LOADED_CD | LOADED_CT));
    EXPECT_EQ(tw::test::ReadFile(demoCd), tw::test::ReadFile(GuiData("demo.cd")));
    EXPECT_FALSE(FileExists(work("demo-1.cd")));
}

// The order of the table matters: a translation can be read only after a description or catalog,
// so each round starts with the description.
TEST_F(DispatchTest, ReadButtonsAndMenuItemsRecordWhatWasRead)
{
    ScriptedRequester quiet;
    const struct {
        bool menu;
        UWORD number;
        ULONG loaded;
    } cases[] = {
        {false, GAD_ReadCD, LOADED_CD},     {false, GAD_ReadCT, LOADED_CT},     {false, GAD_ReadCatalog, LOADED_CATALOG},
        {true, MENU_ReadCD, LOADED_CD},     {true, MENU_ReadCT, LOADED_CT},     {true, MENU_ReadCatalog, LOADED_CATALOG},
    };
    for (const auto &c : cases) {
        // Clears the bits at the start of both rounds; otherwise the menu round would pass on what
        // the buttons had read.
        if (c.number == GAD_ReadCD || c.number == MENU_ReadCD)
            gb_Document.loadedFiles = 0;
        if (c.menu)
            pick(c.number);
        else
            press(c.number);
        // Tests the single bit, since those of the earlier reads in the round are set too.
        EXPECT_TRUE(gb_Document.loadedFiles & c.loaded) << std::hex << c.number;
    }
    EXPECT_EQ(quiet.count(), 0u);
}

// Unlike the menu item, which asks whether to write in spite of faults, the button refuses without
// a question and selects the first faulty entry.
TEST_F(DispatchTest, WriteCatalogButtonWritesOnlyAfterAPassingCheck)
{
    ScriptedRequester req;
    readDemo();
    gb_Cat.setName("out");
    press(GAD_WriteCatalog);
    EXPECT_EQ(req.count(), 0u);
    EXPECT_FALSE(FileExists(work("out.catalog")));
    EXPECT_EQ(gb_GUI.selectedId(), 2);

    // Fills the three gaps directly in the entries, past the editor. The size 3 is "ok" and its
    // terminating zero.
    for (ULONG id : {2u, 4u, 5u})
        Strlcpy(gb_Cat.getNodeFromID(id)->translation, "ok", 3);
    press(GAD_WriteCatalog);
    EXPECT_TRUE(FileExists(work("out.catalog")));
    ASSERT_EQ(req.count(), 1u);  // "written"
}

// Typed values reach the project on Return followed by HandleWinMsg; the chooser and the directory
// button need no Return.
TEST_F(DispatchTest, FieldsHandTheirValuesToTheProject)
{
    ScriptedFileRequester files;
    QLineEdit *version = FindLineEdit(main(), GAD_Version);
    version->setFocus();
    QTest::keyClicks(version, "$VER: demo 3.0");
    QTest::keyClick(version, Qt::Key_Return);
    gb_GUI.HandleWinMsg(1);
    EXPECT_STREQ(gb_Cat.versionString, "$VER: demo 3.0");

    // The chooser hands over a language name, not its position: entry 8 is stored as "german".
    PickChooser(FindChooser(main(), GAD_Language), 8);
    gb_GUI.HandleWinMsg(1);
    EXPECT_STREQ(gb_Cat.language, "german");

    QLineEdit *codeset = FindLineEdit(main(), GAD_Codeset);
    QTest::keyClicks(codeset, "106");
    QTest::keyClick(codeset, Qt::Key_Return);
    gb_GUI.HandleWinMsg(1);
    EXPECT_STREQ(gb_Cat.codeset, "106");

    files.choose("/some/where");
    press(GAD_Path, "button");
    EXPECT_STREQ(gb_Cat.path, "/some/where");
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_TRUE(files.asked()[0].drawersOnly);

    // A directory the project cannot hold is refused and the field goes back.
    ScriptedRequester req;
    // The slash and 119 letters are 120 characters, one more than the project takes.
    const std::string tooLong = "/" + std::string(119, 'd');
    files.choose(tooLong);
    press(GAD_Path, "button");
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, Printed(TX(STR_TX_PathTooLong), tooLong.c_str(), 119L));
    EXPECT_STREQ(gb_Cat.path, "/some/where");
    EXPECT_STREQ(GetFileDrawer(gb_GUI.gadgets[GAD_Path]), "/some/where");
}

// The field holds 50 characters, the project more. Handing the field's text back without an edit
// would cut the stored version, so an untouched field must not overwrite it.
TEST_F(DispatchTest, AVersionLongerThanItsFieldSurvivesTheUntouchedField)
{
    const std::string longVersion = "$VER: demo.catalog 2.16 (18.03.07) by someone@example.org and another";
    gb_Cat.setDaten(longVersion.c_str(), nullptr, nullptr);
    // Brings the project's values into the fields; the check below shows that the version arrives
    // there cut to 50.
    gb_GUI.AktualisiereListe();
    QLineEdit *version = FindLineEdit(main(), GAD_Version);
    ASSERT_EQ(version->text().size(), 50);

    // Entered and left again, or Return pressed, without a change.
    version->setFocus();
    QTest::keyClick(version, Qt::Key_Return);
    // Moving the focus away is the second way a field can report its value, so it is tried along
    // with Return.
    FindLineEdit(main(), GAD_Codeset)->setFocus();
    QApplication::processEvents();
    gb_GUI.HandleWinMsg(1);
    EXPECT_EQ(std::string(gb_Cat.versionString), longVersion);

    // Edited: the project takes what the field shows.
    version->setFocus();
    QTest::keyClick(version, Qt::Key_End);
    QTest::keyClick(version, Qt::Key_Backspace);
    QTest::keyClick(version, Qt::Key_Return);
    gb_GUI.HandleWinMsg(1);
    // Backspace took the last of the 50 visible characters, which leaves 49. After a real edit the
    // part that was never visible is gone as well.
    EXPECT_EQ(std::string(gb_Cat.versionString), longVersion.substr(0, 49));
}

// The button leads to two steps, the question about a new project and then the file requester.
// Declining the first must prevent the second and keep all entries.
TEST_F(DispatchTest, CatalogNameFieldStartsANewProjectFirst)
{
    ScriptedRequester req;
    readDemo();
    // With a name shown: the question; cancelled, no file requester opens.
    SetFileFullFile(gb_GUI.gadgets[GAD_Name], gb_GUI.getWin(), "demo");
    {
        ScriptedFileRequester files;
        req.answer(0);
        press(GAD_Name, "button");
        EXPECT_TRUE(files.asked().empty());
        EXPECT_EQ(gb_Cat.entryCount(), 5u);
    }
    // Agreed: the project is cleared and the requester opens.
    {
        ScriptedFileRequester files;
        files.choose(workDir(), "demo.ct");
        req.answer(1);
        press(GAD_Name, "button");
        EXPECT_EQ(files.asked().size(), 1u);
        EXPECT_EQ(gb_Cat.entryCount(), 0u);
        // The chosen demo.ct shows up as the bare name; the file itself is not read, as the entry
        // count of 0 shows.
        EXPECT_STREQ(GetFileFile(gb_GUI.gadgets[GAD_Name]), "demo");
    }
    // With an empty name field: no question at all.
    req.clear();
    SetFileFullFile(gb_GUI.gadgets[GAD_Name], gb_GUI.getWin(), "");
    ScriptedFileRequester files;
    press(GAD_Name, "button");
    EXPECT_EQ(req.count(), 0u);
    EXPECT_EQ(files.asked().size(), 1u);
}

TEST_F(DispatchTest, CreateAndDeleteQuestionsAnsweredBothWays)
{
    ScriptedRequester req;
    // An empty list: "new entry" does nothing, not even ask.
    press(GAD_CatNew);
    EXPECT_EQ(req.count(), 0u);

    readDemo();
    req.answer(1);
    // Both answers are prepared before the click, because press returns only after question and
    // editor are done.
    AnswerEditor("neu");
    press(GAD_CatNew);
    EXPECT_EQ(req.count(), 1u);
    ASSERT_NE(gb_Cat.getNodeFromID(6), nullptr);
    EXPECT_STREQ(gb_Cat.getNodeFromID(6)->translation, "neu");

    // Nothing selected: "delete" does nothing.
    gb_GUI.selectNode(0, false);
    req.clear();
    press(GAD_CatDel);
    EXPECT_EQ(req.count(), 0u);

    gb_GUI.selectNode(3, true);
    req.answer(0);
    press(GAD_CatDel);
    EXPECT_NE(gb_Cat.getNodeFromID(3), nullptr);
    req.answer(1);
    // Declining kept the selection, so the second click asks about the same entry 3 again.
    press(GAD_CatDel);
    EXPECT_EQ(gb_Cat.getNodeFromID(3), nullptr);
    // Five from the demo, one created, one deleted.
    EXPECT_EQ(gb_Cat.entryCount(), 5u);
}

TEST_F(DispatchTest, ListClicksSelectAndADoubleClickEdits)
{
    ScriptedRequester quiet;
    readDemo();
    QTreeView *tree = list();
    ASSERT_NE(tree, nullptr);
    int editorOpenings = 0;
    // Cancelling closes the editor without a change, so the counter is the only trace an opening
    // leaves.
    auto countAndCancel = [&](QWidget *w) {
        editorOpenings++;
        QTest::keyClick(w, Qt::Key_Escape);
    };

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rowRect(2).center());
    gb_GUI.HandleWinMsg(1);
    EXPECT_EQ(gb_GUI.selectedId(), 3);

    // A double-click is a click and then the second press on the same row.
    WhenShown(EditorTitle(), countAndCancel);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rowRect(1).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rowRect(1).center());
    gb_GUI.HandleWinMsg(1);
    // Exactly one opening: neither the plain click before nor the first press of the double-click
    // may bring up an editor of its own.
    EXPECT_EQ(editorOpenings, 1);
    EXPECT_EQ(gb_GUI.selectedId(), 2);

    WhenShown(EditorTitle(), countAndCancel);
    press(GAD_CatEdit);
    EXPECT_EQ(editorOpenings, 2);

    WhenShown(EditorTitle(), countAndCancel);
    // The walk through missing translations opens the editor too, and the cancel ends it after
    // this one opening.
    pick(MENU_TransTexts);
    EXPECT_EQ(editorOpenings, 3);
    StopPolls();
}

// The state passed in is the state returned, except for Quit, which gives 0. Numbers without a
// command bring no message either.
TEST_F(DispatchTest, QuitEndsTheRunAndUnknownNumbersAreIgnored)
{
    EXPECT_EQ(pick(MENU_Quit), 0);
    ScriptedRequester req;
    for (UWORD n : {UWORD(0xF860), UWORD(0xF8FF), UWORD(MENUNULL)})
        EXPECT_EQ(gb_GUI.handleMenuPick(n, 1), 1);
    for (UWORD id : {UWORD(0), UWORD(16), UWORD(200)})
        EXPECT_EQ(gb_GUI.handleGadgetUp(id, 1), 1);
    // Nothing is selected in the empty list, so there is nothing to edit. The odd value -99 shows
    // that the caller's state is passed through, not a fixed 1 or the -1 that doEditEntry returns.
    EXPECT_EQ(gb_GUI.handleGadgetUp(GAD_CatEdit, -99), -99);
    EXPECT_EQ(req.count(), 0u);
}

// The item is a switch: help is on at the start, the first pick turns it off and the second on
// again.
TEST_F(DispatchTest, ShowHintsSwitchesGadgetHelp)
{
    EXPECT_TRUE(GetWindowGadgetHelp(gb_GUI.getWinObj()));
    pick(MENU_ShowHint);
    EXPECT_FALSE(GetWindowGadgetHelp(gb_GUI.getWinObj()));
    pick(MENU_ShowHint);
    EXPECT_TRUE(GetWindowGadgetHelp(gb_GUI.getWinObj()));
}

TEST_F(DispatchTest, SettingsRunWithTheBusyPointer)
{
    // Starts as false, so the test also fails if the settings window never opens and the handler
    // does not run.
    bool busyMeanwhile = false;
    WhenShown(PrefsTitle(), [&](QWidget *w) {
        busyMeanwhile = GetWindowBusy(gb_GUI.getWinObj());
        ClickGadget(w, PREFS_Cancel);
    });
    EXPECT_EQ(pick(MENU_Settings), 1);
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(GetWindowBusy(gb_GUI.getWinObj()));
}

// The project commands of the main window: choosing the catalog, the
// version string, reading with its bookkeeping, the questions before
// writing, editing, creating and deleting entries, and the walk through the
// missing translations.
#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "scenario_support.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>
#include <cstring>

using namespace tw::test;

namespace {

// Fills a message that takes one string and one long, in that order; a text with other conversions
// or another order would not fit these arguments. Results of more than 1023 characters are cut by
// snprintf.
std::string Format(const char *format, const char *s, long n)
{
    char buf[1024];
    std::snprintf(buf, sizeof buf, format, s, n);
    return buf;
}

// Reads back what the list shows for a row, as opposed to what the project stores. Column 0 is the
// ID, 1 the label, 2 the text and 3 the translation.
std::string Cell(Node *row, UWORD column)
{
    char buf[1100];
    return GetLBNodeCellText(row, column, buf, sizeof buf);
}

// Walks the row list to its end, so an empty list gives 0. It counts rows, not project entries;
// tests that need both compare it with gb_Cat.entryCount().
std::size_t RowCount()
{
    std::size_t n = 0;
    for (Node *r = GetHead(&gb_GUI.listLabels); r; r = GetSucc(r))
        n++;
    return n;
}

class CommandsTest : public MainWindowTest {
protected:
    // The demo project of tests/data/gui chosen and its description read.
    void readDemo(bool withTranslation = true)
    {
        // The tests work on copies in the work directory, so a write command that goes through
        // leaves the fixture data as it was.
        copyFixture("demo.cd");
        copyFixture("demo.ct");
        copyFixture("demo.catalog");
        gb_Cat.setName("demo");
        gb_Cat.setPath(workDir().c_str());
        ScriptedRequester quiet;
        gb_GUI.doReadCD();
        if (withTranslation)
            gb_GUI.doReadCT();
        // A failed ASSERT in a helper returns from the helper alone: the failure is recorded, but
        // the calling test goes on with whatever was read.
        ASSERT_EQ(quiet.count(), 0u);
    }
};

}  // namespace

// truncate works in the caller's buffer and returns that same pointer, so both the pointer and the
// contents are checked. No window is needed, hence the plain TEST.
TEST(Truncate, CutsAtMostOneCatalogExtension)
{
    // The extension is matched without regard to case, at the very end, and once: "x.catalog.cd"
    // loses ".cd" and keeps ".catalog". A name that is nothing but an extension stays whole, and
    // longer endings such as ".catalogs" or ".cdx" do not count.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"Demo.CATALOG", "Demo"}, {"x.catalog.cd", "x.catalog"}, {".cd", ".cd"},
        {"a.CT", "a"},            {"demo.catalog", "demo"},      {"x.cd.catalog", "x.cd"},
        {".catalog", ".catalog"}, {"a.catalogs", "a.catalogs"},  {"demo", "demo"},
        {"ab.cdx", "ab.cdx"},
    };
    for (const auto &c : cases) {
        char buf[64];
        Strlcpy(buf, c.in, sizeof buf);
        EXPECT_EQ(gb_GUI.truncate(buf), buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

// Choosing takes two steps: selectFileReq puts the answer into the fields, then handleNameAndPath
// hands the fields to the project and tells whether there was a name to take.
TEST_F(CommandsTest, ChosenFileGivesTheCatalogNameAndItsDirectory)
{
    ScriptedFileRequester files;
    SetFileDrawer(gb_GUI.gadgets[GAD_Path], gb_GUI.getWin(), "/base/dir");
    files.choose(workDir(), "Demo.CATALOG");
    gb_GUI.selectFileReq();
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_EQ(files.asked()[0].drawer, "/base/dir");  // it starts in the base directory
    EXPECT_FALSE(files.asked()[0].drawersOnly);
    EXPECT_TRUE(files.asked()[0].rejectIcons);
    EXPECT_EQ(files.asked()[0].title, TX(STR_TX_Gad_Name));

    EXPECT_TRUE(gb_GUI.handleNameAndPath());
    EXPECT_STREQ(gb_Cat.name, "Demo");
    EXPECT_EQ(std::string(gb_Cat.path), workDir());
    // The choice is split over two fields: the name field keeps the bare name without a directory,
    // and the path field gets the directory.
    EXPECT_STREQ(GetFileFile(gb_GUI.gadgets[GAD_Name]), "Demo");
    EXPECT_STREQ(GetFileDrawer(gb_GUI.gadgets[GAD_Name]), "");
    EXPECT_EQ(std::string(GetFileDrawer(gb_GUI.gadgets[GAD_Path])), workDir());

    // Cancelling chooses nothing and changes nothing.
    files.cancel();
    // The field still holds "Demo" from the first choice. Without emptying it handleNameAndPath
    // would find a name again and the cancelled requester could not be told from a successful one.
    SetFileFullFile(gb_GUI.gadgets[GAD_Name], gb_GUI.getWin(), "");
    gb_GUI.selectFileReq();
    EXPECT_FALSE(gb_GUI.handleNameAndPath());
    EXPECT_STREQ(gb_Cat.name, "Demo");
}

// Tries both limits from either side: 119 characters for the directory and 29 for the name. A
// refusal must leave name and path both as they were, even when just one of them is too long.
TEST_F(CommandsTest, NamesTheProjectCannotHoldAreRefusedNotCut)
{
    // The slash and 118 letters make exactly 119 characters; the "x" added in the table makes the
    // 120 that are refused.
    const std::string dir119 = "/" + std::string(118, 'd');
    // The limit applies to the name without its extension: 29 letters plus ".catalog" are 37
    // characters and still accepted, while 30 letters plus ".ct" are refused.
    const std::string name29(29, 'n');
    const struct {
        const char *what;
        std::string drawer, file;
        bool accepted;
        const char *message;
        long limit;
    } cases[] = {
        {"directory of 120", dir119 + "x", "demo.cd", false, TX(STR_TX_PathTooLong), 119},
        {"directory of 119", dir119, "demo.cd", true, nullptr, 0},
        {"name of 30", "/tmp", name29 + "x.ct", false, TX(STR_TX_NameTooLong), 29},
        {"name of 29", "/tmp", name29 + ".catalog", true, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Known old values, set anew for each case, so that a refusal can be seen to have changed
        // nothing and an acceptance to have replaced both.
        gb_Cat.setName("old");
        gb_Cat.setPath("olddir");
        ScriptedRequester req;
        ScriptedFileRequester files;
        files.choose(c.drawer, c.file);
        gb_GUI.selectFileReq();
        EXPECT_EQ(gb_GUI.handleNameAndPath(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(req.count(), 0u);
            EXPECT_EQ(std::string(gb_Cat.path), c.drawer);
            EXPECT_EQ(std::string(gb_Cat.name), c.file.substr(0, c.file.rfind('.')));
        } else {
            ASSERT_EQ(req.count(), 1u);
            // The message quotes the part that was too long. Limit 119 marks the directory case;
            // otherwise it is the name, with the three characters of ".ct" taken off.
            std::string shown = c.limit == 119 ? c.drawer : c.file.substr(0, c.file.size() - 3);
            EXPECT_EQ(req.last().body, Format(c.message, shown.c_str(), c.limit));
            EXPECT_STREQ(gb_Cat.name, "old");
            EXPECT_STREQ(gb_Cat.path, "olddir");
            // After a refusal the name field is emptied, so the refused name is not left there to
            // be picked up by a later command.
            EXPECT_STREQ(GetFileFile(gb_GUI.gadgets[GAD_Name]), "");
        }
    }
}

// A version is made up when the mode is VERSION_auto and the field is empty. An existing version
// is kept, and in VERSION_file mode an empty one stays empty.
TEST_F(CommandsTest, VersionIsGeneratedOnlyWhenAskedForAndMissing)
{
    char date[32];
    ASSERT_TRUE(DateToStr(date, sizeof date, FORMAT_DEF));
    // The longest name the project accepts, to drive the generated string over the field's 50
    // characters: "$VER: " (6), the name (29), ".catalog" (8) and " 1.0 (" (6) make 49, so just
    // the first character of the date still fits.
    const std::string longName(29, 'x');
    const struct {
        const char *what;
        ULONG mode;
        const char *field;
        std::string name;
        std::string expected;
    } cases[] = {
        {"auto, empty", VERSION_auto, "", "demo", std::string("$VER: demo.catalog 1.0 (") + date + ")"},
        {"auto, present", VERSION_auto, "$VER: demo 2.1", "demo", "$VER: demo 2.1"},
        {"from files", VERSION_file, "", "demo", ""},
        {"long name", VERSION_auto, "", longName,
         ("$VER: " + longName + ".catalog 1.0 (" + date + ")").substr(0, 50)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gb_Prefs.GetData()->versionMode = c.mode;
        gb_Cat.setName(c.name.c_str());
        // Project and field start out with the same version, so the results below come from
        // handleVersion and not from a difference between the two.
        gb_Cat.setDaten(c.field, nullptr, nullptr);
        SetStringText(gb_GUI.gadgets[GAD_Version], gb_GUI.getWin(), c.field);
        gb_GUI.handleVersion();
        EXPECT_EQ(std::string(GetStringText(gb_GUI.gadgets[GAD_Version])), c.expected);
        EXPECT_EQ(std::string(gb_Cat.versionString), c.expected);
    }
}

TEST_F(CommandsTest, GeneratedVersionNamesTheCatalogThatIsWritten)
{
    // After "new project" the name field is empty, but the files written are
    // still the project's.
    readDemo(false);
    gb_Prefs.GetData()->versionMode = VERSION_auto;
    // The 1 agrees to the new project. The 0 is for a question from doWriteCD, as demo.cd already
    // lies in the work directory; the version is expected even if the write is declined.
    ScriptedRequester req({1, 0});
    ASSERT_TRUE(gb_GUI.ClearAll(true));
    ASSERT_STREQ(GetFileFile(gb_GUI.gadgets[GAD_Name]), "");
    gb_GUI.doWriteCD();
    // rfind with position 0 tests for a prefix, which leaves the date out of the comparison.
    EXPECT_EQ(std::string(gb_Cat.versionString).rfind("$VER: demo.catalog 1.0 (", 0), 0u);
}

// Follows gb_Document.loadedFiles through the read commands: a successful read sets its bit, a new
// project clears them all, and a read that is refused, cancelled or failed leaves the value alone.
TEST_F(CommandsTest, ReadCommandsNeedTheirPreconditionsAndRecordWhatWasRead)
{
    {
        ScriptedRequester req;
        gb_GUI.doReadCT();
        ASSERT_EQ(req.count(), 1u);
        EXPECT_EQ(req.last().body, TX(STR_TX_FirstLoadCDorCAT));
        EXPECT_EQ(gb_Document.loadedFiles, 0u);

        // Without a name the file requester asks; cancelling it reads nothing.
        ScriptedFileRequester files;
        gb_GUI.doReadCD();
        EXPECT_EQ(files.asked().size(), 1u);
        EXPECT_EQ(gb_Document.loadedFiles, 0u);
        // The count is still the one from doReadCT above: cancelling the file requester brings no
        // message of its own.
        EXPECT_EQ(req.count(), 1u);
    }

    readDemo(false);
    ScriptedRequester req;
    EXPECT_EQ(gb_Document.loadedFiles, ULONG(LOADED_CD));
    EXPECT_EQ(RowCount(), 5u);
    // Read twice on purpose: the bit must stay set and the value must not grow or flip back.
    gb_GUI.doReadCT();
    gb_GUI.doReadCT();
    EXPECT_EQ(gb_Document.loadedFiles, ULONG(LOADED_CD | LOADED_CT));
    gb_GUI.doReadCatalog();
    EXPECT_EQ(gb_Document.loadedFiles, ULONG(LOADED_CD | LOADED_CT | LOADED_CATALOG));
    // demo.ct has no translation for entry 5, so this one was filled in by the catalog.
    EXPECT_STREQ(gb_Cat.getNodeFromID(5)->translation, "Help");
    // The fields show the project's header after a read.
    EXPECT_STREQ(GetStringText(gb_GUI.gadgets[GAD_Version]), "$VER: demo.catalog 1.0 (01.02.2025)");
    EXPECT_EQ(GetChooserSelected(gb_GUI.gadgets[GAD_Language]), 4);  // english

    // After a new project the name field is empty but the project keeps its
    // name: the description is read again without a question.
    req.answer(1);
    ASSERT_TRUE(gb_GUI.ClearAll(true));
    EXPECT_EQ(gb_Document.loadedFiles, 0u);
    ScriptedFileRequester files;
    gb_GUI.doReadCD();
    EXPECT_TRUE(files.asked().empty());
    EXPECT_EQ(gb_Document.loadedFiles, ULONG(LOADED_CD));

    // A reader that fails leaves the bookkeeping alone.
    gb_Cat.setName("missing");
    req.clear();
    gb_GUI.doReadCatalog();
    EXPECT_EQ(req.count(), 1u);
    EXPECT_EQ(gb_Document.loadedFiles, ULONG(LOADED_CD));
}

// Both write commands check the translations first. Declined, they write nothing and select the
// first faulty entry; agreed, they write in spite of the faults.
TEST_F(CommandsTest, FaultyTranslationsAskBeforeWriting)
{
    readDemo();  // MSG_QUIT, MSG_ABOUT and MSG_HELP lack translations
    const struct {
        const char *what;
        // A pointer to the member function lets the same steps run for both commands.
        void (twGUI::*command)();
        const char *file;
        const char *question;
    } cases[] = {
        {"translation", &twGUI::doWriteCT, "out.ct", TX(STR_TX_WrongSaveCT)},
        {"catalog", &twGUI::doWriteCatalog, "out.catalog", TX(STR_TX_WrongSaveCAT)},
    };
    // No file called "out" exists yet, so the question about overwriting cannot mix into the
    // counts.
    gb_Cat.setName("out");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            ScriptedRequester req({0});
            // Clears the selection, so that entry 2 being selected afterwards is the doing of the
            // command.
            gb_GUI.selectNode(0, false);
            (gb_GUI.*c.command)();
            ASSERT_EQ(req.count(), 1u);
            EXPECT_EQ(req.last().body, c.question);
            EXPECT_FALSE(FileExists(work(c.file)));
            EXPECT_EQ(gb_GUI.selectedId(), 2);  // the first faulty entry
        }
        {
            ScriptedRequester req({1});
            (gb_GUI.*c.command)();
            EXPECT_TRUE(FileExists(work(c.file)));
            EXPECT_EQ(req.count(), 2u);  // the question, then "written"
        }
    }

    // With only a binary catalog read nothing is checked, so nothing is asked.
    ScriptedRequester req({1});
    ASSERT_TRUE(gb_GUI.ClearAll(true));
    // The name decides which file is used: "demo" to find demo.catalog, then "fromcat" so that the
    // write meets no existing file.
    gb_Cat.setName("demo");
    gb_GUI.doReadCatalog();
    gb_Cat.setName("fromcat");
    req.clear();
    gb_GUI.doWriteCT();
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body.rfind("CT-Datei", 0), 0u);
    EXPECT_TRUE(FileExists(work("fromcat.ct")));
}

// doEditEntry(-1) edits the selected entry. It returns -1 if there is none, 1 if the change was
// taken and 0 if the editor was cancelled.
TEST_F(CommandsTest, EditingAnExistingEntryChangesOnlyItsTranslation)
{
    readDemo();
    EXPECT_EQ(gb_GUI.doEditEntry(-1), -1);  // nothing selected

    gb_GUI.selectNode(4, true);
    // The handler has to be in place before doEditEntry is called, because that call comes back
    // only after the editor has been closed.
    WhenShown(EditorTitle(), [](QWidget *w) {
        // The editor shows quotes unmasked.
        EXPECT_EQ(FindTextEditor(w, EDIT_Text)->toPlainText(), Latin1("\xdc" "ber \"Demo\" ..."));
        EXPECT_TRUE(GetWindowBusy(gb_GUI.getWinObj()));
        FindTextEditor(w, EDIT_Trans)->setPlainText(Latin1("About \"Demo\", the program that shows"));
        ClickGadget(w, EDIT_Use);
    });
    EXPECT_EQ(gb_GUI.doEditEntry(-1), 1);
    EXPECT_FALSE(GetWindowBusy(gb_GUI.getWinObj()));
    TextNode *n = gb_Cat.getNodeFromID(4);
    // Project and list hold quotes with a backslash in front, while the editor shows and takes
    // them bare. The masking is put back when the entry is stored.
    EXPECT_STREQ(n->translation, "About \\\"Demo\\\", the program that shows");
    // The literal is split after \xdc because "b" and "e" are hex digits too and would be read as
    // part of the escape.
    EXPECT_STREQ(n->text, "\xdc" "ber \\\"Demo\\\" ...");
    EXPECT_STREQ(n->label, "MSG_ABOUT");
    Node *row = gb_GUI.getListNode(4);
    EXPECT_EQ(Cell(row, 2), "\xdc" "ber \\\"Demo\\\" ...");
    EXPECT_EQ(Cell(row, 3), "About \\\"Demo\\\", the program that shows");  // the whole translation
    EXPECT_EQ(gb_GUI.selectedId(), 4);

    // Cancelling keeps everything.
    AnswerEditor("other", false);
    EXPECT_EQ(gb_GUI.doEditEntry(-1), 0);
    EXPECT_STREQ(n->translation, "About \\\"Demo\\\", the program that shows");
}

// Creates three entries in a row, so the numbers build on each other: the five of the demo, then
// 6, then 7 changed to 77, then 78 changed to 79.
TEST_F(CommandsTest, ANewEntryKeepsWhatWasTypedAndRefusesATakenId)
{
    readDemo();
    // Builds a handler that types like a user. The ID field is already filled, so its content is
    // selected first and the typing replaces it. A null label or translation leaves that field
    // untouched.
    auto typeEntry = [](const char *id, const char *label, const char *translation) {
        return [=](QWidget *w) {
            EXPECT_FALSE(GetGadgetReadOnly(gb_Edit.gadId));
            QLineEdit *idField = FindLineEdit(w, EDIT_Id);
            idField->selectAll();
            QTest::keyClicks(idField, id);
            if (label)
                QTest::keyClicks(FindLineEdit(w, EDIT_Label), label);
            if (translation)
                FindTextEditor(w, EDIT_Trans)->setPlainText(Latin1(translation));
            ClickGadget(w, EDIT_Use);
        };
    };

    // Cancelled: the new, empty entry stays, its row selected at the end.
    WhenShown(EditorTitle(), [](QWidget *w) {
        // The entry and its row exist while the editor is still open; that is why cancelling
        // leaves them behind.
        EXPECT_EQ(gb_GUI.selectedId(), 6);
        EXPECT_EQ(GetLBNodeUserData(GetTail(&gb_GUI.listLabels)), gb_Cat.getNodeFromID(6));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    gb_GUI.doCreateNode();
    ASSERT_NE(gb_Cat.getNodeFromID(6), nullptr);
    EXPECT_EQ(RowCount(), 6u);

    // A new ID goes into the new entry itself.
    WhenShown(EditorTitle(), typeEntry("77", "MSG_NEW", "new"));
    gb_GUI.doCreateNode();
    // The entry first numbered 7 was renumbered, not copied: 7 is gone, and the count is the
    // demo's five plus 6 and 77.
    EXPECT_EQ(gb_Cat.getNodeFromID(7), nullptr);
    TextNode *n77 = gb_Cat.getNodeFromID(77);
    ASSERT_NE(n77, nullptr);
    EXPECT_STREQ(n77->label, "MSG_NEW");
    EXPECT_STREQ(n77->translation, "new");
    EXPECT_EQ(Cell(GetTail(&gb_GUI.listLabels), 0), "77");
    EXPECT_EQ(gb_Cat.entryCount(), 7u);

    // An ID another entry has is refused; the editor opens again with
    // everything typed, and a free ID is then taken.
    ScriptedRequester req;
    // The handlers run one per opening. The first types the taken ID 3, which brings the message;
    // the second finds the fields as they were left and changes the ID alone.
    OnEachOpening(EditorTitle(), {typeEntry("3", "MSG_TWO", "zwei"), [](QWidget *w) {
                                      EXPECT_EQ(FindLineEdit(w, EDIT_Id)->text(), QStringLiteral("3"));
                                      EXPECT_EQ(FindLineEdit(w, EDIT_Label)->text(), QStringLiteral("MSG_TWO"));
                                      EXPECT_EQ(FindTextEditor(w, EDIT_Trans)->toPlainText(),
                                                QStringLiteral("zwei"));
                                      QLineEdit *idField = FindLineEdit(w, EDIT_Id);
                                      idField->selectAll();
                                      QTest::keyClicks(idField, "79");
                                      ClickGadget(w, EDIT_Use);
                                  }});
    gb_GUI.doCreateNode();
    ASSERT_EQ(req.count(), 1u);
    char expected[256];
    std::snprintf(expected, sizeof expected, TX(STR_TX_IdExists), 3L);
    EXPECT_EQ(req.last().body, expected);
    TextNode *n79 = gb_Cat.getNodeFromID(79);
    ASSERT_NE(n79, nullptr);
    EXPECT_STREQ(n79->label, "MSG_TWO");
    // The entry that owns ID 3 must not have received any of the typed values.
    EXPECT_STREQ(gb_Cat.getNodeFromID(3)->label, "MSG_COUNT");
    EXPECT_STREQ(gb_Cat.getNodeFromID(3)->translation, "%ld files found");
    EXPECT_EQ(gb_Cat.getNodeFromID(78), nullptr);
    EXPECT_EQ(gb_Cat.entryCount(), 8u);
}

// An ID does not identify an entry here, as getNodeFromID(5) finds the first of the two. Editing
// and the walk must therefore carry the entry itself, or the change would land in the wrong one.
TEST_F(CommandsTest, AnEntryWhoseIdAnotherSharesIsEditedItself)
{
    // Two entries with one ID, as a translation file can bring; only the
    // second lacks its translation.
    TextNode *first = gb_Cat.CreateEntry(5, 0, 0, "MSG_A", "a", "eins");
    TextNode *second = gb_Cat.CreateEntry(5, 0, 0, "MSG_B", "b", "");
    // The entries were created directly in the project, so the list has to be rebuilt before their
    // rows can be looked up.
    gb_GUI.AktualisiereListe();
    Node *firstRow = GetHead(&gb_GUI.listLabels);
    Node *secondRow = GetTail(&gb_GUI.listLabels);

    // The walk offers the untranslated one and stores into it.
    OnEachOpening(EditorTitle(), {[&](QWidget *w) {
                      EXPECT_EQ(gb_GUI.selectedNode(), second);
                      EXPECT_EQ(FindTextEditor(w, EDIT_Text)->toPlainText(), QStringLiteral("b"));
                      EditorAnswer("zwei")(w);
                  }});
    gb_GUI.doTransTexts();
    StopPolls();
    EXPECT_STREQ(second->translation, "zwei");
    EXPECT_STREQ(first->translation, "eins");

    // So does the edit of the selected row, and its own row shows it.
    SetListBrowserSelectedNode(gb_GUI.gadgets[GAD_List], gb_GUI.getWin(), secondRow);
    AnswerEditor("deux");
    EXPECT_EQ(gb_GUI.doEditEntry(-1), 1);
    EXPECT_STREQ(second->translation, "deux");
    EXPECT_STREQ(first->translation, "eins");
    EXPECT_EQ(Cell(secondRow, 3), "deux");
    EXPECT_EQ(Cell(firstRow, 3), "eins");
    EXPECT_EQ(gb_GUI.selectedNode(), second);
    EXPECT_EQ(gb_Cat.getNodeFromID(5), first);
}

// Deletes the second of two entries with the same ID. Finding the row by ID would remove the first
// one's row and leave a row behind whose entry is gone.
TEST_F(CommandsTest, DeletingRemovesTheEntrysOwnRow)
{
    // Two entries with one ID, as a translation file can bring.
    gb_Cat.CreateEntry(5, 0, 0, "MSG_A", "a", "");
    TextNode *second = gb_Cat.CreateEntry(5, 0, 0, "MSG_B", "b", "");
    gb_GUI.AktualisiereListe();
    SetListBrowserSelectedNode(gb_GUI.gadgets[GAD_List], gb_GUI.getWin(), GetTail(&gb_GUI.listLabels));
    ASSERT_EQ(gb_GUI.selectedNode(), second);
    gb_GUI.doDelNode(second);
    ASSERT_EQ(RowCount(), 1u);
    Node *row = GetHead(&gb_GUI.listLabels);
    // The remaining row must belong to the remaining entry, not merely show the right number.
    EXPECT_EQ(GetLBNodeUserData(row), gb_Cat.getNodeFromID(5));
    EXPECT_EQ(Cell(row, 1), "MSG_A");
    EXPECT_EQ(gb_GUI.selectedNode(), nullptr);

    gb_GUI.doDelNode(gb_Cat.getNodeFromID(5));
    EXPECT_EQ(RowCount(), 0u);
    EXPECT_EQ(gb_Cat.entryCount(), 0u);
}

// The walk offers the untranslated entries 2, 4 and 5 in turn. A cancel ends it but keeps what was
// entered before, and the next walk resumes with whatever is still missing.
TEST_F(CommandsTest, WalkThroughMissingTranslationsStopsOnCancel)
{
    {
        ScriptedRequester req;
        gb_GUI.doTransTexts();  // an empty project: nothing at all
        EXPECT_EQ(req.count(), 0u);
    }
    readDemo();
    // Set by a third handler that must never run; this shows that the cancel stopped the walk and
    // did not just skip one entry.
    bool thirdOffered = false;
    OnEachOpening(EditorTitle(), {[](QWidget *w) {
                                      EXPECT_EQ(gb_GUI.selectedId(), 2);
                                      EditorAnswer("Quit")(w);
                                  },
                                  EditorAnswer(nullptr, false), [&](QWidget *w) {
                                      thirdOffered = true;
                                      EditorAnswer(nullptr, false)(w);
                                  }});
    gb_GUI.doTransTexts();
    StopPolls();
    EXPECT_FALSE(thirdOffered);
    EXPECT_STREQ(gb_Cat.getNodeFromID(2)->translation, "Quit");
    EXPECT_STREQ(gb_Cat.getNodeFromID(4)->translation, "");
    EXPECT_STREQ(gb_Cat.getNodeFromID(5)->translation, "");

    // Entry 2 has its translation by now, so two answers are enough, for 4 and 5.
    OnEachOpening(EditorTitle(), {EditorAnswer("About"), EditorAnswer("Help")});
    gb_GUI.doTransTexts();
    EXPECT_STREQ(gb_Cat.getNodeFromID(4)->translation, "About");
    EXPECT_STREQ(gb_Cat.getNodeFromID(5)->translation, "Help");

    ScriptedRequester req;
    // With nothing left to translate the walk says so, whereas the empty project at the start got
    // no message.
    gb_GUI.doTransTexts();
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, TX(STR_TX_NoMissingTrans));
}

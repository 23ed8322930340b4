// The entry list: rows that show their entries' current contents, the
// refresh of the project fields, selection, the edited row's short copies,
// a row that finds no memory, a new project, and a very long list.
#include "app/requester.h"
#include "app/toolkit.h"
#include "gui/globals.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "scenario_support.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTreeView>

#include <cstdio>
#include <cstring>

namespace tw::mainwin {

using namespace tw::test;
namespace {

// Checks the main window's entry list against the project it displays. Tests put entries into
// gb_Cat, have gb_GUI.AktualisiereListe build the rows, and read the result back through the Qt
// widgets and their model. A row refers to its project entry instead of holding a copy, so a
// changed entry shows without another refresh, while a new one needs it. SetUp builds the window
// objects but doesn't open the window; the test with the very long list does that itself.
class EntryList : public MainWindowTest {
protected:
    EntryList() : MainWindowTest(Start::Closed) {}
    void SetUp() override {
        MainWindowTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes looking
        // for gadgets that were never made.
        ASSERT_TRUE(gb_GUI.CreateAllWinObjects());
    }
    // Fetched anew on each call, so no test holds on to a model across a refresh.
    static QAbstractItemModel *Model() { return Gadget<QTreeView>(GAD_List)->model(); }
    static QString Cell(int row, int column) { return Model()->index(row, column).data().toString(); }
    static int Rows() { return Model()->rowCount(); }
};

TEST_F(EntryList, RowsShowWhatTheirEntriesHoldWhenDrawn) {
    TextNode *a = gb_Cat.CreateEntry(10, 0, 0, "MSG_A", "Alpha", "");
    gb_Cat.CreateEntry(11, 0, 0, "MSG_B", "Beta\\nzwei", "Beta \xFC");
    gb_GUI.AktualisiereListe();
    ASSERT_EQ(Rows(), 2);
    // Columns 0 to 3 are ID, label, text and translation.
    EXPECT_EQ(Cell(0, 0), QString("10"));
    EXPECT_EQ(Cell(0, 1), QString("MSG_A"));
    EXPECT_EQ(Cell(1, 2), QString("Beta\\nzwei")) << "the stored, escaped form";
    EXPECT_EQ(Cell(1, 3), QString::fromLatin1("Beta \xFC"));
    // No copy: a changed entry shows at the next redraw.
    Strlcpy(a->translation, "neu", a->translationSize);
    // The label is changed through gb_Cat, whereas the translation above is written straight into
    // the entry's own buffer, within translationSize.
    gb_Cat.setNodeLabel(a, "MSG_A2");
    EXPECT_EQ(Cell(0, 3), QString("neu"));
    EXPECT_EQ(Cell(0, 1), QString("MSG_A2"));
    EXPECT_EQ(GetLBNodeUserData(GetHead(&gb_GUI.listLabels)), a);
}

// Each case first puts known values into the three fields, then refreshes from a project that may
// have empty ones. Where the project's value is empty, the field must keep what it had: "alt",
// "alt-cs" or index 5.
TEST_F(EntryList, ARefreshNeverClearsAFieldWithAnEmptyValue) {
    struct Case {
        const char *version, *language, *codeset;
        const char *wantVersion;
        int wantLanguage;
        const char *wantCodeset;
    } cases[] = {
        {"", "", "", "alt", 5, "alt-cs"},
        {"$VER: demo 2.0", "German", "UTF-8", "$VER: demo 2.0", 8, "UTF-8"},
        {"", "ENGLISH-BRITISH", "", "alt", 5, "alt-cs"},
        {"", "deutsch", "", "alt", 21, "alt-cs"},  // a name the locale system files catalogs under
        {"", "eifel", "", "alt", 37, "alt-cs"},    // in no list: added at the end
    };
    for (const Case &c : cases) {
        SetStringText(gb_GUI.gadgets[GAD_Version], nullptr, "alt");
        SetStringText(gb_GUI.gadgets[GAD_Codeset], nullptr, "alt-cs");
        SetChooserSelected(gb_GUI.gadgets[GAD_Language], nullptr, 5);
        // Removes the previous case's project data before the new values are set.
        gb_Cat.clearAll();
        gb_Cat.setDaten(c.version, c.language, c.codeset);
        gb_GUI.AktualisiereListe();
        EXPECT_EQ(Gadget<QLineEdit>(GAD_Version)->text(), QString(c.wantVersion));
        EXPECT_EQ(Gadget<QComboBox>(GAD_Language)->currentIndex(), c.wantLanguage) << c.language;
        if (*c.language) {
            // The chooser shows names in lower case, so "German" is found at index 8 as "german".
            // The check is left out for an empty language, where the old selection stays.
            EXPECT_EQ(Gadget<QComboBox>(GAD_Language)->currentText(), QString(c.language).toLower());
        }
        EXPECT_EQ(Gadget<QLineEdit>(GAD_Codeset)->text(), QString(c.wantCodeset));
        EXPECT_STREQ(gb_Cat.language, c.language) << "the project keeps its own text";
    }
}

TEST_F(EntryList, SelectionById) {
    gb_Cat.CreateEntry(5, 0, 0, "A", "a", "");
    gb_Cat.CreateEntry(2147483648u, 0, 0, "B", "b", "");
    gb_Cat.CreateEntry(4294967295u, 0, 0, "C", "c", "");
    gb_Cat.CreateEntry(5, 0, 0, "D", "d", "");  // a second entry with the same ID
    gb_GUI.AktualisiereListe();
    EXPECT_EQ(gb_GUI.selectedId(), -1);
    EXPECT_EQ(gb_GUI.selectedNode(), nullptr);
    struct Case {
        unsigned long id;
        // selectedId() returns a signed 32-bit value, so large IDs wrap: 2147483648 becomes the
        // lowest negative number and 4294967295 becomes -1. That last result equals the one for no
        // selection, so only selectedNode() tells the two apart.
        LONG selected;
        const char *label;
    } cases[] = {
        {5, 5, "A"},  // the first in list order
        {2147483648u, LONG(0x80000000u), "B"},
        {4294967295u, -1, "C"},
    };
    for (const Case &c : cases) {
        gb_GUI.selectNode(c.id, true);
        EXPECT_EQ(gb_GUI.selectedId(), c.selected) << c.id;
        ASSERT_NE(gb_GUI.selectedNode(), nullptr);
        EXPECT_STREQ(gb_GUI.selectedNode()->label, c.label);
        EXPECT_EQ(gb_GUI.getListNode(c.id), GetListBrowserSelectedNode(gb_GUI.gadgets[GAD_List]));
    }
    gb_GUI.selectNode(77, true);
    EXPECT_STREQ(gb_GUI.selectedNode()->label, "C") << "an ID without a row changes nothing";
    EXPECT_EQ(gb_GUI.getListNode(77), nullptr);
    gb_GUI.selectNode(5, false);
    EXPECT_EQ(gb_GUI.selectedId(), -1);
}

// An edited row shows the whole texts, as a row built from the project does:
// a row cut to its first characters would look like lost data.
TEST_F(EntryList, AnEditedRowShowsTheWholeTexts) {
    // Starts with empty texts, so the edit has to find room for 37 characters in each of them.
    TextNode *n = gb_Cat.CreateEntry(1, 0, 0, "MSG_LONG", "", "");
    gb_GUI.AktualisiereListe();
    CatEntry e{};
    e.id = 1;
    e.minLen = 3;
    e.maxLen = 90;
    Strlcpy(e.label, "MSG_LONG", sizeof e.label);
    e.text = "Ein Text mit mehr als zwanzig Zeichen";
    e.translation = "A text of more than twenty characters";
    // Carries the record over into the project's entry by way of its row. The entry stays the same
    // object, which is why n can still be read below.
    gb_GUI.UpdateEntry(gb_GUI.getListNode(1), &e);
    EXPECT_STREQ(n->text, e.text);
    EXPECT_STREQ(n->translation, e.translation);
    EXPECT_EQ(n->minLen, 3);
    EXPECT_EQ(n->maxLen, 90);
    EXPECT_EQ(Cell(0, 2), QString(e.text));
    EXPECT_EQ(Cell(0, 3), QString(e.translation));
    EXPECT_EQ(gb_GUI.selectedId(), 1) << "the edited row is selected";
    gb_Cat.setNodeLabel(n, "MSG_RENAMED");
    EXPECT_EQ(Cell(0, 1), QString("MSG_RENAMED")) << "the label still refers to the entry";
    Strlcpy(n->translation, "changed later", n->translationSize);
    EXPECT_EQ(Cell(0, 3), QString("changed later")) << "the cells refer to the entry's texts";
}

// The count lives outside the hook and goes on from test to test, so it has to be set to 0 before
// the hook is installed.
int g_allocations = 0;
// Answers false, true, false for calls one, two and three; the requested size plays no part.
bool FailSecond(std::size_t) { return ++g_allocations == 2; }

TEST_F(EntryList, ARowWithoutMemoryIsReportedAndTheRestIsBuilt) {
    gb_Cat.CreateEntry(1, 0, 0, "A", "a", "");
    gb_Cat.CreateEntry(2, 0, 0, "B", "b", "");
    gb_Cat.CreateEntry(3, 0, 0, "C", "c", "");
    g_allocations = 0;
    // Installed only after the entries exist, so their own allocations aren't counted. The refresh
    // then asks once for each row: A is call 1, B is call 2 and fails, C is call 3.
    SetAllocFailHook(FailSecond);
    gb_GUI.AktualisiereListe();
    // Taken out before the checks, which may allocate memory themselves.
    SetAllocFailHook(nullptr);
    ASSERT_EQ(requester.count(), 1u);
    EXPECT_EQ(requester.last().body, "Speichermangel f\xFCr Listeneintrag");
    EXPECT_EQ(requester.last().buttons, "_Ok");
    EXPECT_EQ(requester.last().kind, REQ_KIND_FAILURE);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(0, 1), QString("A"));
    EXPECT_EQ(Cell(1, 1), QString("C"));
    EXPECT_EQ(gb_Cat.entryCount(), 3u) << "the entry stays in the project";
}

// The question comes when the name field holds a file name or when the caller asks for it. The
// project's own name is "demo" in every case and doesn't trigger it, as the first case shows.
TEST_F(EntryList, ANewProjectAsksWhenTheProjectHasAName) {
    struct Case {
        const char *name;  // the name field's file part
        bool ask;
        LONG answer;
        bool asked, cleared;
    } cases[] = {
        {"", false, 0, false, true},
        {"demo", false, 0, true, false},
        {"demo", false, 1, true, true},
        {"", true, 0, true, false},
        {"", true, 1, true, true},
    };
    for (const Case &c : cases) {
        requester.clear();
        gb_Cat.clearAll();
        gb_Cat.setName("demo");
        gb_Cat.setPath("basis");
        gb_Cat.setDaten("$VER: demo 1.0", "german", "UTF-8");
        gb_Cat.CreateEntry(1, 0, 0, "A", "a", "");
        gb_GUI.AktualisiereListe();
        gb_Document.loadedFiles = LOADED_CD | LOADED_CT;
        gb_Cat.restoreChanges(0);  // as read: nothing unsaved
        // Set after the refresh, so that nothing the refresh writes can replace the case's values.
        SetFileFullFile(gb_GUI.gadgets[GAD_Name], nullptr, c.name);
        SetFileDrawer(gb_GUI.gadgets[GAD_Path], nullptr, "basis");
        // An answer is prepared only where a question is expected; the count below shows that the
        // other case asks nothing.
        if (c.asked) requester.answer(c.answer);
        EXPECT_EQ(gb_GUI.ClearAll(c.ask), c.cleared) << c.name << c.ask << c.answer;
        EXPECT_EQ(requester.count(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(requester.last().body, "Neues Projekt starten ?");
            EXPECT_EQ(requester.last().buttons, "_Neu|_Abbrechen");
            EXPECT_EQ(requester.last().kind, REQ_KIND_QUESTION);
        }
        if (c.cleared) {
            EXPECT_EQ(Rows(), 0);
            EXPECT_TRUE(IsListEmpty(&gb_GUI.listLabels));
            // Unlike a refresh, which leaves a field alone when the project's value is empty,
            // clearing does empty the fields and puts the language back to index 0.
            EXPECT_EQ(Gadget<QLineEdit>(GAD_Version)->text(), QString());
            EXPECT_EQ(Gadget<QLineEdit>(GAD_Codeset)->text(), QString());
            EXPECT_EQ(Gadget<QComboBox>(GAD_Language)->currentIndex(), 0);
            EXPECT_STREQ(GetFileFile(gb_GUI.gadgets[GAD_Name]), "");
            EXPECT_STREQ(GetFileDrawer(gb_GUI.gadgets[GAD_Path]), "basis");
            EXPECT_EQ(gb_Document.loadedFiles, 0u);
            EXPECT_EQ(gb_Cat.entryCount(), 0u);
            EXPECT_STREQ(gb_Cat.versionString, "");
            EXPECT_STREQ(gb_Cat.name, "demo") << "name and base directory survive";
            EXPECT_STREQ(gb_Cat.path, "basis");
        } else {
            // After a refusal the row, the loaded flags and the name field must all be as they
            // were.
            EXPECT_EQ(Rows(), 1);
            EXPECT_EQ(gb_Document.loadedFiles, ULONG(LOADED_CD | LOADED_CT));
            EXPECT_STREQ(GetFileFile(gb_GUI.gadgets[GAD_Name]), c.name);
        }
    }
}

TEST_F(EntryList, TwoHundredThousandEntries) {
    const int count = 200000;
    char label[32], text[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(label, sizeof label, "MSG_%06d", i);
        std::snprintf(text, sizeof text, "Text number %d", i);
        // Every odd entry has no translation, so the list holds both kinds.
        gb_Cat.CreateEntry(ULONG(i), 0, 0, label, text, i % 2 ? "" : text);
    }
    // The window must be open here, so that the times include layout and drawing and the tree has
    // a real viewport for the last check.
    ASSERT_NE(WM_Open(gb_GUI.getWinObj()), nullptr);
    QElapsedTimer clock;
    clock.start();
    gb_GUI.AktualisiereListe();
    QApplication::processEvents();
    // restart() returns the time so far and begins again at zero, so the selection is measured by
    // itself.
    const qint64 refresh = clock.restart();
    gb_GUI.selectNode(count - 1, true);
    QApplication::processEvents();
    const qint64 select = clock.elapsed();
    // The times are only written to the test report; no limit is checked, so a slow machine
    // doesn't fail the test.
    RecordProperty("refresh_ms", int(refresh));
    RecordProperty("select_last_ms", int(select));
    ASSERT_EQ(Rows(), count);
    EXPECT_EQ(gb_GUI.selectedId(), count - 1);
    EXPECT_EQ(Cell(count - 1, 1), QString("MSG_199999"));
    auto *tree = Gadget<QTreeView>(GAD_List);
    // Rows are numbered from 0, so the last is 199999. Selecting it must also scroll the tree
    // until its rectangle meets the visible part.
    EXPECT_TRUE(tree->visualRect(Model()->index(count - 1, 0)).intersects(tree->viewport()->rect()))
        << "scrolled into view";
}

}  // namespace
}  // namespace tw::mainwin

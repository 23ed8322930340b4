// The translation check as the main window runs it: the rules of one entry,
// and the walk over the project that selects and reports the first faulty one.
#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "project/cat.h"
#include "scenario_support.h"

#include <cstdio>

using namespace tw::test;

namespace {

// Builds the expected text from the same format the program looks up, so the tests hold in
// whichever language is loaded. The buffer keeps 127 characters at most; a longer message would be
// cut and no longer match.
std::string Msg(const char *format, long n = 0)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

class CheckTest : public MainWindowTest {};

}  // namespace

TEST_F(CheckTest, RulesOfOneEntry)
{
    const std::string missing = TX(STR_TX_TextMissing);
    const std::string placeholders = TX(STR_TX_TextPlaceholder);
    // A limit of 0 means no limit, and a length equal to the limit passes: three letters satisfy
    // both minimum 3 and maximum 3. Faults add up in a fixed order, length, missing text,
    // placeholders, so an empty translation of "%ld Dateien" with minimum 5 reports all three.
    const struct {
        UWORD minLen, maxLen;
        const char *text;
        std::string translation;
        std::string report;  // empty: the entry passes
    } cases[] = {
        {3, 0, "abc", "xyz", ""},
        {3, 0, "abc", "xy", Msg(TX(STR_TX_TextToShort), 3)},
        {0, 3, "abc", "xyz", ""},
        {0, 3, "abc", "wxyz", Msg(TX(STR_TX_TextToLong), 3)},
        {0, 0, "a", std::string(1003, 'x'), ""},
        {5, 0, "%ld Dateien", "", Msg(TX(STR_TX_TextToShort), 5) + missing + placeholders},
        {0, 0, "100%%", "100%", placeholders},
        {0, 2, "a\\nb", "a\\nb", Msg(TX(STR_TX_TextToLong), 2)},  // an escape counts both its bytes
    };
    for (const auto &c : cases) {
        gb_Cat.FreigebenListe();
        TextNode *n = gb_Cat.CreateEntry(1, c.minLen, c.maxLen, "MSG", c.text, c.translation.c_str());
        const char *report = gb_GUI.CheckEntry(n);
        // CheckEntry gives null for an entry that passes; it becomes an empty string here, since
        // std::string must not be built from null.
        EXPECT_EQ(report ? std::string(report) : std::string(), c.report) << c.text << " / " << c.translation;
    }
    // Every percent sign counts, whatever follows it: one in "%s", two in "%%", one at the end.
    // That is why "100%%" against "100%" fails above, two against one.
    EXPECT_EQ(gb_GUI.zaehlePlatzhalter("%s %% %"), 4);
}

TEST_F(CheckTest, FirstFaultyEntryIsSelectedAndReported)
{
    gb_Cat.CreateEntry(1, 0, 0, "MSG_OK", "Ja", "Yes");
    // Two letters against a minimum of 4. Entry 3 is faulty as well, so the walk has to stop here
    // for id 2 to be selected.
    gb_Cat.CreateEntry(2, 4, 0, "MSG_SHORT", "Nein", "No");
    gb_Cat.CreateEntry(3, 0, 0, "MSG_EMPTY", "Leer", "");
    gb_GUI.AktualisiereListe();

    struct {
        const char *what;
        ULONG loaded;
        bool show;
        bool result;
        std::string shown;  // empty: no requester
        LONG selected;
    } cases[] = {
        {"no description read, quiet", LOADED_CATALOG, false, true, "", -1},
        {"no description read, shown", LOADED_CATALOG | LOADED_CT, true, true, TX(STR_TX_FirstLoadCD), -1},
        {"quiet", LOADED_CD, false, false, "", 2},
        {"shown", LOADED_CD, true, false,
         std::string(TX(STR_TX_TextLabel)) + " 2 MSG_SHORT " + Msg(TX(STR_TX_TextToShort), 4), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the selection the previous case left; otherwise "shown" could pass on the row that
        // "quiet" had selected.
        gb_GUI.selectNode(0, false);
        gb_Document.loadedFiles = c.loaded;
        ScriptedRequester req;
        EXPECT_EQ(gb_GUI.doCheckTexts(c.show), c.result);
        if (c.shown.empty()) {
            EXPECT_EQ(req.count(), 0u);
        } else {
            ASSERT_EQ(req.count(), 1u);
            EXPECT_EQ(req.last().body, c.shown);
            EXPECT_EQ(req.last().buttons, TX(STR_TX_Ok));
        }
        EXPECT_EQ(gb_GUI.selectedId(), c.selected);
    }

    // All fine, and an empty project with a description read, say so.
    gb_Cat.getNodeFromID(2)->minLen = 0;
    Strlcpy(gb_Cat.getNodeFromID(3)->translation, "x", 2);
    // loadedFiles is still LOADED_CD from the last case, so both rounds get past the demand for a
    // description.
    for (bool empty : {false, true}) {
        if (empty) {
            gb_Cat.clearAll();
            gb_GUI.AktualisiereListe();
        }
        ScriptedRequester req;
        EXPECT_TRUE(gb_GUI.doCheckTexts(true));
        ASSERT_EQ(req.count(), 1u);
        EXPECT_EQ(req.last().body, TX(STR_TX_AllTextsOk));
    }
}

TEST_F(CheckTest, AFaultyEntryWhoseIdAnotherSharesHasItsOwnRowSelected)
{
    gb_Cat.CreateEntry(4, 0, 0, "MSG_OK", "Ja", "Yes");
    TextNode *faulty = gb_Cat.CreateEntry(4, 0, 0, "MSG_EMPTY", "Leer", "");
    gb_GUI.AktualisiereListe();
    gb_Document.loadedFiles = LOADED_CD;
    EXPECT_FALSE(gb_GUI.doCheckTexts(false));
    // Both entries have id 4, so selectedId could not tell them apart; the node itself is
    // compared.
    EXPECT_EQ(gb_GUI.selectedNode(), faulty);
    // The faulty entry was created second, so its row is the last one.
    EXPECT_EQ(GetListBrowserSelectedNode(gb_GUI.gadgets[GAD_List]), GetTail(&gb_GUI.listLabels));
}

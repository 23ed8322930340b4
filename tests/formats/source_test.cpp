// The text a translation was made from: read from the comment after each
// translation of a .ct, kept with the entry while the description's text says
// something else, written back so the mark survives, and gone once the
// translation is confirmed or edited.

#include "app/result.h"
#include "formats/helpers.h"

#include <gtest/gtest.h>

using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

// What a description gave: one entry with a text of one line, one whose
// text is continued over two lines.
void Described(twCat &cat) {
    cat.CreateEntry(1, 0, 0, "MSG_OK", "Ok", "");
    cat.CreateEntry(2, 0, 0, "MSG_TWO", "Line one\\\nline two", "");
}

// "label:changed:translated-from" for every entry, changed as 0 or 1.
std::string Marks(twCat &cat) {
    std::string out;
    for (Node *n = GetHead(&cat.entries); n; n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        out += std::string(e->label) + ":" + (cat.sourceChanged(e) ? "1" : "0") + ":" +
               tw::test::Visible(cat.translatedFrom(e)) + "\n";
    }
    return out;
}

}  // namespace

TEST(ChangedSource, TheCommentAfterATranslationNamesWhatItWasMadeFrom) {
    const struct {
        const char *what;
        const char *file;
        const char *marks;
    } cases[] = {
        {"the same text", "MSG_OK\nJa\n; Ok\n;\n", "MSG_OK:0:Ok\nMSG_TWO:0:Line one\\\\x0Aline two\n"},
        {"another text", "MSG_OK\nJa\n; Okay\n;\n", "MSG_OK:1:Okay\nMSG_TWO:0:Line one\\\\x0Aline two\n"},
        {"without the blank", "MSG_OK\nJa\n;Okay\n", "MSG_OK:1:Okay\nMSG_TWO:0:Line one\\\\x0Aline two\n"},
        {"continued over comment lines, the same text", "MSG_TWO\nZwei\n; Line one\\\n; line two\n;\n",
         "MSG_OK:0:Ok\nMSG_TWO:0:Line one\\\\x0Aline two\n"},
        {"the same text with its lines broken elsewhere", "MSG_TWO\nZwei\n; Line\\\n;  oneline two\n",
         "MSG_OK:0:Ok\nMSG_TWO:0:Line one\\\\x0Aline two\n"},
        {"continued, another text", "MSG_TWO\nZwei\n; Line one\\\n; line 2\n",
         "MSG_OK:0:Ok\nMSG_TWO:1:Line one\\\\x0Aline 2\n"},
        {"a lone semicolon names nothing, nor what follows it", "MSG_OK\nJa\n;\n; Okay\n",
         "MSG_OK:0:Ok\nMSG_TWO:0:Line one\\\\x0Aline two\n"},
        {"an empty comment names nothing", "MSG_OK\nJa\n; \n", "MSG_OK:0:Ok\nMSG_TWO:0:Line one\\\\x0Aline two\n"},
        {"only the first comment line counts", "MSG_OK\nJa\n; Ok\n; a note\n",
         "MSG_OK:0:Ok\nMSG_TWO:0:Line one\\\\x0Aline two\n"},
        {"no translation, no mark", "MSG_OK\n\n; Okay\n", "MSG_OK:0:Ok\nMSG_TWO:0:Line one\\\\x0Aline two\n"},
        {"the last line of the file", "MSG_OK\nJa\n; Okay", "MSG_OK:1:Okay\nMSG_TWO:0:Line one\\\\x0Aline two\n"},
        {"an entry the description lacks keeps its comment, unmarked", "MSG_NEW\nNeu\n; New\n;\n",
         "MSG_OK:0:Ok\nMSG_TWO:0:Line one\\\\x0Aline two\nMSG_NEW:0:New\n"},
    };
    for (bool compat : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (compat ? " (compat)" : ""));
            PlacedProject p;
            p.cat.compat = compat;
            Described(p.cat);
            ASSERT_TRUE(WriteFile(p.file(".ct"), c.file));
            ScriptedRequester req;
            EXPECT_TRUE(ShowResult(p.cat.readCT()));
            EXPECT_EQ(req.count(), 0u);
            EXPECT_EQ(Marks(p.cat), c.marks);
        }
    }
}

// A .ct written while a mark remains keeps the old text in its comment, so
// reading it again gives the mark back; a confirmed entry, or one whose
// translation was edited, is written with the description's text.
TEST(ChangedSource, SurvivesAWrittenTranslationUntilConfirmedOrEdited) {
    PlacedProject p;
    p.cat.CreateEntry(1, 0, 0, "MSG_OK", "Ok", "");
    p.cat.CreateEntry(2, 0, 0, "MSG_SAVE", "Save file", "");
    p.cat.CreateEntry(3, 0, 0, "MSG_QUIT", "Quit now", "");
    ASSERT_TRUE(WriteFile(p.file(".ct"), "MSG_OK\nJa\n; Okay\n;\nMSG_SAVE\nSichern\n; Save\n;\n"
                                         "MSG_QUIT\nEnde\n; Quit\n;\n"));
    ScriptedRequester req({1, 1, 1});  // overwrite each time
    ASSERT_TRUE(ShowResult(p.cat.readCT()));
    ASSERT_EQ(Marks(p.cat), "MSG_OK:1:Okay\nMSG_SAVE:1:Save\nMSG_QUIT:1:Quit\n");

    auto readBack = [&p] {
        twCat back;
        back.setPath(p.dir.path().c_str());
        back.setName("t");
        back.CreateEntry(1, 0, 0, "MSG_OK", "Ok", "");
        back.CreateEntry(2, 0, 0, "MSG_SAVE", "Save file", "");
        back.CreateEntry(3, 0, 0, "MSG_QUIT", "Quit now", "");
        EXPECT_TRUE(ShowResult(back.readCT()));
        return Marks(back);
    };
    ASSERT_TRUE(ShowResult(p.cat.writeCT(nullptr, AskWithRequester())));
    EXPECT_NE(ReadFile(p.file(".ct")).find("MSG_OK\nJa\n; Okay\n;\n"), std::string::npos);
    EXPECT_EQ(readBack(), "MSG_OK:1:Okay\nMSG_SAVE:1:Save\nMSG_QUIT:1:Quit\n");

    // Confirmed; edited; stored through the editor's record unchanged.
    p.cat.confirmSource(p.cat.getNodeFromID(1));
    CatEntry record = *p.cat.getData(2, true);
    record.translation = "Datei sichern";
    p.cat.setData(&record);
    record = *p.cat.getData(3, true);
    p.cat.setData(&record);
    EXPECT_EQ(Marks(p.cat), "MSG_OK:0:Ok\nMSG_SAVE:0:Save file\nMSG_QUIT:1:Quit\n");
    ASSERT_TRUE(ShowResult(p.cat.writeCT(nullptr, AskWithRequester())));
    EXPECT_NE(ReadFile(p.file(".ct")).find("MSG_OK\nJa\n; Ok\n;\n"), std::string::npos);
    EXPECT_EQ(readBack(), "MSG_OK:0:Ok\nMSG_SAVE:0:Save file\nMSG_QUIT:1:Quit\n");

    // A description read after the translation that now says what the old
    // comment said leaves nothing marked.
    p.cat.getNodeFromID(3)->text[4] = '\0';  // "Quit"
    EXPECT_FALSE(p.cat.sourceChanged(p.cat.getNodeFromID(3)));
}

// A translation read from another file decides anew; deleting and clearing
// entries takes their kept texts with them (the sanitizer run sees leaks).
TEST(ChangedSource, AnotherReadDecidesAnewAndEntriesTakeTheirTextsAlong) {
    PlacedProject p;
    Described(p.cat);
    ASSERT_TRUE(WriteFile(p.file(".ct"), "MSG_OK\nJa\n; Okay\n"));
    ASSERT_TRUE(ShowResult(p.cat.readCT()));
    ASSERT_TRUE(p.cat.sourceChanged(p.cat.getNodeFromID(1)));
    ASSERT_TRUE(WriteFile(p.file(".ct"), "MSG_OK\nJawohl\n"));
    ASSERT_TRUE(ShowResult(p.cat.readCT()));
    EXPECT_FALSE(p.cat.sourceChanged(p.cat.getNodeFromID(1)));

    ASSERT_TRUE(WriteFile(p.file(".ct"), "MSG_OK\nJa\n; Okay\nMSG_TWO\nZwei\n; Two\n"));
    ASSERT_TRUE(ShowResult(p.cat.readCT()));
    p.cat.deleteEntry(p.cat.getNodeFromID(1));
    EXPECT_TRUE(p.cat.sourceChanged(p.cat.getNodeFromID(2)));
    p.cat.clearAll();
    EXPECT_EQ(p.cat.entryCount(), 0u);
}

// A PO file marks the message of a translation made from another text fuzzy,
// as gettext's tools expect of a translation that needs a look, with that
// text as its previous msgid; read back, the mark and the text return.
TEST(ChangedSource, MarksItsPoMessageFuzzy) {
    PlacedProject p;
    Described(p.cat);
    ASSERT_TRUE(WriteFile(p.file(".ct"), "MSG_OK\nJa\n; Okay\n;\nMSG_TWO\nZwei\n; Line one\\\n; line two\n;\n"));
    ASSERT_TRUE(ShowResult(p.cat.readCT()));
    ScriptedRequester req;
    ASSERT_TRUE(ShowResult(p.cat.writePO()));
    const std::string po = ReadFile(p.file(".po"));
    EXPECT_NE(po.find("#, fuzzy\n#| msgid \"Okay\"\nmsgctxt \"MSG_OK\""), std::string::npos) << po;
    EXPECT_EQ(po.find("#, fuzzy\nmsgctxt \"MSG_TWO\""), std::string::npos) << po;

    PlacedProject back;
    Described(back.cat);
    ASSERT_TRUE(WriteFile(back.file(".po"), po));
    ASSERT_TRUE(ShowResult(back.cat.readPO()));
    EXPECT_TRUE(back.cat.sourceChanged(back.cat.getNodeFromID(1)));
    EXPECT_STREQ(back.cat.translatedFrom(back.cat.getNodeFromID(1)), "Okay");
    EXPECT_STREQ(back.cat.getNodeFromID(1)->translation, "Ja");
    EXPECT_FALSE(back.cat.sourceChanged(back.cat.getNodeFromID(2)));
    back.cat.useFuzzy = true;
    ASSERT_TRUE(ShowResult(back.cat.readPO()));
    EXPECT_FALSE(back.cat.sourceChanged(back.cat.getNodeFromID(1)));
}

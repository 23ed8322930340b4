// The catalog translation reader and writer.

#include "app/result.h"
#include "app/debug.h"
#include "formats/helpers.h"

#include <gtest/gtest.h>

using tw::test::Dump;
using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

// The project every case starts from: what a .cd would have given.
void Described(twCat &cat) {
    cat.CreateEntry(1, 0, 0, "MSG_OK", "Ok", "");
    cat.CreateEntry(2, 0, 0, "MSG_CANCEL", "Cancel", "");
}

struct CtCase {
    const char *what;
    std::string file;
    std::string dump;
};

}  // namespace

TEST(CtReader, HeaderLabelsAndTranslations) {
    const std::string cut80(80, 'v'), label31(31, 'L');
    const CtCase cases[] = {
        {"header in any case, the character after the keyword skipped",
         "## VERSION x1\n## Language:de\n## codesetX5\n", "x1|de|5\n1|MSG_OK|0|0|Ok|\n2|MSG_CANCEL|0|0|Cancel|\n"},
        {"a header without value is empty", "## version 9\n## version\n## codeset",
         "||\n1|MSG_OK|0|0|Ok|\n2|MSG_CANCEL|0|0|Cancel|\n"},
        {"by label, without regard to case", "msg_cancel\nAbbrechen\nMSG_OK\nJa\n",
         "||\n1|MSG_OK|0|0|Ok|Ja\n2|MSG_CANCEL|0|0|Cancel|Abbrechen\n"},
        {"# counts as comment in the header", "# x\nMSG_OK\nJa\n",
         "||\n1|MSG_OK|0|0|Ok|Ja\n2|MSG_CANCEL|0|0|Cancel|\n"},
        {"an unknown label gets the translation's position as ID", "MSG_OK\nJa\nMSG_CANCEL\nNein\nNEW\nNeu\n",
         "||\n1|MSG_OK|0|0|Ok|Ja\n2|MSG_CANCEL|0|0|Cancel|Nein\n2|NEW|0|0||Neu\n"},
        {"an empty line is an empty label or an empty translation", "\nx\nMSG_OK\n\n",
         "||\n1|MSG_OK|0|0|Ok|\n2|MSG_CANCEL|0|0|Cancel|\n0||0|0||x\n"},
        {"the last line keeps all its characters without a line end", "MSG_OK\nJa\\n",
         "||\n1|MSG_OK|0|0|Ok|Ja\\n\n2|MSG_CANCEL|0|0|Cancel|\n"},
        {"a label without translation at the end is dropped", "MSG_OK\nJa\nMSG_CANCEL\n",
         "||\n1|MSG_OK|0|0|Ok|Ja\n2|MSG_CANCEL|0|0|Cancel|\n"},
        {"long values are cut, labels kept whole", "## version " + cut80 + "XYZ\n" + label31 + "TAIL\nt\n",
         cut80 + "||\n1|MSG_OK|0|0|Ok|\n2|MSG_CANCEL|0|0|Cancel|\n0|" + label31 + "TAIL|0|0||t\n"},
    };
    for (const CtCase &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedProject p;
        Described(p.cat);
        ASSERT_TRUE(WriteFile(p.file(".ct"), c.file));
        ScriptedRequester req;
        EXPECT_TRUE(ShowResult(p.cat.readCT()));
        EXPECT_EQ(req.count(), 0u);
        EXPECT_EQ(Dump(p.cat), c.dump);
    }
}

TEST(CtWriter, WritesTheDocumentedFormAndReadsItBack) {
    PlacedProject p;
    p.cat.setDaten("$VER: demo.catalog 1.2 (01.02.2025)", "deutsch", "4");
    p.cat.CreateEntry(1, 0, 0, "MSG_HELLO", "Hello", "Hallo");
    p.cat.CreateEntry(2, 0, 0, "MSG_MULTI", "Line one\\\nline two", "Zeile eins\\\nZeile zwei");
    p.cat.CreateEntry(3, 0, 0, "MSG_EMPTY", "Quit \\\"now\\\"", "");
    ScriptedRequester req;
    ASSERT_TRUE(ShowResult(p.cat.writeCT(nullptr, AskWithRequester())));
    EXPECT_EQ(ReadFile(p.file(".ct")), ReadFile(tw::test::TestDataDir() + "/formats/example.ct"));
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, "CT-Datei <" + p.file(".ct") + ">\nwurde korrekt gespeichert.");

    // Read into the same description, every translation comes back as it was.
    twCat back;
    back.setPath(p.dir.path().c_str());
    back.setName("t");
    back.CreateEntry(1, 0, 0, "MSG_HELLO", "Hello", "");
    back.CreateEntry(2, 0, 0, "MSG_MULTI", "Line one\\\nline two", "");
    back.CreateEntry(3, 0, 0, "MSG_EMPTY", "Quit \\\"now\\\"", "");
    ASSERT_TRUE(ShowResult(back.readCT()));
    EXPECT_EQ(Dump(back), Dump(p.cat));
}

// A text too long for the comment converter still becomes comment lines
// only: every one of its lines starts with "; ".
TEST(CtWriter, LongTextStaysAComment) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += std::string(60, char('a' + i % 26)) + "\\\n";
    text += "end";
    ASSERT_GT(text.size(), 973u);
    PlacedProject p;
    p.cat.CreateEntry(1, 0, 0, "MSG_LONG", text.c_str(), "kurz");
    p.cat.CreateEntry(2, 0, 0, "MSG_NEXT", "next", "danach");
    ScriptedRequester req;
    ASSERT_TRUE(ShowResult(p.cat.writeCT(nullptr, AskWithRequester())));
    std::string written = ReadFile(p.file(".ct"));
    std::string::size_type from = written.find("kurz\n") + 5;
    std::string::size_type to = written.find("\n;\nMSG_NEXT");
    ASSERT_NE(to, std::string::npos);
    std::string comment = written.substr(from, to - from);
    std::size_t lines = 0;
    std::size_t at = 0;
    for (;;) {
        EXPECT_EQ(comment.compare(at, 2, "; "), 0) << "line " << lines;
        ++lines;
        at = comment.find('\n', at);
        if (at == std::string::npos) break;
        ++at;
    }
    EXPECT_EQ(lines, 31u);

    twCat back;
    back.setPath(p.dir.path().c_str());
    back.setName("t");
    ASSERT_TRUE(ShowResult(back.readCT()));
    EXPECT_EQ(Dump(back), "||\n0|MSG_LONG|0|0||kurz\n1|MSG_NEXT|0|0||danach\n");
}

TEST(CtReader, DebugLines) {
    PlacedProject p;
    ASSERT_TRUE(WriteFile(p.file(".ct"), "## language de\nMSG_A\nText\n"));
    gb_Debug = DEBUG_SCANNER | DEBUG_SCANDATA;
    tw::test::CaptureFd out(1);
    ShowResult(p.cat.readCT());
    std::string printed = out.finish();
    gb_Debug = 0;
    EXPECT_EQ(printed, "LINE 1 <## language de\n>\n## gefunden language <de>\n"
                       "LINE 2 <MSG_A\n>\nLABEL: Mode=1 <MSG_A>\n"
                       "LINE 3 <Text\n>\nENTRY (0) label <MSG_A> <Text>\n.. node neu anlegen\n");
}

// What the user typed in the editor, a line break and a final backslash
// among it, comes back from the written .cd and .ct files entry by entry.
TEST(CtWriter, EditedTextsReadBackFromBothSourceFiles) {
    PlacedProject p;
    p.cat.CreateEntry(1, 0, 0, "MSG_A", "", "");
    p.cat.CreateEntry(2, 0, 0, "MSG_B", "B", "Zwei");
    CatEntry record = *p.cat.getData(1, true);
    record.text = "Line one\nline two";
    record.translation = "C:\\";
    p.cat.setData(&record);
    ScriptedRequester req;
    ASSERT_EQ(ShowResult(p.cat.writeCD(nullptr, AskWithRequester())), 1);
    ASSERT_TRUE(ShowResult(p.cat.writeCT(nullptr, AskWithRequester())));

    twCat back;
    back.setPath(p.dir.path().c_str());
    back.setName("t");
    ASSERT_EQ(ShowResult(back.readCD()), 1);
    ASSERT_TRUE(ShowResult(back.readCT()));
    EXPECT_EQ(Dump(back), Dump(p.cat));
    EXPECT_EQ(Dump(back), "||\n1|MSG_A|0|0|Line one\\nline two|C:\\\\\n2|MSG_B|0|0|B|Zwei\n");
}

// A line the readers would take for a comment or a header cannot be written
// in the escaped form: the writers refuse the file, say which entry it is,
// and leave the old file, instead of writing one whose entries read back
// shifted into each other.
TEST(SourceWriters, RefuseTextsThatWouldNotReadBack) {
    struct Row {
        const char *what;
        UBYTE kind;
        const char *label, *text, *translation;
        const char *line;  // what the message quotes
    } rows[] = {
        {"translation begins with a semicolon", FILE_CT, "MSG_A", "Smile", ";-)", ";-)"},
        {"translation begins with a header keyword", FILE_CT, "MSG_A", "v", "## Version 2", "## Version 2"},
        {"a continued line begins with a semicolon", FILE_CT, "MSG_A", "x", "one\\\n; two", "; two"},
        {"a label begins with #", FILE_CT, "#MSG", "x", "y", "#MSG"},
        {"a description label begins with #", FILE_CD, "#MSG", "x", "", "#MSG"},
        {"description text begins with a semicolon", FILE_CD, "MSG_A", ";-)", "", ";-)"},
        {"description label with a blank", FILE_CD, "MSG A", "x", "", "MSG A"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        PlacedProject p;
        p.cat.CreateEntry(1, 0, 0, r.label, r.text, r.translation);
        const char *ext = r.kind == FILE_CT ? ".ct" : ".cd";
        ASSERT_TRUE(WriteFile(p.file(ext), "old"));
        ScriptedRequester req({1});  // "overwrite", were it asked
        EXPECT_FALSE(r.kind == FILE_CT ? ShowResult(p.cat.writeCT(nullptr, AskWithRequester())) : ShowResult(p.cat.writeCD(nullptr, AskWithRequester())) != 0);
        ASSERT_EQ(req.count(), 1u);
        EXPECT_NE(req.last().body.find(std::string("<") + r.line), std::string::npos) << req.last().body;
        EXPECT_NE(req.last().body.find("wurde nicht geschrieben"), std::string::npos);
        EXPECT_EQ(ReadFile(p.file(ext)), "old");
    }
    // The same texts are fine where the file carries them: a .cd holds no
    // translation, and the compatibility syntax reads them back as text.
    PlacedProject p;
    p.cat.CreateEntry(1, 0, 0, "MSG_A", "Smile", ";-)");
    ScriptedRequester req;
    EXPECT_EQ(ShowResult(p.cat.writeCD(nullptr, AskWithRequester())), 1);
    p.cat.compat = true;
    EXPECT_TRUE(ShowResult(p.cat.writeCT(nullptr, AskWithRequester())));
}

// A backslash typed into a text where no escape of ours follows it (a path)
// and an escaped NUL before a digit would read otherwise in the compiler's
// syntax, which the default reader refuses: the writers spell them so that
// both read them alike, the files come back, and the catalog stays the same.
TEST(SourceWriters, TextsThatWouldReadOtherwiseAreSpelledAlike) {
    PlacedProject p;
    p.cat.setDaten("$VER: t 1.0 (1.1.2026)", "deutsch", "");
    p.cat.CreateEntry(1, 0, 0, "MSG_PATH", "Saved in C:\\temp", "Gespeichert in C:\\temp\\new");
    p.cat.CreateEntry(2, 0, 0, "MSG_NUL", "a\\01", "b\\07\\n\\\\x\\q");
    ScriptedRequester req;
    ASSERT_TRUE(p.cat.writeCD());
    ASSERT_TRUE(p.cat.writeCT());
    ASSERT_TRUE(p.cat.writeCatalog(p.file(".before").c_str()));

    twCat back;
    back.setPath(p.dir.path().c_str());
    back.setName("t");
    const std::size_t asked = req.count();
    const bool read = back.readCD() && back.readCT();
    for (std::size_t i = asked; i < req.count(); ++i) ADD_FAILURE() << req.shown()[i].body;
    ASSERT_TRUE(read) << ReadFile(p.file(".cd")) << ReadFile(p.file(".ct"));
    ASSERT_TRUE(back.writeCatalog(p.file(".after").c_str()));
    EXPECT_EQ(ReadFile(p.file(".after")), ReadFile(p.file(".before")));
}

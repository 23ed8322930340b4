// Comment lines and commands of a .cd or .ct come back where they stood when
// the file is written from the project: the header stays the header, a block
// before an entry stays before that entry, whatever happens to the others.

#include "app/result.h"
#include "app/result.h"
#include "formats/helpers.h"

#include <gtest/gtest.h>

#include <string>

using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

std::string Fixture(const char *kind, const char *name) {
    return ReadFile(tw::test::TestDataDir() + "/regress/" + kind + "/" + name);
}

// Replaces the first `from` of `s` by `to`.
std::string Replaced(std::string s, const std::string &from, const std::string &to) {
    std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

void Described(twCat &cat) {
    cat.CreateEntry(1, 0, 0, "MSG_A", "First", "");
    cat.CreateEntry(2, 0, 0, "MSG_B", "Second", "");
    cat.CreateEntry(3, 0, 0, "MSG_C", "Third", "");
}

struct EditCase {
    const char *what;
    void (*edit)(twCat &cat);
    std::string (*expected)(const std::string &original);
};

}  // namespace

TEST(KeptComments, TranslationWrittenBackWithEveryLineInPlace) {
    const std::string original = Fixture("ct", "comments-in-place");
    const EditCase cases[] = {
        {"as read", [](twCat &) {}, [](const std::string &o) { return o; }},
        {"a deleted entry's block goes before the entry after it",
         [](twCat &cat) { cat.deleteEntry(cat.getNodeFromLabel("MSG_A")); },
         [](const std::string &o) { return Replaced(o, "MSG_A\nErster\n; First\n;\n", ""); }},
        {"a new entry comes after the last, before the closing block",
         [](twCat &cat) { cat.CreateEntry(4, 0, 0, "MSG_D", "Fourth", "Vierter"); },
         [](const std::string &o) {
             return Replaced(o, "; end of", "MSG_D\nVierter\n; Fourth\n;\n; end of");
         }},
        {"a header value changed says the new value on its own line",
         [](twCat &cat) { cat.setDaten(nullptr, "english", nullptr); },
         [](const std::string &o) { return Replaced(o, "## language deutsch", "## language english"); }},
        {"a block given to an entry",
         [](twCat &cat) { cat.setComments(cat.getNodeFromLabel("MSG_C"), FILE_CT, "; checked"); },
         [](const std::string &o) { return Replaced(o, "MSG_C\n", "; checked\nMSG_C\n"); }},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedProject p;
        ScriptedRequester req;
        Described(p.cat);
        ASSERT_TRUE(WriteFile(p.file(".ct"), original));
        ASSERT_TRUE(ShowResult(p.cat.readCT()));
        c.edit(p.cat);
        ASSERT_TRUE(ShowResult(p.cat.writeCT(p.file(".ct").c_str())));
        EXPECT_EQ(ReadFile(p.file(".ct")), c.expected(original));
    }
}

TEST(KeptComments, DescriptionWrittenBackWithEveryLineInPlace) {
    const std::string original = Fixture("cd", "comments-in-place");
    const EditCase cases[] = {
        {"as read", [](twCat &) {}, [](const std::string &o) { return o; }},
        {"a deleted entry's block goes before the entry after it",
         [](twCat &cat) { cat.deleteEntry(cat.getNodeFromLabel("MSG_B")); },
         [](const std::string &o) { return Replaced(o, "MSG_B (2//)\nSecond\n;\n", ""); }},
        {"the last entry's block goes to the end when it is deleted",
         [](twCat &cat) {
             cat.setComments(cat.getNodeFromLabel("MSG_C"), FILE_CD, "; the last one\n");
             cat.deleteEntry(cat.getNodeFromLabel("MSG_C"));
         },
         [](const std::string &o) { return Replaced(o, "MSG_C (3//)\nThird\n;\n", "; the last one\n"); }},
        {"a new version goes into the version comment",
         [](twCat &cat) { cat.setDaten("$VER: demo.cd 1.3 (21.12.2026)", nullptr, nullptr); },
         [](const std::string &o) { return Replaced(o, "1.2 (20.12.2026)", "1.3 (21.12.2026)"); }},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedProject p;
        ScriptedRequester req;
        ASSERT_TRUE(WriteFile(p.file(".cd"), original));
        ASSERT_TRUE(ShowResult(p.cat.readCD()));
        EXPECT_STREQ(p.cat.descriptionLanguage, "english");
        c.edit(p.cat);
        ASSERT_TRUE(ShowResult(p.cat.writeCD(p.file(".cd").c_str())));
        EXPECT_EQ(ReadFile(p.file(".cd")), c.expected(original));
    }
}

// A translation's file and the project's description each keep their own
// comments: writing one kind never puts the other's lines into it.
TEST(KeptComments, DescriptionAndTranslationKeepTheirOwn) {
    PlacedProject p;
    ScriptedRequester req;
    ASSERT_TRUE(WriteFile(p.file(".cd"), "; cd header\nMSG_A (1//)\nFirst\n; before B in the cd\nMSG_B (2//)\nSecond\n"));
    ASSERT_TRUE(WriteFile(p.file(".ct"), "## language deutsch\n; ct header\nMSG_B\nZweiter\n; Second\n; before nothing\n"));
    ASSERT_TRUE(ShowResult(p.cat.readCD()));
    ASSERT_TRUE(ShowResult(p.cat.readCT()));
    ASSERT_TRUE(ShowResult(p.cat.writeCD(p.file(".cd").c_str())));
    ASSERT_TRUE(ShowResult(p.cat.writeCT(p.file(".ct").c_str())));
    EXPECT_EQ(ReadFile(p.file(".cd")),
              "; cd header\nMSG_A (1//)\nFirst\n;\n; before B in the cd\nMSG_B (2//)\nSecond\n;\n");
    EXPECT_EQ(ReadFile(p.file(".ct")),
              "## version \n## codeset \n## language deutsch\n; ct header\nMSG_A\n\n; First\n;\nMSG_B\nZweiter\n"
              "; Second\n;\n; before nothing\n");
}

// A comment line whose own bytes end in a carriage return ("\r\r\n" in the
// file: one is the line end's) keeps it: the writers once put only the line
// feed after it, and the next reader took the carriage return for the line
// end's.
TEST(KeptComments, ACarriageReturnEndingALineStays) {
    PlacedProject p;
    ScriptedRequester req;
    const std::string cd = "; drawn \r\r\nMSG_A (1//)\nFirst\n;\n; art \r\r\nMSG_B (2//)\nSecond\n;\n; end \r\r\n";
    const std::string ct = "## version \n## language deutsch\n## codeset \n; drawn \r\r\n;\nMSG_A\nErster\n; First\n;\n"
                           "; art \r\r\nMSG_B\nZweiter\n; Second\n;\n; end \r\r\n";
    ASSERT_TRUE(WriteFile(p.file(".cd"), cd));
    ASSERT_TRUE(WriteFile(p.file(".ct"), ct));
    ASSERT_TRUE(ShowResult(p.cat.readCD()));
    ASSERT_TRUE(ShowResult(p.cat.readCT()));
    EXPECT_STREQ(twCat::commentsOf(p.cat.getNodeFromLabel("MSG_B"), FILE_CT), "; art \r\n");
    ASSERT_TRUE(ShowResult(p.cat.writeCD(p.file(".cd").c_str())));
    ASSERT_TRUE(ShowResult(p.cat.writeCT(p.file(".ct").c_str())));
    EXPECT_EQ(ReadFile(p.file(".cd")), cd);
    EXPECT_EQ(ReadFile(p.file(".ct")), ct);
}

// Two labels of one translation that differ only in letter case are two
// entries when no description says otherwise; the second used to overwrite
// the first's translation and comments.
TEST(KeptComments, LabelsOfATranslationAloneDifferingInCaseStayTwo) {
    PlacedProject p;
    ScriptedRequester req;
    const std::string ct = "## version \n## language \n## codeset \n;\nMSG_Config\nEinstellungen\n; Settings\n;\n"
                           "; the menu item\nMSG_CONFIG\nEinstellungen...\n; Settings...\n;\n";
    ASSERT_TRUE(WriteFile(p.file(".ct"), ct));
    ASSERT_TRUE(ShowResult(p.cat.readCT()));
    EXPECT_EQ(p.cat.entryCount(), 2u);
    ASSERT_TRUE(ShowResult(p.cat.writeCT(p.file(".ct").c_str())));
    EXPECT_EQ(ReadFile(p.file(".ct")), ct);
}

// A translation's "## chunk ID text" lines go into its compiled catalog as
// chunks of their own after FVER and LANG, in the file's order, the text
// and a NUL; a line that can give none is named, and the rest is written.
TEST(KeptComments, ChunkLinesBecomeChunksOfTheCatalog) {
    using namespace std::string_literals;
    using tw::test::Chunk;
    using tw::test::CsetData;
    using tw::test::Form;
    using tw::test::Record;
    struct Case {
        const char *what;
        bool compat;
        std::string ct;
    };
    const std::string head = "## version v\n## language deutsch\n## codeset 0\n## chunk AUTH Erika M.\n";
    const Case cases[] = {
        {"in the header", false, head + "## chunk STRS not ours\n##chunk ABCD xyz\nMSG_A\nErster\n"},
        {"between the entries", true, head + "MSG_A\nErster\n## chunk STRS not ours\n##chunk ABCD xyz\n"},
    };
    const std::string expected = Form(Chunk("FVER", "v\0"s) + Chunk("LANG", "deutsch\0"s) +
                                      Chunk("AUTH", "Erika M.\0"s) + Chunk("ABCD", "xyz\0"s) +
                                      Chunk("CSET", CsetData(0)) + Chunk("STRS", Record(1, "Erster")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedProject p;
        p.cat.compat = c.compat;
        ScriptedRequester req;
        Described(p.cat);
        ASSERT_TRUE(WriteFile(p.file(".ct"), c.ct));
        ASSERT_TRUE(ShowResult(p.cat.readCT()));
        ASSERT_TRUE(ShowResult(p.cat.writeCatalog(p.file(".catalog").c_str())));
        EXPECT_EQ(ReadFile(p.file(".catalog")), expected);
        ASSERT_EQ(req.count(), 2u);
        EXPECT_EQ(req.shown()[0].body, "Catalog-Datei <" + p.file(".catalog") +
                                           ">:\nDiese Zeilen der \334bersetzung ergeben keinen Chunk: sein Name hat "
                                           "nicht\n4 Zeichen oder ist einer, den der Katalog selbst hat:\n"
                                           "## chunk STRS not ours\n");
    }
}

// The chunks of a catalog read that it is not made of (credits, a program's
// own) are in the catalog written from the project again and show in its
// .ct as chunk lines; a chunk the translation's lines give already is not
// taken twice, and one that no line can hold is named.
TEST(KeptComments, OtherChunksOfACatalogComeBack) {
    using namespace std::string_literals;
    using tw::test::Chunk;
    using tw::test::CsetData;
    using tw::test::Form;
    using tw::test::Record;
    const std::string catalog =
        Form(Chunk("FVER", "v\0"s) + Chunk("LANG", "deutsch\0"s) + Chunk("AUTH", "Erika M.\0"s) +
             Chunk("BINY", "\1\0\2\n"s) + Chunk("CSET", CsetData(0)) + Chunk("STRS", Record(1, "Erster")));
    const std::string kept = Form(Chunk("FVER", "v\0"s) + Chunk("LANG", "deutsch\0"s) + Chunk("AUTH", "Erika M.\0"s) +
                                  Chunk("CSET", CsetData(0)) + Chunk("STRS", Record(1, "Erster")));

    PlacedProject p;
    ScriptedRequester req;
    Described(p.cat);
    ASSERT_TRUE(WriteFile(p.file(".catalog"), catalog));
    ASSERT_TRUE(ShowResult(p.cat.readCatalog()));
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.shown()[0].body, "Catalog-Datei <" + p.file(".catalog") +
                                       ">:\nDiese Chunks halten keinen Text einer Zeile und gehen beim Speichern\n"
                                       "nicht wieder in den Catalog:\nBINY\n");
    // Read again: the line it gave is there already.
    ASSERT_TRUE(ShowResult(p.cat.readCatalog()));
    ASSERT_TRUE(ShowResult(p.cat.writeCatalog(p.file(".out.catalog").c_str())));
    EXPECT_EQ(ReadFile(p.file(".out.catalog")), kept);
    ASSERT_TRUE(ShowResult(p.cat.writeCT(p.file(".ct").c_str())));
    EXPECT_EQ(ReadFile(p.file(".ct")).substr(0, 84),
              "## version v\n## language deutsch\n## codeset 0\n## chunk AUTH Erika M.\n;\nMSG_A\nErster\n");

    // A translation that names the chunk keeps its own text.
    PlacedProject q;
    Described(q.cat);
    ASSERT_TRUE(WriteFile(q.file(".ct"), "## version v\n## language deutsch\n## codeset 0\n## chunk AUTH Max\nMSG_A\nErster\n"));
    ASSERT_TRUE(WriteFile(q.file(".catalog"), catalog));
    ASSERT_TRUE(ShowResult(q.cat.readCT()));
    ASSERT_TRUE(ShowResult(q.cat.readCatalog()));
    ASSERT_TRUE(ShowResult(q.cat.writeCatalog(q.file(".out.catalog").c_str())));
    EXPECT_EQ(ReadFile(q.file(".out.catalog")), Form(Chunk("FVER", "v\0"s) + Chunk("LANG", "deutsch\0"s) +
                                                     Chunk("AUTH", "Max\0"s) + Chunk("CSET", CsetData(0)) +
                                                     Chunk("STRS", Record(1, "Erster"))));
}

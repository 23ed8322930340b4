// Source files that once came back otherwise than they went in, each kept in
// tests/data/regress/sources/: read, written and read again, they keep what
// they hold.

#include "app/result.h"
#include "formats/helpers.h"

#include <filesystem>
#include <gtest/gtest.h>

using tw::test::Dump;
using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

std::string Fixture(const char *name) {
    return ReadFile(tw::test::TestDataDir() + "/regress/sources/" + name);
}

// The codeset number of a written catalog's CSET chunk.
ULONG CsetOf(const std::string &catalog) {
    std::size_t at = catalog.find("CSET");
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos || at + 12 > catalog.size()) return ULONG(-1);
    const auto *b = reinterpret_cast<const unsigned char *>(catalog.data() + at + 8);
    return ULONG(b[0]) << 24 | ULONG(b[1]) << 16 | ULONG(b[2]) << 8 | b[3];
}

}  // namespace

// A description that ends with a label line keeps that entry, with an empty
// text, in both syntaxes; it was dropped without a word.
TEST(RegressSources, ALabelLineAtTheEndIsAnEntry) {
    for (bool compat : {false, true}) {
        SCOPED_TRACE(compat ? "compat" : "default");
        PlacedProject p;
        p.cat.compat = compat;
        ASSERT_TRUE(WriteFile(p.file(".cd"), Fixture("last-line-a-label-line.cd")));
        ScriptedRequester req;
        ASSERT_EQ(ShowResult(p.cat.readCD()), 1);
        EXPECT_EQ(req.count(), 0u);
        EXPECT_EQ(Dump(p.cat), "||\n1|MSG_A|0|0|Eins|\n2|MSG_B|0|0||\n");
        // And it comes back from the written file.
        p.cat.setName("out");
        ASSERT_EQ(ShowResult(p.cat.writeCD(nullptr, AskWithRequester())), 1);
        twCat again;
        again.compat = compat;
        again.setPath(p.dir.path().c_str());
        again.setName("out");
        ASSERT_EQ(ShowResult(again.readCD()), 1);
        EXPECT_EQ(Dump(again), "||\n1|MSG_A|0|0|Eins|\n2|MSG_B|0|0||\n");
    }
}

// A text that ends in a carriage return is written with a second one, so the
// reader's line end takes only that: a backslash before it no longer joins
// the lines after it onto the text, and no carriage return is lost.
TEST(RegressSources, ATextEndingInACarriageReturnReadsBack) {
    for (bool compat : {true, false}) {
        SCOPED_TRACE(compat ? "compat" : "default");
        PlacedProject p;
        p.cat.compat = compat;
        p.cat.CreateEntry(1, 0, 0, "MSG_A", "A", "");
        p.cat.CreateEntry(2, 0, 0, "MSG_B", "B", "");
        ScriptedRequester req;
        if (compat) {
            // The compiler's syntax reads the fixture (the default one refuses
            // the backslash before the carriage return).
            ASSERT_TRUE(WriteFile(p.file(".ct"), Fixture("backslash-before-cr-cr-lf.ct")));
            ASSERT_TRUE(ShowResult(p.cat.readCT()));
        } else {
            // As a binary catalog's string "Zeile\r" stands in the project.
            p.cat.storeTranslation(p.cat.getNodeFromID(1), "Zeile\r");
            p.cat.storeTranslation(p.cat.getNodeFromID(2), "zwei");
        }
        const std::string before = Dump(p.cat);
        EXPECT_NE(before.find(compat ? "|C:\\\\x0D\n" : "|Zeile\\x0D\n"), std::string::npos) << before;
        p.cat.setName("out");
        ASSERT_TRUE(ShowResult(p.cat.writeCT(nullptr, AskWithRequester())));
        PlacedProject back;
        back.cat.compat = compat;
        back.cat.CreateEntry(1, 0, 0, "MSG_A", "A", "");
        back.cat.CreateEntry(2, 0, 0, "MSG_B", "B", "");
        ASSERT_TRUE(WriteFile(back.file(".ct"), ReadFile(p.dir.file("out.ct"))));
        ASSERT_TRUE(ShowResult(back.cat.readCT()));
        EXPECT_EQ(Dump(back.cat), before);
    }
}

// A codeset given by its name counts as its number in the catalog; it was
// written as 0, so the locale system took the strings for ISO-8859-1.
TEST(RegressSources, ACodesetByNameIsItsNumberInTheCatalog) {
    {
        PlacedProject p;
        p.cat.CreateEntry(1, 0, 0, "MSG_A", "Close", "");
        ASSERT_TRUE(WriteFile(p.file(".ct"), Fixture("codeset-by-name.ct")));
        ScriptedRequester req;
        ASSERT_TRUE(ShowResult(p.cat.readCT()));
        ASSERT_TRUE(ShowResult(p.cat.writeCatalog(nullptr, AskWithRequester())));
        EXPECT_EQ(CsetOf(ReadFile(p.file(".catalog"))), 5u);
    }
    const struct {
        const char *field;
        ULONG number;
    } rows[] = {{"UTF-8", 106}, {"iso-8859-2", 5}, {"4", 4}, {"", 0}, {"no such codeset", 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.field);
        PlacedProject p;
        p.cat.CreateEntry(1, 0, 0, "MSG_A", "Close", "Zamknij");
        p.cat.setDaten(nullptr, nullptr, r.field);
        ScriptedRequester req;
        ASSERT_TRUE(ShowResult(p.cat.writeCatalog(nullptr, AskWithRequester())));
        EXPECT_EQ(CsetOf(ReadFile(p.file(".catalog"))), r.number);
    }
}

// A label that begins with "#" is a command to the compiler's syntax, and
// one at the top of a file a header comment; the default syntax refuses it
// where it reads it, and no writer writes one, so reader and writer agree.
TEST(RegressSources, ALabelBeginningWithHashesIsRefused) {
    PlacedProject p;
    ASSERT_TRUE(WriteFile(p.file(".cd"), Fixture("label-beginning-with-hashes.cd")));
    ScriptedRequester req;
    EXPECT_EQ(ShowResult(p.cat.readCD()), 0);
    ASSERT_EQ(req.count(), 1u);
    EXPECT_NE(req.last().body.find("Zeile 3:"), std::string::npos) << req.last().body;
    EXPECT_EQ(Dump(p.cat), "||\n");
}

// A .cd or .ct larger than the readers take (64 MiB) could not be read back:
// the write is refused with a message, the old file stays, and nothing
// passes for saved.
TEST(OversizedWrites, AreRefusedAndKeepTheOldFile) {
    PlacedProject p;
    const std::string text(TEXT_MAX_CHARS, 'x');
    for (ULONG id = 1; id <= 66; ++id) {
        const std::string label = "MSG_" + std::to_string(id);
        ASSERT_NE(p.cat.CreateEntry(id, 0, 0, label.c_str(), text.c_str(), text.c_str()), nullptr);
    }
    for (const char *ext : {".cd", ".ct"}) {
        SCOPED_TRACE(ext);
        ASSERT_TRUE(WriteFile(p.file(ext), "old"));
        ScriptedRequester req({1});  // "overwrite"
        const bool written = ext[2] == 'd' ? ShowResult(p.cat.writeCD(nullptr, AskWithRequester())) != 0 : ShowResult(p.cat.writeCT(nullptr, AskWithRequester()));
        EXPECT_FALSE(written);
        ASSERT_FALSE(req.shown().empty());
        EXPECT_NE(req.last().body.find("gr\366\337er als 64 MiB"), std::string::npos) << req.last().body;
        EXPECT_EQ(ReadFile(p.file(ext)), "old");
        EXPECT_TRUE(p.cat.isChanged());
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &item : std::filesystem::directory_iterator(p.dir.path())) ++files;
    EXPECT_EQ(files, 2u) << "a temporary file was left";
}

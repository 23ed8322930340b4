// Damaged and unusual input: every file is either read or reported, never
// read past its end, and what was read is what the file holds.

#include "formats/helpers.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using tw::test::BE32;
using tw::test::Chunk;
using tw::test::CsetData;
using tw::test::Dump;
using tw::test::Form;
using tw::test::PlacedProject;
using tw::test::Record;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

struct Malformed {
    std::string what;
    std::string extension;
    std::string bytes;
    bool ok;              // the reader's result
    std::string message;  // the start of the one requester shown, or empty for none
    std::string dump;     // the project afterwards
};

bool Read(twCat &cat, const std::string &extension) {
    if (extension == ".cd") return cat.readCD() != 0;
    if (extension == ".ct") return cat.readCT();
    return cat.readCatalog();
}

const std::string NO_CATALOG = "Datei <";

std::string Str(const char *s, std::size_t n) { return std::string(s, n); }

std::vector<Malformed> CatalogCases() {
    const std::string head = "FORM" + BE32(100) + "CTLG";
    const std::string fver = Chunk("FVER", Str("v\0", 2));
    const std::string strs = "STRS" + BE32(0);
    std::string longString(3000, 'x');
    std::string quotes(1000, '"');
    std::string escapedQuotes;
    for (int i = 0; i < 501; ++i) escapedQuotes += "\\\"";
    return {
        {"empty file", ".catalog", "", false, NO_CATALOG, "||\n"},
        {"FORM only", ".catalog", "FORM", false, NO_CATALOG, "||\n"},
        {"another FORM type", ".catalog", "FORM" + BE32(4) + "CTLX", false, NO_CATALOG, "||\n"},
        {"no FORM", ".catalog", "LIST" + BE32(4) + "CTLG", false, NO_CATALOG, "||\n"},
        {"ends before STRS", ".catalog", head + fver, false, NO_CATALOG, "||\n"},
        {"chunk header cut", ".catalog", head + fver + "LANG", false, NO_CATALOG, "||\n"},
        {"chunk size 0xFFFFFFFF", ".catalog", head + "FVER" + BE32(0xFFFFFFFF) + "v", false, NO_CATALOG, "||\n"},
        {"chunk one byte past the end", ".catalog", head + "LANG" + BE32(4) + "abc", false, NO_CATALOG, "||\n"},
        {"string length 0xFFFFFFFF", ".catalog", head + strs + Record(1, "ok") + BE32(2) + BE32(0xFFFFFFFF) + "abcd",
         false, NO_CATALOG, "||\n"},
        {"string one byte past the end", ".catalog", head + strs + BE32(2) + BE32(5) + "abcd", false, NO_CATALOG, "||\n"},
        {"record cut after its ID", ".catalog", head + strs + BE32(2) + "ab", false, NO_CATALOG, "||\n"},
        {"a few bytes after the last record", ".catalog", head + strs + Record(1, "ok") + "abc", true, "",
         "||\n1||0|0||ok\n"},
        {"last record without its pad bytes", ".catalog", head + strs + BE32(1) + BE32(3) + "end", true, "",
         "||\n1||0|0||end\n"},
        {"STRS size not trusted", ".catalog", head + strs + Record(1, "a") + Record(2, "b"), true, "",
         "||\n1||0|0||a\n2||0|0||b\n"},
        {"over-long FVER", ".catalog", head + Chunk("FVER", std::string(1999, 'v') + '\0') + strs, true, "",
         std::string(80, 'v') + "||\n"},
        {"over-long string", ".catalog", head + strs + Record(1, longString), true, "",
         "||\n1||0|0||" + std::string(1003, 'x') + "\n"},
        {"escaped string cut between escapes", ".catalog", head + strs + Record(1, quotes), true, "",
         "||\n1||0|0||" + escapedQuotes + "\n"},
        {"CSET too short for a number", ".catalog", head + Chunk("CSET", "ab") + strs, true, "", "||\n"},
        {"odd chunk sizes", ".catalog", head + Chunk("AUTH", "odd") + Chunk("LANG", Str("de\0", 3)) + strs, true, "",
         "|de|\n"},
    };
}

std::vector<Malformed> SourceCases() {
    std::string longLine(100000, 'x');
    return {
        {"cd without final line end", ".cd", "A (1//)\ntext", true, "", "||\n1|A|0|0|text|\n"},
        {"cd with CRLF", ".cd", "; $VER: v 1\r\nA (1//)\r\nline\\\r\nnext\r\n", true, "",
         "$VER: v 1||\n1|A|0|0|line\\\\x0Anext|\n"},
        {"cd with NUL bytes", ".cd", Str("\0junk\nA (1//)\nab\0cd\n", 20), true, "", "||\n1|A|0|0|ab\\0cd|\n"},
        {"cd with very long lines", ".cd", std::string(40, 'L') + " (1//)\n" + longLine + "\n", true, "",
         "||\n1|" + std::string(31, 'L') + "|0|0|" + std::string(1003, 'x') + "|\n"},
        {"empty cd", ".cd", "", true, "", "||\n"},
        {"ct with CRLF", ".ct", "## language de\r\nMSG\r\nJa\\\r\nNein\r\n", true, "", "|de|\n0|MSG|0|0||Ja\\\\x0ANein\n"},
        {"ct with NUL bytes", ".ct", Str("MSG\nH\0Hilfe\n", 12), true, "", "||\n0|MSG|0|0||H\\0Hilfe\n"},
        {"ct with very long lines", ".ct", "## version " + longLine + "\nMSG\n" + longLine + "\n", true, "",
         std::string(80, 'x') + "||\n0|MSG|0|0||" + std::string(1003, 'x') + "\n"},
        {"empty ct", ".ct", "", true, "", "||\n"},
    };
}

void RunCases(const std::vector<Malformed> &cases) {
    for (const Malformed &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedProject p;
        ASSERT_TRUE(WriteFile(p.file(c.extension.c_str()), c.bytes));
        ScriptedRequester req;
        EXPECT_EQ(Read(p.cat, c.extension), c.ok);
        if (c.message.empty()) {
            EXPECT_EQ(req.count(), 0u);
        } else {
            ASSERT_EQ(req.count(), 1u);
            EXPECT_EQ(req.last().body.compare(0, c.message.size(), c.message), 0) << req.last().body;
        }
        EXPECT_EQ(Dump(p.cat), c.dump);
    }
}

}  // namespace

TEST(MalformedInput, BinaryCatalogs) { RunCases(CatalogCases()); }
TEST(MalformedInput, SourceFiles) { RunCases(SourceCases()); }

TEST(MalformedInput, NoCatalogNamesTheFile) {
    PlacedProject p;
    ASSERT_TRUE(WriteFile(p.file(".catalog"), "FORM" + BE32(4) + "PREF"));
    ScriptedRequester req;
    EXPECT_FALSE(p.cat.readCatalog());
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, "Datei <" + p.file(".catalog") + "> ist kein Catalog !");
    EXPECT_EQ(req.last().buttons, "_Ok");
}

// Garbage of every byte value must come through every reader.
TEST(MalformedInput, ArbitraryBytes) {
    std::string garbage;
    for (int round = 0; round < 64; ++round)
        for (int b = 0; b < 256; ++b) garbage += char((b * 37 + round * 11) & 0xFF);
    for (const char *ext : {".cd", ".ct", ".catalog"}) {
        SCOPED_TRACE(ext);
        PlacedProject p;
        ASSERT_TRUE(WriteFile(p.file(ext), garbage));
        ScriptedRequester req;
        Read(p.cat, ext);
        ASSERT_TRUE(WriteFile(p.file(ext), Form(Chunk("STRS", garbage))));
        Read(p.cat, ext);
    }
}

TEST(FileErrors, OpenAndReadFailuresAreReported) {
    struct Row {
        const char *extension, *kind;
    };
    for (const Row &r : {Row{".cd", "CD"}, Row{".ct", "CT"}, Row{".catalog", "Catalog"}}) {
        SCOPED_TRACE(r.extension);
        PlacedProject p;
        p.cat.CreateEntry(1, 0, 0, "KEEP", "kept", "");
        const std::string name = p.file(r.extension);
        {
            ScriptedRequester req;
            EXPECT_FALSE(Read(p.cat, r.extension));
            ASSERT_EQ(req.count(), 1u);
            EXPECT_EQ(req.last().body, std::string(r.kind) + "-Datei <" + name +
                                           ">\nkann nicht ge\366ffnet werden !\n(Fehler 205: object not found)");
        }
        // Reading fails after the file was opened: the kernel gives EIO for
        // the first page of a process's memory.
        ASSERT_EQ(::symlink("/proc/self/mem", name.c_str()), 0);
        {
            ScriptedRequester req;
            EXPECT_FALSE(Read(p.cat, r.extension));
            ASSERT_EQ(req.count(), 1u);
            EXPECT_EQ(req.last().body.rfind(std::string(r.kind) + "-Datei <" + name +
                                                ">\nkonnte nicht vollst\344ndig gelesen werden !\n(Fehler ",
                                            0),
                      0u)
                << req.last().body;
        }
        EXPECT_EQ(Dump(p.cat), "||\n1|KEEP|0|0|kept|\n");
    }
}

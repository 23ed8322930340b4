// Damaged and unusual input: every file is either read or reported, never
// read past its end, and what was read is what the file holds.

#include "app/result.h"
#include "formats/catalog.h"
#include "formats/helpers.h"
#include "platform/locale.h"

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
    if (extension == ".cd") return ShowResult(cat.readCD()) != 0;
    if (extension == ".ct") return ShowResult(cat.readCT());
    return ShowResult(cat.readCatalog());
}

const std::string NO_CATALOG = "Datei <";

std::string Str(const char *s, std::size_t n) { return std::string(s, n); }

// A binary catalog, damaged or unusual, as the catalog reader and the
// program's own catalog take it: both walk it with the same chunk and
// record walkers, and neither reads past its end. The reader takes the
// strings up to the end of the file (its STRS size is not trusted) and
// refuses a damaged file as a whole; the own catalog bounds the strings by
// the STRS size and walks the chunks after it too.
struct CatalogCase {
    std::string what;
    std::string bytes;
    bool ok;              // readCatalog's result
    std::string message;  // the start of the one requester shown, or empty for none
    std::string dump;     // the project afterwards
    bool opens;           // as the program's own catalog
};

std::vector<CatalogCase> CatalogCases() {
    const std::string head = "FORM" + BE32(100) + "CTLG";
    const std::string fver = Chunk("FVER", Str("v\0", 2));
    const std::string strs = "STRS" + BE32(0);
    std::string longString(3000, 'x');
    std::string quotes(1000, '"');
    std::string escapedQuotes;
    for (int i = 0; i < 1000; ++i) escapedQuotes += "\\\"";
    return {
        {"empty file", "", false, NO_CATALOG, "||\n", false},
        {"FORM only", "FORM", false, NO_CATALOG, "||\n", false},
        {"another FORM type", "FORM" + BE32(4) + "CTLX", false, NO_CATALOG, "||\n", false},
        {"another FORM type after a body", Form(fver + strs).substr(0, 8) + "PREF" + fver + strs, false,
         NO_CATALOG, "||\n", false},
        {"no FORM", "LIST" + BE32(4) + "CTLG", false, NO_CATALOG, "||\n", false},
        {"ends before STRS", head + fver, false, NO_CATALOG, "||\n", true},
        {"chunk header cut", head + fver + "LANG", false, NO_CATALOG, "||\n", false},
        {"chunk size 0xFFFFFFFF", head + "FVER" + BE32(0xFFFFFFFF) + "v", false, NO_CATALOG, "||\n", false},
        {"chunk one byte past the end", head + "LANG" + BE32(4) + "abc", false, NO_CATALOG, "||\n", false},
        {"STRS longer than the file", head + "STRS" + BE32(0xFFFFFFF0u) + "1234", false, NO_CATALOG, "||\n",
         false},
        {"string length 0xFFFFFFFF", head + strs + Record(1, "ok") + BE32(2) + BE32(0xFFFFFFFF) + "abcd",
         false, NO_CATALOG, "||\n", false},
        {"string longer than its chunk", head + fver + Chunk("STRS", BE32(1) + BE32(0xFFFFFFFFu) + "abcd"),
         false, NO_CATALOG, "||\n", false},
        {"string one byte past the end", head + strs + BE32(2) + BE32(5) + "abcd", false, NO_CATALOG, "||\n",
         false},
        {"record cut after its ID", head + strs + BE32(2) + "ab", false, NO_CATALOG, "||\n", false},
        {"a few bytes after the last record", head + strs + Record(1, "ok") + "abc", true, "",
         "||\n1||0|0||ok\n", false},
        {"last record without its pad bytes", head + strs + BE32(1) + BE32(3) + "end", true, "",
         "||\n1||0|0||end\n", true},
        {"STRS size not trusted", head + strs + Record(1, "a") + Record(2, "b"), true, "",
         "||\n1||0|0||a\n2||0|0||b\n", false},
        {"over-long FVER", head + Chunk("FVER", std::string(1999, 'v') + '\0') + strs, true, "",
         std::string(80, 'v') + "||\n", true},
        {"long string", head + strs + Record(1, longString), true, "", "||\n1||0|0||" + longString + "\n", false},
        {"long string of escapes", head + strs + Record(1, quotes), true, "",
         "||\n1||0|0||" + escapedQuotes + "\n", false},
        {"CSET too short for a number", head + Chunk("CSET", "ab") + strs, true, "", "||\n", true},
        {"odd chunk sizes", head + Chunk("AUTH", "odd") + Chunk("LANG", Str("de\0", 3)) + strs, true, "",
         "|de|\n", true},
    };
}

std::vector<Malformed> SourceCases() {
    std::string longLine(100000, 'x');
    std::string tooLong(TEXT_MAX_CHARS + 10, 'x');
    return {
        {"cd without final line end", ".cd", "A (1//)\ntext", true, "", "||\n1|A|0|0|text|\n"},
        {"cd with CRLF", ".cd", "; $VER: v 1\r\nA (1//)\r\nline\\\r\nnext\r\n", true, "",
         "$VER: v 1||\n1|A|0|0|line\\\\x0Anext|\n"},
        {"cd with NUL bytes", ".cd", Str("\0junk\nA (1//)\nab\0cd\n", 20), true, "", "||\n1|A|0|0|ab\\0cd|\n"},
        {"cd with very long lines", ".cd", std::string(40, 'L') + " (1//)\n" + longLine + "\n", true, "",
         "||\n1|" + std::string(40, 'L') + "|0|0|" + longLine + "|\n"},
        {"cd with a text beyond the longest", ".cd", "A (1//)\n" + tooLong + "\n", true, "CD-Datei <",
         "||\n1|A|0|0|" + std::string(TEXT_MAX_CHARS, 'x') + "|\n"},
        {"cd with a label beyond 255", ".cd", std::string(256, 'L') + " (1//)\nx\n", false, "CD-Datei <", "||\n"},
        {"ct with a label beyond 255", ".ct", std::string(256, 'L') + "\nx\n", false, "CT-Datei <", "||\n"},
        // A translation that begins with ";" is a comment to the default
        // syntax, so the next label is taken for its translation and the
        // translation after it for a label; a label line with a blank, such
        // as one with a trailing blank, is refused rather than made an entry
        // of its own.
        {"ct translation where a label is expected", ".ct", "MSG_A\n;Text\nMSG_B\nText b\n", false, "CT-Datei <",
         "||\n"},
        {"ct label with a trailing blank", ".ct", "MSG_OK \nJa\n", false, "CT-Datei <", "||\n"},
        {"cd in UTF-16", ".cd", Str("\xFF\xFE" "A\0 \0(\0", 8), false, "CD-Datei <", "||\n"},
        {"ct in UTF-16 without a mark", ".ct", Str("M\0S\0G\0\n\0", 8), false, "CT-Datei <", "||\n"},
        {"ct with a byte-order mark", ".ct", "\xEF\xBB\xBF" "MSG\nJa\n", true, "", "||\n0|MSG|0|0||Ja\n"},
        {"empty cd", ".cd", "", true, "", "||\n"},
        {"ct with CRLF", ".ct", "## language de\r\nMSG\r\nJa\\\r\nNein\r\n", true, "", "|de|\n0|MSG|0|0||Ja\\\\x0ANein\n"},
        {"ct with NUL bytes", ".ct", Str("MSG\nH\0Hilfe\n", 12), true, "", "||\n0|MSG|0|0||H\\0Hilfe\n"},
        {"ct with very long lines", ".ct", "## version " + longLine + "\nMSG\n" + longLine + "\n", true, "",
         std::string(80, 'x') + "||\n0|MSG|0|0||" + longLine + "\n"},
        {"ct with a text beyond the longest", ".ct", "MSG\n" + tooLong + "\n", true, "CT-Datei <",
         "||\n0|MSG|0|0||" + std::string(TEXT_MAX_CHARS, 'x') + "\n"},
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

TEST(MalformedInput, BinaryCatalogs) {
    for (const CatalogCase &c : CatalogCases()) {
        SCOPED_TRACE(c.what);
        RunCases({{c.what, ".catalog", c.bytes, c.ok, c.message, c.dump}});
        // In a buffer of exactly its size, so that the sanitizer sees any overread.
        std::vector<unsigned char> exact(c.bytes.begin(), c.bytes.end());
        Catalog *own = OpenCatalogBytes(exact.data(), exact.size(), 0);
        EXPECT_EQ(own != nullptr, c.opens);
        CloseCatalog(own);
    }
}

// Every cut of a sound catalog: a chunk or record cut anywhere is refused
// as a whole, or, cut between two records, read as far as it goes; nothing
// is read past the end.
TEST(MalformedInput, EveryCutOfACatalog) {
    auto raw = [](ULONG id, const std::string &bytes, ULONG L) {
        std::string r = BE32(id) + BE32(L) + bytes;
        while (r.size() % 4) r += '\0';
        return r;
    };
    const std::string records = raw(1, "Ok", 2) + raw(2, "Quit", 4) + raw(3, Str("Save\0", 5), 5) +
                                raw(4, Str("Lesen\0\0\0", 8), 8) + raw(5, Str("a\0b", 3), 3) + raw(6, "", 0);
    const std::string good = Form(Chunk("FVER", Str("$VER: t.catalog 1.3\0", 20)) +
                                  Chunk("LANG", Str("english\0", 8)) + Chunk("STRS", records));
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        // In a buffer of exactly its size, so that the sanitizer sees any overread.
        const std::vector<UBYTE> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        twCat cat;
        ScriptedRequester req;
        FileResult result;
        const bool read = ReadCatalogBytes(cat, cut, "cut.catalog", result);
        ShowResult(result);
        if (read) {
            EXPECT_EQ(req.count(), 0u);
        } else {
            ASSERT_EQ(req.count(), 1u);
            EXPECT_EQ(req.last().body, "Datei <cut.catalog> ist kein Catalog !");
            EXPECT_EQ(Dump(cat), "||\n");
        }
        CloseCatalog(OpenCatalogBytes(cut.data(), cut.size(), 0));
    }
}
TEST(MalformedInput, SourceFiles) { RunCases(SourceCases()); }

TEST(MalformedInput, NoCatalogNamesTheFile) {
    PlacedProject p;
    ASSERT_TRUE(WriteFile(p.file(".catalog"), "FORM" + BE32(4) + "PREF"));
    ScriptedRequester req;
    EXPECT_FALSE(ShowResult(p.cat.readCatalog()));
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

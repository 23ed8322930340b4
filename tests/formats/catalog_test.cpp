// The binary catalog reader and writer.

#include "app/debug.h"
#include "app/result.h"
#include "formats/helpers.h"
#include "platform/dos.h"
#include "platform/iff.h"

#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>

using tw::test::BE32;
using tw::test::Chunk;
using tw::test::CsetData;
using tw::test::Dump;
using tw::test::Form;
using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::Record;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

// GetBE32 reads unsigned bytes. The pointer leads into the string passed in and is good only as
// long as that string lives and is not changed.
const unsigned char *U(const std::string &s) { return reinterpret_cast<const unsigned char *>(s.data()); }

// The STRS chunk's data of a catalog our writer wrote: FVER, LANG and CSET
// come first, in that order.
std::string StrsData(const std::string &file) {
    // Skips the chunk's ID and its four length bytes, then takes everything to the end of the
    // file, which fits because STRS is the last chunk. Without one the result is empty, so a
    // caller has to check the size before reading numbers from it.
    std::size_t at = file.find("STRS");
    return at == std::string::npos ? std::string() : file.substr(at + 8);
}

}  // namespace

TEST(CatalogWriter, WritesTheDocumentedForm) {
    PlacedProject p;
    p.cat.setDaten("", "deutsch", "");
    p.cat.CreateEntry(1, 0, 0, "MSG_HELLO", "Hello", "Hallo");
    p.cat.CreateEntry(2, 0, 0, "MSG_UNTRANSLATED", "Untranslated", "");
    ScriptedRequester req;
    ASSERT_TRUE(ShowResult(p.cat.writeCatalog(nullptr, AskWithRequester())));
    std::string written = ReadFile(p.file(".catalog"));
    EXPECT_EQ(written, ReadFile(tw::test::TestDataDir() + "/formats/example.catalog"));
    // 12 bytes of form header, 10 for the empty version (8 + NUL + pad byte), 16 for "deutsch", 40
    // for CSET, 8 for the STRS header and 16 for the record of "Hallo". The untranslated entry
    // adds nothing. The length at offset 4 leaves out the first 8 bytes: 102 - 8 = 94.
    ASSERT_EQ(written.size(), 102u);
    EXPECT_EQ(GetBE32(U(written) + 4), 94u);
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, "Catalog-Datei <" + p.file(".catalog") + ">\nwurde korrekt gespeichert.");
}

TEST(CatalogWriter, RecordLengthsAndBinaryForm) {
    struct Row {
        const char *translation;
        std::string bytes;  // the string's bytes, then L, then the zero bytes
        ULONG L;
        std::size_t zeros;
    };
    // Text whose size is a multiple of 4 has its terminator counted in L: "abcd" gives 5 and three
    // more zero bytes, 8 in all. Other sizes are stored as they are, with the padding serving as
    // terminator: "abcdefg" gives 7 and one zero. Escapes count as the bytes they stand for, and a
    // backslash before a line end vanishes with it. The explicit 9 keeps the NUL inside the
    // expected string.
    const Row rows[] = {
        {"abcd", "abcd", 5, 3},
        {"abcde", "abcde", 5, 3},
        {"abcdefg", "abcdefg", 7, 1},
        {"abcdefgh", "abcdefgh", 9, 3},
        {"a\\nb\\\\c\\\"d\\0e", std::string("a\nb\\c\"d\0e", 9), 9, 3},
        {"joined \\\nline", "joined line", 11, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.translation);
        PlacedProject p;
        p.cat.CreateEntry(7, 0, 0, "A", "", r.translation);
        ScriptedRequester req;
        ASSERT_TRUE(ShowResult(p.cat.writeCatalog(nullptr, AskWithRequester())));
        std::string strs = StrsData(ReadFile(p.file(".catalog")));
        ASSERT_GE(strs.size(), 8u);
        EXPECT_EQ(GetBE32(U(strs)), 7u);
        EXPECT_EQ(GetBE32(U(strs) + 4), r.L);
        // L less the text's size is 1 where the terminator is counted and 0 elsewhere; the row's
        // padding follows.
        std::string expected = r.bytes + std::string(r.L - r.bytes.size() + r.zeros, '\0');
        EXPECT_EQ(strs.substr(8), expected);
    }
}

TEST(CatalogWriter, EmptyTranslationsAndCodesetNumbers) {
    struct Row {
        const char *version, *codeset;
        LONG number;
    };
    // The number is read from the front of the codeset string: leading blanks are skipped, a sign
    // is taken and the first other character ends it, so "  -5x" gives -5. Text without a number
    // gives 0.
    const Row rows[] = {{"", "abc", 0}, {"$VER: x 1.0", "106", 106}, {"v", "  -5x", -5}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.codeset);
        PlacedProject p;
        p.cat.setDaten(r.version, "italiano", r.codeset);
        p.cat.CreateEntry(1, 0, 0, "A", "text", "");
        ScriptedRequester req;
        ASSERT_TRUE(ShowResult(p.cat.writeCatalog(nullptr, AskWithRequester())));
        std::string w = ReadFile(p.file(".catalog"));
        std::size_t V = std::strlen(r.version) + 1, G = std::strlen("italiano") + 1;
        // Each string counts with its NUL and is padded to an even size. For the first row V is 1
        // and G is 9, so 12 + 10 + 18 + 40 + 8 = 88. The closing 8 is an STRS header with no data,
        // written even when nothing is translated.
        EXPECT_EQ(w.size(), 12 + 8 + V + V % 2 + 8 + G + G % 2 + 40 + 8);
        std::size_t cset = w.find("CSET");
        ASSERT_NE(cset, std::string::npos);
        // The field is 32 bits wide and read as unsigned, so the cast is what makes -5 come back
        // as -5.
        EXPECT_EQ(LONG(GetBE32(U(w) + cset + 8)), r.number);
        EXPECT_EQ(w.substr(w.size() - 8), "STRS" + BE32(0));
    }
}

TEST(CatalogReader, ReadsWhatTheWriterWrote) {
    PlacedProject p;
    p.cat.setDaten("$VER: t.catalog 2.1 (01.01.2026)", "français", "4");
    p.cat.CreateEntry(1, 0, 0, "MENU", "Q\\0Quit", "B\\0Beenden");
    p.cat.CreateEntry(2, 0, 0, "NUL4", "", "abc\\0");   // 4 bytes: the NUL stays
    // Plain "abcd" is already written as five bytes ending in NUL, as the table above shows. A
    // text that has this NUL as its own must be stored differently, or the two would read back
    // alike.
    p.cat.CreateEntry(3, 0, 0, "NUL5", "", "abcd\\0");  // 5 bytes and the terminator: the NUL stays too
    p.cat.CreateEntry(4, 0, 0, "QUOTES", "", "Sag \\\"Hallo\\\"\\n\\\\");
    ScriptedRequester req;
    ASSERT_TRUE(ShowResult(p.cat.writeCatalog(nullptr, AskWithRequester())));
    std::string first = ReadFile(p.file(".catalog"));

    twCat back;
    back.setPath(p.dir.path().c_str());
    back.setName("t");
    ASSERT_TRUE(ShowResult(back.readCatalog()));
    // A catalog stores neither labels nor original texts, so these columns are empty for entries
    // that come from it alone.
    EXPECT_EQ(Dump(back),
              "$VER: t.catalog 2.1 (01.01.2026)|français|4\n"
              "1||0|0||B\\0Beenden\n"
              "2||0|0||abc\\0\n"
              "3||0|0||abcd\\0\n"
              "4||0|0||Sag \\\"Hallo\\\"\\n\\\\\n");
    // Written again, the bytes are the same: a final NUL that was taken for
    // the terminator is put back as one.
    std::filesystem::remove(p.file(".catalog"));
    ASSERT_TRUE(ShowResult(back.writeCatalog(nullptr, AskWithRequester())));
    // The first file was removed before the second write, so these bytes cannot be left over from
    // it.
    EXPECT_EQ(ReadFile(p.file(".catalog")), first);
}

TEST(CatalogReader, MergesById) {
    PlacedProject p;
    p.cat.setDaten("old version", "deutsch", "0");
    p.cat.CreateEntry(5, 2, 40, "MSG_KEEP", "keep", "alt");
    p.cat.CreateEntry(6, 0, 0, "MSG_UNTOUCHED", "untouched", "bleibt");
    // Chunks in another order, an unknown one between them, no CSET.
    std::string file = Form(Chunk("LANG", std::string("english\0", 8)) + Chunk("AUTH", "someone") +
                            Chunk("FVER", std::string("$VER: x 1.0\0", 12)) +
                            Chunk("STRS", Record(9, "new") + Record(5, "neu")));
    ASSERT_TRUE(WriteFile(p.file(".catalog"), file));
    ScriptedRequester req;
    ASSERT_TRUE(ShowResult(p.cat.readCatalog()));
    EXPECT_EQ(req.count(), 0u);
    // Entry 5 takes the new translation and keeps its label, numbers and text; entry 6, absent
    // from the file, stays whole. ID 9 is unknown and joins at the end, although its record comes
    // first. Without a CSET chunk the codeset stays "0".
    EXPECT_EQ(Dump(p.cat),
              "$VER: x 1.0|english|0\n"
              "5|MSG_KEEP|2|40|keep|neu\n"
              "6|MSG_UNTOUCHED|0|0|untouched|bleibt\n"
              "9||0|0||new\n");
}

// Real catalogs exist whose length counts the NUL and is a multiple of 4,
// with the next record right after the data.
TEST(CatalogReader, LengthCountingTheNul) {
    // The 12 bytes of the first record need no padding. A reader that skipped further zero bytes
    // after them would swallow the ID of record 2 and lose its place. Record 3 has no data at all,
    // and "xy" is padded from 2 to 4.
    std::string strs = BE32(1) + BE32(12) + std::string("eleven char\0", 12) + BE32(2) + BE32(4) +
                       std::string("abc\0", 4) + BE32(3) + BE32(0) + BE32(4) + BE32(2) +
                       std::string("xy\0\0", 4);
    PlacedProject p;
    ASSERT_TRUE(WriteFile(p.file(".catalog"), Form(Chunk("CSET", CsetData(106)) + Chunk("STRS", strs))));
    ScriptedRequester req;
    ASSERT_TRUE(ShowResult(p.cat.readCatalog()));
    EXPECT_EQ(Dump(p.cat), "||106\n1||0|0||eleven char\n2||0|0||abc\n3||0|0||\n4||0|0||xy\n");
}

// A catalog's FVER or LANG chunk may hold any bytes; a line end in them
// must not become lines of a written .cd or .ct, where it would read back as
// label lines of entries that were never there.
TEST(CatalogReader, HeaderValuesEndAtALineEnd) {
    // The entries exist beforehand because the catalog brings no labels or texts, and the .cd
    // written below needs both.
    PlacedProject p;
    p.cat.CreateEntry(1, 0, 0, "MSG_A", "A", "");
    p.cat.CreateEntry(2, 0, 0, "MSG_B", "B", "");
    ASSERT_TRUE(
        WriteFile(p.file(".catalog"),
                  Form(Chunk("FVER", std::string("$VER: t 1.0\nMSG_EVIL (1//)\nboese\0", 33)) +
                       Chunk("LANG", std::string("deutsch\r\nMSG_X (2//)\0", 22)) +
                       Chunk("CSET", CsetData(0)) + Chunk("STRS", Record(1, "Eins") + Record(2, "Zwei")))));
    ScriptedRequester req;
    ASSERT_TRUE(ShowResult(p.cat.readCatalog()));
    const std::string read = "$VER: t 1.0|deutsch|0\n1|MSG_A|0|0|A|Eins\n2|MSG_B|0|0|B|Zwei\n";
    EXPECT_EQ(Dump(p.cat), read);
    ASSERT_TRUE(ShowResult(p.cat.writeCD(nullptr, AskWithRequester())));
    ASSERT_TRUE(ShowResult(p.cat.writeCT(nullptr, AskWithRequester())));

    // This project is pointed at the first one's directory. The description is read first and
    // gives labels and texts, then the translation file adds the rest; together they must give the
    // same dump as the catalog did.
    PlacedProject back;
    back.cat.setPath(p.dir.path().c_str());
    ASSERT_TRUE(ShowResult(back.cat.readCD()));
    ASSERT_TRUE(ShowResult(back.cat.readCT()));
    EXPECT_EQ(Dump(back.cat), read);
}

TEST(CatalogReader, DebugLines) {
    PlacedProject p;
    ASSERT_TRUE(
        WriteFile(p.file(".catalog"), Form(Chunk("FVER", std::string("v\0", 2)) + Chunk("CSET", CsetData(4)) +
                                           Chunk("STRS", Record(3, "Text")))));
    // A global switch, set back before the comparison so that later tests print nothing. A fatal
    // assertion in between would leave the test with it still on.
    gb_Debug = DEBUG_SCANNER | DEBUG_SCANDATA;
    tw::test::CaptureFd out(1);
    ShowResult(p.cat.readCatalog());
    std::string printed = out.finish();
    gb_Debug = 0;
    const std::string lead = "Lesen Catalog <" + p.file(".catalog") + "> ...\n";
    // The lengths follow from the chunks built above: "v" and its NUL make 2, and the record makes
    // 16, from 4 for the ID, 4 for the length and 8 for "Text" with its terminator and padding.
    EXPECT_EQ(
        printed,
        lead + "  id=" + std::to_string(MakeID('F', 'V', 'E', 'R')) + " len=2 (2)\n" +
            "gelesen FVER : <v>\ngelesen vers <v>\n" + "  id=" + std::to_string(MakeID('C', 'S', 'E', 'T')) +
            " len=32 (32)\ngelesen cset CSET : <4>\n" + "  id=" + std::to_string(MakeID('S', 'T', 'R', 'S')) +
            " len=16 (16)\nSTRS gefunden, 16 bytes Textdaten\nENTRY 3 <Text>\n.. node neu anlegen\n"
            "1 Texte gefunden.\n");
}

TEST(CatalogWriter, DebugLines) {
    PlacedProject p;
    p.cat.setDaten("", "deutsch", "");
    p.cat.CreateEntry(1, 0, 0, "A", "", "Hallo");
    ScriptedRequester req;
    gb_Debug = DEBUG_SAVER;
    // With UTF-8 off, the two special letters of the size line are expected as single ISO-8859-1
    // bytes, \366 and \337.
    SetConsoleUtf8(false);
    tw::test::CaptureFd out(1);
    ShowResult(p.cat.writeCatalog(nullptr, AskWithRequester()));
    std::string printed = out.finish();
    gb_Debug = 0;
    EXPECT_EQ(printed,
              "Schreiben Catalog <" + p.file(".catalog") + "> ...\nlen = 94, Dateigr\366\337e = 102\n");
}

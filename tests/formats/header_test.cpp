// The C header of a description, as a program's build uses it: compiled by
// gcc into a small program that prints what each of its four parts holds,
// which must be the strings the catalog writer makes of the same texts.

#include "app/result.h"
#include "formats/helpers.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <map>

using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

std::string Hex(const std::string &bytes) {
    std::string out;
    char digits[4];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof(digits), "%02x", unsigned(c));
        out += digits;
    }
    return out;
}

// A C function of the test program that prints its bytes the same way.
const char *PRINT_HEX =
    "static void hex(const void *p, unsigned long n) {\n"
    "    const unsigned char *b = (const unsigned char *)p;\n"
    "    unsigned long i;\n"
    "    for (i = 0; i < n; ++i) printf(\"%02x\", b[i]);\n"
    "    printf(\"\\n\");\n"
    "}\n";

struct Text {
    ULONG id;
    const char *label;
    const char *text;
};

}  // namespace

TEST(CHeader, CompiledItHoldsTheCatalogWritersStrings) {
    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gcc to compile the header with";
    struct Mode {
        bool compat;
        std::vector<Text> texts;
    };
    const Mode modes[] = {
        {false,
         {{0, "MSG_PLAIN", "Hello %s"},
          {1, "MSG_EVEN", "Odd"},
          {2, "MSG_ESCAPES", "Line\\nTwo \\\"q\\\" back\\\\slash\ttab"},
          {17, "MSG_MENU", "Q\\0Quit"},
          {300000, "MSG_BYTES",
           "Gr\xF6\xDF"
           "e \x9B"
           "1m ?"
           "?= ?"
           "?/"},
          {4, "MSG_EMPTY", ""}}},
        {true, {{1, "MSG_STYLE", "\\033bBold\\033n\\t\\x41\\0012"}, {2, "MSG_CONT", "one \\\ntwo"}}},
    };
    for (const Mode &mode : modes) {
        SCOPED_TRACE(mode.compat ? "compatibility syntax" : "default syntax");
        ScriptedRequester req;
        PlacedProject p;
        p.cat.compat = mode.compat;
        // Each text is its own translation, so the catalog holds every string.
        for (const Text &t : mode.texts) p.cat.CreateEntry(t.id, 0, 0, t.label, t.text, t.text);
        p.cat.setName("app_strings");
        ASSERT_TRUE(ShowResult(p.cat.writeHeader(nullptr, AskWithRequester())));
        ASSERT_TRUE(ShowResult(p.cat.writeCatalog(nullptr, AskWithRequester())));
        std::map<ULONG, std::string> catalog;
        for (auto &[id, bytes] : tw::test::CatalogStrings(ReadFile(p.dir.file("app_strings.catalog")))) {
            // The record's length counts the terminating NUL when the string fills its longwords.
            std::size_t end = bytes.size();
            if (end > 0 && bytes[end - 1] == '\0' && bytes.size() % 4 != 0) --end;
            catalog[id] = bytes.substr(0, end);
        }
        const std::string header = ReadFile(p.dir.file("app_strings.h"));
        EXPECT_NE(header.find("#ifndef APP_STRINGS_H\n#define APP_STRINGS_H\n"), std::string::npos) << header;

        // One program with every part, the only types it gives being LONG
        // and STRPTR; the strings' sizes come from sizeof, so NUL bytes
        // inside them count.
        std::string program =
            "#include <stdio.h>\n#include <string.h>\ntypedef int LONG;\n"
            "typedef unsigned char *STRPTR;\n#define CATCOMP_ARRAY\n#define CATCOMP_BLOCK\n"
            "#include \"app_strings.h\"\n";
        program += PRINT_HEX;
        program +=
            "int main(void) {\n    const unsigned char *b = (const unsigned char *)CatCompBlock;\n"
            "    unsigned long i;\n";
        std::string expected;
        for (std::size_t i = 0; i < mode.texts.size(); ++i) {
            const Text &t = mode.texts[i];
            std::string label = t.label;
            program += "    printf(\"%lu \", (unsigned long)" + label + "); hex(" + label + "_STR, sizeof(" +
                       label + "_STR) - 1);\n";
            program += "    printf(\"%ld %d \", (long)CatCompArray[" + std::to_string(i) +
                       "].cca_ID, memcmp(CatCompArray[" + std::to_string(i) + "].cca_Str, " + label +
                       "_STR, sizeof(" + label + "_STR)) == 0); hex(\"\", 0);\n";
            // The catalog writer leaves out empty strings; the header has every entry.
            std::string bytes = catalog.count(t.id) ? catalog[t.id] : std::string();
            EXPECT_TRUE(bytes.size() > 0 || t.text[0] == '\0') << t.label;
            expected += std::to_string(t.id) + " " + Hex(bytes) + "\n";
            expected += std::to_string(t.id) + " 1 \n";
        }
        // The block: each record with its ID and length, then the string,
        // its NUL and the pad byte to an even length.
        program +=
            "    for (i = 0; i + 6 <= sizeof(CatCompBlock) - 1;) {\n"
            "        unsigned long n = (unsigned long)b[i + 4] << 8 | b[i + 5];\n"
            "        hex(b + i, 6 + n);\n"
            "        i += 6 + n;\n"
            "    }\n"
            "    return 0;\n}\n";
        for (const Text &t : mode.texts) {
            std::string bytes = catalog.count(t.id) ? catalog[t.id] : std::string();
            std::size_t n = bytes.size() + 1 + (bytes.size() + 1) % 2;
            std::string record = tw::test::BE32(t.id) + char(n >> 8) + char(n & 0xFF) + bytes;
            record.append(n - bytes.size(), '\0');
            expected += Hex(record) + "\n";
        }
        ASSERT_TRUE(WriteFile(p.dir.file("main.c"), program));
        // A second unit with the numbers and strings alone needs no types.
        ASSERT_TRUE(WriteFile(p.dir.file("plain.c"),
                              "#define CATCOMP_NUMBERS\n#define CATCOMP_STRINGS\n#include \"app_strings.h\"\n"
                              "#include \"app_strings.h\"\n"
                              "const char *plain(void) { return MSG_" +
                                  std::string(mode.compat ? "STYLE" : "PLAIN") + "_STR; }\n"));

        const std::string dir = p.dir.path();
        std::string compile =
            "cd '" + dir + "' && gcc -std=c99 -Wall -Wextra -Werror -o prog main.c && gcc -std=c99 -Wall " +
            "-Wextra -Werror -c plain.c && g++ -x c++ -Wall -Wextra -Werror -fsyntax-only main.c > " +
            "cc.log 2>&1";
        ASSERT_EQ(std::system(compile.c_str()), 0) << ReadFile(p.dir.file("cc.log")) << header;
        ASSERT_EQ(std::system(("cd '" + dir + "' && ./prog > out.txt").c_str()), 0);
        EXPECT_EQ(ReadFile(p.dir.file("out.txt")), expected) << header;
    }
}

TEST(CHeader, RefusesLabelsThatAreNoCNames) {
    const char *labels[][2] = {{"MSG-DASH", "MSG_B"}, {"9LIVES", "MSG_B"}, {"MSG_A", "MSG_A"}, {"", "MSG_B"}};
    for (const auto &pair : labels) {
        SCOPED_TRACE(pair[0]);
        ScriptedRequester req;
        PlacedProject p;
        p.cat.CreateEntry(1, 0, 0, pair[0], "a", "");
        p.cat.CreateEntry(2, 0, 0, pair[1], "b", "");
        EXPECT_FALSE(ShowResult(p.cat.writeHeader(nullptr, AskWithRequester())));
        ASSERT_EQ(req.count(), 1u);
        EXPECT_NE(req.last().body.find(std::string("<") + pair[0] + ">"), std::string::npos)
            << req.last().body;
        EXPECT_FALSE(tw::test::FileExists(p.file(".h")));
    }
}

// A description whose header would not compile (or would compile into
// something else) is refused, with the label, its line and the reason.
TEST(CHeader, RefusesADescriptionWhoseHeaderWouldNotCompile) {
    const struct {
        const char *description;
        const char *label;
        long line;
        const char *reason;
        bool compat = false;  // the compiler's syntax keeps two entries of one ID
    } rows[] = {
        {"MSG_A (1//)\na\n;\nint (2//)\nb\n", "int", 4, "ist ein Schl\374sselwort von C"},
        {"MSG_A (1//)\na\nCatCompArray (2//)\nb\n", "CatCompArray", 3,
         "ist ein Name, den die Header-Datei selbst vergibt"},
        {"APP_H (1//)\na\n", "APP_H", 1, "ist ein Name, den die Header-Datei selbst vergibt"},
        {"CATCOMP_NUMBERS (1//)\na\n", "CATCOMP_NUMBERS", 1, "ist ein Name, den die Header-Datei selbst vergibt"},
        {"MSG_A (1//)\na\nMSG_A_STR (2//)\nb\n", "MSG_A_STR", 3,
         "ist der Name, den die Header-Datei dem Text von <MSG_A> gibt"},
        // A description with an ID or a label used twice is refused by the
        // reader already (CdReader.RepeatedIdOrLabelRefusesTheFile).
        {"; x\nMSG-A (1//)\na\n", "MSG-A", 2, "ist kein Name, den C erlaubt"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.description);
        ScriptedRequester req;
        PlacedProject p;
        p.cat.setName("app");
        p.cat.compat = row.compat;
        const std::string cd = p.dir.file("app.cd");
        ASSERT_TRUE(WriteFile(cd, row.description));
        ASSERT_EQ(ShowResult(p.cat.readCD(cd.c_str())), 1);
        req.clear();
        EXPECT_FALSE(ShowResult(p.cat.writeHeader(p.dir.file("app.h").c_str())));
        ASSERT_EQ(req.count(), 1u);
        EXPECT_EQ(req.last().body, "Header-Datei <" + p.dir.file("app.h") + ">\nwurde nicht geschrieben: das Label <" +
                                       row.label + "> (Zeile " + std::to_string(row.line) + " von <" + cd +
                                       ">)\n" + row.reason + " !");
        EXPECT_FALSE(tw::test::FileExists(p.dir.file("app.h")));
    }
}

// Source templates: each code and string type on a small description whose
// strings hold what the literal syntaxes must escape, with the outputs
// worked out by hand; and C sources from templates in the shape projects
// use, compiled, holding the very bytes the catalog writer makes.

#include "formats/sd.h"
#include "app/result.h"
#include "formats/helpers.h"

#include <gtest/gtest.h>
#include <cstdlib>

using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::TempDir;
using tw::test::WriteFile;

namespace {

// Three entries in the compiler's syntax: a plain one at ID 300, one with a
// quote, a backslash, an apostrophe, a line feed and ESC, and one continued
// over two source lines (its empty ID follows 5).
const char *const DESCRIPTION =
    "#version 3\n"
    "#language deutsch\n"
    ";\n"
    "MSG_HELLO (300/1/20)\n"
    "Hallo\n"
    "MSG_QUOTE (5//)\n"
    "Sag \"ja\" \\\\ it's\\n\\033\n"
    "MSG_LONG (//)\n"
    "erste \\\n"
    "zweite\n";

// Each test gets a fixture of its own, so a deleted entry or a changed name does not reach the
// next test. A failed ASSERT in SetUp keeps the test body from running on a half-read catalog.
class SourceTemplate : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFile(dir_.file("app.cd"), DESCRIPTION));
        // Set before the read, because DESCRIPTION is in the compiler's syntax and readCD goes by
        // this flag.
        cat_.compat = true;
        ASSERT_EQ(ShowResult(cat_.readCD(dir_.file("app.cd").c_str())), 1);
        // Fixed relative names instead of the temporary paths, so that the expected outputs can be
        // written out as literals. Only the version comes from the file on disk: "#version 3"
        // gives the 3 that %v writes.
        names_.description = "src/app.cd";
        names_.output = "gen/app_strings.h";
        names_.tool = "tolkwerk-cli 9.9";
        names_.version = DescriptionVersion(dir_.file("app.cd").c_str());
    }

    // The output of a template, or "ERROR: " and the message.
    std::string expand(const std::string &text) {
        // What the sink collected before an error is dropped: a failing template yields the
        // message alone, so one comparison covers both outcomes.
        std::string out, message;
        auto sink = [&](const char *data, std::size_t size) {
            out.append(data, size);
            return true;
        };
        // "t.sd" is no file here; the text is handed over in memory and the name only turns up in
        // messages, as "Vorlage <t.sd>".
        if (!ExpandSourceTemplate(cat_, text, "t.sd", names_, sink, &message)) return "ERROR: " + message;
        return out;
    }

    TempDir dir_;
    ScriptedRequester requester_;
    twCat cat_;
    SourceTemplateNames names_;
};

// Template and output are C strings and end at the first NUL, so templates holding one are tested
// outside these tables.
struct Case {
    const char *what;
    const char *templateText;
    const char *output;
};

}  // namespace

TEST_F(SourceTemplate, FileCodesAreWrittenOnce) {
    // Digits after %f and %o choose the whole name, the name without its extension, the file part,
    // or the file part without its extension. An unknown code loses its percent but keeps its
    // width: "%4q" gives "4q". In "\%d" the backslash matters: a bare %d would repeat the line for
    // three entries. "one\r\ntwo" loses its carriage return and gains a final line end, while an
    // empty template stays empty.
    const Case cases[] = {
        {"base, version, count", "%b v%v n=%n\n", "app v3 n=3\n"},
        {"language in the string type", "%l\n##stringtype E\n%l\n", "\"deutsch\"\n'deutsch'\n"},
        {"tool", "/* %fv */\n", "/* tolkwerk-cli 9.9 */\n"},
        {"description name", "%f0 %f1 %f2 %f3\n", "src/app.cd src/app app.cd app\n"},
        {"output name", "%o0 %o1 %o2 %o3\n", "gen/app_strings.h gen/app_strings app_strings.h app_strings\n"},
        {"percent and unknown codes", "100%% %q %4q %\n", "100% q 4q %\n"},
        {"%f and %o without a digit", "%fx %o\n", "fx o\n"},
        {"backslash sequences", "a\\tb\\\\c\\x41\\101\\n\n", "a\tb\\cAA\n\n"},
        {"a backslash keeps a percent", "\\%d\n", "%d\n"},
        {"line ends of another system", "one\r\ntwo", "one\ntwo\n"},
        {"commands are not written", "##shortstrings\n## what else\nx\n", "x\n"},
        {"empty template", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(expand(c.templateText), c.output);
    }
}

TEST_F(SourceTemplate, StringCodesRepeatTheLineForEveryEntry) {
    // One string code is enough to repeat the whole line, in the order of the description and not
    // of the IDs. ID 300 is 12c in hexadecimal and 454 in octal (4*64 + 5*8 + 4); as bytes it
    // stands high byte first, four of them unless a width says otherwise. %z gives a NUL only
    // after an odd length: 5 and 17 get one, 12 none. Within %(...) a backslash keeps a closing
    // bracket from ending the separator.
    const Case cases[] = {
        {"label, number, ID in three bases", "%e %i %d %x %c\n",
         "0 MSG_HELLO 300 12c 454\n1 MSG_QUOTE 5 5 5\n2 MSG_LONG 6 6 6\n"},
        {"widths pad with zeros", "%4d %4x %5c|\n", "0300 012c 00454|\n0005 0005 00005|\n0006 0006 00006|\n"},
        {"ID as bytes", "%a %2a %6a\n",
         "\\x00\\x00\\x01\\x2C \\x01\\x2C \\x00\\x00\\x00\\x00\\x01\\x2C\n"
         "\\x00\\x00\\x00\\x05 \\x00\\x05 \\x00\\x00\\x00\\x00\\x00\\x05\n"
         "\\x00\\x00\\x00\\x06 \\x00\\x06 \\x00\\x00\\x00\\x00\\x00\\x06\n"},
        // Lengths 5, 17 and 12 bytes: plus one, rounded down to even.
        {"length and padding", "%t %2t [%z]\n",
         "\\x00\\x00\\x00\\x06 \\x00\\x06 [\\x00]\n"
         "\\x00\\x00\\x00\\x12 \\x00\\x12 [\\x00]\n"
         "\\x00\\x00\\x00\\x0C \\x00\\x0C []\n"},
        {"separator for all but the last", "  %i%(,\\t/* \\) */)\n",
         "  MSG_HELLO,\t/* ) */\n  MSG_QUOTE,\t/* ) */\n  MSG_LONG\n"},
        {"file codes on a string line", "%b_%i = %d; /* of %n */\n",
         "app_MSG_HELLO = 300; /* of 3 */\napp_MSG_QUOTE = 5; /* of 3 */\napp_MSG_LONG = 6; /* of 3 */\n"},
        {"lines around", "{\n%i\n}\n", "{\nMSG_HELLO\nMSG_QUOTE\nMSG_LONG\n}\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(expand(c.templateText), c.output);
    }
}

// A template is written byte for byte where it has no code, a NUL byte too
// (the conversion of its backslash sequences once stopped at one).
TEST_F(SourceTemplate, ANulByteOfTheTemplateIsWrittenAsItIs) {
    using namespace std::string_literals;
    // The s suffix keeps the full length; as a plain C string the template would end at its NUL
    // and the test would prove nothing.
    EXPECT_EQ(expand("x\0y \\t\n"s), "x\0y \t\n"s);
    EXPECT_EQ(expand("%i\0!\n"s), "MSG_HELLO\0!\nMSG_QUOTE\0!\nMSG_LONG\0!\n"s);
}

TEST_F(SourceTemplate, EachStringTypeWritesItsLiterals) {
    // The first row names no type and gets C. Short strings break where the description continued
    // its line, and each language joins the pieces its own way: backslash and line end in C, a
    // bare line end in Oberon, " +" in E, a second dc.b in Assembler. Assembler has no backslash
    // escapes, so apostrophe, line feed and ESC leave the quotes as $27, $0a and $1b. The "\n" in
    // its first template does not split the line: label and data repeat together.
    const Case cases[] = {
        {"C", "%s\n", "\"Hallo\"\n\"Sag \\\"ja\\\" \\\\ it's\\n\\033\"\n\"erste zweite\"\n"},
        {"C short strings", "##shortstrings\n%s\n",
         "\"Hallo\"\n\"Sag \\\"ja\\\" \\\\ it's\\n\\033\"\n\"erste \"\\\n\t\"zweite\"\n"},
        {"Oberon short strings", "##stringtype oberon\n##shortstrings\n%s\n",
         "\"Hallo\"\n\"Sag \\\"ja\\\" \\\\ it's\\n\\033\"\n\"erste \"\n\t\"zweite\"\n"},
        {"E", "##STRINGTYPE E\n%s\n", "'Hallo'\n'Sag \"ja\" \\\\ it''s\\n\\e'\n'erste zweite'\n"},
        {"E short strings", "##stringtype E\n##shortstrings\n%s\n",
         "'Hallo'\n'Sag \"ja\" \\\\ it''s\\n\\e'\n'erste ' +\n\t'zweite'\n"},
        {"Assembler", "##stringtype Assembler\n%i:\\n%s\n",
         "MSG_HELLO:\n\tdc.b\t'Hallo'\nMSG_QUOTE:\n\tdc.b\t'Sag \"ja\" \\ it',$27,'s',$0a,$1b\n"
         "MSG_LONG:\n\tdc.b\t'erste zweite'\n"},
        {"Assembler short strings", "##stringtype Assembler\n##shortstrings\n%s\n",
         "\tdc.b\t'Hallo'\n\tdc.b\t'Sag \"ja\" \\ it',$27,'s',$0a,$1b\n\tdc.b\t'erste '\n\tdc.b\t'zweite'\n"},
    };
    // Commands last for one expansion only: the E row follows one with ##shortstrings and still
    // expects 'erste zweite' in one piece.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(expand(c.templateText), c.output);
    }
}

TEST_F(SourceTemplate, TheTypeNoneWritesBytesAndRefusesControls) {
    EXPECT_EQ(expand("##stringtype None\n%s\n"),
              "ERROR: Vorlage <t.sd>\nZeile 2: der Text von <MSG_QUOTE> hat ein Byte, das die Stringart None "
              "nicht schreiben kann");
    cat_.deleteEntry(cat_.getNodeFromLabel("MSG_QUOTE"));
    // With no quotes to close and reopen, ##shortstrings changes nothing for None: the continued
    // text stays in one piece.
    EXPECT_EQ(expand("##stringtype None\n##shortstrings\n[%s]\n"), "[Hallo]\n[erste zweite]\n");
}

TEST_F(SourceTemplate, FaultyTemplatesNameTheirLine) {
    const Case cases[] = {
        {"string type", "x\n##stringtype Pascal\n",
         "ERROR: Vorlage <t.sd>\nZeile 2: unbekannte Stringart <Pascal>\n(bekannt sind None, C, Oberon, E und "
         "Assembler)"},
        {"open separator", "\n\n%i%(, \n",
         "ERROR: Vorlage <t.sd>\nZeile 3: nach %( fehlt die schlie\337ende Klammer"},
        {"width", "%100d\n", "ERROR: Vorlage <t.sd>\nZeile 1: eine Breite von mehr als 64 gibt es nicht"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(expand(c.templateText), c.output);
    }
}

TEST_F(SourceTemplate, WithoutLanguageOrVersionOrEntries) {
    ASSERT_TRUE(WriteFile(dir_.file("bare.cd"), "; nothing said\n"));
    twCat bare;
    ASSERT_EQ(ShowResult(bare.readCD(dir_.file("bare.cd").c_str())), 1);
    // SetUp left the 3 of app.cd here; the version has to be taken anew from the bare file, which
    // gives 0.
    names_.version = DescriptionVersion(dir_.file("bare.cd").c_str());
    std::string out, message;
    auto sink = [&](const char *data, std::size_t size) {
        out.append(data, size);
        return true;
    };
    // Called directly, since expand() is tied to cat_. With no entries the "%i%s" line repeats
    // zero times and vanishes, line end included, while the lines around it stay.
    ASSERT_TRUE(ExpandSourceTemplate(bare, "v%v %l n%n\n%i%s\nend\n", "t.sd", names_, sink, &message));
    EXPECT_EQ(out, "v0 \"english\" n0\nend\n");
}

TEST_F(SourceTemplate, WritesTheFileWholeOrNotAtAll) {
    const std::string sd = dir_.file("t.sd"), out = dir_.file("out.h");
    ASSERT_TRUE(WriteFile(out, "old"));
    std::string message;
    EXPECT_FALSE(WriteFromTemplate(cat_, dir_.file("missing.sd").c_str(), names_, out.c_str(), &message));
    EXPECT_NE(message.find("missing.sd"), std::string::npos);
    // The first line is good and the fault comes in the second, so this would catch an output file
    // opened or replaced before the whole template has been expanded.
    ASSERT_TRUE(WriteFile(sd, "%i\n##stringtype Fortran\n"));
    EXPECT_FALSE(WriteFromTemplate(cat_, sd.c_str(), names_, out.c_str(), &message));
    EXPECT_EQ(ReadFile(out), "old");
    // A single "#" is plain text; only "##" begins a command.
    ASSERT_TRUE(WriteFile(sd, "#define %i %d\n"));
    EXPECT_TRUE(WriteFromTemplate(cat_, sd.c_str(), names_, out.c_str(), &message)) << message;
    EXPECT_EQ(ReadFile(out), "#define MSG_HELLO 300\n#define MSG_QUOTE 5\n#define MSG_LONG 6\n");
}

// A header and a string table in the form programs are written against,
// compiled and run: every string and block record holds the bytes the
// catalog writer makes of its text, in both syntaxes and both string forms.
TEST_F(SourceTemplate, CompiledCSourcesHoldTheCatalogWritersStrings) {
    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gcc to compile the sources with";
    // A block record is a four-byte ID, a four-byte length, the text and its padding. %s stands in
    // a literal of its own: directly behind "\x0C" the "e" of "erste" would be read as another
    // hexadecimal digit. In the _STR macros the backslash that C short strings put at the line end
    // carries the #define on to the next line.
    const std::string header =
        "/* %fv from %f3.cd */\n"
        "##shortstrings\n"
        "#ifndef %b_STRINGS_H\n#define %b_STRINGS_H\n"
        "enum { %i = %d%(,) };\n"
        "#define %i_STR %s\n"
        "struct entry { long id; const char *text; };\n"
        "static const struct entry %b_Array[] = {\n"
        "    {%i, %i_STR}%(,)\n"
        "};\n"
        "static const char %b_Block[] =\n"
        "    \"%a%t\" %s \"%z\"\n"
        ";\n"
        "#endif\n";
    // Each "%%" becomes the single percent printf needs, and the doubled backslashes leave "\n" in
    // the generated source. The program steps through the block by the stored length, so a wrong
    // %t or %z would also shift every record after it.
    const std::string program =
        "#include <stdio.h>\n#include \"app_strings.h\"\n"
        "int main(void) {\n"
        "    unsigned long i, n = sizeof %b_Array / sizeof %b_Array[0];\n"
        "    const unsigned char *b = (const unsigned char *)%b_Block;\n"
        "    for (i = 0; i < n; ++i) {\n"
        "        const unsigned char *s = (const unsigned char *)%b_Array[i].text;\n"
        "        unsigned long id = ((unsigned long)b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];\n"
        "        unsigned long len = ((unsigned long)b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7], k;\n"
        "        printf(\"%%ld %%lu %%lu \", %b_Array[i].id, id, len);\n"
        "        for (; *s; ++s) printf(\"%%02x\", *s);\n"
        "        printf(\" \");\n"
        "        for (k = 0; k < len; ++k) printf(\"%%02x\", b[8 + k]);\n"
        "        printf(\"\\\\n\");\n"
        "        b += 8 + len;\n"
        "    }\n"
        "    return 0;\n"
        "}\n";
    ASSERT_TRUE(WriteFile(dir_.file("h.sd"), header));
    ASSERT_TRUE(WriteFile(dir_.file("c.sd"), program));
    std::string message;
    names_.output = "app_strings.h";
    // The name must be app_strings.h, since main.c includes it under that name.
    ASSERT_TRUE(WriteFromTemplate(cat_, dir_.file("h.sd").c_str(), names_, dir_.file("app_strings.h").c_str(),
                                  &message))
        << message;
    names_.output = "main.c";
    ASSERT_TRUE(
        WriteFromTemplate(cat_, dir_.file("c.sd").c_str(), names_, dir_.file("main.c").c_str(), &message))
        << message;
    const std::string d = "'" + dir_.path() + "'";
    // Warnings count as errors, so the generated code has to compile without any; the compiler's
    // messages and the header are shown if it does not.
    ASSERT_EQ(std::system(("cd " + d + " && gcc -std=c99 -Wall -Werror -o main main.c 2> gcc.log").c_str()),
              0)
        << ReadFile(dir_.file("gcc.log")) << ReadFile(dir_.file("app_strings.h"));
    // Each std::system call starts a new shell, so the change of directory has to be repeated.
    ASSERT_EQ(std::system(("cd " + d + " && ./main > run.log").c_str()), 0);
    // Hallo; Sag "ja" \ it's LF ESC; erste zweite: the block pads odd
    // lengths with one NUL.
    EXPECT_EQ(ReadFile(dir_.file("run.log")),
              "300 300 6 48616c6c6f 48616c6c6f00\n"
              "5 5 18 53616720226a6122205c20697427730a1b 53616720226a6122205c20697427730a1b00\n"
              "6 6 12 6572737465207a7765697465 6572737465207a7765697465\n");
}

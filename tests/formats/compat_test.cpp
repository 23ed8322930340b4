// The compiler's syntax: the escapes of the binary form, label lines and ID
// fields, and the .cd, .ct and .catalog readers with the switch on.

#include "app/result.h"
#include "formats/helpers.h"
#include "project/compat.h"

#include <cstring>
#include <gtest/gtest.h>

using tw::test::Dump;
using tw::test::PlacedProject;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

// Runs the escaped text through the project's own conversion, which depends on its compat switch.
// The buffer is large enough because an escape never gives more bytes than it is written with. The
// filler 0x7F makes a missing terminator visible, and the result is built from the returned length
// since it may contain NUL bytes.
std::string Binary(twCat &cat, const std::string &escaped) {
    std::vector<char> out(escaped.size() + 1, '\x7F');
    LONG n = cat.ChangeToWrite(escaped.c_str(), out.data());
    EXPECT_EQ(out[std::size_t(n)], '\0');
    return std::string(out.data(), std::size_t(n));
}

// Leaves out the header line, so that tests which are about entries do not have to state version,
// language and codeset.
std::string Entries(twCat &cat) {
    std::string d = Dump(cat);
    return d.substr(d.find('\n') + 1);
}

}  // namespace

TEST(CompatEscapes, BinaryFormOfEveryEscape) {
    // The expected side is a std::string because some results contain NUL bytes, and those rows
    // have to give the length themselves.
    struct Case {
        const char *escaped;
        std::string binary;
    };
    // Digits are taken greedily up to a limit: \0333 uses 033 for ESC and leaves the 3, while \08
    // stops at once because 8 is not octal, giving NUL and 8. \777 is 511 and keeps only its low
    // byte, 0xFF. Literals such as "\x1B" "5http" are split because C++ itself would go on taking
    // hex digits.
    const Case cases[] = {
        {"\\b\\B\\c\\C\\e\\E\\f\\g\\G", "\x08\x08\x9B\x9B\x1B\x1B\x0C\x07\x07"},
        {"\\n\\N\\r\\R\\t\\T\\v\\V", "\n\n\r\r\t\t\v\v"},
        {"\\x1B5http", "\x1B" "5http"},  // two hex digits at most
        {"\\x1Bb", "\x1B" "b"},
        {"\\XaZ", "\x0AZ"},
        {"\\xg", "xg"},  // no hex digit: the x itself
        {"a\\0b", std::string("a\0b", 3)},
        {"\\033[1m", "\x1B[1m"},
        {"\\0333Action", "\x1B" "3Action"},  // three octal digits at most
        {"\\33c", "\x1B" "c"},
        {"\\08", std::string("\0" "8", 2)},
        {"H\\000Iconificar", std::string("H\0Iconificar", 12)},
        {"\\777", "\xFF"},
        {"\\\\ \\\" \\' \\; \\a \\q", "\\ \" ' ; a q"},
        {"one \\\ntwo", "one two"},  // a continued line joins
        {"end\\", "end\\"},
        {"\xE4\x1B plain", "\xE4\x1B plain"},
    };
    // The conversion reads the switch from the project, so one project serves the whole table as
    // long as compat is set before the first call.
    twCat cat;
    cat.compat = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(Binary(cat, c.escaped), c.binary);
    }
    // The switch is what decides: by default these escapes stay as written.
    twCat plain;
    EXPECT_EQ(Binary(plain, "\\t\\x41\\e"), "\\t\\x41\\e");
}

TEST(CompatEscapes, EscapedFormOfBinaryComesBackWhole) {
    // The lengths are explicit, as a plain literal would end at its first NUL. In "3", NUL, "3D"
    // the NUL has to be written with three octal digits, \000, or the 3 after it would be read as
    // part of the number.
    const std::string strings[] = {
        std::string("3\0" "3D", 4),  // a NUL before an octal digit
        std::string("O\0Open", 6),
        std::string("\x1B[1m\"q\"\\\n", 9),
    };
    for (const std::string &s : strings) {
        char escaped[TEXT_BUFFER];
        CompatEscapeBinary(s.data(), s.size(), escaped, sizeof(escaped));
        char back[TEXT_BUFFER];
        LONG n = CompatChangeToWrite(escaped, back);
        // Compared by length and not as a C string: a conversion that stopped at the NUL would
        // otherwise pass.
        EXPECT_EQ(std::string(back, std::size_t(n)), s) << escaped;
    }
    // Cut at the capacity, never through an escape.
    char small[5];
    // Five bytes leave room for four characters. "ab" takes two, and the NUL before the 1 needs
    // the four of \000, so it is dropped as a whole. The 1 behind it is not put in its place
    // either, since the output has to remain a true beginning of the input.
    CompatEscapeBinary("ab\0" "1", 4, small, sizeof(small));
    EXPECT_STREQ(small, "ab");
}

TEST(CompatLabelLine, FormsAndNumbers) {
    // For a refused line, label says how far the splitting came: "MSG-A" leaves "MSG", and a line
    // that fails before any label leaves it empty.
    struct Case {
        const char *line;
        bool ok;
        ULONG id;
        UWORD minLen, maxLen;
        const char *label;
    };
    // A label longer than an entry keeps is refused, never cut.
    const std::string tooLong = std::string(256, 'L') + " (1//)\n";
    // Numbers follow C with $ as a second hexadecimal prefix: $1F is 31, 0x10 is 16, 010 is octal
    // 8, and 08 is refused because 8 is no octal digit. An ID may be negative and wraps, so -1 and
    // 4294967295 are the same, but 4294967296 is refused. Limits have 16 bits and no sign: 65535
    // is taken, 65536 and -1 are not.
    const Case cases[] = {
        {"MSG_A (5/1/40)\n", true, 5, 1, 40, "MSG_A"},
        {"MSG_A(5//)\n", true, 5, 0, 0, "MSG_A"},
        {"MSG_A\t(//)\n", true, 0, 0, 0, "MSG_A"},
        {"MSG_A \t (//) ; don't translate\n", true, 0, 0, 0, "MSG_A"},
        {"MSG_A (+3//)\n", true, 3, 0, 0, "MSG_A"},
        {"MSG_A ($1F//)\n", true, 31, 0, 0, "MSG_A"},
        {"MSG_A (0x10/0X2/010)\n", true, 16, 2, 8, "MSG_A"},
        {"MSG_A ( 7 / 3 / 9 )\n", true, 7, 3, 9, "MSG_A"},
        {"MSG_A (-1//)\n", true, 0xFFFFFFFFu, 0, 0, "MSG_A"},  // as "%ld" writes the ID
        {"MSG_A (4294967295//65535)\n", true, 0xFFFFFFFFu, 0, 65535, "MSG_A"},
        {"MSG_A_LABEL_OF_MORE_THAN_31_CHARS (1//)\n", true, 1, 0, 0, "MSG_A_LABEL_OF_MORE_THAN_31_CHARS"},
        {tooLong.c_str(), false, 0, 0, 0, ""},
        {"(5//)\n", false, 0, 0, 0, ""},
        {" MSG_A (5//)\n", false, 0, 0, 0, ""},
        {"MSG-A (5//)\n", false, 0, 0, 0, "MSG"},
        {"MSG_A 5//\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A (5/)\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A (5//\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A (5)//\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A (abc//)\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A (08//)\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A (0x//)\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A ($//)\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A (+//)\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A (4294967296//)\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A (//65536)\n", false, 0, 0, 0, "MSG_A"},
        {"MSG_A (/-1/)\n", false, 0, 0, 0, "MSG_A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A new counter for every line, so the rows do not depend on their order: an empty field
        // gives 0 and +3 gives 0 + 3. In a reader one counter runs through the whole file.
        CompatIdCounter ids;
        // Zeroed, so that a line refused before its label was copied compares equal to "".
        CatEntry e{};
        ASSERT_EQ(CompatSplitLabelLine(c.line, ids, &e), c.ok);
        EXPECT_STREQ(e.label, c.label);
        // The numbers of a refused line carry no promise, only its label is checked.
        if (!c.ok) continue;
        EXPECT_EQ(e.id, c.id);
        EXPECT_EQ(e.minLen, c.minLen);
        EXPECT_EQ(e.maxLen, c.maxLen);
    }
}

TEST(CompatCdReader, IdsCountOnSkippingTakenOnes) {
    PlacedProject p;
    p.cat.compat = true;
    ASSERT_TRUE(WriteFile(p.file(".cd"), "A (//)\na\n"       // 0: the counter starts at 0
                                         "B (5//)\nb\n"      // explicit
                                         "C (//)\nc\n"       // 6: behind the last ID
                                         "D (1//)\nd\n"      // explicit, backwards
                                         "E (//)\ne\n"       // 2
                                         "F (+1//)\nf\n"     // 3 + 1
                                         "G (//)\ng\n"));    // 5 and 6 are taken: 7
    ScriptedRequester req;
    ASSERT_EQ(ShowResult(p.cat.readCD()), 1);
    EXPECT_EQ(req.count(), 0u);
    std::string ids;
    // Walks the list itself and not an index, so the string shows both the numbers and that
    // entries stay in the order of the file, although D to F have lower IDs than C.
    for (Node *n = GetHead(&p.cat.entries); n; n = GetSucc(n)) ids += std::to_string(AsTextNode(n)->id) + " ";
    // G shows both rules at once: behind F the counter stands at 5, but B has 5 and C has 6, so it
    // moves on to 7.
    EXPECT_EQ(ids, "0 5 6 1 2 4 7 ");

    // An explicit 0 is 0, and the counter goes on behind it.
    PlacedProject zero;
    zero.cat.compat = true;
    ASSERT_TRUE(WriteFile(zero.file(".cd"), "H (0//)\nh\nI (//)\ni\n"));
    ASSERT_EQ(ShowResult(zero.cat.readCD()), 1);
    ids.clear();
    for (Node *n = GetHead(&zero.cat.entries); n; n = GetSucc(n)) ids += std::to_string(AsTextNode(n)->id) + " ";
    EXPECT_EQ(ids, "0 1 ");
}

TEST(CompatCdReader, LinesAroundTheEntries) {
    struct Case {
        const char *what;
        // A std::string and not a C string, because the last row has a NUL byte in the middle; its
        // length of 12 covers the label line's 8 bytes and the 4 of the text line.
        std::string file;
        const char *entries;
        const char *version;
    };
    // Whether a line starts a comment depends on what is expected there: between entries ; and #
    // are skipped, after a label line or a continuation they are text. A text goes on only after
    // an odd number of backslashes; two are one escaped backslash and end it. The NUL before the 1
    // is kept as \000, so that the digit stays apart.
    const Case cases[] = {
        {"comments, commands and blank lines anywhere between entries",
         "# header X\n; $VER: x.catalog 2.0\n#basename y\nA (1//)\na\n\n##header z\n  \t\n; c\nB (2//)\nb\n",
         "1|A|0|0|a|\n2|B|0|0|b|\n", "$VER: x.catalog 2.0"},
        {"the line after a label line is the text, whatever it starts with",
         "A (1//)\n; not a comment\nB (2//)\n#?.(de|ch)\nC (3//)\n\nD (4//)\nd\n",
         "1|A|0|0|; not a comment|\n2|B|0|0|#?.(de|ch)|\n3|C|0|0||\n4|D|0|0|d|\n", ""},
        {"continued lines are text too", "A (1//)\nx\\\n## version 1\\\n; y\n",
         "1|A|0|0|x\\\\x0A## version 1\\\\x0A; y|\n", ""},
        {"an even run of backslashes ends the text", "A (1//)\nx\\\\\nB (2//)\nb\n",
         "1|A|0|0|x\\\\|\n2|B|0|0|b|\n", ""},
        {"CR before LF dropped, last line without LF", "A (1//)\r\na \r\nB (2//)\r\nb",
         "1|A|0|0|a |\n2|B|0|0|b|\n", ""},
        {"a text the file ends in while continued", "A (1//)\na\\\n", "1|A|0|0|a|\n", ""},
        {"a NUL byte in a text", std::string("A (1//)\nO\0" "1\n", 12), "1|A|0|0|O\\0001|\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedProject p;
        p.cat.compat = true;
        ASSERT_TRUE(WriteFile(p.file(".cd"), c.file));
        ScriptedRequester req;
        EXPECT_EQ(ShowResult(p.cat.readCD()), 1);
        EXPECT_EQ(req.count(), 0u);
        EXPECT_EQ(Entries(p.cat), c.entries);
        EXPECT_STREQ(p.cat.versionString, c.version);
    }
}

TEST(CompatCdReader, MergesByIdWithAProjectFromAnotherFile) {
    PlacedProject p;
    p.cat.compat = true;
    // The ID is taken by the project, not by another entry of the same file, so this is an update
    // and no repetition: label and text are replaced and the translation "alt" stays.
    p.cat.CreateEntry(1, 0, 0, "OLD", "old", "alt");
    ASSERT_TRUE(WriteFile(p.file(".cd"), "NEW (1//)\nnew\n"));
    ASSERT_EQ(ShowResult(p.cat.readCD()), 1);
    EXPECT_EQ(Entries(p.cat), "1|NEW|0|0|new|alt\n");
}

TEST(CompatReaders, ALineThatIsNoLabelLineStopsWithAMessage) {
    // Unlike a refusal in the default syntax, a stop here keeps what was read before the bad line,
    // so entries is not empty.
    struct Case {
        const char *extension;
        const char *file;
        const char *entries;
        const char *message;
    };
    // The message quotes the line it stopped at, without its line end. In the .ct row A has no
    // description to belong to, so it becomes a new entry with ID 0, an empty text and "a" as its
    // translation.
    const Case cases[] = {
        {".cd", "A (1//)\na\nno label here\nB (2//)\nb\n", "1|A|0|0|a|\n",
         "Zeile 3 ist keine g\xFCltige Label-Zeile:\n<no label here>"},
        {".cd", "A (1//)\na\nB (x//)\nb\n", "1|A|0|0|a|\n", "Zeile 3 ist keine g\xFCltige Label-Zeile:\n<B (x//)>"},
        {".ct", "A\na\n-- B\nb\n", "0|A|0|0||a\n", "Zeile 3 ist keine g\xFCltige Label-Zeile:\n<-- B>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        PlacedProject p;
        p.cat.compat = true;
        ASSERT_TRUE(WriteFile(p.file(c.extension), c.file));
        ScriptedRequester req;
        // The third character of the extension tells the readers apart, d for .cd and t for .ct.
        bool read = c.extension[2] == 'd' ? ShowResult(p.cat.readCD()) != 0 : ShowResult(p.cat.readCT());
        EXPECT_FALSE(read);
        EXPECT_EQ(Entries(p.cat), c.entries);
        ASSERT_EQ(req.count(), 1u);
        EXPECT_NE(req.last().body.find(c.message), std::string::npos) << req.last().body;
        // The path has to be in the message too, since a line number alone does not say which file
        // it belongs to.
        EXPECT_NE(req.last().body.find(p.file(c.extension)), std::string::npos);
    }
}

TEST(CompatCtReader, LabelsHeadersAndTexts) {
    struct Case {
        const char *what;
        const char *file;
        const char *dump;  // header line and entries
    };
    // A label the project does not know gets its position in the file, counted from 0, as its ID:
    // MSG_NEW is the second label and gets 1. In the row with msg_b no label matches exactly and
    // only MSG_B differs by case alone, so that entry is updated and keeps its own spelling. A
    // continuation at the very end loses its backslash, which leaves "x".
    const Case cases[] = {
        {"label with trailing blanks or an (id/min/max) part", "MSG_A \nA\nMSG_B (//)\nB\n",
         "||\n1|MSG_A|0|0|a|A\n2|MSG_B|0|0|b|B\n"},
        {"headers, commands, comments and blank lines where a label is expected",
         "## version $VER: t 1\n## language deutsch\n## chunk AUTH me\n\n; c\n#x\nMSG_A\nA\n\n## codeset 4\nMSG_B\nB\n",
         "$VER: t 1|deutsch|4\n1|MSG_A|0|0|a|A\n2|MSG_B|0|0|b|B\n"},
        {"the line after a label line is the translation, whatever it starts with",
         "MSG_A\n## version 9\nMSG_B\n; B\n", "||\n1|MSG_A|0|0|a|## version 9\n2|MSG_B|0|0|b|; B\n"},
        {"continued translation", "MSG_A\nx\\\n;y\n", "||\n1|MSG_A|0|0|a|x\\\\x0A;y\n2|MSG_B|0|0|b|\n"},
        {"unknown label: new entry with its position as ID", "MSG_A\nA\nMSG_NEW\nN\n",
         "||\n1|MSG_A|0|0|a|A\n2|MSG_B|0|0|b|\n1|MSG_NEW|0|0||N\n"},
        {"a label in another letter case updates the only candidate", "msg_b\nb2\nMSG_A\nA\n",
         "||\n1|MSG_A|0|0|a|A\n2|MSG_B|0|0|b|b2\n"},
        {"CRLF and a continued translation the file ends in", "MSG_A\r\nx\\\r\n",
         "||\n1|MSG_A|0|0|a|x\n2|MSG_B|0|0|b|\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedProject p;
        p.cat.compat = true;
        // Both translations start empty, so a label that a row does not mention must show an empty
        // last field; anything else would mean that a text went to the wrong entry.
        p.cat.CreateEntry(1, 0, 0, "MSG_A", "a", "");
        p.cat.CreateEntry(2, 0, 0, "MSG_B", "b", "");
        ASSERT_TRUE(WriteFile(p.file(".ct"), c.file));
        ScriptedRequester req;
        EXPECT_TRUE(ShowResult(p.cat.readCT()));
        EXPECT_EQ(req.count(), 0u);
        // The header line is part of the comparison here, because the ## lines of a translation
        // set version, language and codeset.
        EXPECT_EQ(Dump(p.cat), c.dump);
    }
}

TEST(CompatCatalog, ReadAndWrittenAgainGivesTheSameStrings) {
    // A NUL before a digit, an ESC and a backslash come back byte for byte.
    const std::vector<std::pair<ULONG, std::string>> strings = {
        {1, std::string("3\0" "3D", 4)},
        {2, "\x1B[1mfett\\"},
        {3, std::string("O\0Open", 6)},
    };
    PlacedProject p;
    p.cat.compat = true;
    ASSERT_TRUE(WriteFile(p.file(".catalog"), tw::test::CatalogBytes(strings)));
    ScriptedRequester req({1});  // overwrite the catalog just read
    ASSERT_TRUE(ShowResult(p.cat.readCatalog()));
    ASSERT_TRUE(ShowResult(p.cat.writeCatalog(nullptr, AskWithRequester())));
    // A second, empty project reads the written file, so nothing can be left over from the first
    // read. It needs the same compat setting, directory and name to find the file and to escape
    // its strings alike.
    twCat again;
    again.compat = true;
    again.setPath(p.dir.path().c_str());
    again.setName("t");
    ASSERT_TRUE(ShowResult(again.readCatalog()));
    EXPECT_EQ(Entries(again), Entries(p.cat));
    // Equal escaped forms are not enough, as both reads could have lost the same byte. Turning the
    // stored strings back into bytes and comparing them with the originals closes that gap.
    for (const auto &[id, bytes] : strings) {
        char out[TEXT_BUFFER];
        LONG n = again.ChangeToWrite(again.getNodeFromID(id)->translation, out);
        EXPECT_EQ(std::string(out, std::size_t(n)), bytes);
    }
}

TEST(CtReader, ExactLabelFirstInBothModes) {
    // Two labels that differ only in letter case are two messages.
    for (bool compat : {false, true}) {
        SCOPED_TRACE(compat ? "compat" : "default");
        PlacedProject p;
        p.cat.compat = compat;
        p.cat.CreateEntry(1, 0, 0, "MSG_SwSm", "-y", "");
        p.cat.CreateEntry(2, 0, 0, "MSG_SwSM", "-Y", "");
        // The file names the labels in the opposite order of the project. A search that ignored
        // case and took the first match would put "gross" into entry 1, so the swap would show.
        ASSERT_TRUE(WriteFile(p.file(".ct"), "MSG_SwSM\ngross\nMSG_SwSm\nklein\n"));
        ScriptedRequester req;
        ASSERT_TRUE(ShowResult(p.cat.readCT()));
        EXPECT_EQ(Entries(p.cat), "1|MSG_SwSm|0|0|-y|klein\n2|MSG_SwSM|0|0|-Y|gross\n");
    }
}

TEST(CompatReaders, LongTextsAreKeptAndOnlyTooLongOnesCutWithAMessage) {
    struct Case {
        const char *extension;
        std::string file;
        // The length of the stored, escaped text, where a continuation counts two characters, the
        // backslash and the line feed.
        std::size_t stored;
        bool message;
    };
    const std::size_t most = TEXT_MAX_CHARS;
    const std::string fits(most, 'x'), over(most + 1, 'x'), help(1487, 'h');
    // The continued row is 500 characters, 2 for the continuation and most - 499 more, so most + 3
    // in all, and is cut to most. The row that ends in a backslash fills the limit exactly: its
    // open continuation is dropped at the end of the file and must not count as too long.
    const Case cases[] = {
        {".cd", "; c\nMSG_A (1//)\n" + help + "\n", 1487, false},
        {".cd", "; c\nMSG_A (1//)\n" + fits + "\n", most, false},
        {".cd", "; c\nMSG_A (1//)\n" + fits.substr(0, 500) + "\\\n" + over.substr(0, most - 499) + "\n", most, true},
        {".cd", "; c\nMSG_A (1//)\n" + fits + "\\\n", most, false},  // the file ends in its continuation
        {".ct", "; c\nMSG_A\n" + help + "\n", 1487, false},
        {".ct", "; c\nMSG_A\n" + fits + "\n", most, false},
        {".ct", "; c\nMSG_A\n" + over + "\n", most, true},
    };
    for (const Case &c : cases) {
        // The trace gives the size, as the files themselves run to a megabyte.
        SCOPED_TRACE(c.extension + std::to_string(c.file.size()));
        PlacedProject p;
        p.cat.compat = true;
        ASSERT_TRUE(WriteFile(p.file(c.extension), c.file));
        ScriptedRequester req;
        bool read = c.extension[2] == 'd' ? ShowResult(p.cat.readCD()) != 0 : ShowResult(p.cat.readCT());
        // Cutting a text is reported but is no failure, so the read still succeeds.
        EXPECT_TRUE(read);
        TextNode *e = p.cat.getNodeFromLabel("MSG_A");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::strlen(c.extension[2] == 'd' ? e->text : e->translation), c.stored);
        ASSERT_EQ(req.count(), c.message ? 1u : 0u);
        if (c.message) {
            // The line named is that of the label, 2 behind the leading comment, even where the
            // text runs over several lines.
            EXPECT_NE(req.last().body.find("Zeile 2: Der Text von <MSG_A> ist l\xE4nger als 1048575 Zeichen"),
                      std::string::npos)
                << req.last().body;
        }
    }
}

// In the default syntax a source is read one way or not at all: anything of
// it that the compiler's syntax reads otherwise refuses the file with its
// line and the option for that syntax, which reads it; a source that reads
// the same either way is read as before and compiles to the same strings.
TEST(OneReading, WhatTheSyntaxesReadOtherwiseIsRefusedInTheDefaultMode) {
    using namespace std::string_literals;
    // Both syntaxes read the same bytes in each row. stopLine is the line where the readings part,
    // which in a continued text is the continuation line and not the label.
    struct Case {
        const char *what;
        const char *extension;
        std::string file;
        long stopLine;  // 0: both read it alike
    };
    const Case cases[] = {
        {"a tab escape", ".ct", "MSG_A\nTab\\there\n", 2},
        {"an octal escape", ".cd", "MSG_A (1//)\n\\033bfett\n", 2},
        {"a NUL before an octal digit", ".ct", "MSG_A\nx\nMSG_B\n\\0333\n", 4},
        {"an escape in a continued line", ".cd", "MSG_A (1//)\neins\\\nzwei \\e\n", 3},
        {"a backslash before a carriage return", ".ct", "MSG_A\r\nthree\\\r\r\n", 2},
        {"a comment where the text stands", ".cd", "MSG_A (1//)\n; Text\n", 2},
        {"a comment inside a continued text", ".ct", "MSG_A\neins\\\n; c\nzwei\n", 3},
        {"a header line where the text stands", ".ct", "MSG_A\n## language fr\nOui\n", 2},
        {"a label that begins with #", ".ct", "# x\nMSG_A\nJa\n#B\n#b\n", 4},
        {"a NUL byte before an octal digit", ".cd", "MSG_A (1//)\nH\0" "7\n"s, 2},
        {"the escapes both read alike", ".cd", "MSG_A (1//)\n\\\"a\\\" \\n \\\\t \\0 \\08 end\\\\\n", 0},
        {"a NUL byte and a final continuation", ".ct", "MSG_A\nH\0" "8\\\nweiter\\"s, 0},
        {"carriage returns before line feeds", ".cd", "; c\r\nMSG_A (1//)\r\neins\\\r\nzwei\r\n", 0},
        {"a backslash in the source comment", ".ct", "MSG_A\nJa\n; \\e alt\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedProject def, compiler;
        compiler.cat.compat = true;
        ASSERT_TRUE(WriteFile(def.file(c.extension), c.file));
        ASSERT_TRUE(WriteFile(compiler.file(c.extension), c.file));
        const bool cd = c.extension[2] == 'd';
        ScriptedRequester req;
        const bool read = cd ? ShowResult(def.cat.readCD()) != 0 : ShowResult(def.cat.readCT());
        ScriptedRequester compilerReq;
        // Asserted for the refused rows as well: the message sends the user to --compat, so that
        // syntax has to be able to read the file.
        ASSERT_TRUE(cd ? ShowResult(compiler.cat.readCD()) != 0 : ShowResult(compiler.cat.readCT()));
        if (c.stopLine) {
            EXPECT_FALSE(read);
            ASSERT_EQ(req.count(), 1u);
            EXPECT_NE(req.last().body.find("Zeile " + std::to_string(c.stopLine) + ":"), std::string::npos)
                << req.last().body;
            EXPECT_NE(req.last().body.find("--compat"), std::string::npos);
            EXPECT_EQ(GetHead(&def.cat.entries), nullptr);
            continue;
        }
        EXPECT_TRUE(read);
        EXPECT_EQ(req.count(), 0u);
        // The same strings, as the catalog writer of each syntax makes them.
        ASSERT_EQ(def.cat.entryCount(), compiler.cat.entryCount());
        for (Node *a = GetHead(&def.cat.entries), *b = GetHead(&compiler.cat.entries); a && b;
             a = GetSucc(a), b = GetSucc(b)) {
            const char *mine = cd ? AsTextNode(a)->text : AsTextNode(a)->translation;
            const char *theirs = cd ? AsTextNode(b)->text : AsTextNode(b)->translation;
            // Each text is converted by its own project, because the switch decides what an escape
            // means. Comparing the stored forms would miss the point: what has to agree is the
            // string that goes into the catalog.
            EXPECT_EQ(Binary(def.cat, mine), Binary(compiler.cat, theirs)) << mine;
        }
    }
}

#include "project/cat.h"
#include "project/escape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Conversion {
    std::string in;
    std::string out;
};

TEST(Escape, ReplaceNLWritesTheEscapedForm) {
    const Conversion cases[] = {
        {"one\ntwo \"three\"", "one\\ntwo \\\"three\\\""},
        {"back\\slash", "back\\\\slash"},
        {"", ""},
        {"\xE4\xF6\xFC plain", "\xE4\xF6\xFC plain"},
    };
    twCat cat;
    for (const Conversion &c : cases) EXPECT_EQ(cat.ReplaceNL(c.in.c_str()), c.out) << c.in;
}

TEST(Escape, ChangeToWriteGivesTheBinaryForm) {
    const Conversion cases[] = {
        {"one\\ntwo", "one\ntwo"},
        {"back\\\\slash", "back\\slash"},
        {"\\\"quoted\\\"", "\"quoted\""},
        {"Q\\0Quit", std::string("Q\0Quit", 6)},
        {"tab\\t", "tab\\t"},  // not an escape: both characters stay
        {"end\\", "end\\"},    // a backslash at the very end stays
        // A continued source line joins onto the next one in binary form.
        {"first \\\nsecond", "first second"},
        {"a\\\n\\\nb", "ab"},
    };
    twCat cat;
    for (const Conversion &c : cases) {
        char dst[64];
        std::memset(dst, 'x', sizeof(dst));
        LONG n = cat.ChangeToWrite(c.in.c_str(), dst);
        EXPECT_EQ(std::string(dst, std::size_t(n)), c.out) << c.in;
        EXPECT_EQ(dst[n], '\0') << c.in;
    }
}

TEST(Escape, RoundTripsThroughTheBinaryForm) {
    twCat cat;
    char dst[64];
    const char *binary = "Back\\slash, \"quote\"\nand line";
    std::string escaped = cat.ReplaceNL(binary);
    EXPECT_EQ(cat.ChangeToWrite(escaped.c_str(), dst), LONG(std::strlen(binary)));
    EXPECT_STREQ(dst, binary);

    const char withNul[] = {'Q', '\0', 'Q', 'u', 'i', 't'};
    std::string nulEscaped = cat.ReplaceNULL(withNul, 6);
    EXPECT_EQ(nulEscaped, "Q\\0Quit");
    ASSERT_EQ(cat.ChangeToWrite(nulEscaped.c_str(), dst), 6);
    EXPECT_EQ(std::memcmp(dst, withNul, 6), 0);
}

// The escaped form of a binary catalog's string, of any length, gives the
// same bytes back through ChangeToWrite; a cut never splits an escape.
TEST(Escape, BinaryBytesRoundTripThroughTheEscapedForm) {
    using namespace std::string_literals;
    twCat cat;
    const std::string inputs[] = {
        ""s,         "plain"s,
        "Q\0Quit"s,  "line\nend\n"s,
        "\"\\n\""s,  "\\0 is no NUL"s,
        "\0\0\n\\"s, std::string(2000, 'x'),  // longer than the converters of twCat take
    };
    for (const std::string &in : inputs) {
        char escaped[EscapedRoom(2000)];
        std::size_t n = EscapeBytes(in.data(), in.size(), ESCAPE_BINARY, escaped, sizeof escaped);
        EXPECT_EQ(n, std::strlen(escaped));
        std::string back(in.size() + 1, '\0');
        back.resize(std::size_t(cat.ChangeToWrite(escaped, back.data())));
        EXPECT_EQ(back, in);
    }
    char cut[TEXT_BUFFER];
    std::string backslashes(600, '\\');
    EXPECT_EQ(EscapeBytes(backslashes.data(), backslashes.size(), ESCAPE_BINARY, cut, sizeof cut), 1002u);
    EXPECT_EQ(TrailingBackslashes(cut, 1002) % 2, 0u);
}

TEST(Escape, MaskNLMakesCommentLines) {
    twCat cat;
    EXPECT_STREQ(cat.MaskNL("one\ntwo\n", true), "one\n; two\n; ");
    EXPECT_STREQ(cat.MaskNL("one\ntwo", false), "one\ntwo");
}

// Each converter takes a text of any length: a long text handed back in the
// other form would be stored or written as if it were converted (an edited
// text's line feeds raw in a source file).
TEST(Escape, LongInputsAreConvertedWhole) {
    twCat cat;
    const std::string body(2000, 'x');
    const std::string in = body + "\"\n";

    EXPECT_EQ(std::string(cat.ReplaceNL(in.c_str())), body + "\\\"\\n");
    EXPECT_EQ(std::string(cat.MaskNL(in.c_str(), true)), in + "; ");
    EXPECT_EQ(std::string(cat.Demask(in.c_str())), body + "\\\"\n");
    EXPECT_EQ(std::string(cat.Unmask((body + "\\\"").c_str())), body + "\"");
    const std::string nuls = body + std::string(3, '\0');
    EXPECT_EQ(std::string(cat.ReplaceNULL(nuls.data(), ULONG(nuls.size()))), body + "\\0\\0\\0");

    // 600 quotes are 1200 characters in the escaped form, all kept.
    EXPECT_EQ(std::strlen(cat.Demask(std::string(600, '"').c_str())), 1200u);
}

// Only what no entry could keep is cut, and never through an escape: a text
// ending in a lone backslash would join the next line of a source file.
TEST(Escape, DemaskCutsAtTheLongestTextWithoutSplittingAnEscape) {
    twCat cat;
    std::string quotes(TEXT_MAX_CHARS, '"');
    std::string demasked = cat.Demask(quotes.c_str());
    EXPECT_EQ(demasked.size(), TEXT_MAX_CHARS - 1);
    EXPECT_EQ(demasked.substr(demasked.size() - 2), "\\\"");
}

TEST(Escape, UnmaskAndDemaskTouchOnlyQuotes) {
    twCat cat;
    EXPECT_STREQ(cat.Unmask("\\\\\""), "\\\"");  // backslash, backslash, quote
    EXPECT_STREQ(cat.Unmask("say \\\"hi\\\" \\n \\\\"), "say \"hi\" \\n \\\\");
    EXPECT_STREQ(cat.Demask("say \"hi\" \\n"), "say \\\"hi\\\" \\n");
    EXPECT_STREQ(cat.Demask("\\\""), "\\\\\"");
}

TEST(Escape, ResultsOfDifferentConvertersLiveSideBySide) {
    twCat cat;
    const char *a = cat.ReplaceNL("a\n");
    const char *b = cat.MaskNL("b\n", true);
    const char *c = cat.Unmask("\\\"c");
    const char *d = cat.Demask("\"d");
    const char *e = cat.ReplaceNULL("e\0", 2);
    EXPECT_STREQ(a, "a\\n");
    EXPECT_STREQ(b, "b\n; ");
    EXPECT_STREQ(c, "\"c");
    EXPECT_STREQ(d, "\\\"d");
    EXPECT_STREQ(e, "e\\0");
}

TEST(Escape, SplitLabelLine) {
    struct Case {
        const char *line;
        bool ok;
        const char *label;
        ULONG id;
        UWORD minLen, maxLen;
    };
    const Case cases[] = {
        {"MSG_OK (12/0/40)\n", true, "MSG_OK", 12, 0, 40},
        {"MSG_A (5//)", true, "MSG_A", 5, 0, 0},
        {"MSG_A (//30)", true, "MSG_A", 0, 0, 30},
        {"MSG_A junk ( -7/ +3/ 9x) trailing", true, "MSG_A", ULONG(-7), 3, 9},
        {"MSG_A (1/2/70000)", true, "MSG_A", 1, 2, UWORD(70000)},
        {"MSG_A (00000000000000000000123/0/0)", true, "MSG_A", 0, 0, 0},  // only 19 characters count
        {"MSG_A (0000000000000000123/0/0)", true, "MSG_A", 123, 0, 0},
        {"0123456789012345678901234567890123 (1/2/3)", true, "0123456789012345678901234567890123", 1, 2, 3},
        // Failures; what was parsed before the failing step is kept.
        {"MSG_A(5//)", false, "", 0, 0, 0},
        {"MSG_A\t(5//)", false, "", 0, 0, 0},
        {"MSG_A 5//", false, "MSG_A", 0, 0, 0},
        {"MSG_A (5)", false, "MSG_A", 0, 0, 0},
        {"MSG_A (5/6)", false, "MSG_A", 5, 0, 0},
        {"MSG_A (5/6/7", false, "MSG_A", 5, 6, 0},
    };
    twCat cat;
    for (const Case &c : cases) {
        CatEntry e{};
        EXPECT_EQ(cat.splitLabelLine(c.line, &e), c.ok) << c.line;
        EXPECT_STREQ(e.label, c.label) << c.line;
        EXPECT_EQ(e.id, c.id) << c.line;
        EXPECT_EQ(e.minLen, c.minLen) << c.line;
        EXPECT_EQ(e.maxLen, c.maxLen) << c.line;
    }
}

TEST(Escape, GetTextLineAssemblesContinuedLines) {
    twCat cat;
    CatEntry e{};
    EXPECT_FALSE(cat.getTextLine("first \\\n", &e));
    EXPECT_FALSE(cat.getTextLine("\\\n", &e));
    EXPECT_TRUE(cat.getTextLine("last\n", &e));
    EXPECT_STREQ(e.text, "first \\\n\\\nlast\n");

    CatEntry empty{};
    EXPECT_TRUE(cat.getTextLine("\n", &empty));
    EXPECT_STREQ(empty.text, "\n");
    EXPECT_TRUE(cat.getTextLine("\\", &empty));  // one character: no continuation
    EXPECT_STREQ(empty.text, "\n\\");

    // An escaped backslash at the end of a line is text, not a continuation;
    // three backslashes are an escaped one followed by a continuation.
    CatEntry path{};
    EXPECT_TRUE(cat.getTextLine("C:\\\\\n", &path));
    CatEntry joined{};
    EXPECT_FALSE(cat.getTextLine("C:\\\\\\\n", &joined));

    CatEntry full{};
    std::string longLine(1500, 'x');
    EXPECT_FALSE(cat.getTextLine((longLine + "\\\n").c_str(), &full));
    EXPECT_TRUE(cat.getTextLine("more\n", &full));
    EXPECT_EQ(std::string(full.text), longLine + "\\\nmore\n");
}

}  // namespace

#include "platform/types.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

TEST(Strlcpy, CutsToFitAndReportsTheFullLength) {
    char buf[6];
    EXPECT_EQ(Strlcpy(buf, "Tolkwerk", sizeof buf), 8u);
    EXPECT_STREQ(buf, "Tolkw");
    EXPECT_EQ(Strlcpy(buf, "ab", sizeof buf), 2u);
    EXPECT_STREQ(buf, "ab");
    char untouched[2] = {'x', 'y'};
    EXPECT_EQ(Strlcpy(untouched, "abc", 0), 3u);
    EXPECT_EQ(untouched[0], 'x');
}

TEST(Strlcat, AppendsWithinTheBufferOnly) {
    char buf[8] = "abc";
    EXPECT_EQ(Strlcat(buf, "defgh", sizeof buf), 8u);
    EXPECT_STREQ(buf, "abcdefg");
    // A buffer with no terminator inside its size is full: nothing is written.
    char full[3] = {'a', 'b', 'c'};
    EXPECT_EQ(Strlcat(full, "xy", sizeof full), 5u);
    EXPECT_EQ(std::memcmp(full, "abc", 3), 0);
}

TEST(Stricmp, FoldsAsciiAndLatin1Letters) {
    EXPECT_EQ(Stricmp("DEBUG", "debug"), 0);
    EXPECT_EQ(Stricmp("\xC4RGER", "\xE4rger"), 0);  // Ä / ä
    EXPECT_EQ(Stricmp("\xDE", "\xFE"), 0);          // Þ / þ
    EXPECT_NE(Stricmp("\xD7", "\xF7"), 0);          // × and ÷ are no letters
    EXPECT_NE(Stricmp("\xDF", "\xFF"), 0);          // ß and ÿ have no capitals here
    EXPECT_LT(Stricmp("abc", "ABD"), 0);
    EXPECT_GT(Stricmp("abcd", "ABC"), 0);
    EXPECT_GT(Stricmp("\xE9", "z"), 0);  // compared as unsigned bytes
    EXPECT_EQ(Strnicmp("GUIx", "guiy", 3), 0);
    EXPECT_NE(Strnicmp("GUIx", "guiy", 4), 0);
}

TEST(AtolRule, ParsesLikeTheCLibrary) {
    struct Case {
        const char *in;
        LONG out;
    } cases[] = {
        {"120", 120},      {"  45", 45},     {"-7", -7},     {"+8", 8},
        {"12abc", 12},     {"abc", 0},       {"", 0},        {" - 3", 0},
        {"\t200 ,", 200},  {"--1", 0},       {"2147483647", INT32_MAX},
        {"4294967297", 1},  // wraps into 32 bits
    };
    for (const Case &c : cases) EXPECT_EQ(AtolRule(c.in), c.out) << "'" << c.in << "'";
}

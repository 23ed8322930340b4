#include "platform/format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Format, ConversionsAsTheLocaleSystemReadsThem) {
    const auto c = FormatConversions("%s, %-8.3ld%% %2$lx %b %c% %");
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].kind, FormatKind::String);
    EXPECT_EQ(c[1].kind, FormatKind::Integer);
    EXPECT_TRUE(c[1].isLong);
    EXPECT_EQ(c[1].length, 7u);  // "%-8.3ld"
    EXPECT_EQ(c[2].position, 2u);
    EXPECT_EQ(c[2].type, 'x');
    EXPECT_EQ(c[3].kind, FormatKind::Bcpl);
    EXPECT_EQ(c[4].kind, FormatKind::Character);
    EXPECT_EQ(c[5].kind, FormatKind::Invalid);  // "% " is none, nor is the "%" at the end
    EXPECT_EQ(c[5].type, ' ');
    EXPECT_EQ(c[6].kind, FormatKind::Invalid);
    EXPECT_EQ(c[6].type, 0);
}

TEST(Format, TranslationMatchesTheArgumentsOfItsOriginal) {
    struct Case {
        const char *description, *translation;
        FormatFault fault;
        unsigned argument;
    };
    const Case cases[] = {
        // in order, one for one
        {"File %s has %ld bytes", "Datei %s hat %ld Bytes", FormatFault::None, 0},
        {"File %s has %ld bytes", "Datei %ld hat %s Bytes", FormatFault::Kind, 1},
        {"%s %ld", "%s", FormatFault::Count, 2},
        {"%s", "%s %s", FormatFault::Count, 2},
        // sizes: 16 bits without "l", 32 with it; a string's "l" changes nothing
        {"%ld", "%d", FormatFault::Kind, 1},
        {"%d", "%u", FormatFault::None, 0},
        {"%lu", "%lX", FormatFault::None, 0},
        {"%D", "%d", FormatFault::None, 0},
        {"%s", "%ls", FormatFault::None, 0},
        {"%lc", "%c", FormatFault::Kind, 1},
        {"%c", "%d", FormatFault::Kind, 1},
        // BCPL strings are no C strings
        {"%b", "%b", FormatFault::None, 0},
        {"%b", "%s", FormatFault::Kind, 1},
        // "%%" is a percent sign, widths and limits change no argument
        {"100%% of %s", "%s zu 100%%", FormatFault::None, 0},
        {"100%%", "100", FormatFault::None, 0},
        {"100%%", "100%", FormatFault::Count, 0},
        {"%-20.5s|%08lx", "%s|%lx", FormatFault::None, 0},
        // a "%" that starts no conversion counts as before
        {"50% off", "50 % Rabatt", FormatFault::None, 0},
        {"50% off", "50 Prozent", FormatFault::Count, 0},
        {"%s", "%q", FormatFault::Count, 0},
        {"%5.2f", "%5.2f", FormatFault::None, 0},
        // positions: reordered is fine, every argument read, the right kinds
        {"File %s has %ld bytes", "%2$ld Bytes hat die Datei %1$s", FormatFault::None, 0},
        {"File %s has %ld bytes", "%2$s Bytes hat die Datei %1$ld", FormatFault::Kind, 2},
        {"File %s has %ld bytes", "Die Datei %1$s", FormatFault::Unused, 2},
        {"File %s has %ld bytes", "%1$s %2$ld %3$ld", FormatFault::NoArgument, 3},
        {"%s", "%1$s und %1$s", FormatFault::None, 0},
        {"%2$s %1$ld", "%ld %s", FormatFault::None, 0},  // the original has positions itself
        {"%s", "%0$s", FormatFault::Count, 0},          // no argument 0: no conversion
        // mixed in one text
        {"%s %ld", "%1$s %ld", FormatFault::Mixed, 0},
        {"%s %ld", "%s %2$ld", FormatFault::Mixed, 0},
        {"", "", FormatFault::None, 0},
    };
    for (const Case &c : cases) {
        const FormatVerdict v = MatchFormats(c.description, c.translation);
        EXPECT_EQ(v.fault, c.fault) << c.description << " / " << c.translation;
        if (c.argument) {
            EXPECT_EQ(v.argument, c.argument) << c.description << " / " << c.translation;
        }
    }
}

// The verdict names the conversions at fault, as they are written.
TEST(Format, VerdictNamesTheConversions) {
    FormatVerdict v = MatchFormats("File %s has %ld bytes", "Datei %-4ld hat %s Bytes");
    EXPECT_EQ(v.translationCode, "%-4ld");
    EXPECT_EQ(v.descriptionCode, "%s");
    v = MatchFormats("%s %ld", "%2$ld %ld");
    EXPECT_EQ(v.translationCode, "%ld");
    v = MatchFormats("%s %ld", "%1$s");
    EXPECT_EQ(v.descriptionCode, "%ld");
}

}  // namespace

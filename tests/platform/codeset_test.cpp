#include "platform/codeset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A few characters of each codeset: their bytes in it, and the same text in
// UTF-8.
struct Sample {
    ULONG mib;
    // Must be the exact spelling CodesetName returns; the same string is also looked up with
    // CodesetByName.
    const char *name;
    // Read as a C string, so a sample cannot contain a NUL byte.
    const char *bytes;
    const char *utf8;
};
// An "e" after an escape is written \x65 here, because a hex escape takes in the hex digits that
// follow it: "\xDFe" would be one number too big for a char.
const Sample SAMPLES[] = {
    {MIB_ISO_8859_1, "ISO-8859-1", "Gr\xFC\xDF\x65 \xE9", "Grüße é"},
    {MIB_ISO_8859_2, "ISO-8859-2", "Wygl\xB1\x64 i dzia\xB3\x61nie \xA9", "Wygląd i działanie Š"},
    {MIB_ISO_8859_3, "ISO-8859-3", "\xA6\xBB", "Ĥğ"},
    {MIB_ISO_8859_4, "ISO-8859-4", "\xA2\xBD", "ĸŊ"},
    {MIB_ISO_8859_5, "ISO-8859-5", "\xB4\xD0", "Да"},
    {MIB_ISO_8859_6, "ISO-8859-6", "\xC7", "ا"},
    {MIB_ISO_8859_7, "ISO-8859-7", "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", "Ελληνικά"},
    {MIB_ISO_8859_8, "ISO-8859-8", "\xF9\xEC\xE5\xED", "שלום"},
    {MIB_ISO_8859_9, "ISO-8859-9", "T\xFCrk\xE7\x65 \xFE\xF0", "Türkçe şğ"},
    {MIB_ISO_8859_10, "ISO-8859-10", "\xBD\xFE", "―þ"},
    {MIB_ISO_8859_13, "ISO-8859-13", "\xE0\xFE", "ąž"},
    {MIB_ISO_8859_15, "ISO-8859-15", "\xA4 \xBD", "€ œ"},
    {MIB_ISO_8859_16, "ISO-8859-16", "\xAA\xBA", "Șș"},
    {MIB_UTF_8, "UTF-8", "\xC4\x85 \xE2\x82\xAC \xF0\x9F\x98\x80", "ą € 😀"},
    {MIB_AMIGA_1251, "Amiga-1251", "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xB8\xA8 \xAB\xA9\xBB", "Русский ёЁ «©»"},
    {MIB_WINDOWS_1252, "windows-1252", "\x80 \x84\x93", "€ „“"},
};

}  // namespace

TEST(Codeset, SamplesGoBothWays) {
    for (const Sample &s : SAMPLES) {
        SCOPED_TRACE(s.name);
        EXPECT_STREQ(CodesetName(s.mib), s.name);
        EXPECT_EQ(CodesetByName(s.name), s.mib);

        std::string utf8;
        // Asserted rather than expected, since the comparison below means nothing without a
        // result.
        ASSERT_TRUE(CodesetToUtf8(s.mib, s.bytes, &utf8));
        EXPECT_EQ(utf8, s.utf8);
        std::string bytes;
        ASSERT_TRUE(Utf8ToCodeset(s.mib, s.utf8, &bytes));
        EXPECT_EQ(bytes, s.bytes);

        // The lossless pair agrees with the strict one on real characters.
        const std::u32string chars = DecodeText(s.mib, s.bytes);
        std::string back;
        ASSERT_TRUE(EncodeText(s.mib, chars, &back));
        EXPECT_EQ(back, s.bytes);
        // CodesetHolds has to agree with what EncodeText just managed to write.
        for (char32_t c : chars) EXPECT_TRUE(CodesetHolds(s.mib, c));
    }
}

TEST(Codeset, CharactersSeenInRealCatalogs) {
    // Polish "ą" is U+0105 in ISO-8859-2, not the "±" of ISO-8859-1.
    EXPECT_EQ(DecodeText(MIB_ISO_8859_2, "\xB1"), U"\u0105");
    EXPECT_EQ(DecodeText(MIB_ISO_8859_1, "\xB1"), U"\u00B1");
    EXPECT_EQ(DecodeText(MIB_ISO_8859_7, "\xE1"), U"\u03B1");  // α
    // 0xC0 and 0xFF are the two ends of a run of 64 bytes, which lands on the 64 characters U+0410
    // to U+044F.
    EXPECT_EQ(DecodeText(MIB_AMIGA_1251, "\xC0\xFF"), U"\u0410\u044F");
}

TEST(Codeset, BytesWithoutCharacterComeBackUnchanged) {
    struct Case {
        ULONG mib;
        // A std::string and not a pointer, because one row has a NUL in the middle and gives its
        // length itself.
        std::string bytes;
        // Counted in bytes from 0. In the row with the NUL, bytes 0 and 1 are one character, the
        // NUL at 2 is valid, and the cut sequence starts at 3.
        std::size_t firstBad;
    };
    // The first literal is in two parts because "b" is a hex digit and would otherwise join the
    // escape before it.
    const Case cases[] = {
        {MIB_ISO_8859_7,
         "a\xAE"
         "b\xFF",
         1},                                                   // undefined in ISO-8859-7
        {MIB_ISO_8859_3, "\xA5", 0},                           // undefined in ISO-8859-3
        {MIB_WINDOWS_1252, "x\x81", 1},                        // undefined in windows-1252
        {MIB_US_ASCII, "ok\xE4", 2},                           // no 8-bit characters at all
        {MIB_UTF_8, "B\xF6rse", 1},                            // ISO-8859-1 in a UTF-8 text
        {MIB_UTF_8, "ab\xC4", 2},                              // a sequence cut off by the end
        {MIB_UTF_8, "\xC0\xAF", 0},                            // an overlong form
        {MIB_UTF_8, "\xED\xA0\x80", 0},                        // an encoded surrogate
        {MIB_UTF_8, std::string("\xC4\x85\0\xE2\x82", 5), 3},  // a NUL byte and a cut sequence
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(CodesetName(c.mib)) + " " + c.bytes);
        const std::u32string chars = DecodeText(c.mib, c.bytes);
        bool standIn = false;
        for (char32_t ch : chars) standIn |= IsRawByteChar(ch);
        EXPECT_TRUE(standIn);
        std::string back;
        ASSERT_TRUE(EncodeText(c.mib, chars, &back));
        EXPECT_EQ(back, c.bytes);

        std::string utf8;
        // No row expects 99, so an offset that was never set shows up as a failure.
        std::size_t bad = 99;
        EXPECT_FALSE(CodesetToUtf8(c.mib, c.bytes, &utf8, &bad));
        EXPECT_EQ(bad, c.firstBad);
        // Left to UTF-8, as ValidInCodeset accepts a byte without a character in the 8-bit
        // codesets; the last line of this test shows it for 0xAE.
        if (c.mib == MIB_UTF_8) {
            bad = 99;
            EXPECT_FALSE(ValidInCodeset(c.mib, c.bytes, &bad));
            EXPECT_EQ(bad, c.firstBad);
        }
    }
    EXPECT_TRUE(ValidInCodeset(MIB_UTF_8, "\xC4\x85"));
    EXPECT_TRUE(ValidInCodeset(MIB_ISO_8859_7, "\xAE"));  // only UTF-8 has invalid bytes
}

TEST(Codeset, CharactersTheCodesetCannotHoldAreRefused) {
    struct Case {
        ULONG mib;
        const char *utf8;
        char32_t bad;
        // Where the character starts in the UTF-8 input, in bytes: the first letter of the third
        // row takes two, so the euro sign is at 2.
        std::size_t offset;
    };
    const Case cases[] = {
        {MIB_ISO_8859_1,
         "Wygl\xC4\x85"
         "d",
         U'\u0105', 4},                                          // ą
        {MIB_ISO_8859_2, "\xC3\xA0", U'\u00E0', 0},              // à
        {MIB_AMIGA_1251, "\xD0\x94\xE2\x82\xAC", U'\u20AC', 2},  // € after Д
        {MIB_ISO_8859_7, "\xF0\x9F\x98\x80", U'\U0001F600', 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_FALSE(CodesetHolds(c.mib, c.bad));
        std::string bytes;
        char32_t bad = 0;
        std::size_t offset = 99;
        EXPECT_FALSE(Utf8ToCodeset(c.mib, c.utf8, &bytes, &bad, &offset));
        EXPECT_EQ(bad, c.bad);
        EXPECT_EQ(offset, c.offset);

        // This position counts characters, not bytes: for the euro sign it is 1 where the offset
        // above is 2.
        std::size_t index = 99;
        const std::u32string chars = DecodeText(MIB_UTF_8, c.utf8);
        EXPECT_FALSE(EncodeText(c.mib, chars, &bytes, &index));
        EXPECT_EQ(chars[index], c.bad);
    }
    // Input that is not UTF-8 at all.
    char32_t bad = 0;
    std::size_t offset = 99;
    EXPECT_FALSE(Utf8ToCodeset(MIB_ISO_8859_1, "ab\xFF", nullptr, &bad, &offset));
    // Unicode ends at 0x10FFFF, so this value cannot be mistaken for a character of the text.
    EXPECT_EQ(bad, char32_t(0xFFFFFFFFu));
    EXPECT_EQ(offset, 2u);
}

TEST(Codeset, TheFieldDecidesUnlessItNamesNone) {
    struct Case {
        // Null, empty, "0", an unknown number or a word that is no codeset name passes the choice
        // on to the language; a blank before the number does no harm.
        const char *field;
        const char *language;
        ULONG mib;
    };
    const Case cases[] = {
        {"5", "", MIB_ISO_8859_2},
        {"4", "polski", MIB_ISO_8859_1},  // the field wins over the language
        {" 106", nullptr, MIB_UTF_8},
        {"", "polski", MIB_ISO_8859_2},
        {"0", "Czech", MIB_ISO_8859_2},
        {nullptr, "magyar", MIB_ISO_8859_2},
        {"0", "slovensko", MIB_ISO_8859_2},
        {"0", "hrvatski", MIB_ISO_8859_2},
        {"0", "greek", MIB_ISO_8859_7},
        {"", "ellinika", MIB_ISO_8859_7},
        {"0", "russian", MIB_AMIGA_1251},
        {"0", "turkish", MIB_ISO_8859_9},
        {"0", "deutsch", MIB_ISO_8859_1},
        {"", "", MIB_ISO_8859_1},
        {"X", "greek", MIB_ISO_8859_7},      // a placeholder names no codeset
        {"9999", "polish", MIB_ISO_8859_2},  // nor does an unknown number
        {"ISO-8859-7", "", MIB_ISO_8859_7},  // a name in place of the number
    };
    for (const Case &c : cases) {
        // A std::string must not be made from a null pointer, so the label spells it out.
        SCOPED_TRACE(std::string(c.field ? c.field : "(null)") + " / " +
                     (c.language ? c.language : "(null)"));
        EXPECT_EQ(ProjectCodeset(c.field, c.language), c.mib);
    }
}

TEST(Codeset, NamesAndCounting) {
    // An unknown number has no name, though decoding with it still works, as shown below.
    EXPECT_EQ(CodesetName(9999), nullptr);
    // The lookup is loose about case and separators, and it knows aliases such as CP1252.
    EXPECT_EQ(CodesetByName("iso_8859-2"), MIB_ISO_8859_2);
    EXPECT_EQ(CodesetByName("utf8"), MIB_UTF_8);
    EXPECT_EQ(CodesetByName("CP1252"), MIB_WINDOWS_1252);
    EXPECT_EQ(CodesetByName("klingon"), MIB_NONE);
    // An unknown number is read as ISO-8859-1.
    EXPECT_EQ(DecodeText(9999, "\xB1"), U"\u00B1");

    EXPECT_EQ(CountCharacters(MIB_UTF_8, "\xC4\x85\xC4\x87"), 2u);
    EXPECT_EQ(CountCharacters(MIB_UTF_8, "a\xFF"), 2u);  // a stray byte is one
    EXPECT_EQ(CountCharacters(MIB_ISO_8859_2, "\xB1\xE6"), 2u);
}

/*
 * Checks the report CheckEntry gives for a translation: null when the entry passes, otherwise the
 * messages of the broken rules joined in a fixed order. Entries are created in a twCat, checked
 * and deleted again. The first tests expect the German texts, while the last installs a catalog in
 * the global gb_Catalog to supply overlong messages.
 */
#include "project/check.h"

#include "app/startup.h"
#include "app/textlookup.h"
#include "platform/locale.h"
#include "project/cat.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kShort = "\nText ist zu kurz, muss mindestens ";
const std::string kLong = "\nText ist zu lang, darf maximal ";
// Latin-1 byte for the capital U umlaut; the literal is split because the b after it would count
// as a hex digit.
const std::string kMissing = "\n\xDC"
                             "bersetzter Text fehlt.";
const std::string kPlaceholder = "\nAnzahl % Platzhalter sind nicht identisch.";

TEST(Check, CountsEveryPercentSign) {
    EXPECT_EQ(zaehlePlatzhalter(""), 0);
    EXPECT_EQ(zaehlePlatzhalter("%s and %ld"), 2);
    EXPECT_EQ(zaehlePlatzhalter("100%%"), 2);
    EXPECT_EQ(zaehlePlatzhalter("% %"), 2);
}

TEST(Check, RulesInTheirOrder) {
    struct Case {
        const char *text;
        const char *translation;
        // Both limits are inclusive, and 0 means no limit: five characters pass 5/5, and 2000 pass
        // 0/0.
        UWORD minLen, maxLen;
        std::string report;  // empty: the entry passes
    };
    // Declared before the cases because they keep only its c_str() pointer.
    const std::string longText(2000, 'x');
    const Case cases[] = {
        {"Hello", "Hallo", 5, 5, ""},                       // exactly the limits
        {"Hello", "Hall", 5, 0, kShort + "5 Zeichen haben."},
        {"Hello", "Hallo!", 0, 5, kLong + "5 Zeichen haben."},
        {"Hello", longText.c_str(), 0, 0, ""},  // no limits, no length message
        {"Hello", "", 0, 0, kMissing},
        {"Wert %ld", "", 5, 0, kShort + "5 Zeichen haben." + kMissing + kPlaceholder},
        {"100%%", "100%", 0, 0, kPlaceholder},
        // the same number of placeholders, but a number where a string is passed
        {"File %s has %ld bytes", "Datei %ld hat %s Bytes", 0, 0,
         "\nPlatzhalter %ld passt nicht zu %s im Originaltext (Argument 1)."},
        {"File %s has %ld bytes", "%2$ld Bytes hat die Datei %1$s", 0, 0, ""},
        {"%s %ld", "%1$s %ld", 0, 0, "\nPlatzhalter mit und ohne Position (N$) sind gemischt: %ld"},
        {"%s %ld", "%1$s", 0, 0, "\nArgument 2 des Originaltexts (%ld) liest kein Platzhalter."},
        {"%s", "%2$s", 0, 0, "\nPlatzhalter %2$s: der Originaltext hat kein Argument 2."},
        {"Line\\nbreak", "ab\\n", 0, 3, kLong + "3 Zeichen haben."},  // an escape counts both bytes
        {"Many", "x", 300, 0, kShort + "300 Zeichen haben."},
    };
    twCat cat;
    for (const Case &c : cases) {
        TextNode *n = cat.CreateEntry(1, c.minLen, c.maxLen, "L", c.text, c.translation);
        ASSERT_NE(n, nullptr);
        const char *report = CheckEntry(n);
        if (c.report.empty())
            EXPECT_EQ(report, nullptr) << c.translation;
        else
            EXPECT_EQ(std::string(report ? report : "(null)"), c.report) << c.translation;
        // Lets the next case use ID 1 and label L again in the same project.
        cat.deleteEntry(n);
    }
}

// Translated messages are formatted into 100 bytes each and the report is
// held in 250: longer ones are cut there, nothing overruns.
TEST(Check, LongMessagesAreCutToTheirBuffers) {
    std::string longShort = "\n" + std::string(120, 's') + " %ld";
    std::string longMissing = "\n" + std::string(200, 'm');
    std::string bytes = tw::test::CatalogBytes({{1026, longShort}, {1028, longMissing}});
    ResetStartupState();
    gb_Catalog = OpenCatalogBytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), 1);
    ASSERT_NE(gb_Catalog, nullptr);

    twCat cat;
    TextNode *n = cat.CreateEntry(1, 5, 0, "L", "%s", "");
    // Copied into a string here, so the comparison does not depend on what the reset below does.
    std::string report = CheckEntry(n);
    ResetStartupState();

    // The first message is cut to 99 characters, before its number is reached. The second has 201
    // and follows uncut, 300 together, of which the report keeps 249: 99 and 150. No room remains
    // for a placeholder message.
    std::string expected = longShort.substr(0, 99) + longMissing;
    expected = expected.substr(0, 249);
    EXPECT_EQ(report, expected);
    EXPECT_EQ(report.size(), 249u);
}

}  // namespace

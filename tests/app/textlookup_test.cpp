#include "app/textlookup.h"

#include "app/startup.h"
#include "platform/locale.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Opens a hand-made catalog as the program's own for the test's lifetime.
class OwnCatalog {
public:
    explicit OwnCatalog(const std::vector<std::pair<ULONG, std::string>> &strings) {
        ResetStartupState();
        EXPECT_TRUE(tw::test::WriteFile(dir_.file("Tolkwerk.catalog"), tw::test::CatalogBytes(strings)));
        gb_Catalog = OpenCatalogFile(dir_.file("Tolkwerk.catalog").c_str(), 1);
        EXPECT_NE(gb_Catalog, nullptr);
    }
    ~OwnCatalog() { ResetStartupState(); }

private:
    tw::test::TempDir dir_;
};

TEST(TextLookup, WithoutCatalogEveryTextIsItsDefault) {
    ResetStartupState();
    for (ULONG i = 0; i < gb_TextCount; ++i) {
        const TextDef &def = gb_TextTable[i];
        EXPECT_EQ(GetText(def.id), def.defaultText) << def.identifier;
        EXPECT_EQ(FindTextDef(def.id), &def);
    }
    EXPECT_STREQ(TX(STR_TX_Ok), "_Ok");
    EXPECT_EQ(FindTextDef(4711), nullptr);
    EXPECT_STREQ(GetText(4711), "");
}

TEST(TextLookup, CatalogStringsAreUsedWhereTheyFit) {
    std::string menuNew("N\0New ...", 9);
    std::string menuCheck(" \0Check texts", 13);
    OwnCatalog catalog({
        {1001, "_OK"},
        {1023, "Delete entry\nId %ld label %s ?"},
        {1052, "%s file <%.40s>\ncannot be opened!\n(%s)"},
        {1029, "\nNumber of % Placeholders differs."},  // the same odd "% P" as the default
        {1102, menuNew},
        {1106, menuCheck},
        // Unfit: the defaults serve.
        {1053, "%s file <%s> cannot be written"},        // one argument short
        {1057, "File <%s> (%s) written."},               // same count, but the kind's name is not the file's
        {1026, "\nToo short, needs %d characters."},     // int where the caller passes a long
        {1027, "\nToo long: %ld %s"},                     // one more than passed
        {1004, "Bad APPICONPOS %s\n"},
        {1037, "Entry %ld not found %"},                  // a lone % at the end
        {1038, "Entry %ld not found %y\n"},               // an unknown conversion
        {1028, "\nThe % placeholders differ."},           // "% p" would take a pointer
        {1103, "About"},                                  // menu item without shortcut and NUL
        {1104, std::string("Q\0", 2)},                    // too short for a label
    });
    EXPECT_STREQ(TX(STR_TX_Ok), "_OK");
    EXPECT_STREQ(TX(STR_TX_DelEntry), "Delete entry\nId %ld label %s ?");
    EXPECT_STREQ(TX(STR_TX_OpenFile), "%s file <%.40s>\ncannot be opened!\n(%s)");
    EXPECT_STREQ(TX(STR_TX_TextPlaceholder), "\nNumber of % Placeholders differs.");
    EXPECT_EQ(std::memcmp(TX(STR_TX_Menu_New), menuNew.data(), menuNew.size() + 1), 0);
    const char *check = TX(STR_TX_Menu_CheckTexts);
    EXPECT_EQ(check[0], ' ');  // a blank shortcut: the item has none
    EXPECT_STREQ(check + 2, "Check texts");

    EXPECT_EQ(TX(STR_TX_OpenFileWrite), STR_TX_OpenFileWrite);
    EXPECT_EQ(TX(STR_TX_TextToShort), STR_TX_TextToShort);
    EXPECT_EQ(TX(STR_TX_TextToLong), STR_TX_TextToLong);
    EXPECT_EQ(TX(STR_TX_Err_AppIconPos), STR_TX_Err_AppIconPos);
    EXPECT_EQ(TX(STR_TX_IdNotFoundGet), STR_TX_IdNotFoundGet);
    EXPECT_EQ(TX(STR_TX_IdNotFoundSet), STR_TX_IdNotFoundSet);
    EXPECT_EQ(TX(STR_TX_TextMissing), STR_TX_TextMissing);
    EXPECT_EQ(TX(STR_TX_Menu_About), STR_TX_Menu_About);
    EXPECT_EQ(TX(STR_TX_Menu_Quit), STR_TX_Menu_Quit);
    // Untranslated IDs keep their defaults.
    EXPECT_EQ(TX(STR_TX_Gad_Name), STR_TX_Gad_Name);
}

TEST(TextLookup, ConversionsMatch) {
    struct Case {
        const char *a, *b;
        bool match;
    };
    const Case cases[] = {
        {"%s", "%.20s", true},
        {"%ld", "%s", false},
        {"%ld %s", "%s %ld", false},
        {"%ld", "%-8lx", true},
        {"%d", "%hd", false},  // no size letter of the locale system
        {"%ld", "%lld", false},
        {"%d", "%ld", false},
        {"%c", "%d", false},  // a character is no number
        {"%e", "%10.3g", false},
        {"%f", "%lf", false},
        {"%p", "%s", false},
        {"%*d", "%d %d", false},
        {"%.*s", "%s", false},
        {"100%% %s", "%s", true},
        {"plain", "", true},
        {"%", "", false},
        {"abc %q", "%q", true},  // a stray "%" spelled alike is read alike
        {"abc % P", "% p", false},  // the C library reads "% p" as a pointer
        {"%q", "%s", false},
        {"%hs", "%s", false},
        {"%+05d", "% #d", false},
        {"", "%n", false},  // would write through an argument
        {"%s %ld", "%2$ld %1$s", true},
        {"%s %s", "%1$s %s", false},
        // the locale system knows these, the C library that prints the
        // program's texts does not
        {"%ld", "%lD", false},
        {"%lu", "%lU", false},
        {"%b", "%b", false},
        {"%s", "%ls", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ConversionsMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
        EXPECT_EQ(ConversionsMatch(c.b, c.a), c.match) << c.b << " / " << c.a;
    }
}

}  // namespace

#include "project/warnings.h"

#include "project/cat.h"
#include "project/check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Rules(const std::vector<CheckWarning> &warnings) {
    std::string out;
    for (const CheckWarning &w : warnings) out += (out.empty() ? "" : " ") + std::string(w.rule);
    return out;
}

// One fixture per rule, each with a translation that keeps to it; texts in
// the stored escaped form.
TEST(Warnings, EachRuleFindsItsSlip) {
    struct Case {
        const char *text, *translation;
        const char *rules;  // the rules that warn, in order
        ULONG codeset = MIB_ISO_8859_1;
    };
    const Case cases[] = {
        {"Line one\\nline two", "Zeile eins\\nZeile zwei", ""},
        {"Line one\\nline two", "Zeile eins Zeile zwei", "line-breaks"},
        {"Path C:\\\\new", "Pfad C:\\\\neu", ""},  // an escaped backslash before n is no line break
        {" Name: ", " Name: ", ""},
        {" Name:", "Name:", "blanks"},
        {"Name: ", "Name:", "blanks"},
        {"Really quit?", "Wirklich beenden ?", ""},
        {"Really quit?", "Wirklich beenden.", "punctuation"},
        {"Saved.\\n", "Gespeichert\\n", "punctuation"},
        {"Loading...", "Lade\xE2\x80\xA6", "", MIB_UTF_8},
        {"Quit?", "\xE7\xB5\x82\xE4\xBA\x86\xEF\xBC\x9F", "", MIB_UTF_8},  // the full-width question mark
        {"Quit?", "\xD4\xDD\xEB\xEF\xF2;", "", MIB_ISO_8859_7},          // the Greek one
        {"_Save", "_Speichern", ""},
        {"_Save", "Speichern", "hotkey"},
        {"_Save", "_Spei_chern", "hotkey"},
        {"Save", "_Speichern", ""},  // no marker in the text: an underscore is just a character
        {"\\33bBold\\33n text", "\\033bFett\\x1bn Text", ""},
        {"\\33bBold\\33n text", "\\33bFett Text", "escapes"},
        {"\\eiItalic", "\x1BiKursiv", ""},
        {"\\\\33b", "\\\\33c", ""},  // an escaped backslash starts no sequence
        {"Press any key to continue", "Press any key to continue", "untranslated"},
        {"Workbench screen", "Workbench screen", ""},  // short: a name stays a name
        {"ThisIsALongIdentifierText", "ThisIsALongIdentifierText", ""},
        {"Disk full.\\n", "Disk voll", "line-breaks punctuation"},
    };
    twCat cat;
    for (const Case &c : cases) {
        TextNode *n = cat.CreateEntry(1, 0, 0, "L", c.text, c.translation);
        ASSERT_NE(n, nullptr);
        WarningContext context;
        context.codeset = c.codeset;
        const std::vector<CheckWarning> warnings = CheckEntryWarnings(n, context);
        EXPECT_EQ(Rules(warnings), c.rules) << c.text << " / " << c.translation;
        EXPECT_EQ(HasWarnings(n, context), c.rules[0] != '\0') << c.text << " / " << c.translation;
        for (const CheckWarning &w : warnings) EXPECT_FALSE(w.message.empty()) << w.rule;
        // A warning is never a fault.
        EXPECT_EQ(CheckEntryFaults(n, c.codeset), 0u) << c.text << " / " << c.translation;
        cat.deleteEntry(n);
    }
}

TEST(Warnings, MessagesNameWhatDiffers) {
    twCat cat;
    TextNode *n = cat.CreateEntry(1, 0, 0, "L", "\\33bOne\\ntwo?", "\\33iEins zwei");
    const std::vector<CheckWarning> w = CheckEntryWarnings(n);
    ASSERT_EQ(Rules(w), "line-breaks punctuation escapes");
    EXPECT_EQ(w[0].message, "Die \334bersetzung hat 0 Zeilenumbr\374che, der Originaltext 1.");
    EXPECT_EQ(w[1].message, "Das Satzzeichen am Ende ist <>, im Originaltext <?>.");
    EXPECT_EQ(w[2].message, "Die Escape-Sequenzen sind <\\33i>, im Originaltext <\\33b>.");
}

// Untranslated entries are the check's faults, not warnings; a caller's own
// rules run after the built-in ones.
TEST(Warnings, OnlyTranslatedEntriesAndTheCallersRules) {
    twCat cat;
    TextNode *empty = cat.CreateEntry(1, 0, 0, "A", "_Save.\\n", "");
    EXPECT_TRUE(CheckEntryWarnings(empty).empty());

    TextNode *n = cat.CreateEntry(2, 0, 0, "B", "Save", "Sichern");
    const WarningRule mine[] = {{"spelling", [](const TextNode &e, const WarningContext &) {
                                     return std::string(e.translation) == "Sichern" ? "Sichern?" : "";
                                 }}};
    WarningContext context;
    context.extraRules = mine;
    const std::vector<CheckWarning> w = CheckEntryWarnings(n, context);
    ASSERT_EQ(Rules(w), "spelling");
    EXPECT_EQ(w[0].message, "Sichern?");
}

}  // namespace

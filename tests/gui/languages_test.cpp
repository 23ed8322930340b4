// The language table: numbers and names in both directions, and the
// chooser's label array.
#include "gui/globals.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageTable, NamesAndNumbersBothWays) {
    twGUI gui;
    gui.erstelleSprachen();
    const struct {
        const char *name;
        ULONG number;
    } lookups[] = {
        {"german", 8},   {"German", 8},          {"ENGLISH-BRITISH", 5}, {"english", 4}, {"croatien", 1},
        {"turkish", 18}, {"deutsch", 0},         {"fran\xE7" "ais", 0},  {"", 19},       // the closing row is searched
    };
    for (const auto &l : lookups) EXPECT_EQ(gui.lang2id(l.name), l.number) << l.name;
    EXPECT_EQ(gui.lang2id(nullptr), 0u);

    const struct {
        ULONG number;
        const char *name;
    } names[] = {{0, ""}, {1, "croatien"}, {8, "german"}, {18, "turkish"}, {19, ""},
                 {20, ""}, {57, ""}, {0xFFFFFFFFu, ""}};  // outside the table: no language
    for (const auto &n : names) EXPECT_STREQ(gui.id2lang(n.number), n.name) << n.number;

    for (ULONG i = 0; i < 19; ++i) {
        ASSERT_NE(gui.getLanguageList(i), nullptr) << i;
        EXPECT_STREQ(gui.getLanguageList(i), gui.id2lang(i));
        EXPECT_EQ(gui.languages[i].number, i);
    }
    EXPECT_EQ(gui.getLanguageList(19), nullptr);
    EXPECT_EQ(gui.getLanguageList(20), nullptr);
}

TEST(LanguageTable, NamesAreCutToNineteenCharacters) {
    twGUI gui;
    gui.erstelleSprachen();
    gui.erstelleLang(3, "a-very-long-language-name");
    EXPECT_STREQ(gui.id2lang(3), "a-very-long-languag");
    gui.erstelleLang(25, "nowhere");  // no row 25: nothing is written
    EXPECT_STREQ(gui.id2lang(19), "");
}

}  // namespace

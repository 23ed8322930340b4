/*
 * Checks that a text file ending in .info is read into a DiskObject and written back from one. The
 * first test writes such a file by hand, loads it with GetDiskObject and looks up its tooltypes
 * through FindToolType. The second fills a DiskObject in memory, stores it with PutDiskObject,
 * then compares both the bytes on disk and the object read back. Callers pass the name without
 * .info.
 */
#include "platform/icon.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include <string>

TEST(Icon, ReadsImagePositionAndToolTypes) {
    tw::test::TempDir dir;
    ASSERT_TRUE(tw::test::WriteFile(dir.file("Tolkwerk.info"),
                                    "# the program's icon\r\n"
                                    "@IMAGE Tolkwerk.png\n"
                                    "@POSITION 120,45\n"
                                    "\n"
                                    "DEBUG=GUI\r\n"
                                    "(APPICONPOS=1,2)\n"
                                    "APPICONPOS=10000,2000\n"
                                    "DONOTWAIT\n"
                                    "  \n"));
    DiskObject *icon = GetDiskObject(dir.file("Tolkwerk").c_str());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->imagePath, dir.file("Tolkwerk.png"));
    EXPECT_EQ(icon->do_CurrentX, 120);
    EXPECT_EQ(icon->do_CurrentY, 45);
    // Nine lines give four tooltypes: the comment, the two blank lines and the two @ lines are not
    // stored, but the bracketed entry is.
    ASSERT_EQ(icon->toolTypeStore.size(), 4u);
    // FindToolType gets a bare pointer without a count, so a null entry has to end the array.
    ASSERT_EQ(icon->do_ToolTypes.back(), nullptr);
    char *const *tt = icon->do_ToolTypes.data();
    struct Case {
        const char *name;
        const char *value;  // null: absent
    } cases[] = {
        {"DEBUG", "GUI"}, {"debug", "GUI"}, {"APPICONPOS", "10000,2000"}, {"DONOTWAIT", ""},
        {"DEBU", nullptr}, {"GUI", nullptr}, {"(APPICONPOS", "1,2)"},  // switched off: no match for APPICONPOS
    };
    for (const Case &c : cases) {
        const char *v = FindToolType(tt, c.name);
        if (c.value) {
            EXPECT_STREQ(v, c.value) << c.name;
        } else {
            EXPECT_EQ(v, nullptr) << c.name;
        }
    }
    FreeDiskObject(icon);
    EXPECT_EQ(GetDiskObject(dir.file("missing").c_str()), nullptr);
    EXPECT_EQ(FindToolType(nullptr, "DEBUG"), nullptr);
}

TEST(Icon, WritesWhatItHoldsAndReadsItBack) {
    tw::test::TempDir dir;
    DiskObject icon;
    icon.imagePath = dir.file("pics/t.png");
    icon.do_CurrentX = -5;
    icon.do_CurrentY = 300;
    icon.toolTypeStore = {"DEBUG=SCANNER", "APPICONPOS=3,4"};
    // These pointers lead into the strings of toolTypeStore, so the store must not change once
    // they are taken.
    for (auto &t : icon.toolTypeStore) icon.do_ToolTypes.push_back(t.data());
    icon.do_ToolTypes.push_back(nullptr);
    ASSERT_TRUE(PutDiskObject(dir.file("T").c_str(), &icon));
    // The image path is written relative to the icon's directory, and reading joins the two again.
    EXPECT_EQ(tw::test::ReadFile(dir.file("T.info")),
              "@IMAGE pics/t.png\n@POSITION -5,300\nDEBUG=SCANNER\nAPPICONPOS=3,4\n");
    DiskObject *back = GetDiskObject(dir.file("T").c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->imagePath, icon.imagePath);
    EXPECT_EQ(back->do_CurrentX, -5);
    EXPECT_EQ(back->do_CurrentY, 300);
    EXPECT_EQ(back->toolTypeStore, icon.toolTypeStore);
    FreeDiskObject(back);

    // A tooltype that would read back as something else is refused and the file kept.
    DiskObject odd;
    odd.toolTypeStore = {"A=1", "# not a comment"};
    ASSERT_FALSE(PutDiskObject(dir.file("T").c_str(), &odd));
    EXPECT_EQ(tw::test::ReadFile(dir.file("T.info")).substr(0, 6), "@IMAGE");
}

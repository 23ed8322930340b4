/*
 * Checks how a catalog's path, name and file kind become one file name, and when building that
 * name asks the user. Reading runs through a table of paths with no question expected. Writing
 * runs against real files in a temporary directory, with a scripted requester supplying the button
 * answers and recording what was asked.
 */
#include "project/cat.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(Filename, ComposesBaseDirectoryNameAndExtension) {
    struct Case {
        const char *path;
        const char *name;
        UBYTE kind;
        const char *expected;
    };
    // A separator is added only where the path lacks one: "Work:" and "catalogs/" take the name
    // directly. An absolute name drops the path, and the unknown kind 7 adds no extension.
    const Case cases[] = {
        {"Work:Catalogs", "demo", FILE_CT, "Work:Catalogs/demo.ct"},
        {"Work:", "demo", FILE_CATALOG, "Work:demo.catalog"},
        {"catalogs/", "demo", FILE_CD, "catalogs/demo.cd"},
        {"", "demo", FILE_CD, "demo.cd"},
        {"/data", "/abs/demo", FILE_CD, "/abs/demo.cd"},
        {"dir", "demo", 7, "dir/demo"},
    };
    // Reading never asks, whatever exists.
    tw::test::ScriptedRequester requester;
    twCat cat;
    for (const Case &c : cases) {
        cat.setPath(c.path);
        cat.setName(c.name);
        EXPECT_STREQ(cat.BuildFilename(c.kind, FILENAME_READ), c.expected);
    }
    EXPECT_EQ(requester.count(), 0u);
}

TEST(Filename, ExistingFileAsksBeforeItIsOverwritten) {
    tw::test::TempDir dir;
    ASSERT_TRUE(tw::test::WriteFile(dir.file("demo.cd"), "old"));
    const std::string target = dir.file("demo.cd");

    // A new name is the first free one of the same kind, so that it reads
    // back as that kind and replaces nothing: demo-1.cd is taken here.
    ASSERT_TRUE(tw::test::WriteFile(dir.file("demo-1.cd"), "older"));
    struct Case {
        LONG answer;
        const char *expected;  // null: cancelled
    };
    const Case cases[] = {
        {1, "demo.cd"},
        {2, "demo-2.cd"},
        {0, nullptr},
    };
    twCat cat;
    cat.setPath(dir.path().c_str());
    cat.setName("demo");
    for (const Case &c : cases) {
        // A fresh requester for each row keeps the count at one question per call.
        tw::test::ScriptedRequester requester({c.answer});
        char *result = cat.BuildFilename(FILE_CD, FILENAME_WRITE, AskWithRequester());
        if (c.expected)
            EXPECT_EQ(std::string(result), dir.file(c.expected));
        else
            EXPECT_EQ(result, nullptr);
        ASSERT_EQ(requester.count(), 1u);
        EXPECT_EQ(requester.last().kind, 1u);
        // The literal is split after \xFC because the hex escape would otherwise swallow the
        // following "be" as further digits.
        EXPECT_EQ(requester.last().body, "Die Datei\n<" + target +
                                             ">\nexistiert bereits !\n\nDatei \xFC"
                                             "berschreiben oder mit neuem Namen anlegen ?");
        EXPECT_EQ(requester.last().buttons,
                  "\xDC"
                  "ber_schreiben|_Neu|_Abbrechen");
    }
    // Even the overwrite answer only yields a name; the contents stay untouched.
    EXPECT_EQ(tw::test::ReadFile(target), "old");
    EXPECT_EQ(tw::test::ReadFile(dir.file("demo-1.cd")), "older");

    // No file of that name: no question. A directory of the name counts as existing.
    tw::test::ScriptedRequester requester({1});
    // demo.cd exists but demo.ct does not, so the prepared answer stays unused until the directory
    // case below.
    EXPECT_EQ(std::string(cat.BuildFilename(FILE_CT, FILENAME_WRITE, AskWithRequester())),
              dir.file("demo.ct"));
    EXPECT_EQ(requester.count(), 0u);
    cat.setName("sub");
    std::filesystem::create_directory(dir.file("sub.catalog"));
    EXPECT_EQ(std::string(cat.BuildFilename(FILE_CATALOG, FILENAME_WRITE, AskWithRequester())),
              dir.file("sub.catalog"));
    // The count covers both calls on this requester.
    EXPECT_EQ(requester.count(), 1u);
}

}  // namespace

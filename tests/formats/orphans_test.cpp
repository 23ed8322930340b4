// Entries that only a translation has: a label of the .ct that the .cd
// lacks becomes an entry whose ID is its place in the .ct, which may be a
// real entry's ID (tests/data/formats/orphans: MSG_OLD at place 1 is ID 1,
// MSG_B's; MSG_NEW at place 4 is a free ID). The check reports them, a
// description that takes one over makes it an ordinary entry, and a catalog
// never holds a second string for an ID.

#include "helpers.h"

#include "app/result.h"
#include "app/textlookup.h"
#include "project/check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using tw::test::Dump;
using tw::test::ScriptedRequester;
using tw::test::TempDir;

std::string Fixture(const char *name) { return tw::test::TestDataDir() + "/formats/orphans/" + name; }

// The labels of the entries with the mark, in list order.
std::string Marked(twCat &cat) {
    std::string out;
    for (const TextNode *e : cat.walkEntries())
        if (e->onlyInTranslation) out += std::string(out.empty() ? "" : " ") + e->label;
    return out;
}

// The labels of the entries whose report says they are not in the description.
std::string ReportedAsNotInDescription(twCat &cat) {
    std::string out;
    for (const TextNode *e : cat.walkEntries()) {
        const char *report = CheckEntry(e);
        if (report && std::string(report).find(TX(STR_TX_TextNotInDescription)) != std::string::npos)
            out += std::string(out.empty() ? "" : " ") + e->label;
    }
    return out;
}

class Orphans : public ::testing::TestWithParam<bool> {};

TEST_P(Orphans, AreReportedAndNeverShareACatalogId) {
    twCat cat;
    cat.compat = GetParam();
    ScriptedRequester req;
    ASSERT_EQ(ShowResult(cat.readCD(Fixture("app.cd").c_str())), 1);
    ASSERT_TRUE(ShowResult(cat.readCT(Fixture("app.ct").c_str())));
    EXPECT_EQ(Marked(cat), "MSG_OLD MSG_NEW");
    EXPECT_EQ(ReportedAsNotInDescription(cat), "MSG_OLD MSG_NEW");
    // Reading the description again changes nothing: its ID 1 is MSG_B's.
    ASSERT_EQ(ShowResult(cat.readCD(Fixture("app.cd").c_str())), 1);
    EXPECT_EQ(Marked(cat), "MSG_OLD MSG_NEW");
    ASSERT_EQ(req.count(), 0u);

    // The catalog holds MSG_B's string under ID 1, the first entry's with
    // that ID, and says which translation it left out.
    TempDir out;
    const std::string catalog = out.file("app.catalog");
    ASSERT_TRUE(ShowResult(cat.writeCatalog(catalog.c_str())));
    ASSERT_EQ(req.count(), 2u);
    char named[1024];
    std::snprintf(named, sizeof named, TX(STR_TX_SameIdNotWritten), catalog.c_str(), 1L,
                  (std::string(TX(STR_TX_TextLabel)) + " 1 MSG_OLD\n").c_str());
    EXPECT_EQ(req.shown()[0].body, named);
    twCat written;
    ASSERT_TRUE(ShowResult(written.readCatalog(catalog.c_str())));
    EXPECT_EQ(Dump(written),
              "$VER: app.catalog 1.1 (02.02.2025)|deutsch|0\n"
              "0||0|0||a\n"
              "1||0|0||b\n"
              "2||0|0||c\n"
              "4||0|0||neu, an einer freien Stelle\n");

    // A .ct recovered from the catalog gives MSG_B its own translation back.
    twCat recovered;
    recovered.compat = GetParam();
    ASSERT_EQ(ShowResult(recovered.readCD(Fixture("app.cd").c_str())), 1);
    ASSERT_TRUE(ShowResult(recovered.readCatalog(catalog.c_str())));
    EXPECT_STREQ(recovered.getNodeFromLabel("MSG_B")->translation, "b");
    EXPECT_EQ(Marked(recovered), "");

    // A description that has MSG_NEW's ID takes that entry over.
    ASSERT_EQ(ShowResult(cat.readCD(Fixture("newer.cd").c_str())), 1);
    EXPECT_EQ(Marked(cat), "MSG_OLD");
    EXPECT_EQ(ReportedAsNotInDescription(cat), "MSG_OLD");
}

INSTANTIATE_TEST_SUITE_P(Syntax, Orphans, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &info) {
    return std::string(info.param ? "Compat" : "Default");
});

// Where many entries share IDs, the message names the first ten of those it
// left out and counts them all; only the first entry of each ID is written.
TEST(CatalogWriter, NamesTheFirstTenTranslationsItLeavesOut) {
    tw::test::PlacedProject p;
    p.cat.CreateEntry(7, 0, 0, "MSG_FIRST", "", "eins");
    for (int i = 0; i < 12; ++i) {
        const std::string label = "MSG_" + std::to_string(i);
        p.cat.CreateEntry(7, 0, 0, label.c_str(), "", "noch eins");
    }
    p.cat.CreateEntry(7, 0, 0, "MSG_UNTRANSLATED", "", "");
    ScriptedRequester req;
    ASSERT_TRUE(ShowResult(p.cat.writeCatalog(nullptr, AskWithRequester())));
    ASSERT_EQ(req.count(), 2u);
    std::string list;
    for (int i = 0; i < 10; ++i)
        list += std::string(TX(STR_TX_TextLabel)) + " 7 MSG_" + std::to_string(i) + "\n";
    char named[1024];
    std::snprintf(named, sizeof named, TX(STR_TX_SameIdNotWritten), p.file(".catalog").c_str(), 12L,
                  (list + "...\n").c_str());
    EXPECT_EQ(req.shown()[0].body, named);
    twCat written;
    ASSERT_TRUE(ShowResult(written.readCatalog(p.file(".catalog").c_str())));
    EXPECT_EQ(Dump(written), "||0\n7||0|0||eins\n");
}

}  // namespace

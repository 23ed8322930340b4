// Tolkwerk's own catalog files against the table of texts: the description
// in catalogs/, the English translation beside it, and the catalog the build
// compiles from the two with tolkwerk-cli.
#include "app/result.h"
#include "app/textlookup.h"
#include "platform/exec.h"
#include "platform/locale.h"
#include "project/cat.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using tw::test::ScriptedRequester;

namespace {

// The project's fields hold only 119 characters of a directory, so the files
// are read with names relative to the source tree.
class OwnCatalogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const char *source = std::getenv("TOLKWERK_SOURCE");
        ASSERT_NE(source, nullptr) << "TOLKWERK_SOURCE names the source tree";
        ASSERT_NE(::getcwd(oldDir_, sizeof oldDir_), nullptr);
        ASSERT_EQ(::chdir(source), 0) << source;
    }
    void TearDown() override { ASSERT_EQ(::chdir(oldDir_), 0); }

    // Reads catalogs/Tolkwerk.cd and, when a language is given,
    // catalogs/<language>/Tolkwerk.ct into `cat`; no requester may appear.
    static void Read(twCat &cat, const char *language) {
        ScriptedRequester requester;
        cat.setName("Tolkwerk");
        cat.setPath("catalogs");
        ASSERT_NE(ShowResult(cat.readCD()), 0);
        if (language) {
            cat.setPath((std::string("catalogs/") + language).c_str());
            ASSERT_TRUE(ShowResult(cat.readCT()));
        }
        for (const auto &r : requester.shown()) ADD_FAILURE() << "requester: " << r.body;
    }

    // An entry's text or translation in the bytes a catalog holds.
    static std::string Raw(twCat &cat, const char *escaped) {
        char buffer[TEXT_BUFFER];
        LONG n = cat.ChangeToWrite(escaped, buffer);
        return std::string(buffer, std::size_t(n));
    }

    static std::size_t Count(const std::string &s, char c) { return std::size_t(std::count(s.begin(), s.end(), c)); }

private:
    char oldDir_[4096] = "";
};

std::string Default(const TextDef &def) { return std::string(def.defaultText, def.length); }

TEST_F(OwnCatalogFiles, DescriptionAndTableOfTextsAreInStep) {
    twCat cat;
    Read(cat, nullptr);
    ASSERT_EQ(cat.entryCount(), std::size_t(gb_TextCount)) << "an entry of one has no row in the other";
    std::size_t i = 0;
    for (Node *n = GetHead(&cat.entries); n && i < gb_TextCount; n = GetSucc(n), ++i) {
        const TextNode *e = AsTextNode(n);
        const TextDef &def = gb_TextTable[i];
        SCOPED_TRACE(def.identifier);
        EXPECT_EQ(e->id, def.id);
        EXPECT_STREQ(e->label, def.identifier);
        EXPECT_EQ(e->minLen, 0);
        EXPECT_EQ(e->maxLen, 0);
        // Byte for byte, the NUL between a menu item's shortcut and label included.
        EXPECT_EQ(Raw(cat, e->text), Default(def));
    }
}

// Each translation must serve wherever its default does: the same printf
// arguments, the same number of requester buttons (the caller acts on the
// button's number), menu items in the two-part form with the same shortcut,
// report lines that begin with their line end and console lines that end
// with one.
TEST_F(OwnCatalogFiles, EnglishTranslationServesEveryUseOfItsText) {
    twCat cat;
    Read(cat, "english");
    ASSERT_EQ(cat.entryCount(), std::size_t(gb_TextCount)) << "the translation has a label the description lacks";
    EXPECT_STREQ(cat.language, "english");
    for (ULONG i = 0; i < gb_TextCount; ++i) {
        const TextDef &def = gb_TextTable[i];
        SCOPED_TRACE(def.identifier);
        TextNode *e = cat.getNodeFromID(def.id);
        ASSERT_NE(e, nullptr);
        const std::string english = Raw(cat, e->translation), german = Default(def);
        ASSERT_FALSE(english.empty()) << "not translated";
        EXPECT_TRUE(ConversionsMatch(german.c_str(), english.c_str())) << english;
        EXPECT_EQ(Count(english, '|'), Count(german, '|')) << english;
        EXPECT_EQ(german.front() == '\n', english.front() == '\n') << english;
        EXPECT_EQ(german.back() == '\n', english.back() == '\n') << english;
        if (def.menuItem) {
            ASSERT_GE(english.size(), 3u);
            EXPECT_EQ(english[0], german[0]) << "the shortcut";
            EXPECT_EQ(english[1], '\0');
            EXPECT_EQ(Count(english, '\0'), 1u);
        } else {
            EXPECT_EQ(Count(english, '\0'), 0u) << english;
        }
    }
}

// The build compiles the translation into the drawer; the program opens it
// the way it opens its own catalog, with version 1.
TEST_F(OwnCatalogFiles, BuiltEnglishCatalogHoldsEveryTranslation) {
    twCat cat;
    Read(cat, "english");
    const std::string file = tw::test::DrawerDir() + "/Catalogs/english/Tolkwerk.catalog";
    Catalog *english = OpenCatalogFile(file.c_str(), 1);
    ASSERT_NE(english, nullptr) << file << " is missing or no catalog of version 1; the build compiles it";
    EXPECT_STREQ(CatalogLanguage(english), "english");
    EXPECT_EQ(OpenCatalogFile(file.c_str(), 2), nullptr) << "a program that wants version 2 ignores it";

    Catalog *saved = gb_Catalog;
    gb_Catalog = english;
    for (ULONG i = 0; i < gb_TextCount; ++i) {
        const TextDef &def = gb_TextTable[i];
        SCOPED_TRACE(def.identifier);
        const std::string want = Raw(cat, cat.getNodeFromID(def.id)->translation);
        const LONG length = GetCatalogStrLength(english, LONG(def.id));
        ASSERT_EQ(length, LONG(want.size()));
        EXPECT_EQ(std::string(GetCatalogStr(english, LONG(def.id), ""), std::size_t(length)), want);
        EXPECT_EQ(GetText(def.id), GetCatalogStr(english, LONG(def.id), nullptr)) << "the lookup passes it over";
    }
    gb_Catalog = saved;
    CloseCatalog(english);
}

}  // namespace

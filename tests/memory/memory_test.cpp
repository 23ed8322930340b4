// The translation memory: which catalogs of a tree it takes in and for which
// texts, its exact and close matches, and pre-translating a project.

#include "memory/languages.h"
#include "memory/memory.h"
#include "platform/codeset.h"
#include "project/cat.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

using tw::test::TempDir;
using tw::test::WriteFile;

namespace {

// Two programs' catalogs as they lie in their source trees: one with its
// translations beside the description, one with them in a drawer per
// language, one as a binary catalog; a French translation that a German
// memory must leave out, and a description no mode can read.
class MemoryTree : public ::testing::Test {
  protected:
    void SetUp() override {
        put("editor/editor.cd",
            "MSG_OPEN (1/0/0)\nOpen...\nMSG_CANCEL (2/0/0)\nCancel\nMSG_SAVE (3/0/0)\nSave\n"
            "MSG_QUIT (4/0/0)\nQuit\nMSG_SAVE_AS (5/0/0)\nSave as...\n");
        // Latin-1, as the locale system writes German; the last translation
        // was made when the text was still "Save as".
        put("editor/deutsch.ct",
            "## language deutsch\n## codeset 4\nMSG_OPEN\n\326ffnen...\n; Open...\nMSG_CANCEL\nAbbrechen\n"
            "MSG_SAVE\nSpeichern\nMSG_QUIT\n\nMSG_SAVE_AS\nSpeichern unter...\n; Save as\n");
        put("editor/fran\303\247ais.ct", "## language fran\347ais\nMSG_CANCEL\nAnnuler\n");
        put("viewer/locale/viewer.cd",
            "MSG_A (1/0/0)\nCancel\nMSG_B (2/0/0)\nSave\nMSG_C (3/0/0)\nSave file\nMSG_D (4/0/0)\nPrint\n");
        // No language line: the drawer's name says it.
        put("viewer/catalogs/deutsch/viewer.ct", "MSG_A\nAbbrechen\nMSG_B\nSichern\nMSG_C\nDatei speichern\n");
        put("viewer/Catalogs/deutsch/viewer.catalog", tw::test::CatalogBytes({{4, "Drucken"}}));
        put("bad/bad.cd", std::string(300, 'L') + " (1/0/0)\nText\n");
        put("bad/deutsch.ct", "## language deutsch\n" + std::string(300, 'L') + "\nTranslation\n");
    }
    void put(const std::string &name, const std::string &bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir_.file(name)).parent_path());
        ASSERT_TRUE(WriteFile(dir_.file(name), bytes));
    }
    std::vector<std::string> translations(const twMemory &m, const char *text, ULONG codeset = MIB_ISO_8859_1) {
        std::vector<std::string> out;
        for (const MemoryMatch &match : m.exact(text, codeset)) out.push_back(match.translation);
        return out;
    }
    TempDir dir_;
};

}  // namespace

TEST_F(MemoryTree, TakesEachDescriptionWithItsTranslationsInTheLanguage) {
    twMemory m;
    m.build({dir_.path()}, "German");
    EXPECT_EQ(m.fileCount(), 3u);  // the two .ct and the binary catalog, not the French one
    using V = std::vector<std::string>;
    EXPECT_EQ(translations(m, "Cancel"), V{"Abbrechen"});
    EXPECT_EQ(m.exact("Cancel", MIB_ISO_8859_1).front().uses, 2);
    EXPECT_EQ(translations(m, "Save"), (V{"Speichern", "Sichern"}));
    EXPECT_EQ(translations(m, "Open..."), V{"\326ffnen..."});
    EXPECT_EQ(translations(m, "Open...", MIB_UTF_8), V{"\303\226ffnen..."});
    // A translation made from an earlier text translates that text.
    EXPECT_EQ(translations(m, "Save as"), V{"Speichern unter..."});
    EXPECT_TRUE(translations(m, "Save as...").empty());
    // An empty translation is none.
    EXPECT_TRUE(translations(m, "Quit").empty());
    ASSERT_EQ(m.exact("Print", MIB_ISO_8859_1).size(), 1u);
    EXPECT_EQ(m.exact("Print", MIB_ISO_8859_1).front().origin, "viewer/Catalogs/deutsch/viewer.catalog");
    // The files nothing reads are named, not taken.
    ASSERT_FALSE(m.problems().empty());
    for (const std::string &file : m.problems()) EXPECT_NE(file.find("/bad/"), std::string::npos) << file;

    twMemory french;
    french.build({dir_.path()}, "francais");
    EXPECT_EQ(translations(french, "Cancel"), V{"Annuler"});
    twMemory none;
    none.build({dir_.path()}, "suomi");
    EXPECT_EQ(none.textCount(), 0u);
}

TEST_F(MemoryTree, SuggestsTheTextsOwnTranslationsFirstThenCloseOnes) {
    twMemory m;
    m.build({dir_.path()}, "deutsch");
    const std::vector<MemoryPair> own{{"Quit", "Beenden", "MSG_QUIT"}};
    struct Case {
        const char *text;
        std::vector<std::pair<std::string, int>> want;  // translation, percent
    };
    const Case cases[] = {
        {"Cancel", {{"Abbrechen", 100}}},
        {"Save", {{"Speichern", 100}, {"Sichern", 100}}},
        {"Save files", {{"Datei speichern", 90}, {"Speichern unter...", 60}}},
        {"Quit", {{"Beenden", 100}}},
        {"Quit!", {{"Beenden", 80}}},
        {"Something else", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::pair<std::string, int>> got;
        for (const MemoryMatch &match : m.suggest(c.text, 3, MIB_ISO_8859_1, &own))
            got.emplace_back(match.translation, match.percent);
        EXPECT_EQ(got, c.want);
    }
    // Never more than asked for.
    EXPECT_EQ(m.suggest("Save", 1, MIB_ISO_8859_1).size(), 1u);
    // A translation the codeset cannot hold is left out.
    m.add("Close", "\320\227\320\260\320\272\321\200\321\213\321\202\321\214", "ru");
    EXPECT_TRUE(m.exact("Close", MIB_ISO_8859_1).empty());
}

TEST(MemorySimilarity, CountsEditsInCharacters) {
    struct Case {
        const char *a, *b;
        int percent;
    };
    const Case cases[] = {
        {"Save", "Save", 100},       {"", "", 100},
        {"Save file", "Save files", 90}, {"abcd", "wxyz", 0},
        {"\303\226ffnen", "Offnen", 83},  // one character, two bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Similarity(c.a, c.b, 0), c.percent);
        EXPECT_EQ(Similarity(c.b, c.a, 0), c.percent);
    }
    // Below the wanted percentage the walk may give up early, never report more.
    EXPECT_LT(Similarity("Save file", "Cancel all", 60), 60);
}

// The edit distance in characters, one cell of the table at a time.
std::size_t PlainDistance(const std::u32string &x, const std::u32string &y) {
    std::vector<std::size_t> row(y.size() + 1), next(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        next[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j)
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
        row.swap(next);
    }
    return row[y.size()];
}

TEST(MemorySimilarity, AgreesWithTheEditTableAtEveryLengthAndAtItsThreshold) {
    // Texts of few letters (so that they share many), some beyond a
    // character, at lengths around the 64 characters the distance counts in
    // one step; each pair is measured with the percentage it has as the one
    // wanted, where any test that rules texts out early must let it through.
    std::mt19937 random(7);
    const char *const letters[] = {"a", "b", "c", " ", "\303\244", "\342\202\254"};
    const std::size_t lengths[] = {0, 1, 5, 40, 63, 64, 65, 100, 128, 129, 200};
    auto text = [&](std::size_t length) {
        std::string s;
        for (std::size_t i = 0; i < length; ++i) s += letters[random() % (i % 7 == 0 ? 6 : 4)];
        return s;
    };
    for (std::size_t la : lengths)
        for (std::size_t lb : lengths) {
            const std::string a = text(la);
            // Half of them an edited copy of the first: close ones, not only strangers.
            std::string b = text(lb);
            if (random() % 2 && !a.empty()) b = a.substr(0, a.size() / 2) + text(lb / 4) + a.substr(a.size() / 2 + 1);
            const std::u32string x = DecodeText(MIB_UTF_8, a), y = DecodeText(MIB_UTF_8, b);
            const std::size_t longest = std::max(x.size(), y.size());
            const int percent =
                longest ? int((longest - PlainDistance(x, y)) * 100 / longest) : 100;
            SCOPED_TRACE(a + " / " + b);
            EXPECT_EQ(Similarity(a, b, 0), percent);
            EXPECT_EQ(Similarity(a, b, percent), percent);
            EXPECT_LT(Similarity(a, b, percent + 1), percent + 1);
        }
}

TEST_F(MemoryTree, PreTranslateFillsOnlyTextsWithOneTranslationAndMarksThem) {
    twMemory m;
    m.build({dir_.path()}, "deutsch");
    twCat cat;
    cat.setDaten(nullptr, "deutsch", nullptr);
    TextNode *open = cat.CreateEntry(1, 0, 0, "MSG_OPEN", "Open...", "");
    TextNode *save = cat.CreateEntry(2, 0, 0, "MSG_SAVE", "Save", "");
    TextNode *quit = cat.CreateEntry(3, 0, 0, "MSG_QUIT", "Quit", "Beenden");
    TextNode *quit2 = cat.CreateEntry(4, 0, 0, "MSG_QUIT_MENU", "Quit", "");
    TextNode *done = cat.CreateEntry(5, 0, 0, "MSG_CANCEL", "Cancel", "Schlie\337en");
    TextNode *unknown = cat.CreateEntry(6, 0, 0, "MSG_X", "Nothing like it", "");

    std::vector<AmbiguousEntry> ambiguous;
    EXPECT_EQ(PreTranslate(cat, m, &ambiguous), 2u);
    EXPECT_STREQ(open->translation, "\326ffnen...");
    EXPECT_TRUE(open->fromMemory);
    // The project's own finished entries count as memory.
    EXPECT_STREQ(quit2->translation, "Beenden");
    EXPECT_TRUE(quit2->fromMemory);
    ASSERT_EQ(ambiguous.size(), 1u);
    EXPECT_EQ(ambiguous[0].entry, save);
    EXPECT_EQ(ambiguous[0].translations, 2u);
    EXPECT_STREQ(save->translation, "");
    // What was there stays.
    EXPECT_STREQ(done->translation, "Schlie\337en");
    EXPECT_FALSE(quit->fromMemory || done->fromMemory || unknown->fromMemory);

    // Confirming or storing a translation makes it the translator's own.
    cat.confirmSource(open);
    EXPECT_FALSE(open->fromMemory);
    cat.setNodeTranslation(quit2, "Beenden");
    EXPECT_FALSE(quit2->fromMemory);
    // Translations from the memory are not yet the project's own.
    open->fromMemory = true;
    for (const MemoryPair &p : ProjectPairs(cat)) EXPECT_NE(p.origin, "MSG_OPEN");
}

TEST(MemoryProjectPairs, TheCacheFollowsEveryChangeOfTheProject) {
    twCat cat;
    cat.setDaten(nullptr, "deutsch", nullptr);
    TextNode *open = cat.CreateEntry(1, 0, 0, "MSG_OPEN", "Open...", "\326ffnen...");
    TextNode *save = cat.CreateEntry(2, 0, 0, "MSG_SAVE", "Save", "");
    cat.CreateEntry(3, 0, 0, "MSG_QUIT", "Quit", "Beenden");
    ProjectPairCache cache;
    // What ProjectPairs gives, in the same order; the other entries empty.
    auto finished = [&] {
        std::vector<std::string> out;
        for (const MemoryPair &p : cache.update(cat))
            if (!p.source.empty()) out.push_back(p.origin + "=" + p.source + "=" + p.translation);
        std::vector<std::string> want;
        for (const MemoryPair &p : ProjectPairs(cat)) want.push_back(p.origin + "=" + p.source + "=" + p.translation);
        EXPECT_EQ(out, want);
        EXPECT_EQ(cache.pairs().size(), cat.entryCount());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(finished(), (V{"MSG_OPEN=Open...=\303\226ffnen...", "MSG_QUIT=Quit=Beenden"}));
    cat.setNodeTranslation(save, "Speichern");
    cat.setNodeTranslation(open, "Laden");
    EXPECT_EQ(finished(), (V{"MSG_OPEN=Open...=Laden", "MSG_SAVE=Save=Speichern", "MSG_QUIT=Quit=Beenden"}));
    save->fromMemory = true;
    cat.deleteEntry(open);
    EXPECT_EQ(finished(), (V{"MSG_QUIT=Quit=Beenden"}));
    cat.CreateEntry(4, 0, 0, "MSG_QUIT_MENU", "Quit", "Ende");
    EXPECT_EQ(finished(), (V{"MSG_QUIT=Quit=Beenden", "MSG_QUIT_MENU=Quit=Ende"}));

    // An entry's own pair is no suggestion for it; the other one with its text is.
    twMemory m;
    std::vector<std::string> got;
    for (const MemoryMatch &match : m.suggest("Quit", 3, MIB_ISO_8859_1, &cache.pairs(), "MSG_QUIT"))
        got.push_back(match.origin + "=" + match.translation);
    EXPECT_EQ(got, V{"MSG_QUIT_MENU=Ende"});
}

TEST(MemoryLanguages, NamesOfOneLanguageMeet) {
    struct Case {
        const char *name, *code;
    };
    const Case cases[] = {
        {"deutsch", "de"},       {"German", "de"},        {"DEUTSCH", "de"},
        {"fran\347ais", "fr"},   {"fran\303\247ais", "fr"}, {"francais", "fr"},
        {"espa\361ol", "es"},    {"english-british", "en-GB"}, {"t\374rk\347e", "tr"},
        {"klingon", ""},         {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(LanguageCode(c.name), c.code) << c.name;
    EXPECT_TRUE(SameLanguage("eifel", "Eifel"));
    EXPECT_FALSE(SameLanguage("deutsch", "english"));
    EXPECT_FALSE(SameLanguage("", ""));
    EXPECT_EQ(DictionaryName("deutsch"), "de_DE");
    EXPECT_EQ(DictionaryName("english"), "en_US");
    EXPECT_EQ(DictionaryName("klingon"), "");
}

TEST(MemoryCorpus, KnowsTheCommonTextsOfRealCatalogs) {
    const std::string corpus = tw::test::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no shared corpus beside the repository";
    twMemory m;
    m.build({corpus}, "deutsch");
    EXPECT_GT(m.fileCount(), 10u);
    bool found = false;
    for (const MemoryMatch &match : m.exact("Cancel", MIB_ISO_8859_1)) found |= match.translation == "Abbrechen";
    EXPECT_TRUE(found);
    const std::vector<MemoryMatch> close = m.suggest("Cancel.", 3, MIB_ISO_8859_1);
    ASSERT_FALSE(close.empty());
    EXPECT_LT(close.front().percent, 100);
    EXPECT_GE(close.back().percent, twMemory::CLOSE_PERCENT);
}

// The open project without a window: what the search and the filter let
// through, entry by entry and for the whole list alike; the status line's
// counts as entries change; what a save writes; the check's results.
#include "document/document.h"
#include "project/check.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tw::test::ScriptedRequester;
using tw::test::TempDir;
using tw::test::WriteFile;

// A described project of five entries: translated, untranslated, too long
// for its limit, translated from an older text, and one with a quote.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        a = doc.project.CreateEntry(1, 0, 0, "MSG_OPEN", "Fenster \\\"offen\\\"", "Window \\\"open\\\"");
        b = doc.project.CreateEntry(2, 0, 0, "MSG_CLOSE", "Schlie\xDF" "en", "");
        c = doc.project.CreateEntry(3, 0, 4, "MSG_LONG", "Lang", "Far too long");
        d = doc.project.CreateEntry(4, 0, 0, "MSG_QUIT", "Beenden", "Quit");
        doc.project.setOldSource(d, "Ende");
        doc.loadedFiles = LOADED_CD | LOADED_CT;
        doc.project.restoreChanges(0);
    }

    // The labels the whole list shows, in list order.
    std::vector<std::string> shownLabels() {
        std::vector<std::string> out;
        for (ULONG place : doc.finder.shown()) out.push_back(doc.finder.entryAt(place)->label);
        return out;
    }
    // The same, asked entry by entry.
    std::vector<std::string> labelsEachShows() {
        std::vector<std::string> out;
        for (const TextNode *e : doc.project.walkEntries())
            if (doc.finder.shows(e)) out.push_back(e->label);
        return out;
    }

    twDocument doc;
    TextNode *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

using Labels = std::vector<std::string>;

TEST_F(DocumentTest, TheListAndEachEntryAreFoundByTheSameRule) {
    const struct {
        const char *search;
        ULONG filter;
        Labels shown;
    } cases[] = {
        {"", FILTER_ALL, {"MSG_OPEN", "MSG_CLOSE", "MSG_LONG", "MSG_QUIT"}},
        {"", FILTER_UNTRANSLATED, {"MSG_CLOSE"}},
        {"", FILTER_FAULTY, {"MSG_CLOSE", "MSG_LONG"}},
        {"", FILTER_CHANGED, {"MSG_QUIT"}},
        {"", FILTER_WARNINGS, {"MSG_QUIT"}},  // its source changed
        {"open", FILTER_WARNINGS, {}},
        {"msg_", FILTER_ALL, {"MSG_OPEN", "MSG_CLOSE", "MSG_LONG", "MSG_QUIT"}},
        {"WINDOW", FILTER_ALL, {"MSG_OPEN"}},                 // the translation, letter case aside
        {"schlie\xC3\x9f", FILTER_ALL, {"MSG_CLOSE"}},        // UTF-8 typed, ISO-8859-1 stored
        {"SCHLIE\xC3\x9f" "EN", FILTER_UNTRANSLATED, {"MSG_CLOSE"}},
        {"\"offen\"", FILTER_ALL, {"MSG_OPEN"}},              // a quote as the store keeps it
        {"long", FILTER_FAULTY, {"MSG_LONG"}},
        {"long", FILTER_CHANGED, {}},
        {"\xE2\x82\xAC", FILTER_ALL, {}},                     // not in the codeset: nothing found
        {"nowhere", FILTER_ALL, {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.search) + " / " + std::to_string(k.filter));
        doc.finder.setSearch(k.search);
        doc.finder.setFilter(k.filter);
        EXPECT_EQ(shownLabels(), k.shown);
        EXPECT_EQ(labelsEachShows(), k.shown);
    }
}

TEST_F(DocumentTest, CountsAndFilterFollowEachEditWithoutAFullRecount) {
    doc.finder.setFilter(FILTER_UNTRANSLATED);
    EXPECT_EQ(shownLabels(), Labels{"MSG_CLOSE"});
    const EntryCounts before = doc.finder.counts();
    EXPECT_EQ(before.total, 4u);
    EXPECT_EQ(before.translated, 3u);
    EXPECT_EQ(before.faulty, 1u);  // MSG_LONG; the untranslated MSG_CLOSE is no faulty translation
    EXPECT_EQ(before.changed, 1u);

    // Edits through the document reach the index at once.
    EXPECT_TRUE(doc.setTranslation(b, "Close"));
    doc.confirmSource(d);
    EXPECT_TRUE(shownLabels().empty());
    EntryCounts now = doc.finder.counts();
    EXPECT_EQ(now.translated, 4u);
    EXPECT_EQ(now.faulty, 1u);
    EXPECT_EQ(now.changed, 0u);

    // The index holds what it gathered: a change behind the document's back
    // is seen once it is reported, and only for that entry.
    a->translation[0] = '\0';
    EXPECT_TRUE(shownLabels().empty());
    doc.entryChanged(a);
    EXPECT_EQ(shownLabels(), Labels{"MSG_OPEN"});
    doc.finder.setFilter(FILTER_ALL);
    doc.finder.setSearch("window");
    EXPECT_TRUE(shownLabels().empty()) << "the old translation is no longer searched";

    // Many edits of one entry: the replaced texts do not pile up in what is
    // found.
    doc.finder.setSearch("");
    for (int i = 0; i <= 100; ++i) doc.setTranslation(c, i % 2 ? "Lang" : "Far too long");
    EXPECT_EQ(doc.finder.counts().faulty, 1u) << "MSG_LONG; the emptied MSG_OPEN is untranslated";
    EXPECT_EQ(doc.finder.counts().translated, 3u);
    doc.finder.setSearch("far too");
    EXPECT_EQ(shownLabels(), Labels{"MSG_LONG"});
}

// The status line counts as tolkwerk-cli stats does: the description's
// entries, the translated ones, the translations at fault. An entry only the
// translation has is no entry of the description: stats names it apart, and
// the window's count leaves it out (it showed YAM's russian.ct as 1350 of
// 2326 translated and 1287 faulty, stats 1047 of 2022 and 8).
TEST_F(DocumentTest, TheStatusLineCountsAsStatsDoes) {
    TextNode *orphan = doc.project.CreateEntry(5, 0, 0, "MSG_GONE", "", "Weg");
    orphan->onlyInTranslation = true;
    doc.entryChanged(orphan);
    EntryCounts counts = doc.finder.counts();
    EXPECT_EQ(counts.total, 4u);
    EXPECT_EQ(counts.translated, 3u);
    EXPECT_EQ(counts.faulty, 1u);
    EXPECT_EQ(counts.changed, 1u);
    // The filter still shows every entry the check finds fault with.
    doc.finder.setFilter(FILTER_FAULTY);
    EXPECT_EQ(shownLabels(), (Labels{"MSG_CLOSE", "MSG_LONG", "MSG_GONE"}));

    // A description that takes the entry over makes it one of its own.
    orphan->onlyInTranslation = false;
    doc.entryChanged(orphan);
    counts = doc.finder.counts();
    EXPECT_EQ(counts.total, 5u);
    EXPECT_EQ(counts.translated, 4u);

    // Without a description every entry counts, and none is faulty.
    doc.loadedFiles = LOADED_CT;
    orphan->onlyInTranslation = true;
    doc.finder.invalidateAll();
    counts = doc.finder.counts();
    EXPECT_EQ(counts.total, 5u);
    EXPECT_EQ(counts.faulty, 0u);
}

TEST_F(DocumentTest, EntriesThatJoinOrLeaveAndANewCodesetAreSeenWithoutACall) {
    doc.finder.setFilter(FILTER_FAULTY);
    EXPECT_EQ(shownLabels(), (Labels{"MSG_CLOSE", "MSG_LONG"}));
    TextNode *e = doc.createEntry();
    EXPECT_EQ(doc.finder.counts().total, 5u);
    EXPECT_EQ(shownLabels(), (Labels{"MSG_CLOSE", "MSG_LONG", ""})) << "a new entry has no translation yet";
    doc.deleteEntry(e);
    doc.deleteEntry(b);
    EXPECT_EQ(doc.finder.counts().total, 3u);
    EXPECT_EQ(shownLabels(), Labels{"MSG_LONG"});

    // In UTF-8 the stored ISO-8859-1 byte of a translation is no character.
    doc.setTranslation(d, "Ende \xFC");
    EXPECT_EQ(shownLabels(), Labels{"MSG_LONG"});
    doc.setHeader(nullptr, nullptr, "106");
    EXPECT_EQ(shownLabels(), (Labels{"MSG_LONG", "MSG_QUIT"}));

    // Without a description nothing is faulty.
    doc.loadedFiles = LOADED_CT;
    EXPECT_TRUE(shownLabels().empty());
    EXPECT_EQ(doc.finder.counts().faulty, 0u);
    EXPECT_FALSE(doc.entryFaulty(c));

    doc.clear();
    EXPECT_EQ(doc.finder.counts().total, 0u);
    EXPECT_TRUE(shownLabels().empty());
}

TEST_F(DocumentTest, ASaveWritesWhatChangedToTheFilesItCameFrom) {
    const ULONG T = CHANGED_TEXTS, TR = CHANGED_TRANSLATIONS, H = CHANGED_HEADER;
    struct Files {
        bool cd, ct, catalog;
    };
    const struct {
        const char *what;
        Files files;
        ULONG marks;
        bool always;
        SavePlan plan;  // description, descriptionAs, translations, translationAs
    } cases[] = {
        {"nothing changed", {true, true, false}, 0, false, {}},
        {"Save with nothing changed writes the translation", {true, true, false}, 0, true, {false, false, true, false}},
        {"a description alone, Save", {true, false, false}, 0, true, {true, false, false, false}},
        {"texts", {true, true, false}, T, false, {true, false, false, false}},
        {"translations", {true, false, true}, TR, false, {false, false, true, false}},
        {"both", {true, true, false}, T | TR, false, {true, false, true, false}},
        {"header of a described translation", {true, true, false}, H, false, {false, false, true, false}},
        {"header of a description alone", {true, false, false}, H, false, {true, false, false, false}},
        {"a new project's texts", {false, false, false}, T, false, {false, true, false, false}},
        {"a new project's translations", {false, false, false}, TR, false, {false, false, false, true}},
        {"texts of translations alone", {false, true, false}, T, false, {}},
    };
    TempDir dir;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        doc.project.clearAll();
        if (k.files.cd) doc.project.noteRead(FILE_CD, dir.file("a.cd").c_str(), true, 0);
        if (k.files.ct) doc.project.noteRead(FILE_CT, dir.file("a.ct").c_str(), true, 0);
        if (k.files.catalog) doc.project.noteRead(FILE_CATALOG, dir.file("a.catalog").c_str(), true, 0);
        doc.project.restoreChanges(k.marks);
        EXPECT_EQ(doc.planSave(k.always), k.plan);
    }

    // Translations alone are saved once they are written, whatever their
    // texts; with a description the texts still wait for it.
    doc.project.clearAll();
    doc.project.noteRead(FILE_CT, dir.file("a.ct").c_str(), true, 0);
    doc.project.restoreChanges(T);
    doc.noteSaved();
    EXPECT_FALSE(doc.isChanged());
    doc.project.noteRead(FILE_CD, dir.file("a.cd").c_str(), true, T);
    doc.noteSaved();
    EXPECT_TRUE(doc.isChanged());
}

TEST_F(DocumentTest, TheResultsFollowTheEntries) {
    // The faulty entries, then below them the one the check warns of.
    EXPECT_EQ(doc.runCheck(), b);
    ASSERT_EQ(doc.results().size(), 3u);
    EXPECT_EQ(doc.results()[1].entry, c);
    EXPECT_EQ(doc.results()[1].report, CheckEntry(c));
    EXPECT_EQ(doc.results()[2].entry, d);
    EXPECT_TRUE(doc.results()[2].warning);
    EXPECT_EQ(doc.results()[2].report, "\nDer Originaltext wurde ge\344ndert, seit \374bersetzt wurde.");

    // Fixed, or faulty in another way, or gone.
    doc.setTranslation(c, "Lang %s");
    EXPECT_TRUE(doc.refreshResults());
    ASSERT_EQ(doc.results().size(), 3u);
    EXPECT_EQ(doc.results()[1].report, CheckEntry(c));
    EXPECT_FALSE(doc.refreshResults()) << "nothing changed since";
    doc.setTranslation(c, "Lang");
    EXPECT_TRUE(doc.refreshResults());
    ASSERT_EQ(doc.results().size(), 2u);
    doc.deleteEntry(b);
    ASSERT_EQ(doc.results().size(), 1u);
    doc.setTranslation(d, "Beenden");  // made from the text as it is now
    EXPECT_TRUE(doc.refreshResults());
    EXPECT_TRUE(doc.results().empty());

    // An entry that leaves behind the document's back takes its result along.
    doc.setTranslation(c, "Far too long");
    EXPECT_EQ(doc.runCheck(), c);
    doc.project.deleteEntry(c);
    EXPECT_TRUE(doc.refreshResults());
    EXPECT_TRUE(doc.results().empty());

    // Without a description there is nothing to check against.
    doc.loadedFiles = LOADED_CT;
    doc.setTranslation(a, "");
    EXPECT_EQ(doc.runCheck(), nullptr);
    EXPECT_TRUE(doc.results().empty());
}

TEST(Document, AReadNotesItsKindOnlyWhenTheFileWasReadWhole) {
    ScriptedRequester quiet;
    TempDir dir;
    const std::string cd = dir.file("app.cd"), bad = dir.file("bad.cd");
    ASSERT_TRUE(WriteFile(cd, "MSG_A (1//)\nAlpha\n"));
    ASSERT_TRUE(WriteFile(bad, "MSG_A (1//)\nAlpha\nMSG_B (x//)\nBeta\n"));
    twDocument doc;
    EXPECT_FALSE(ShowResult(doc.read(FILE_CD, bad.c_str())));
    EXPECT_EQ(doc.loadedFiles, 0u);
    EXPECT_FALSE(doc.hasBase());
    const ProjectShape empty = doc.shape();
    EXPECT_TRUE(ShowResult(doc.read(FILE_CD, cd.c_str())));
    EXPECT_EQ(doc.loadedFiles, ULONG(LOADED_CD));
    EXPECT_TRUE(doc.hasBase());
    EXPECT_FALSE(doc.shape() == empty);
    EXPECT_EQ(doc.finder.counts().total, 1u);
    EXPECT_STREQ(doc.fileOf(FILE_CD), cd.c_str());
}

}  // namespace

// Unsaved changes: which store operation marks what, and how reads and
// writes leave the marks and the files they worked on.
#include "app/result.h"
#include "formats/kinds.h"
#include "project/cat.h"
#include "project/filename.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::TempDir;
using tw::test::WriteFile;

constexpr ULONG T = CHANGED_TEXTS, TR = CHANGED_TRANSLATIONS, H = CHANGED_HEADER;

// A project of two entries, one translated, that counts as unchanged.
void Fill(twCat &cat) {
    cat.clearAll();
    cat.CreateEntry(1, 0, 0, "MSG_A", "Apple", "Apfel");
    cat.CreateEntry(2, 0, 0, "MSG_B", "Pear", "");
    cat.setDaten("$VER: demo.catalog 1.0 (1.1.2026)", "deutsch", "0");
    cat.restoreChanges(0);
}

CatEntry Record(twCat &cat, ULONG id) { return *cat.getData(id, true); }

TEST(Changes, EachEditMarksWhatItsFilesHold) {
    struct Case {
        const char *what;
        std::function<void(twCat &)> edit;
        ULONG marks;
    };
    const Case cases[] = {
        {"nothing", [](twCat &) {}, 0},
        {"a translation",
         [](twCat &c) {
             CatEntry r = Record(c, 2);
             r.translation = "Birne";
             c.setData(&r);
         },
         TR},
        {"a text",
         [](twCat &c) {
             CatEntry r = Record(c, 2);
             r.text = "Pears";
             c.setData(&r);
         },
         T},
        {"a limit",
         [](twCat &c) {
             CatEntry r = Record(c, 2);
             r.maxLen = 9;
             c.setData(&r);
         },
         T},
        {"the same record back",
         [](twCat &c) {
             CatEntry r = Record(c, 1);
             c.setData(&r);
         },
         0},
        {"the label of a translated entry", [](twCat &c) { c.setNodeLabel(c.getNodeFromID(1), "MSG_X"); },
         T | TR},
        {"the label of an untranslated one", [](twCat &c) { c.setNodeLabel(c.getNodeFromID(2), "MSG_Y"); },
         T},
        {"an ID", [](twCat &c) { c.setNodeId(c.getNodeFromID(1), 7); }, T | TR},
        {"a new empty entry", [](twCat &c) { c.createEntry(); }, T},
        {"a translated entry deleted", [](twCat &c) { c.deleteEntry(c.getNodeFromID(1)); }, T | TR},
        {"the language", [](twCat &c) { c.setDaten(nullptr, "english", nullptr); }, H},
        {"the same version again",
         [](twCat &c) { c.setDaten("$VER: demo.catalog 1.0 (1.1.2026)", nullptr, nullptr); }, 0},
        {"name and directory",
         [](twCat &c) {
             c.setName("other");
             c.setPath("/tmp");
         },
         0},
    };
    twCat cat;
    for (const Case &c : cases) {
        Fill(cat);
        c.edit(cat);
        EXPECT_EQ(cat.changes(), c.marks) << c.what;
        EXPECT_EQ(cat.isChanged(), c.marks != 0) << c.what;
    }
    cat.markChanged(T);
    cat.clearAll();
    EXPECT_FALSE(cat.isChanged()) << "a new project has nothing to save";
}

// Every way a translation comes in goes through one function, which sets
// the marks that go with it: the unsaved change, the source it was made
// from, the substitute mark and the mark of an entry no description has.
TEST(Changes, ATranslationBringsTheMarksOfWhereItCameFrom) {
    auto edited = [] {
        TranslationChange how;
        how.edited = true;
        return how;
    };
    auto fromCt = [](const char *madeFrom) {
        TranslationChange how;
        how.namesSource = true;
        how.madeFrom = madeFrom;
        return how;
    };
    struct Case {
        const char *what;
        const char *translation;
        TranslationChange how;
        bool changed;
        ULONG marks;
        const char *stored;     // the translation afterwards
        const char *oldSource;  // kept afterwards; null: none
        bool codesetFault, onlyInTranslation;
    };
    TranslationChange substitute;
    substitute.substitutes = true;
    TranslationChange alone;
    alone.withoutDescription = true;
    const Case cases[] = {
        {"typed, the same", "Apfel", edited(), false, 0, "Apfel", "Apple pie", true, false},
        {"typed, another", "Apfel \"rot\"", edited(), true, TR, "Apfel \\\"rot\\\"", nullptr, false, false},
        // A binary catalog or a PO file names no source: an earlier word stays.
        {"from a file, the same", "Apfel", TranslationChange{}, true, TR, "Apfel", "Apple pie", false, false},
        {"from a file naming no source", "Apfel", fromCt(nullptr), true, TR, "Apfel", nullptr, false, false},
        {"from a file naming one", "Apfel", fromCt("Apples"), true, TR, "Apfel", "Apples", false, false},
        {"from a file naming the text itself", "Apfel", fromCt("Apple"), true, TR, "Apfel", nullptr, false, false},
        {"what a file says after the translation", nullptr, fromCt("Apples"), true, TR, "Apfel", "Apples", true,
         false},
        {"with a substitute", "Apfel ?", substitute, true, TR, "Apfel ?", "Apple pie", true, false},
        {"from a translation alone", "Apfel", alone, true, TR, "Apfel", "Apple pie", false, true},
    };
    twCat cat;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fill(cat);
        TextNode *e = cat.getNodeFromID(1);
        cat.setOldSource(e, "Apple pie");
        e->codesetFault = true;
        cat.restoreChanges(0);
        EXPECT_EQ(cat.setTranslation(e, c.translation, c.how), c.changed);
        EXPECT_EQ(cat.changes(), c.marks);
        EXPECT_STREQ(e->translation, c.stored);
        if (c.oldSource)
            EXPECT_STREQ(e->oldSource, c.oldSource);
        else
            EXPECT_EQ(e->oldSource, nullptr);
        EXPECT_EQ(e->codesetFault, c.codesetFault);
        EXPECT_EQ(e->onlyInTranslation, c.onlyInTranslation);
    }
}

// A translation file of the two entries, and a description of them.
const char *const CD_TEXT = "MSG_A (1//)\nApple\n;\nMSG_B (2//)\nPear\n;\n";
const char *const CT_TEXT =
    "## version $VER: demo.catalog 1.0 (1.1.2026)\n## language deutsch\n"
    "## codeset 0\n;\nMSG_A\nApfel\n;\nMSG_B\nBirne\n;\n";

TEST(Changes, ReadsKeepTheMarksTheProjectHadAndNoteTheirFile) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.file("app.cd"), CD_TEXT));
    ASSERT_TRUE(WriteFile(dir.file("german.ct"), CT_TEXT));
    ScriptedRequester quiet;
    twCat cat;

    // Read into an unchanged project: what was merged is what the files hold.
    ASSERT_TRUE(ShowResult(cat.readCD(dir.file("app.cd").c_str())));
    ASSERT_TRUE(ShowResult(cat.readCT(dir.file("german.ct").c_str())));
    EXPECT_FALSE(cat.isChanged());
    EXPECT_STREQ(cat.getNodeFromID(2)->translation, "Birne");
    EXPECT_EQ(std::string(cat.fileOf(FILE_CD)), dir.file("app.cd"));
    EXPECT_EQ(std::string(cat.fileOf(FILE_CT)), dir.file("german.ct"));
    EXPECT_STREQ(cat.fileOf(FILE_CATALOG), "");

    // Read into a changed project: the edits stay unsaved work.
    cat.setDaten(nullptr, "english", nullptr);
    ASSERT_TRUE(ShowResult(cat.readCD(dir.file("app.cd").c_str())));
    EXPECT_EQ(cat.changes(), H);

    // A read that fails takes nothing and notes no file.
    ASSERT_FALSE(ShowResult(cat.readCatalog(dir.file("missing.catalog").c_str())));
    EXPECT_EQ(cat.changes(), H);
    EXPECT_STREQ(cat.fileOf(FILE_CATALOG), "");

    // One that stops after merging part of its file leaves the project
    // unlike any file: what it took is marked.
    ASSERT_TRUE(WriteFile(dir.file("broken.cd"), "MSG_A (1//)\nApples\n;\nno label line\n"));
    cat.compat = true;
    cat.restoreChanges(0);
    ASSERT_FALSE(ShowResult(cat.readCD(dir.file("broken.cd").c_str())));
    EXPECT_STREQ(cat.getNodeFromID(1)->text, "Apples");
    EXPECT_EQ(cat.changes(), T);
    EXPECT_EQ(std::string(cat.fileOf(FILE_CD)), dir.file("app.cd"));
}

TEST(Changes, AWriteClearsWhatItsKindHolds) {
    struct Case {
        UBYTE kind;
        const char *file;
        ULONG left;  // of T | TR | H
    };
    const Case cases[] = {
        {FILE_CD, "out.cd", TR},
        {FILE_CT, "out.ct", T},
        {FILE_CATALOG, "out.catalog", T},
    };
    TempDir dir;
    twCat cat;
    for (const Case &c : cases) {
        Fill(cat);
        cat.markChanged(T | TR | H);
        ScriptedRequester quiet;
        const std::string file = dir.file(c.file);
        ASSERT_TRUE(ShowResult(cat.writeKind(c.kind, file.c_str()))) << c.file;
        EXPECT_EQ(cat.changes(), c.left) << c.file;
        EXPECT_EQ(std::string(cat.fileOf(c.kind)), file);
        // A named file is written without the overwrite question.
        ASSERT_TRUE(ShowResult(cat.writeKind(c.kind, file.c_str())));
        EXPECT_EQ(quiet.count(), 2u) << "only the two success messages";
    }
    // A write that fails clears nothing.
    Fill(cat);
    cat.markChanged(TR);
    ScriptedRequester quiet;
    EXPECT_FALSE(ShowResult(cat.writeCT(dir.file("no/such/dir/out.ct").c_str())));
    EXPECT_EQ(cat.changes(), TR);
    EXPECT_STREQ(cat.fileOf(FILE_CT), "");
}

TEST(FileKinds, ListsAndPatternsOfKinds) {
    EXPECT_STREQ(FileKindExtensions(0), ".cd .ct .catalog .po .pot");
    EXPECT_STREQ(FileKindPattern(KIND_TRANSLATION), "#?.(ct|catalog|po)");
    EXPECT_STREQ(FileKindPattern(KIND_SOURCE), "#?.(ct|po)");
    EXPECT_STREQ(FileKindPattern(KIND_WRITTEN_ONLY), "#?.h");
}

}  // namespace

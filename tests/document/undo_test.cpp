// The document's undo steps without a window: each kind of edit makes one
// step that takes the project back to exactly what it was and forward again
// to what the edit made, entries that went come back in their place, and
// the step says what it changed for the files.
#include "document/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Everything the project holds that an edit can change.
struct ProjectState {
    // Filled in list order, so two states compare equal only when the same entries stand in the
    // same places; an entry put back at the wrong position fails the comparison.
    std::vector<EntryState> entries;
    HeaderState header;
    bool operator==(const ProjectState &) const = default;
};

class UndoTest : public ::testing::Test {
  protected:
    // The change marks are cleared once the project is filled, and the sink goes in last, so steps
    // and lost record just what a test does after the setup.
    void SetUp() override {
        a = doc.project.CreateEntry(1, 0, 0, "MSG_OPEN", "Öffnen", "Open");
        b = doc.project.CreateEntry(2, 0, 0, "MSG_CLOSE", "Schließen", "");
        c = doc.project.CreateEntry(3, 0, 8, "MSG_QUIT", "Beenden", "Quit");
        d = doc.project.CreateEntry(4, 0, 0, "MSG_HELP", "Hilfe", "Help");
        doc.project.setOldSource(c, "Ende");
        doc.project.setComments(b, FILE_CT, "; the close button\n");
        doc.project.setComments(c, FILE_CD, "; quits\n");
        doc.project.setDaten("$VER: app.catalog 1.0", "deutsch", "");
        doc.loadedFiles = LOADED_CD | LOADED_CT;
        doc.project.restoreChanges(0);
        // The step arrives by pointer and is copied, so a test can apply it long after the call. A
        // null pointer is counted apart in lost instead of being read.
        doc.setStepSink([this](UndoStep *step) {
            if (step)
                steps.push_back(*step);
            else
                ++lost;
        });
    }

    // Walks the project anew at every call, which lets a test hold one state from before an edit
    // and compare it with later ones.
    ProjectState state() {
        ProjectState s;
        for (const TextNode *e : doc.project.walkEntries()) s.entries.push_back(twCat::entryState(e));
        s.header = doc.project.headerState();
        return s;
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const TextNode *e : doc.project.walkEntries()) out.push_back(e->label);
        return out;
    }

    twDocument doc;
    // These point at records inside the project. Deleting an entry and applying a step can leave
    // an entry with another record, so after either one a test has to look the entry up again
    // before it uses the pointer.
    TextNode *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    std::vector<UndoStep> steps;
    int lost = 0;
};

TEST_F(UndoTest, EachEditIsOneStepThatGoesBackAndForthExactly) {
    struct Case {
        const char *name;
        std::function<void()> edit;
        StepKind kind;
        const char *label;
        ULONG marks;
    };
    // The lambdas reach a to d through this and read them when they run, not when the table is
    // built. That is why the pointers set again at the end of each round are the ones the next
    // edit uses.
    const std::vector<Case> cases = {
        {"translation", [&] { doc.setTranslation(b, "Close"); }, StepKind::Translation, "MSG_CLOSE",
         CHANGED_TRANSLATIONS},
        {"confirmed source", [&] { doc.confirmSource(c); }, StepKind::Confirm, "MSG_QUIT", CHANGED_TRANSLATIONS},
        {"entry editor",
         [&] {
             // The editor's record begins as a copy of the present one, so fields not set here
             // keep their values. The label changes too, and the step is expected to carry the new
             // one, MSG_LEAVE, while a deletion carries the label the entry had.
             CatEntry record = *doc.project.getNodeData(c, true);
             Strlcpy(record.label, "MSG_LEAVE", sizeof record.label);
             record.maxLen = 20;
             record.text = "Verlassen";
             record.translation = "Leave";
             doc.setEntry(c, &record);
         },
         StepKind::EditEntry, "MSG_LEAVE", CHANGED_TEXTS | CHANGED_TRANSLATIONS},
        {"new ID", [&] { doc.setEntryId(d, 40); }, StepKind::EditEntry, "MSG_HELP",
         CHANGED_TEXTS | CHANGED_TRANSLATIONS},
        {"version", [&] { doc.setHeader("$VER: app.catalog 2.0", nullptr, nullptr); }, StepKind::Version, "",
         CHANGED_HEADER},
        {"language", [&] { doc.setHeader(nullptr, "français", nullptr); }, StepKind::Language, "", CHANGED_HEADER},
        {"codeset", [&] { doc.setHeader(nullptr, nullptr, "4"); }, StepKind::Codeset, "", CHANGED_HEADER},
        {"translator's note", [&] { doc.setNote(b, "the button that closes"); }, StepKind::Comments,
         "MSG_CLOSE", CHANGED_TRANSLATIONS},
        {"a new entry", [&] { doc.createEntry(); }, StepKind::NewEntry, "", CHANGED_TEXTS | CHANGED_TRANSLATIONS},
        {"deleted entry", [&] { doc.deleteEntry(b); }, StepKind::DeleteEntry, "MSG_CLOSE",
         CHANGED_TEXTS | CHANGED_TRANSLATIONS},
    };
    // Each round leaves its step undone at the end, so the cases all start from the contents SetUp
    // made and none depends on the one before it.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        steps.clear();
        const ProjectState before = state();
        k.edit();
        const ProjectState after = state();
        ASSERT_EQ(steps.size(), 1u);
        // A copy, because applying a step must not depend on the vector: were applyStep to report
        // a step by mistake, the vector could grow and move its elements.
        const UndoStep step = steps[0];
        EXPECT_EQ(step.kind, k.kind);
        EXPECT_EQ(step.label, k.label);
        EXPECT_EQ(step.marks, k.marks);

        // Drops the marks the edit itself left, so the changes read after the undo come from
        // applyStep alone. For the version case that must be CHANGED_HEADER and nothing else.
        doc.project.restoreChanges(0);
        doc.applyStep(step, false);
        EXPECT_EQ(state(), before);
        // The project differs from its files in what the step changed.
        EXPECT_EQ(doc.project.changes(), k.marks);
        doc.applyStep(step, true);
        EXPECT_EQ(state(), after);
        // Undone a second time, now from the redone state, to leave the project as the next case
        // expects it. The count after it covers the three applications together.
        doc.applyStep(step, false);
        EXPECT_TRUE(steps.size() == 1) << "putting a step into effect makes no step";
        // The entries are found by their keys again, whatever records they have now.
        for (const char *label : {"MSG_OPEN", "MSG_CLOSE", "MSG_QUIT", "MSG_HELP"}) {
            // Both lookups have to agree on one record. After the "new ID" case, for example,
            // MSG_HELP has gone from 4 to 40 and back, so looking up 4 must give the very record
            // its label gives.
            const TextNode *e = doc.project.getNodeFromLabel(label);
            ASSERT_NE(e, nullptr) << label;
            EXPECT_EQ(doc.project.getNodeFromID(e->id), e) << label;
        }
        a = doc.project.getNodeFromLabel("MSG_OPEN");
        b = doc.project.getNodeFromLabel("MSG_CLOSE");
        c = doc.project.getNodeFromLabel("MSG_QUIT");
        d = doc.project.getNodeFromLabel("MSG_HELP");
    }
    EXPECT_EQ(lost, 0);
}

TEST_F(UndoTest, ADeletedEntryComesBackInItsPlaceWithEverythingItHad) {
    doc.project.confirmSource(c);
    // The old source is set after the translation, because a new translation counts as made from
    // the present text and would end that state. The translation also made a step, hence the
    // clearing before the deletion.
    doc.setTranslation(b, "Close");
    doc.project.setOldSource(b, "Zumachen");
    b->fromMemory = true;
    steps.clear();
    const ProjectState before = state();

    doc.deleteEntry(b);  // its comment lines go to MSG_QUIT
    // MSG_QUIT had comment lines for the description only, so what it holds for the translation
    // file now is exactly what the deleted entry handed on.
    EXPECT_EQ(doc.project.commentsOf(c, FILE_CT), std::string("; the close button\n"));
    ASSERT_EQ(steps.size(), 1u);
    doc.applyStep(steps[0], false);
    EXPECT_EQ(labels(), (std::vector<std::string>{"MSG_OPEN", "MSG_CLOSE", "MSG_QUIT", "MSG_HELP"}));
    EXPECT_EQ(state(), before);
    // Looked up by label, since b may still point at the record that went.
    const TextNode *back = doc.project.getNodeFromLabel("MSG_CLOSE");
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->translation, "Close");
    EXPECT_TRUE(back->fromMemory);
    EXPECT_STREQ(twCat::commentsOf(back, FILE_CT), "; the close button\n");

    // The last entry's comments go after it, and come back with it.
    doc.project.setComments(d, FILE_CT, "; help\n");
    steps.clear();
    const ProjectState withHelp = state();
    doc.deleteEntry(d);
    EXPECT_EQ(doc.project.trailingComments(FILE_CT), "; help\n");
    ASSERT_EQ(steps.size(), 1u);
    doc.applyStep(steps[0], false);
    EXPECT_EQ(state(), withHelp);
    // These lines belong to no entry and are therefore checked on their own: left here after the
    // undo, the comment would stand in the project twice.
    EXPECT_EQ(doc.project.trailingComments(FILE_CT), "");
}

TEST_F(UndoTest, AnEntryPutBackBeforeOthersOfItsIdIsTheFirstFoundAgain) {
    // Entries may share an ID (a translation read alone numbers by place);
    // lookups answer the first in list order.
    TextNode *twin = doc.project.CreateEntry(2, 0, 0, "MSG_CLOSE2", "Zu", "Shut");
    // Both entries have ID 2, and b was created first. The undo must put b ahead of the twin in
    // the ID lookup again, although it joins the project later than the twin did.
    ASSERT_EQ(doc.project.getNodeFromID(2), b);
    doc.deleteEntry(b);
    EXPECT_EQ(doc.project.getNodeFromID(2), twin);
    ASSERT_EQ(steps.size(), 1u);
    doc.applyStep(steps[0], false);
    const TextNode *back = doc.project.getNodeFromID(2);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->label, "MSG_CLOSE");
    EXPECT_EQ(doc.project.getNodeFromLabel("MSG_CLOSE2"), twin);
    // And a new entry still gets the next free ID.
    EXPECT_EQ(doc.createEntry()->id, 5u);
}

TEST_F(UndoTest, AGroupIsOneStepAndAnEditThatChangedNothingIsNone) {
    const ProjectState before = state();
    {
        // The inner braces end the group before the steps are counted.
        twDocument::StepGroup group(doc, StepKind::PreTranslate);
        // Has to come before the changes made straight on the project, which pass by the
        // document's own methods; the group needs the entries as they were to lead back to them.
        doc.touchAll();
        // Changed outside the document's methods, as pre-translate does.
        TranslationChange how;
        how.waiting = true;
        doc.project.setTranslation(b, "Close", how);
        doc.project.setTranslation(a, "Öffnen!", how);
        doc.setTranslation(d, "Help!");
    }
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, StepKind::PreTranslate);
    // Four entries were touched, but MSG_QUIT stayed as it was, which leaves MSG_OPEN, MSG_CLOSE
    // and MSG_HELP.
    EXPECT_EQ(steps[0].entries.size(), 3u) << "only the entries that changed are kept";
    const ProjectState after = state();
    doc.applyStep(steps[0], false);
    EXPECT_EQ(state(), before);
    doc.applyStep(steps[0], true);
    EXPECT_EQ(state(), after);

    steps.clear();
    // The redo above put "Help!" back, and "deutsch" is the language from SetUp. The null version
    // and codeset must count as left alone, or the second call would make a step.
    doc.setTranslation(d, "Help!");  // as it is
    doc.setHeader(nullptr, "deutsch", nullptr);
    {
        // The codeset really changes here; it is the guard's scope that keeps the step from being
        // made.
        twDocument::NoSteps quiet(doc);
        doc.setHeader(nullptr, nullptr, "106");
    }
    EXPECT_TRUE(steps.empty());
}

TEST_F(UndoTest, ANewEntryEditedAtOnceIsOneStep) {
    {
        twDocument::StepGroup group(doc, StepKind::NewEntry);
        TextNode *e = doc.createEntry();
        CatEntry record = *doc.project.getNodeData(e, true);
        Strlcpy(record.label, "MSG_NEW", sizeof record.label);
        record.text = "Neu";
        doc.setEntry(e, &record);
    }
    ASSERT_EQ(steps.size(), 1u);
    // The label is the one the entry has when the group ends. createEntry by itself gives a step
    // with an empty label.
    EXPECT_EQ(steps[0].label, "MSG_NEW");
    doc.applyStep(steps[0], false);
    EXPECT_EQ(labels(), (std::vector<std::string>{"MSG_OPEN", "MSG_CLOSE", "MSG_QUIT", "MSG_HELP"}));
    EXPECT_EQ(doc.project.getNodeFromLabel("MSG_NEW"), nullptr);
    doc.applyStep(steps[0], true);
    const TextNode *e = doc.project.getNodeFromLabel("MSG_NEW");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->text, "Neu");
    // The record was copied from the fresh entry, so it kept the ID given there: 5, the next after
    // 1 to 4.
    EXPECT_EQ(e->id, 5u);
}

TEST_F(UndoTest, AStepWhosePlacesTheProjectNoLongerHasLeavesThemAlone) {
    doc.deleteEntry(d);
    ASSERT_EQ(steps.size(), 1u);
    const UndoStep deleted = steps[0];
    // Another project of one entry: the step's places lie past its end.
    twDocument other;
    other.project.CreateEntry(1, 0, 0, "MSG_ONE", "Eins", "One");
    other.applyStep(deleted, true);  // would remove the fourth entry
    EXPECT_EQ(other.project.entryCount(), 1u);
    UndoStep edited;
    // A step made by hand for place 7 of a project with one entry. Its state is that of MSG_OPEN,
    // which has ID 1 like MSG_ONE, so a step applied by ID instead of by place would show up as a
    // changed label.
    edited.entries.push_back({7, 7, twCat::entryState(a), twCat::entryState(a)});
    other.applyStep(edited, false);
    EXPECT_STREQ(other.project.getNodeFromID(1)->label, "MSG_ONE");
}

}  // namespace

// Undo steps when memory runs out: every allocation on the way of an edit
// that is recorded, and of a step put back, is made to fail in turn. An
// edit either arrives as a step that takes the project back exactly, or the
// sink hears that no step could be made, or it changed nothing; a step put
// back part way leaves a project whose every entry is still found by its
// keys.
#include "support/memory/failing_memory.h"

#include "document/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using tw::test::FailingAllocation;

struct ProjectState {
    std::vector<EntryState> entries;
    HeaderState header;
    bool operator==(const ProjectState &) const = default;
};

ProjectState StateOf(twDocument &doc) {
    ProjectState s;
    for (const TextNode *e : doc.project.walkEntries()) s.entries.push_back(twCat::entryState(e));
    s.header = doc.project.headerState();
    return s;
}

// A project of four entries with comments, kept steps and lost steps.
struct Recorded {
    twDocument doc;
    std::vector<UndoStep> steps;
    int lost = 0;
    Recorded() {
        doc.project.CreateEntry(1, 0, 0, "MSG_OPEN", "Open", "Offen");
        TextNode *b = doc.project.CreateEntry(2, 0, 0, "MSG_CLOSE", "Close", "");
        doc.project.CreateEntry(3, 0, 0, "MSG_QUIT", "Quit", "Ende");
        doc.project.CreateEntry(4, 0, 0, "MSG_HELP", "Help", "Hilfe");
        doc.project.setComments(b, FILE_CT, "; the button\n");
        doc.setStepSink([this](UndoStep *step) {
            // What the test keeps is no part of what it looks at.
            FailingAllocation::Pause pause;
            if (step)
                steps.push_back(*step);
            else
                ++lost;
        });
    }
    TextNode *entry(const char *label) { return doc.project.getNodeFromLabel(label); }
};

void ExpectFoundByKeys(twDocument &doc) {
    std::size_t walked = 0;
    for (const TextNode *e : doc.project.walkEntries()) {
        ++walked;
        EXPECT_EQ(doc.project.getNodeFromLabel(e->label), e) << e->label;
    }
    EXPECT_EQ(walked, doc.project.entryCount());
}

TEST(UndoWithoutMemory, AnEditIsAStepOrSaysItIsNone) {
    const std::vector<std::pair<const char *, std::function<void(Recorded &)>>> edits = {
        {"translation", [](Recorded &r) { r.doc.setTranslation(r.entry("MSG_CLOSE"), "Zu"); }},
        {"delete", [](Recorded &r) { r.doc.deleteEntry(r.entry("MSG_CLOSE")); }},
        {"header", [](Recorded &r) { r.doc.setHeader("$VER: x 2.0", "deutsch", nullptr); }},
    };
    for (const auto &[name, edit] : edits) {
        SCOPED_TRACE(name);
        for (long n = 1;; ++n) {
            SCOPED_TRACE(n);
            Recorded r;
            const ProjectState before = StateOf(r.doc);
            bool failed = false;
            {
                FailingAllocation fail(n);
                try {
                    edit(r);
                } catch (const std::bad_alloc &) {
                }
                failed = fail.failed();
            }
            ExpectFoundByKeys(r.doc);
            if (r.steps.size() == 1) {
                r.doc.applyStep(r.steps[0], false);
                EXPECT_TRUE(StateOf(r.doc) == before) << "the step does not take the edit back";
            } else {
                EXPECT_TRUE(r.steps.empty());
                if (r.lost == 0) {
                    EXPECT_TRUE(StateOf(r.doc) == before) << "a change without a step";
                }
            }
            if (!failed) break;
            ASSERT_LT(n, 10000);
        }
    }
}

TEST(UndoWithoutMemory, AStepPutBackPartWayLeavesEveryEntryFound) {
    for (long n = 1;; ++n) {
        SCOPED_TRACE(n);
        Recorded r;
        r.doc.deleteEntry(r.entry("MSG_CLOSE"));
        ASSERT_EQ(r.steps.size(), 1u);
        bool failed = false;
        {
            FailingAllocation fail(n);
            try {
                r.doc.applyStep(r.steps[0], false);
            } catch (const std::bad_alloc &) {
            }
            failed = fail.failed();
        }
        ExpectFoundByKeys(r.doc);
        if (!failed) {
            EXPECT_NE(r.entry("MSG_CLOSE"), nullptr);
            break;
        }
        ASSERT_LT(n, 10000);
    }
}

}  // namespace

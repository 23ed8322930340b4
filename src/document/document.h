// The project as it is open in the editor, without a widget: the store, the
// kinds of file read into it, its unsaved changes and what a save writes,
// the search and the filter over its entries with the status line's counts,
// and the check's results. The window shows it and hands its commands to
// it; every edit of the project is a method here, so that each can be
// undone as one step.
#pragma once

#include "document/finder.h"
#include "document/steps.h"
#include "project/cat.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Which file kinds have been read into the project (loadedFiles): the bit of
// kind k is 1 << (k - 1).
enum : ULONG { LOADED_CD = 1, LOADED_CT = 2, LOADED_CATALOG = 4 };
constexpr ULONG LoadedBit(UBYTE kind) { return kind ? 1u << (kind - 1) : 0; }

// What a save has to write, from the project's marks and the files it came
// from.
struct SavePlan {
    bool description = false;    // the .cd it came from
    bool descriptionAs = false;  // a description under a name still to be chosen
    bool translations = false;   // every translation file it came from (.ct, .catalog, .po)
    bool translationAs = false;  // a translation under a name still to be chosen
    bool operator==(const SavePlan &) const = default;
};

// One faulty entry of the last check, with its report (one message a line,
// each beginning with a line end); or, below all faulty ones, an entry the
// check warns of, with its warnings' messages in the same form.
struct CheckResult {
    TextNode *entry;
    std::string report;
    bool warning = false;
};

// What a read that stopped may already have merged: the number of entries
// and the header values. A view shows the project anew when any changed.
struct ProjectShape {
    std::size_t entries;
    std::string version, language, codeset;
    bool operator==(const ProjectShape &) const = default;
};

class twDocument {
  public:
    twDocument();
    twDocument(const twDocument &) = delete;
    twDocument &operator=(const twDocument &) = delete;

    // --- the project and its files ---
    twCat project;
    ULONG loadedFiles = 0;  // LOADED_* of the kinds read since it was started
    bool hasDescription() const { return loadedFiles & LOADED_CD; }
    // Whether a kind that a translation goes into (a description, a binary
    // catalog) has been read.
    bool hasBase() const;
    // The file a kind was last read from or written to, "" when none.
    const char *fileOf(UBYTE kind) const { return project.fileOf(kind); }
    ProjectShape shape() const;
    // A new, empty project that came from no file (name and path stay).
    void clear();
    // Reads a file of `kind` into the project (without a file: the one the
    // name and path compose), its questions answered by `policy`; done when
    // it was read whole, with the messages the caller shows. What a read that
    // stopped took is in the project all the same.
    [[nodiscard]] FileResult read(UBYTE kind, const char *file = nullptr, const FilePolicy &policy = FilePolicy());

    // --- unsaved changes ---
    bool isChanged() const { return project.isChanged(); }
    // What a save writes; with `always`, the translation also when nothing
    // changed.
    SavePlan planSave(bool always) const;
    // After the files of a plan were written: a project of translations
    // alone has no description to hold its texts and labels, so with its
    // translations written it is as saved as it can be.
    void noteSaved();

    // --- edits ---
    void setHeader(const char *version, const char *language, const char *codeset);
    TextNode *createEntry();
    void deleteEntry(TextNode *entry);
    // The entry takes the record in the editor's form (twCat::setNodeData).
    void setEntry(TextNode *entry, CatEntry *record);
    // The entry takes the record's ID, limits, text and translation in the
    // stored form, as they are; its label stays.
    void storeEntry(TextNode *entry, const CatEntry &stored);
    void setEntryId(TextNode *entry, ULONG id);
    // The translation in the editor's form; true when that changed it.
    bool setTranslation(TextNode *entry, const char *edited);
    // The translation fits the entry's text as it is now.
    void confirmSource(TextNode *entry);
    // The entry's translator note: the comment lines above it in its .ct
    // (project/notes.h), given in the translation's codeset, line by line;
    // true when that changed them. False also without memory, with the note
    // as it was.
    bool setNote(TextNode *entry, const char *note);
    // Something changed the entry outside these methods.
    void entryChanged(const TextNode *entry) { finder.invalidate(entry); }

    // --- finding and counting ---
    twFinder finder;
    bool entryFaulty(const TextNode *entry) const { return finder.faulty(entry); }

    // --- the check's results ---
    // The check's report on the entry, null when it passes (or no
    // description was read); in the check's buffer, valid until the next.
    const char *checkReport(const TextNode *entry) const;
    // Runs the check over every entry into the results, the faulty entries
    // and then those with warnings; the first faulty entry, or null when all
    // pass (without a description every entry does).
    TextNode *runCheck();
    // Results whose entries pass now (or have no warnings left) go; the
    // others take their report as it is now. True when any result went or
    // changed its report.
    bool refreshResults();
    void dropResult(const TextNode *entry);
    void clearResults();
    const std::vector<CheckResult> &results() const { return results_; }
    // The entry's warnings as a report (one message a line, each beginning
    // with a line end); empty when it has none.
    std::string warningReport(const TextNode *entry) const;

    // --- undo steps ---
    // Every edit above is one undo step; while a StepGroup lives, the edits
    // made are one step of its kind. Steps are made only while a sink takes
    // them (the window's undo history); one that changed nothing is dropped.
    // The sink gets null when an edit could not be recorded (memory ran
    // out): the steps before it no longer fit the project.
    using StepSink = std::function<void(UndoStep *)>;
    void setStepSink(StepSink sink) { sink_ = std::move(sink); }
    class StepGroup {
      public:
        // `about`: the entry the step is named after (its label as it is at
        // the step's end, or as it was when the entry went).
        StepGroup(twDocument &document, StepKind kind, const TextNode *about = nullptr);
        ~StepGroup();
        StepGroup(const StepGroup &) = delete;
        StepGroup &operator=(const StepGroup &) = delete;

      private:
        twDocument &document_;
    };
    // Edits made while this lives are no steps (the defaults of a new
    // project).
    class NoSteps {
      public:
        explicit NoSteps(twDocument &document) : document_(document) { ++document_.quiet_; }
        ~NoSteps() { --document_.quiet_; }
        NoSteps(const NoSteps &) = delete;
        NoSteps &operator=(const NoSteps &) = delete;

      private:
        twDocument &document_;
    };
    // Within a group: the project is about to change outside the methods
    // above (pre-translate), so every entry and the header are taken as
    // they are now.
    void touchAll();
    // Puts the project into the state after the step (forward) or before it.
    // Nothing of it makes a step. Without memory it throws std::bad_alloc,
    // the project part way.
    void applyStep(const UndoStep &step, bool forward);

  private:
    struct PendingEntry {
        TextNode *node;  // null once it left the list
        long before;
        EntryState was;
        bool created;
    };
    struct PendingStep {
        StepKind kind;
        std::string label;
        const TextNode *about;
        std::vector<PendingEntry> entries;
        std::unordered_map<const TextNode *, std::size_t> touched;  // node -> its place in `entries`
        bool header = false;
        HeaderState headerWas;
        bool failed = false;
        // Entries were made or removed: the others may stand elsewhere now.
        bool placesMoved = false;
    };
    bool recording() const { return sink_ && !quiet_; }
    void openStep(StepKind kind, const TextNode *about);
    void closeStep();
    void touch(TextNode *entry);
    void touchCreated(TextNode *entry);
    void touchRemoved(TextNode *entry);
    void touchHeader();
    long placeOf(const TextNode *entry) const;
    StepSink sink_;
    int quiet_ = 0;
    int depth_ = 0;
    std::unique_ptr<PendingStep> pending_;

  private:
    std::vector<CheckResult> results_;
    ULONG resultsGeneration_ = 0;  // of the list the results were found in
};

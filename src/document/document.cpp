// The open project: its files, its save decision, its edits and the check's
// results, without a widget.
#include "document/document.h"

#include "formats/kinds.h"
#include "platform/dos.h"
#include "project/check.h"
#include "project/warnings.h"
#include "project/filename.h"
#include "project/notes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

// Wraps the project store so that its edits can be undone and its views kept in step. An edit
// opens a StepGroup, has the entry or header recorded as it stands, and only then changes the
// project; where indexed data changed, it also tells the finder. The finder is built on references
// to `project` and `loadedFiles`, so it sees their current state without being handed it. Check
// results hold plain entry pointers, so they have to be dropped or filtered when entries leave the
// list.
twDocument::twDocument() : finder(project, loadedFiles) {}

bool twDocument::hasBase() const {
    for (const FileKindDef &k : ALL_FILE_KINDS)
        if ((k.flags & KIND_BASE) && (loadedFiles & LoadedBit(k.kind))) return true;
    return false;
}

ProjectShape twDocument::shape() const {
    return {project.entryCount(), project.versionString, project.language, project.codeset};
}

// The results go first because they point at entries that clearAll() removes; invalidateAll()
// likewise empties the finder's queue of waiting entries.
void twDocument::clear() {
    clearResults();
    project.clearAll();
    loadedFiles = 0;
    finder.invalidateAll();
}

FileResult twDocument::read(UBYTE kind, const char *file, const FilePolicy &policy) {
    FileResult read = project.readKind(kind, file, policy);
    // The bit is only ever added here: a read that stopped leaves it as it was, so a kind read
    // whole earlier still counts as loaded.
    if (read) loadedFiles |= LoadedBit(kind);
    // A read merges into entries that are there as well as adding new ones,
    // and one that stopped may have merged part of its file.
    finder.invalidateAll();
    return read;
}

// --- unsaved changes ---------------------------------------------------------------

SavePlan twDocument::planSave(bool always) const {
    // With no marks and `always` false, the plan stays empty. A changed header alone in a project
    // that has only a .cd sets `texts`, so the plan is `description`.
    const ULONG marks = project.changes();
    const bool haveDescription = fileOf(FILE_CD)[0];
    const bool haveTranslation = fileOf(FILE_CT)[0] || fileOf(FILE_CATALOG)[0] || fileOf(FILE_PO)[0];
    bool texts = marks & CHANGED_TEXTS;
    bool translation = marks & CHANGED_TRANSLATIONS;
    if (!texts && !translation && (always || (marks & CHANGED_HEADER))) {
        // Every file carries the header: the translation's, or else the
        // description's when that is all the project came from.
        if (haveTranslation || !haveDescription)
            translation = true;
        else
            texts = true;
    }
    SavePlan plan;
    // Texts of a project of translations alone have no file to go to.
    plan.description = texts && haveDescription;
    // Only a project without any file gets here: if its texts and translations both changed, the
    // plan asks for two new names, `descriptionAs` and `translationAs`.
    plan.descriptionAs = texts && !haveDescription && !haveTranslation;
    plan.translations = translation && haveTranslation;
    plan.translationAs = translation && !haveTranslation;
    return plan;
}

void twDocument::noteSaved() {
    const bool haveTranslation = fileOf(FILE_CT)[0] || fileOf(FILE_CATALOG)[0] || fileOf(FILE_PO)[0];
    // The comparison is for equality, not a bit test: if a header or translation mark is still set
    // beside the texts, nothing is cleared and the project stays changed.
    if (!fileOf(FILE_CD)[0] && haveTranslation && project.changes() == CHANGED_TEXTS)
        project.restoreChanges(0);
}

// --- edits -------------------------------------------------------------------------

void twDocument::setHeader(const char *version, const char *language, const char *codeset) {
    // A null argument counts as not given: version and codeset together make 2, so the step is a
    // Header step, while a language alone makes a Language step.
    const int fields = (version != nullptr) + (language != nullptr) + (codeset != nullptr);
    StepGroup step(*this, fields > 1 ? StepKind::Header
                          : version   ? StepKind::Version
                          : language  ? StepKind::Language
                                      : StepKind::Codeset);
    touchHeader();
    // Another codeset changes what is faulty and how the search text reads;
    // the finder sees the codeset itself.
    project.setDaten(version, language, codeset);
}

TextNode *twDocument::createEntry() {
    StepGroup step(*this, StepKind::NewEntry);
    TextNode *entry = project.createEntry();
    touchCreated(entry);
    // The group was opened before the entry existed and so without a name for it. Inside an outer
    // group that already names an entry, that one stays; `pending_` is null when no step is being
    // recorded.
    if (pending_ && !pending_->about) pending_->about = entry;
    return entry;
}

void twDocument::deleteEntry(TextNode *entry) {
    if (!entry) return;
    StepGroup step(*this, StepKind::DeleteEntry, entry);
    // Its comment lines go to the entry after it, or after the last entry.
    touch(entry);
    // The successor has to be recorded before the deletion, since taking over the comment lines
    // changes it too.
    if (Node *next = GetSucc(&entry->tn_Node)) touch(AsTextNode(next));
    touchHeader();
    // Both calls need the entry while it still exists, so they come before the project deletes it.
    dropResult(entry);
    touchRemoved(entry);
    // The finder needs no call here: the project's generation is part of its key, and a new one
    // makes it gather all rows again.
    project.deleteEntry(entry);
}

void twDocument::setEntry(TextNode *entry, CatEntry *record) {
    if (!entry) return;
    StepGroup step(*this, StepKind::EditEntry, entry);
    touch(entry);
    project.setNodeData(entry, record);
    finder.invalidate(entry);
}

void twDocument::storeEntry(TextNode *entry, const CatEntry &stored) {
    if (!entry) return;
    StepGroup step(*this, StepKind::EditEntry, entry);
    touch(entry);
    // The ID is a lookup key of the project: it changes through the project.
    if (entry->id != stored.id) project.setNodeId(entry, stored.id);
    // The limits are written straight into the entry below, past the project, so the change mark
    // has to be set by hand, and before the old values are overwritten.
    if (entry->minLen != stored.minLen || entry->maxLen != stored.maxLen ||
        std::strcmp(entry->text, stored.text) != 0)
        project.markChanged(CHANGED_TEXTS);
    entry->minLen = stored.minLen;
    entry->maxLen = stored.maxLen;
    // A text longer than its buffer moves to one of its own.
    finder.invalidate(entry);
    // When this throws, the new ID and limits are already in the entry, which is why the finder
    // was told beforehand.
    if (!project.storeText(entry, stored.text)) throw std::bad_alloc();
    TranslationChange how;
    how.edited = how.storedForm = true;
    project.setTranslation(entry, stored.translation, how);
}

void twDocument::setEntryId(TextNode *entry, ULONG id) {
    StepGroup step(*this, StepKind::EditEntry, entry);
    touch(entry);
    project.setNodeId(entry, id);
    finder.invalidate(entry);
}

bool twDocument::setTranslation(TextNode *entry, const char *edited) {
    if (!entry) return false;
    StepGroup step(*this, StepKind::Translation, entry);
    touch(entry);
    // This only queues the entry; the index rereads it at its next update, so the call may stand
    // before the change.
    finder.invalidate(entry);
    TranslationChange how;
    how.edited = true;
    return project.setTranslation(entry, edited, how);
}

void twDocument::confirmSource(TextNode *entry) {
    StepGroup step(*this, StepKind::Confirm, entry);
    touch(entry);
    project.confirmSource(entry);
    // The finder's changed mark comes from the entry's source state, so it has to be gathered
    // again though no text differs.
    finder.invalidate(entry);
}

bool twDocument::setNote(TextNode *entry, const char *note) {
    if (!entry) return false;
    StepGroup step(*this, StepKind::Comments, entry);
    touch(entry);
    const char *block = twCat::commentsOf(entry, FILE_CT);
    try {
        const std::string lines = CommentsWithNote(block, note ? note : "");
        // An unchanged block returns before the project is touched, and the open step, having
        // changed nothing, is dropped.
        if (lines == block) return false;
        return project.setComments(entry, FILE_CT, lines.c_str());
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// --- the check's results -----------------------------------------------------------

const char *twDocument::checkReport(const TextNode *entry) const {
    return entry && hasDescription() ? CheckEntry(entry, project.translationCodeset()) : nullptr;
}

TextNode *twDocument::runCheck() {
    results_.clear();
    // Remembered so that refreshResults() can tell whether the list has changed under the stored
    // pointers.
    resultsGeneration_ = project.generation();
    TextNode *first = nullptr;
    if (!hasDescription()) return nullptr;
    const ULONG codeset = project.translationCodeset();
    for (TextNode *entry : project.walkEntries()) {
        const char *report = CheckEntry(entry, codeset);
        if (!report) continue;
        if (!first) first = entry;
        // The report is copied into the result because the next CheckEntry() call reuses the
        // buffer it lies in.
        results_.push_back({entry, report, false});
    }
    // A second walk keeps warnings below all faults; an entry with both has two results. Warnings
    // don't affect the return value, so a project with warnings alone still returns null.
    for (TextNode *entry : project.walkEntries())
        if (std::string report = warningReport(entry); !report.empty())
            results_.push_back({entry, std::move(report), true});
    return first;
}

std::string twDocument::warningReport(const TextNode *entry) const {
    WarningContext context;
    context.codeset = project.translationCodeset();
    context.descriptionCodeset = project.descriptionTextCodeset();
    std::string report;
    // Messages "A" and "B" give "\nA\nB".
    for (const CheckWarning &w : CheckEntryWarnings(entry, context)) report += "\n" + w.message;
    return report;
}

bool twDocument::refreshResults() {
    if (results_.empty()) return false;
    bool changed = false;
    // This has to run before the loop below, which reads through the entry pointers; here they are
    // only compared, never followed.
    if (resultsGeneration_ != project.generation()) {
        // Entries left the list since the check: only results whose entry is
        // still there stay.
        std::unordered_set<const TextNode *> listed;
        for (const TextNode *e : project.walkEntries()) listed.insert(e);
        const std::size_t before = results_.size();
        std::erase_if(results_, [&](const CheckResult &r) { return !listed.count(r.entry); });
        changed = results_.size() != before;
        resultsGeneration_ = project.generation();
    }
    for (auto it = results_.begin(); it != results_.end();) {
        // Declared outside the branch because `report` may point into it until the comparison
        // below.
        std::string warnings;
        const char *report = nullptr;
        if (it->warning) {
            warnings = warningReport(it->entry);
            if (!warnings.empty()) report = warnings.c_str();
        } else if (entryFaulty(it->entry)) {
            report = checkReport(it->entry);
        }
        if (!report) {
            // erase() returns the following result, so the `continue` skips the increment. Entries
            // that became faulty since the check are not added here; only runCheck() does that.
            it = results_.erase(it);
            changed = true;
            continue;
        }
        if (it->report != report) {
            it->report = report;
            changed = true;
        }
        ++it;
    }
    return changed;
}

void twDocument::dropResult(const TextNode *entry) {
    // Removes the entry's fault and its warning alike.
    std::erase_if(results_, [entry](const CheckResult &r) { return r.entry == entry; });
}

void twDocument::clearResults() { results_.clear(); }

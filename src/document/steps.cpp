// The document's undo steps: what an edit touches is taken as it was before
// it, and at the step's end compared with what it is now; a step is put
// into effect or taken back by its places in the list, as the entries'
// records of the time may have gone and come back since.
#include "document/document.h"

#include <algorithm>
#include <new>

namespace {

// What a difference between two states of an entry means for the files.
ULONG EntryMarks(const EntryChange &c) {
    // An entry that joins or leaves is in the description and in every
    // translation file.
    if (c.before < 0 || c.after < 0) return CHANGED_TEXTS | CHANGED_TRANSLATIONS;
    const EntryState &a = c.was, &b = c.now;
    ULONG marks = 0;
    const bool key = a.id != b.id || a.label != b.label;
    if (key || a.minLen != b.minLen || a.maxLen != b.maxLen || a.text != b.text || a.cdComments != b.cdComments ||
        c.before != c.after)
        marks |= CHANGED_TEXTS;
    if ((key && (a.translation[0] || b.translation[0])) || a.translation != b.translation ||
        a.hasOldSource != b.hasOldSource || a.oldSource != b.oldSource || a.ctComments != b.ctComments ||
        a.fromMemory != b.fromMemory || a.codesetFault != b.codesetFault ||
        a.onlyInTranslation != b.onlyInTranslation)
        marks |= CHANGED_TRANSLATIONS;
    return marks;
}

ULONG HeaderMarks(const HeaderState &a, const HeaderState &b) {
    ULONG marks = 0;
    if (a.version != b.version || a.language != b.language || a.codeset != b.codeset) marks |= CHANGED_HEADER;
    if (a.cd != b.cd) marks |= CHANGED_TEXTS;
    if (a.ct != b.ct) marks |= CHANGED_TRANSLATIONS;
    return marks;
}

}  // namespace

twDocument::StepGroup::StepGroup(twDocument &document, StepKind kind, const TextNode *about)
    : document_(document) {
    document_.openStep(kind, about);
}

twDocument::StepGroup::~StepGroup() { document_.closeStep(); }

long twDocument::placeOf(const TextNode *entry) const {
    long place = 0;
    for (const TextNode *e : project.walkEntries()) {
        if (e == entry) return place;
        ++place;
    }
    return -1;
}

void twDocument::openStep(StepKind kind, const TextNode *about) {
    if (depth_++ > 0 || !recording()) return;
    try {
        pending_ = std::make_unique<PendingStep>();
        pending_->kind = kind;
        pending_->about = about;
        if (about) pending_->label = about->label;
    } catch (const std::bad_alloc &) {
        pending_.reset();
        if (sink_) sink_(nullptr);
    }
}

void twDocument::touch(TextNode *entry) {
    if (!pending_ || !entry || pending_->failed || pending_->touched.count(entry)) return;
    try {
        pending_->entries.push_back({entry, placeOf(entry), twCat::entryState(entry), false});
        pending_->touched.emplace(entry, pending_->entries.size() - 1);
    } catch (const std::bad_alloc &) {
        pending_->failed = true;
    }
}

void twDocument::touchCreated(TextNode *entry) {
    if (!pending_ || !entry || pending_->failed) return;
    try {
        pending_->placesMoved = true;
        pending_->entries.push_back({entry, -1, EntryState(), true});
        pending_->touched[entry] = pending_->entries.size() - 1;
    } catch (const std::bad_alloc &) {
        pending_->failed = true;
    }
}

void twDocument::touchRemoved(TextNode *entry) {
    if (!pending_) return;
    auto it = pending_->touched.find(entry);
    pending_->placesMoved = true;
    if (it == pending_->touched.end()) return;
    // The record goes; another entry may get its address within the step.
    pending_->entries[it->second].node = nullptr;
    pending_->touched.erase(it);
    if (pending_->about == entry) pending_->about = nullptr;
}

void twDocument::touchHeader() {
    if (!pending_ || pending_->header || pending_->failed) return;
    try {
        pending_->headerWas = project.headerState();
        pending_->header = true;
    } catch (const std::bad_alloc &) {
        pending_->failed = true;
    }
}

void twDocument::touchAll() {
    if (!pending_) return;
    touchHeader();
    long place = 0;
    try {
        for (TextNode *e : project.walkEntries()) {
            if (!pending_->touched.count(e)) {
                pending_->entries.push_back({e, place, twCat::entryState(e), false});
                pending_->touched.emplace(e, pending_->entries.size() - 1);
            }
            ++place;
        }
    } catch (const std::bad_alloc &) {
        pending_->failed = true;
    }
}

void twDocument::closeStep() {
    if (--depth_ > 0 || !pending_) return;
    std::unique_ptr<PendingStep> pending = std::move(pending_);
    if (pending->failed) {
        sink_(nullptr);
        return;
    }
    try {
        UndoStep step;
        step.kind = pending->kind;
        step.label = pending->label;
        if (pending->about && pending->about->label[0]) step.label = pending->about->label;
        // Where each touched entry stands now, in one walk of the list; where
        // no entry came or went, where it stood (the list is never reordered).
        std::vector<long> after(pending->entries.size(), -1);
        if (pending->placesMoved) {
            long place = 0;
            for (const TextNode *e : project.walkEntries()) {
                if (auto it = pending->touched.find(e); it != pending->touched.end()) after[it->second] = place;
                ++place;
            }
        } else {
            for (std::size_t i = 0; i < pending->entries.size(); ++i) after[i] = pending->entries[i].before;
        }
        for (std::size_t i = 0; i < pending->entries.size(); ++i) {
            PendingEntry &p = pending->entries[i];
            EntryChange change;
            change.before = p.created ? -1 : p.before;
            change.after = p.node ? after[i] : -1;
            if (change.before < 0 && change.after < 0) continue;
            change.was = std::move(p.was);
            if (change.after >= 0) change.now = twCat::entryState(p.node);
            if (change.before >= 0 && change.after >= 0 && change.before == change.after &&
                change.was == change.now)
                continue;
            step.marks |= EntryMarks(change);
            step.entries.push_back(std::move(change));
        }
        if (pending->header) {
            step.headerWas = std::move(pending->headerWas);
            step.headerNow = project.headerState();
            step.header = !(step.headerWas == step.headerNow);
            step.marks |= HeaderMarks(step.headerWas, step.headerNow);
        }
        if (step.entries.empty() && !step.header) return;
        sink_(&step);
    } catch (const std::bad_alloc &) {
        sink_(nullptr);
    }
}

void twDocument::applyStep(const UndoStep &step, bool forward) {
    const ULONG marks = project.changes();
    std::vector<TextNode *> list;
    list.reserve(project.entryCount());
    for (TextNode *e : project.walkEntries()) list.push_back(e);
    auto from = [forward](const EntryChange &c) { return forward ? c.before : c.after; };
    auto to = [forward](const EntryChange &c) { return forward ? c.after : c.before; };
    auto state = [forward](const EntryChange &c) -> const EntryState & { return forward ? c.now : c.was; };

    std::vector<const EntryChange *> leaving, joining, staying;
    for (const EntryChange &c : step.entries) {
        if (from(c) >= 0 && to(c) < 0)
            leaving.push_back(&c);
        else if (from(c) < 0 && to(c) >= 0)
            joining.push_back(&c);
        else if (to(c) >= 0)
            staying.push_back(&c);
    }
    // The entries that go, from the end, so that the places of the others
    // stay what they were; then the ones that come, from the start, each
    // into the place it has on the other side of the step.
    std::sort(leaving.begin(), leaving.end(), [&](auto *a, auto *b) { return from(*a) > from(*b); });
    for (const EntryChange *c : leaving) {
        const std::size_t at = std::size_t(from(*c));
        if (at >= list.size()) continue;
        dropResult(list[at]);
        project.removeEntry(list[at]);
        list.erase(list.begin() + long(at));
    }
    std::sort(joining.begin(), joining.end(), [&](auto *a, auto *b) { return to(*a) < to(*b); });
    for (const EntryChange *c : joining) {
        const std::size_t at = std::min(std::size_t(to(*c)), list.size());
        TextNode *node = project.insertEntry(state(*c), at < list.size() ? list[at] : nullptr);
        list.insert(list.begin() + long(at), node);
    }
    for (const EntryChange *c : staying) {
        const std::size_t at = std::size_t(to(*c));
        if (at < list.size()) project.restoreEntry(list[at], state(*c));
    }
    if (step.header) project.restoreHeader(forward ? step.headerNow : step.headerWas);
    // Entries that stayed in their places are gathered anew one by one.
    if (leaving.empty() && joining.empty() && !step.header) {
        for (const EntryChange *c : staying)
            if (std::size_t(to(*c)) < list.size()) finder.invalidate(list[std::size_t(to(*c))]);
    } else {
        finder.invalidateAll();
    }
    project.restoreChanges(marks | step.marks);
}

// Whole states of an entry and of the project's header: what an undo step
// keeps, and putting them back, in the entry's place in the list.
#include "project/cat.h"

#include "platform/dos.h"

#include <cstring>
#include <new>

// Text goes into strings the state owns, so a state stays usable after its entry is freed and can
// rebuild it through insertEntry.
EntryState twCat::entryState(const TextNode *node) {
    EntryState s;
    s.id = node->id;
    s.minLen = node->minLen;
    s.maxLen = node->maxLen;
    s.label = node->label;
    s.text = node->text;
    s.translation = node->translation;
    // A null old source and an empty one are different states. The flag keeps them apart, and the
    // string is filled only from a non-null pointer.
    s.hasOldSource = node->oldSource != nullptr;
    if (node->oldSource) s.oldSource = node->oldSource;
    s.cdComments = commentsOf(node, FILE_CD);
    s.ctComments = commentsOf(node, FILE_CT);
    s.onlyInTranslation = node->onlyInTranslation;
    s.codesetFault = node->codesetFault;
    s.fromMemory = node->fromMemory;
    return s;
}

void twCat::restoreEntry(TextNode *node, const EntryState &state) {
    if (!node) return;
    const ULONG marks = changes_;
    // Whatever fails on the way, the marks stay the caller's.
    struct KeepMarks {
        ULONG &changes;
        ULONG marks;
        ~KeepMarks() { changes = marks; }
    } keep{changes_, marks};
    setNodeId(node, state.id);
    setNodeLabel(node, state.label.c_str());
    node->minLen = state.minLen;
    node->maxLen = state.maxLen;
    // A throw from here on leaves the node partly restored, with its ID, label and lengths already
    // those of the state. insertEntry answers that by removing the entry.
    if (!storeText(node, state.text.c_str()) || !storeTranslation(node, state.translation.c_str()))
        throw std::bad_alloc();
    char *source = nullptr;
    if (state.hasOldSource) {
        // One byte more for the closing zero: "abc" takes 4 bytes, and an empty old source still
        // gets 1. The old block is freed only once the copy exists, so a failed allocation leaves
        // it in place.
        source = static_cast<char *>(AllocVec(state.oldSource.size() + 1));
        if (!source) throw std::bad_alloc();
        std::memcpy(source, state.oldSource.c_str(), state.oldSource.size() + 1);
    }
    FreeVec(node->oldSource);
    node->oldSource = source;
    if (!setComments(node, FILE_CD, state.cdComments.c_str()) || !setComments(node, FILE_CT, state.ctComments.c_str()))
        throw std::bad_alloc();
    node->onlyInTranslation = state.onlyInTranslation;
    node->codesetFault = state.codesetFault;
    node->fromMemory = state.fromMemory;
}

TextNode *twCat::insertEntry(const EntryState &state, TextNode *before) {
    const ULONG marks = changes_;
    TextNode *node = CreateEntry(state.id, state.minLen, state.maxLen, state.label.c_str(), state.text.c_str(),
                                 state.translation.c_str());
    // Put back before the null test, so a failed creation leaves the marks unchanged too.
    changes_ = marks;
    if (!node) throw std::bad_alloc();
    if (before) {
        // With entries A, B and `before` = B, the list goes from A, B, X to A, X, B. The index
        // follows only after the relinking, because it numbers entries in list order.
        Remove(&node->tn_Node);
        Insert(&entries, &node->tn_Node, GetPred(&before->tn_Node));
        index_.moved(node, entries);
    }
    try {
        // Adds what CreateEntry was not given: old source, comments and flags.
        restoreEntry(node, state);
    } catch (const std::bad_alloc &) {
        removeEntry(node);
        throw;
    }
    return node;
}

void twCat::removeEntry(TextNode *node) {
    if (!node) return;
    const ULONG marks = changes_;
    // Unlinked first, so that the free that follows passes nothing on.
    DeleteEntry(&node->tn_Node, false);
    DeleteEntry(&node->tn_Node, true);
    changes_ = marks;
}

HeaderState twCat::headerState() const {
    HeaderState s;
    s.version = versionString;
    s.language = language;
    s.codeset = codeset;
    s.cd = cdComments_;
    s.ct = ctComments_;
    return s;
}

void twCat::restoreHeader(const HeaderState &state) {
    // Strlcpy cuts a longer string to the array's size, closing zero included.
    Strlcpy(versionString, state.version.c_str(), sizeof versionString);
    Strlcpy(language, state.language.c_str(), sizeof language);
    Strlcpy(codeset, state.codeset.c_str(), sizeof codeset);
    cdComments_ = state.cd;
    ctComments_ = state.ct;
}

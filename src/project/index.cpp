// The lookup index of the project store: open-addressing tables of chain
// heads, the chains threaded through the entries themselves, and the
// requests to the memory system that keep a read of a big catalog from
// waiting on each table slot in turn.

#include "project/index.h"

#include "platform/exec.h"
#include "project/cat.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The index reads an entry's label only through this, and always up to its
// length, so it does not depend on how the entry stores it.
std::string_view LabelOf(const TextNode *node) { return node->label; }

// Chains of the index are kept in list order: a node goes in after the last
// node that was created before it. The first node's Prev link holds the
// chain's last node, so new entries, which come last, are appended at once.
template <TextNode *TextNode::*Next, TextNode *TextNode::*Prev>
void ChainInsert(TextNode *&head, TextNode *node) {
    if (!head) {
        head = node;
        node->*Next = nullptr;
        node->*Prev = node;
        return;
    }
    TextNode *last = head->*Prev;
    if (last->seq < node->seq) {
        last->*Next = node;
        node->*Prev = last;
        node->*Next = nullptr;
        head->*Prev = node;
        return;
    }
    TextNode *after = last;
    while (after != head && after->seq > node->seq) after = after->*Prev;
    if (after->seq > node->seq) {  // before the first
        node->*Next = head;
        node->*Prev = last;
        head->*Prev = node;
        head = node;
        return;
    }
    // Somewhere inside: `after` is not the last, as the last comes later.
    TextNode *next = after->*Next;
    node->*Prev = after;
    node->*Next = next;
    after->*Next = node;
    next->*Prev = node;
}

template <TextNode *TextNode::*Next, TextNode *TextNode::*Prev>
void ChainRemove(TextNode *&head, TextNode *node) {
    TextNode *next = node->*Next;
    if (node == head) {
        // The next one takes over the chain's last, which may be itself.
        if (next) next->*Prev = head->*Prev;
        head = next;
    } else {
        TextNode *prev = node->*Prev;
        prev->*Next = next;
        if (next)
            next->*Prev = prev;
        else
            head->*Prev = prev;
    }
    node->*Next = nullptr;
    node->*Prev = nullptr;
}

// Hashes of a label as stored and as folded (FNV-1a); the folding is that
// of Stricmp.
constexpr ULONG FNV_OFFSET = 2166136261u;
constexpr ULONG FNV_PRIME = 16777619u;

ULONG ExactHash(std::string_view label) {
    ULONG h = FNV_OFFSET;
    for (unsigned char c : label) h = (h ^ c) * FNV_PRIME;
    return h;
}

// ToLower8 as a table, as every byte of every label goes through it.
struct FoldTable {
    unsigned char lower[256];
    FoldTable() {
        for (int c = 0; c < 256; ++c) lower[c] = ToLower8(static_cast<unsigned char>(c));
    }
};
const FoldTable FOLD;

ULONG FoldedHash(std::string_view label) {
    ULONG h = FNV_OFFSET;
    for (unsigned char c : label) h = (h ^ FOLD.lower[c]) * FNV_PRIME;
    return h;
}

// Both at once, for the index's own work, which always needs the two.
struct LabelHashes {
    ULONG exact, folded;
};

LabelHashes HashLabel(std::string_view label) {
    ULONG exact = FNV_OFFSET, folded = FNV_OFFSET;
    for (unsigned char c : label) {
        exact = (exact ^ c) * FNV_PRIME;
        folded = (folded ^ FOLD.lower[c]) * FNV_PRIME;
    }
    return {exact, folded};
}

bool FoldedEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FOLD.lower[static_cast<unsigned char>(a[i])] != FOLD.lower[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

constexpr std::size_t FIRST_CAPACITY = 16;

// The home slot: the top bits of a Fibonacci product, which spreads IDs
// that follow each other as well as hashes.
std::size_t HomeOf(ULONG key, unsigned shift) {
    return std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> shift);
}

// Asks the memory system for the line at `address` and changes nothing.
// These are always inlined: to the compiler a function that only asks for
// memory has no effect, and a call to it would be dropped.
[[gnu::always_inline]] inline void AskFor(const void *address) { __builtin_prefetch(address); }

// The home slot of a key, where a search for it begins.
template <class Table>
[[gnu::always_inline]] inline void AskForSlot(const Table &table, ULONG key) {
    if (table.capacity) AskFor(&table.array[HomeOf(key, table.shift)]);
}

// An entry's list links, ID and label lie in the first 128 bytes of its
// record, wherever the record begins within a cache line.
[[gnu::always_inline]] inline void AskForRecord(const void *record) {
    AskFor(record);
    AskFor(static_cast<const char *>(record) + 64);
}

}  // namespace

twIndex::~twIndex() { clear(); }

// --- the store's calls -------------------------------------------------------------

bool twIndex::reserve() {
    // The waiting entry takes the room it was given before room is made for
    // the next one.
    linkPending();
    return Reserve(byId_) && Reserve(byLabel_) && Reserve(byExact_);
}

void twIndex::add(TextNode *node) {
    linkPending();
    node->seq = nextSeq_++;
    node->idNext = node->idPrev = nullptr;
    node->labelNext = node->labelPrev = nullptr;
    node->exactNext = node->exactPrev = nullptr;
    idLink(node);
    ++count_;
    // The entry's label is at hand now; its slots are taken when the index
    // is next used, by which time they are at hand too.
    LabelHashes h = HashLabel(LabelOf(node));
    AskForSlot(byExact_, h.exact);
    AskForSlot(byLabel_, h.folded);
    pending_ = node;
    pendingExact_ = h.exact;
    pendingFolded_ = h.folded;
    // Entries are mostly numbered one after the other.
    AskForSlot(byId_, node->id + 1);
}

void twIndex::remove(TextNode *node) {
    linkPending();
    idUnlink(node);
    labelUnlink(node);
    --count_;
}

void twIndex::unlinkKey(TextNode *node, Key key) {
    if (key == Key::Id) {
        idUnlink(node);
        return;
    }
    linkPending();
    labelUnlink(node);
}

void twIndex::linkKey(TextNode *node, Key key) {
    if (key == Key::Id) {
        idLink(node);
        return;
    }
    linkPending();
    LabelHashes h = HashLabel(LabelOf(node));
    labelLink(node, h.exact, h.folded);
}

void twIndex::moved(TextNode *node, const List &list) {
    unlinkKey(node, Key::Id);
    unlinkKey(node, Key::Label);
    // The chains are in list order, and every other entry keeps its order
    // against the rest: only the moved one has to find its place in them.
    ULONG seq = 0;
    for (Node *n = GetHead(&list); n; n = GetSucc(n)) AsTextNode(n)->seq = seq++;
    nextSeq_ = seq;
    linkKey(node, Key::Id);
    linkKey(node, Key::Label);
}

void twIndex::clear() {
    ReleaseTable(byId_);
    ReleaseTable(byLabel_);
    ReleaseTable(byExact_);
    count_ = 0;
    maxId_ = 0;
    maxIdValid_ = true;
    pending_ = nullptr;
    ahead_ = nullptr;
}

// --- lookups ---------------------------------------------------------------------

TextNode *twIndex::findId(ULONG id) {
    Slot *slot = FindSlot(byId_, id, {}, Match::Id);
    // Readers look entries up by IDs that mostly follow each other.
    AskForSlot(byId_, id + 1);
    return slot ? slot->head : nullptr;
}

TextNode *twIndex::findLabel(std::string_view label) {
    linkPending();
    // An exact match wins, so that labels differing only in letter case stay
    // distinct entries; without one, any spelling finds the entry.
    Slot *slot = FindSlot(byExact_, ExactHash(label), label, Match::Exact);
    if (!slot) slot = FindSlot(byLabel_, FoldedHash(label), label, Match::Folded);
    if (!slot) return nullptr;
    askAlongTheList(slot->head);
    return slot->head;
}

ULONG twIndex::maxId() {
    if (!maxIdValid_) {
        maxId_ = 0;
        for (std::size_t i = 0; i < byId_.capacity; ++i)
            if (byId_.array[i].head && byId_.array[i].key > maxId_) maxId_ = byId_.array[i].key;
        maxIdValid_ = true;
    }
    return maxId_;
}

// --- asking ahead ----------------------------------------------------------------

// A translation mostly comes in the order of its description, so after a
// label lookup has found an entry, the next lookup is likely that of the
// entry after it. That entry's record was asked for one lookup before: its
// label is hashed now and its slot asked for, and the record after it is
// asked for in turn. When the lookups have only just begun to follow the
// list, the record is read without having been asked for, once; when they
// do not follow it, only the next record is asked for, which costs nothing
// that waits.
void twIndex::askAlongTheList(const TextNode *found) {
    const Node *next = found->tn_Node.ln_Succ;
    if (!next) return;
    if (next != ahead_ && found != ahead_) {
        AskForRecord(next);
        ahead_ = next;
        return;
    }
    const Node *after = next->ln_Succ;
    if (!after) return;  // `found` is the last entry
    AskForSlot(byExact_, ExactHash(LabelOf(reinterpret_cast<const TextNode *>(next))));
    AskForRecord(after);
    ahead_ = after;
}

// --- the tables ------------------------------------------------------------------

// The slot of the key, or the free slot where the search ended (null when
// `claim` is false). A search runs from the key's home slot to the first
// free one.
twIndex::Slot *twIndex::Probe(const Table &table, ULONG key, std::string_view label, Match match,
                              bool claim) {
    if (table.capacity == 0) return nullptr;
    const std::size_t mask = table.capacity - 1;
    for (std::size_t i = HomeOf(key, table.shift);; i = (i + 1) & mask) {
        Slot &slot = table.array[i];
        if (!slot.head) return claim ? &slot : nullptr;
        if (slot.key != key) continue;
        if (match == Match::Id ||
            (match == Match::Exact ? LabelOf(slot.head) == label : FoldedEqual(LabelOf(slot.head), label)))
            return &slot;
    }
}

twIndex::Slot *twIndex::FindSlot(const Table &table, ULONG key, std::string_view label, Match match) {
    return table.used ? Probe(table, key, label, match, false) : nullptr;
}

// The slot of the key, taken anew (with an empty chain) when there is none.
// Room must have been made with Reserve.
twIndex::Slot &twIndex::ClaimSlot(Table &table, ULONG key, std::string_view label, Match match) {
    Slot *slot = Probe(table, key, label, match, true);
    if (!slot->head) {
        slot->key = key;
        ++table.used;
    }
    return *slot;
}

// Frees a slot whose chain went empty; the slots after it that belong
// further up move back, so a search never stops early at a gap.
void twIndex::FreeSlot(Table &table, Slot *slot) {
    const std::size_t mask = table.capacity - 1;
    std::size_t hole = std::size_t(slot - table.array);
    for (std::size_t i = (hole + 1) & mask; table.array[i].head; i = (i + 1) & mask) {
        std::size_t home = HomeOf(table.array[i].key, table.shift);
        // The slot may move back when its home is not within (hole, i].
        bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (stays) continue;
        table.array[hole] = table.array[i];
        hole = i;
    }
    table.array[hole] = Slot{0, nullptr};
    --table.used;
}

// Makes room for one more slot: the table doubles once it is three
// quarters full. False only when not even one slot is left to take.
bool twIndex::Reserve(Table &table) {
    if ((table.used + 1) * 4 <= table.capacity * 3) return true;
    std::size_t capacity = table.capacity ? table.capacity * 2 : FIRST_CAPACITY;
    unsigned shift = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift;
    // Cleared by writing rather than taken zeroed from the system: the
    // rehash below reads each slot before it writes it, and a page that is
    // first read and then written costs two page faults instead of one.
    Slot *array = static_cast<Slot *>(AllocVec(capacity * sizeof(Slot)));
    if (!array) return table.used + 2 <= table.capacity;
    std::memset(array, 0, capacity * sizeof(Slot));
    for (std::size_t k = 0; k < table.capacity; ++k) {
        const Slot &old = table.array[k];
        if (!old.head) continue;
        std::size_t i = HomeOf(old.key, shift);
        while (array[i].head) i = (i + 1) & (capacity - 1);
        array[i] = old;
    }
    FreeVec(table.array);
    table.array = array;
    table.capacity = capacity;
    table.shift = shift;
    return true;
}

void twIndex::ReleaseTable(Table &table) {
    FreeVec(table.array);
    table = Table{};
}

// --- the chains ------------------------------------------------------------------

void twIndex::linkPending() {
    if (!pending_) return;
    TextNode *node = pending_;
    pending_ = nullptr;
    labelLink(node, pendingExact_, pendingFolded_);
}

void twIndex::idLink(TextNode *node) {
    if (!Reserve(byId_)) throw std::bad_alloc();
    Slot &slot = ClaimSlot(byId_, node->id, {}, Match::Id);
    ChainInsert<&TextNode::idNext, &TextNode::idPrev>(slot.head, node);
    if (maxIdValid_ && node->id > maxId_) maxId_ = node->id;
}

void twIndex::idUnlink(TextNode *node) {
    Slot *slot = FindSlot(byId_, node->id, {}, Match::Id);
    if (!slot) return;
    ChainRemove<&TextNode::idNext, &TextNode::idPrev>(slot->head, node);
    if (!slot->head) {
        FreeSlot(byId_, slot);
        if (node->id == maxId_) maxIdValid_ = false;
    }
}

void twIndex::labelLink(TextNode *node, ULONG exact, ULONG folded) {
    if (!Reserve(byLabel_) || !Reserve(byExact_)) throw std::bad_alloc();
    std::string_view label = LabelOf(node);
    Slot &foldedSlot = ClaimSlot(byLabel_, folded, label, Match::Folded);
    ChainInsert<&TextNode::labelNext, &TextNode::labelPrev>(foldedSlot.head, node);
    Slot &exactSlot = ClaimSlot(byExact_, exact, label, Match::Exact);
    ChainInsert<&TextNode::exactNext, &TextNode::exactPrev>(exactSlot.head, node);
}

void twIndex::labelUnlink(TextNode *node) {
    std::string_view label = LabelOf(node);
    LabelHashes h = HashLabel(label);
    if (Slot *folded = FindSlot(byLabel_, h.folded, label, Match::Folded)) {
        ChainRemove<&TextNode::labelNext, &TextNode::labelPrev>(folded->head, node);
        if (!folded->head) FreeSlot(byLabel_, folded);
    }
    if (Slot *exact = FindSlot(byExact_, h.exact, label, Match::Exact)) {
        ChainRemove<&TextNode::exactNext, &TextNode::exactPrev>(exact->head, node);
        if (!exact->head) FreeSlot(byExact_, exact);
    }
}

// The lookup index of the project store: its entries by ID, by label as
// stored and by label without regard to case. The store tells it of every
// entry that joins or leaves the list and of every change of a key; the
// index answers lookups in the order of the list and asks the memory system
// for what its next steps will read on its own.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <string_view>

struct TextNode;
struct List;

class twIndex {
  public:
    enum class Key { Id, Label };

    twIndex() = default;
    ~twIndex();
    twIndex(const twIndex &) = delete;
    twIndex &operator=(const twIndex &) = delete;

    // Makes room for one more entry in every table; false when there is not
    // even that, and then the entry must not be added, as it could not be
    // found again.
    bool reserve();
    // An entry that joins the list at its end, after reserve().
    void add(TextNode *node);
    // An entry that leaves the list, before it is unlinked.
    void remove(TextNode *node);
    // A key of an entry in the index changes only between these two: the
    // entry leaves the chain of its old value and joins that of the new one
    // in list order.
    void unlinkKey(TextNode *node, Key key);
    void linkKey(TextNode *node, Key key);
    // An entry that joined the list at its end and was then moved to another
    // place in it: the entries are numbered anew in list order and its
    // chains take it in its new place.
    void moved(TextNode *node, const List &list);
    // Forgets every entry and gives back the tables; the entries themselves
    // are the store's.
    void clear();

    // The first entry in list order with this ID.
    TextNode *findId(ULONG id);
    // The first entry in list order whose label equals `label` exactly; when
    // none does, the first whose label equals it without regard to case.
    TextNode *findLabel(std::string_view label);
    ULONG maxId();
    std::size_t count() const { return count_; }

  private:
    // Open addressing over a power-of-two array of slots, each holding the
    // chain of the entries with one key. For IDs the key is the ID itself;
    // for labels it is a hash of the label, so a slot whose key matches is
    // looked at only when the chain's first label matches too.
    struct Slot {
        ULONG key;
        TextNode *head;  // null: the slot is free
    };
    struct Table {
        Slot *array = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
        unsigned shift = 64;  // 64 - log2(capacity): the home slot is the top bits of a product
    };
    enum class Match { Id, Exact, Folded };

    void idLink(TextNode *node);
    void idUnlink(TextNode *node);
    void labelLink(TextNode *node, ULONG exact, ULONG folded);
    void labelUnlink(TextNode *node);
    void linkPending();
    void askAlongTheList(const TextNode *found);

    static Slot *Probe(const Table &table, ULONG key, std::string_view label, Match match, bool claim);
    static Slot *FindSlot(const Table &table, ULONG key, std::string_view label, Match match);
    static Slot &ClaimSlot(Table &table, ULONG key, std::string_view label, Match match);
    static void FreeSlot(Table &table, Slot *slot);
    static bool Reserve(Table &table);
    static void ReleaseTable(Table &table);

    Table byId_;
    Table byLabel_;  // key: hash of the case-folded label
    Table byExact_;  // key: hash of the label as stored
    std::size_t count_ = 0;
    ULONG nextSeq_ = 0;
    // The highest ID, recomputed from byId_ only after the entry that held it went.
    ULONG maxId_ = 0;
    bool maxIdValid_ = true;

    // The newest entry waits here with its label hashes for its label slots
    // until the index is next used, so that the memory system has fetched
    // them meanwhile; reserve() keeps room for it.
    TextNode *pending_ = nullptr;
    ULONG pendingExact_ = 0, pendingFolded_ = 0;
    // The entry whose record was last asked for ahead of a label lookup;
    // only ever compared, never read through.
    const void *ahead_ = nullptr;
};

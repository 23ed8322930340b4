// The project store: header data, the entry list with its one-block nodes,
// the lookup index over IDs and labels, and the flat record for the editor.

#include "project/cat.h"

#include "app/textlookup.h"
#include "platform/codeset.h"
#include "platform/dos.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// A text buffer's capacity is kept in 16 bits; this is the longest initial
// text whose buffer (text plus NUL) still fits.
constexpr std::size_t MAX_INITIAL_TEXT = 65534;

std::size_t BufferCapacity(std::size_t length) {
    std::size_t size = length + 1;
    return size < TEXT_BUFFER ? TEXT_BUFFER : size;
}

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

ULONG ExactHash(const char *label) {
    ULONG h = FNV_OFFSET;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(label); *p; ++p)
        h = (h ^ *p) * FNV_PRIME;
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

ULONG FoldedHash(const char *label) {
    ULONG h = FNV_OFFSET;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(label); *p; ++p)
        h = (h ^ FOLD.lower[*p]) * FNV_PRIME;
    return h;
}

// Both at once, for the index's own work, which always needs the two.
struct LabelHashes {
    ULONG exact, folded;
};

LabelHashes HashLabel(const char *label) {
    ULONG exact = FNV_OFFSET, folded = FNV_OFFSET;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(label); *p; ++p) {
        exact = (exact ^ *p) * FNV_PRIME;
        folded = (folded ^ FOLD.lower[*p]) * FNV_PRIME;
    }
    return {exact, folded};
}

bool FoldedEqual(const char *a, const char *b) {
    const unsigned char *pa = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *pb = reinterpret_cast<const unsigned char *>(b);
    for (;; ++pa, ++pb) {
        unsigned char ca = FOLD.lower[*pa];
        if (ca != FOLD.lower[*pb]) return false;
        if (ca == 0) return true;
    }
}

constexpr std::size_t FIRST_CAPACITY = 16;

// A node is in the index exactly while it is in the entry list; Remove
// clears the links of an unlinked node.
bool IsLinked(const TextNode *node) { return node->tn_Node.ln_Succ != nullptr; }

// Copies an edited text, in the escaped form, into a node's buffer, cut at
// TEXT_BUFFER - 1 characters. In that form a line end stands only after the
// backslash of a continued source line, and a backslash always escapes
// something. The editor lets the user type either without the other: a line
// end without the backslash is the message's own line break and goes in as
// backslash-n; a backslash at the very end, which stands for itself in the
// binary form, goes in as the escape of a backslash. Stored bare, either
// would end or continue the text wrongly in a written .cd or .ct file, and
// every entry behind it would be misread. True when the buffer changed.
bool CopyEdited(char *buffer, const char *src) {
    constexpr std::size_t MAX = TEXT_BUFFER - 1;
    char dst[TEXT_BUFFER];
    std::size_t n = 0;
    std::size_t run = 0;  // backslashes at the end of what was copied
    bool cut = false;
    for (const char *p = src; *p; ++p) {
        bool lineBreak = *p == '\n' && run % 2 == 0;
        if (n + (lineBreak ? 2 : 1) > MAX) {
            cut = true;
            break;
        }
        if (lineBreak) {
            dst[n++] = '\\';
            dst[n++] = 'n';
        } else {
            dst[n++] = *p;
        }
        run = *p == '\\' ? run + 1 : 0;
    }
    // A backslash left at the end becomes its escape; when it is half a pair
    // that the cut split, or there is no room, it goes.
    if (run % 2 == 1) {
        if (!cut && n < MAX)
            dst[n++] = '\\';
        else
            --n;
    }
    dst[n] = '\0';
    if (std::strcmp(dst, buffer) == 0) return false;
    std::memcpy(buffer, dst, n + 1);
    return true;
}

// The console lines take the ID as the 32-bit signed number "%ld" stands for.
void PrintIdLine(const char *format, ULONG id) { Printf(format, AsLong(id)); }

}  // namespace

twCat::twCat() {
    NewList(&entries);
    name[0] = '\0';
    path[0] = '\0';
    versionString[0] = '\0';
    language[0] = '\0';
    codeset[0] = '\0';
    std::memset(&entry, 0, sizeof(entry));
}

twCat::~twCat() {
    FreigebenListe();
    ReleaseTable(byId_);
    ReleaseTable(byLabel_);
    ReleaseTable(byExact_);
}

// --- header data -------------------------------------------------------------

void twCat::setName(const char *s) { Strlcpy(name, s ? s : "", sizeof(name)); }

void twCat::setPath(const char *s) { Strlcpy(path, s ? s : "", sizeof(path)); }

namespace {

// A header value is one line of a written .cd or .ct: a line feed or carriage
// return in it (a catalog's FVER or LANG chunk can hold any bytes) would turn
// the rest into lines of their own, label lines among them, so the value ends
// there.
void CopyHeaderValue(char *to, std::size_t size, const char *from) {
    Strlcpy(to, from, size);
    to[std::strcspn(to, "\r\n")] = '\0';
}

// Sets a header field; true when that changed it.
template <std::size_t N>
bool SetHeaderField(char (&field)[N], const char *value) {
    char copy[N];
    CopyHeaderValue(copy, N, value);
    if (std::strcmp(copy, field) == 0) return false;
    Strlcpy(field, copy, N);
    return true;
}

// What a change of an entry's ID or label touches: the description, and
// the translation files when the entry has a translation they carry.
ULONG KeyChange(const TextNode *node) {
    return node->translation[0] ? ULONG(CHANGED_TEXTS | CHANGED_TRANSLATIONS) : ULONG(CHANGED_TEXTS);
}

}  // namespace

void twCat::setDaten(const char *version, const char *lang, const char *codes) {
    bool changed = false;
    if (version) changed |= SetHeaderField(versionString, version);
    if (lang) changed |= SetHeaderField(language, lang);
    if (codes) changed |= SetHeaderField(codeset, codes);
    if (changed) changes_ |= CHANGED_HEADER;
}

void twCat::getDaten(const char **version, const char **lang, const char **codes, List **list) {
    if (version) *version = versionString;
    if (lang) *lang = language;
    if (codes) *codes = codeset;
    if (list) *list = &entries;
}

bool twCat::checkName() { return name[0] != '\0'; }

void twCat::clearAll() {
    FreigebenListe();
    language[0] = '\0';
    codeset[0] = '\0';
    versionString[0] = '\0';
    descriptionLanguage[0] = '\0';
    descriptionCodeset[0] = '\0';
    // A new project has nothing to save and comes from no file.
    changes_ = 0;
    for (std::string &file : files_) file.clear();
}

ULONG twCat::translationCodeset() const { return ProjectCodeset(codeset, language); }

ULONG twCat::descriptionTextCodeset() const {
    return ProjectCodeset(descriptionCodeset, descriptionLanguage);
}

// --- entries -----------------------------------------------------------------

TextNode *twCat::CreateEntry(ULONG id, UWORD minLen, UWORD maxLen, const char *label, const char *text,
                             const char *translation) {
    if (!label) label = "";
    if (!text) text = "";
    if (!translation) translation = "";

    std::size_t textLen = std::strlen(text);
    std::size_t transLen = std::strlen(translation);
    if (textLen > MAX_INITIAL_TEXT) textLen = MAX_INITIAL_TEXT;
    if (transLen > MAX_INITIAL_TEXT) transLen = MAX_INITIAL_TEXT;
    std::size_t textSize = BufferCapacity(textLen);
    std::size_t transSize = BufferCapacity(transLen);

    // Without room in the index the entry could not be found again.
    if (!indexRoom()) return nullptr;
    void *block = AllocVec(sizeof(TextNode) + textSize + transSize);
    if (!block) return nullptr;

    TextNode *node = new (block) TextNode;
    char *buffers = static_cast<char *>(block) + sizeof(TextNode);
    node->tn_Node = Node{};
    node->id = id;
    node->minLen = minLen;
    node->maxLen = maxLen;
    Strlcpy(node->label, label, sizeof(node->label));
    node->text = buffers;
    node->translation = buffers + textSize;
    std::memcpy(node->text, text, textLen);
    node->text[textLen] = '\0';
    std::memcpy(node->translation, translation, transLen);
    node->translation[transLen] = '\0';
    node->textSize = static_cast<UWORD>(textSize);
    node->translationSize = static_cast<UWORD>(transSize);
    node->seq = nextSeq_++;
    node->idNext = node->idPrev = nullptr;
    node->labelNext = node->labelPrev = nullptr;
    node->exactNext = node->exactPrev = nullptr;

    AddTail(&entries, &node->tn_Node);
    indexAdd(node);
    changes_ |= KeyChange(node);
    return node;
}

TextNode *twCat::createEntry() { return CreateEntry(maxId() + 1, 0, 0, "", "", ""); }

ULONG twCat::maxId() {
    if (!maxIdValid_) {
        maxId_ = 0;
        for (std::size_t i = 0; i < byId_.capacity; ++i)
            if (byId_.array[i].head && byId_.array[i].key > maxId_) maxId_ = byId_.array[i].key;
        maxIdValid_ = true;
    }
    return maxId_;
}

void twCat::DeleteEntry(Node *node, bool free) {
    if (!node) return;
    TextNode *tn = AsTextNode(node);
    if (IsLinked(tn)) {
        indexRemove(tn);
        Remove(node);
        changes_ |= KeyChange(tn);
    }
    if (free) FreeVec(tn);
}

void twCat::deleteEntry(TextNode *node) { DeleteEntry(node ? &node->tn_Node : nullptr, true); }

void twCat::FreigebenListe() {
    Node *node = GetHead(&entries);
    while (node) {
        Node *next = GetSucc(node);
        Remove(node);
        FreeVec(node);
        node = next;
    }
    ReleaseTable(byId_);
    ReleaseTable(byLabel_);
    ReleaseTable(byExact_);
    count_ = 0;
    maxId_ = 0;
    maxIdValid_ = true;
}

TextNode *twCat::getNodeFromID(ULONG id) {
    Slot *slot = FindSlot(byId_, id, nullptr, Match::Id);
    return slot ? slot->head : nullptr;
}

TextNode *twCat::getNodeFromLabel(const char *label) {
    if (!label) return nullptr;
    // An exact match wins, so that labels differing only in letter case stay
    // distinct entries; without one, any spelling finds the entry.
    if (Slot *exact = FindSlot(byExact_, ExactHash(label), label, Match::Exact)) return exact->head;
    Slot *folded = FindSlot(byLabel_, FoldedHash(label), label, Match::Folded);
    return folded ? folded->head : nullptr;
}

CatEntry *twCat::getData(ULONG id, bool unmask) {
    TextNode *node = getNodeFromID(id);
    if (!node) {
        std::memset(&entry, 0, sizeof(entry));
        PrintIdLine(TX(STR_TX_IdNotFoundGet), id);
        return &entry;
    }
    return getNodeData(node, unmask);
}

CatEntry *twCat::getNodeData(TextNode *node, bool unmask) {
    std::memset(&entry, 0, sizeof(entry));
    if (!node) return &entry;
    entry.id = node->id;
    Strlcpy(entry.label, node->label, sizeof(entry.label));
    entry.minLen = node->minLen;
    entry.maxLen = node->maxLen;
    Strlcpy(entry.text, unmask ? Unmask(node->text) : node->text, sizeof(entry.text));
    Strlcpy(entry.translation, unmask ? Unmask(node->translation) : node->translation,
            sizeof(entry.translation));
    return &entry;
}

void twCat::setData(CatEntry *record) {
    if (!record) return;
    TextNode *node = getNodeFromID(record->id);
    if (!node) {
        PrintIdLine(TX(STR_TX_IdNotFoundSet), record->id);
        return;
    }
    setNodeData(node, record);
}

void twCat::setNodeData(TextNode *node, CatEntry *record) {
    if (!node || !record) return;
    // The record may come straight from editor fields; make sure every
    // string ends inside its field before anything reads it.
    record->label[sizeof(record->label) - 1] = '\0';
    record->text[sizeof(record->text) - 1] = '\0';
    record->translation[sizeof(record->translation) - 1] = '\0';

    setNodeId(node, record->id);
    setNodeLabel(node, record->label);
    if (node->minLen != record->minLen || node->maxLen != record->maxLen) changes_ |= CHANGED_TEXTS;
    node->minLen = record->minLen;
    node->maxLen = record->maxLen;
    if (CopyEdited(node->text, Demask(record->text))) changes_ |= CHANGED_TEXTS;
    if (CopyEdited(node->translation, Demask(record->translation))) changes_ |= CHANGED_TRANSLATIONS;
}

void twCat::setNodeId(TextNode *node, ULONG id) {
    if (!node || node->id == id) return;
    changes_ |= KeyChange(node);
    if (!IsLinked(node)) {
        node->id = id;
        return;
    }
    idUnlink(node);
    node->id = id;
    idLink(node);
}

void twCat::setNodeLabel(TextNode *node, const char *label) {
    if (!node) return;
    char cut[sizeof(node->label)];
    Strlcpy(cut, label ? label : "", sizeof(cut));
    if (std::strcmp(cut, node->label) == 0) return;
    changes_ |= KeyChange(node);
    if (!IsLinked(node)) {
        Strlcpy(node->label, cut, sizeof(node->label));
        return;
    }
    labelUnlink(node);
    Strlcpy(node->label, cut, sizeof(node->label));
    labelLink(node);
}

// --- the index -----------------------------------------------------------------

namespace {

// The home slot: the top bits of a Fibonacci product, which spreads IDs
// that follow each other as well as hashes.
std::size_t HomeOf(ULONG key, unsigned shift) {
    return std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> shift);
}

}  // namespace

// The slot of the key, or the free slot where the search ended (null when
// `claim` is false). A search runs from the key's home slot to the first
// free one.
twCat::Slot *twCat::Probe(const Table &table, ULONG key, const char *label, Match match, bool claim) {
    if (table.capacity == 0) return nullptr;
    const std::size_t mask = table.capacity - 1;
    for (std::size_t i = HomeOf(key, table.shift);; i = (i + 1) & mask) {
        Slot &slot = table.array[i];
        if (!slot.head) return claim ? &slot : nullptr;
        if (slot.key != key) continue;
        if (match == Match::Id || (match == Match::Exact ? std::strcmp(slot.head->label, label) == 0
                                                         : FoldedEqual(slot.head->label, label)))
            return &slot;
    }
}

twCat::Slot *twCat::FindSlot(const Table &table, ULONG key, const char *label, Match match) {
    return table.used ? Probe(table, key, label, match, false) : nullptr;
}

// The slot of the key, taken anew (with an empty chain) when there is none.
// Room must have been made with Reserve.
twCat::Slot &twCat::ClaimSlot(Table &table, ULONG key, const char *label, Match match) {
    Slot *slot = Probe(table, key, label, match, true);
    if (!slot->head) {
        slot->key = key;
        ++table.used;
    }
    return *slot;
}

void twCat::prefetchLabel(const char *label) const {
    if (byExact_.capacity) __builtin_prefetch(&byExact_.array[HomeOf(ExactHash(label), byExact_.shift)]);
}

void twCat::prefetchNewEntry(ULONG id, const char *label) const {
    if (byId_.capacity) __builtin_prefetch(&byId_.array[HomeOf(id, byId_.shift)]);
    LabelHashes h = HashLabel(label);
    if (byExact_.capacity) __builtin_prefetch(&byExact_.array[HomeOf(h.exact, byExact_.shift)]);
    if (byLabel_.capacity) __builtin_prefetch(&byLabel_.array[HomeOf(h.folded, byLabel_.shift)]);
}

// Frees a slot whose chain went empty; the slots after it that belong
// further up move back, so a search never stops early at a gap.
void twCat::FreeSlot(Table &table, Slot *slot) {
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
bool twCat::Reserve(Table &table) {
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

void twCat::ReleaseTable(Table &table) {
    FreeVec(table.array);
    table = Table{};
}

bool twCat::indexRoom() { return Reserve(byId_) && Reserve(byLabel_) && Reserve(byExact_); }

void twCat::indexAdd(TextNode *node) {
    idLink(node);
    labelLink(node);
    ++count_;
}

void twCat::indexRemove(TextNode *node) {
    idUnlink(node);
    labelUnlink(node);
    --count_;
}

void twCat::idLink(TextNode *node) {
    if (!Reserve(byId_)) throw std::bad_alloc();
    Slot &slot = ClaimSlot(byId_, node->id, nullptr, Match::Id);
    ChainInsert<&TextNode::idNext, &TextNode::idPrev>(slot.head, node);
    if (maxIdValid_ && node->id > maxId_) maxId_ = node->id;
}

void twCat::idUnlink(TextNode *node) {
    Slot *slot = FindSlot(byId_, node->id, nullptr, Match::Id);
    if (!slot) return;
    ChainRemove<&TextNode::idNext, &TextNode::idPrev>(slot->head, node);
    if (!slot->head) {
        FreeSlot(byId_, slot);
        if (node->id == maxId_) maxIdValid_ = false;
    }
}

void twCat::labelLink(TextNode *node) {
    if (!Reserve(byLabel_) || !Reserve(byExact_)) throw std::bad_alloc();
    LabelHashes h = HashLabel(node->label);
    Slot &folded = ClaimSlot(byLabel_, h.folded, node->label, Match::Folded);
    ChainInsert<&TextNode::labelNext, &TextNode::labelPrev>(folded.head, node);
    Slot &exact = ClaimSlot(byExact_, h.exact, node->label, Match::Exact);
    ChainInsert<&TextNode::exactNext, &TextNode::exactPrev>(exact.head, node);
}

void twCat::labelUnlink(TextNode *node) {
    LabelHashes h = HashLabel(node->label);
    if (Slot *folded = FindSlot(byLabel_, h.folded, node->label, Match::Folded)) {
        ChainRemove<&TextNode::labelNext, &TextNode::labelPrev>(folded->head, node);
        if (!folded->head) FreeSlot(byLabel_, folded);
    }
    if (Slot *exact = FindSlot(byExact_, h.exact, node->label, Match::Exact)) {
        ChainRemove<&TextNode::exactNext, &TextNode::exactPrev>(exact->head, node);
        if (!exact->head) FreeSlot(byExact_, exact);
    }
}

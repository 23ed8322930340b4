// The project store: header data, the entry list with its one-block nodes,
// the lookup index over IDs and labels, and the flat record for the editor.

#include "project/cat.h"

#include "app/textlookup.h"
#include "platform/dos.h"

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
// node that was created before it. New entries come last, so the walk from
// the tail usually stops at once.
template <TextNode *TextNode::*Next, TextNode *TextNode::*Prev>
void ChainInsert(TextNode *&head, TextNode *&tail, TextNode *node) {
    TextNode *after = tail;
    while (after && after->seq > node->seq) after = after->*Prev;
    node->*Prev = after;
    node->*Next = after ? after->*Next : head;
    if (after)
        after->*Next = node;
    else
        head = node;
    if (node->*Next)
        (node->*Next)->*Prev = node;
    else
        tail = node;
}

template <TextNode *TextNode::*Next, TextNode *TextNode::*Prev>
void ChainRemove(TextNode *&head, TextNode *&tail, TextNode *node) {
    if (node->*Prev)
        (node->*Prev)->*Next = node->*Next;
    else
        head = node->*Next;
    if (node->*Next)
        (node->*Next)->*Prev = node->*Prev;
    else
        tail = node->*Prev;
    node->*Next = nullptr;
    node->*Prev = nullptr;
}

// A node is in the index exactly while it is in the entry list; Remove
// clears the links of an unlinked node.
bool IsLinked(const TextNode *node) { return node->tn_Node.ln_Succ != nullptr; }

// The console lines take the ID as the 32-bit signed number "%ld" stands for.
void PrintIdLine(const char *format, ULONG id) { Printf(format, static_cast<long>(static_cast<LONG>(id))); }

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

twCat::~twCat() { FreigebenListe(); }

// --- header data -------------------------------------------------------------

void twCat::setName(const char *s) { Strlcpy(name, s ? s : "", sizeof(name)); }

void twCat::setPath(const char *s) { Strlcpy(path, s ? s : "", sizeof(path)); }

void twCat::setDaten(const char *version, const char *lang, const char *codes) {
    if (version) Strlcpy(versionString, version, sizeof(versionString));
    if (lang) Strlcpy(language, lang, sizeof(language));
    if (codes) Strlcpy(codeset, codes, sizeof(codeset));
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
    return node;
}

TextNode *twCat::createEntry() { return CreateEntry(maxId() + 1, 0, 0, "", "", ""); }

ULONG twCat::maxId() {
    if (!maxIdValid_) {
        maxId_ = 0;
        for (const auto &[id, chain] : byId_)
            if (id > maxId_) maxId_ = id;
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
    byId_.clear();
    byLabel_.clear();
    byExact_.clear();
    count_ = 0;
    maxId_ = 0;
    maxIdValid_ = true;
}

TextNode *twCat::getNodeFromID(ULONG id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second.head;
}

TextNode *twCat::getNodeFromLabel(const char *label) {
    if (!label) return nullptr;
    // An exact match wins, so that labels differing only in letter case stay
    // distinct entries; without one, any spelling finds the entry.
    auto exact = byExact_.find(label);
    if (exact != byExact_.end()) return exact->second.head;
    auto folded = byLabel_.find(foldLabel(label));
    return folded == byLabel_.end() ? nullptr : folded->second.head;
}

CatEntry *twCat::getData(ULONG id, bool unmask) {
    std::memset(&entry, 0, sizeof(entry));
    TextNode *node = getNodeFromID(id);
    if (!node) {
        PrintIdLine(TX(STR_TX_IdNotFoundGet), id);
        return &entry;
    }
    entry.id = node->id;
    Strlcpy(entry.label, node->label, sizeof(entry.label));
    entry.minLen = node->minLen;
    entry.maxLen = node->maxLen;
    Strlcpy(entry.text, unmask ? Unmask(node->text) : node->text, sizeof(entry.text));
    Strlcpy(entry.translation, unmask ? Unmask(node->translation) : node->translation, sizeof(entry.translation));
    return &entry;
}

void twCat::setData(CatEntry *record) {
    if (!record) return;
    TextNode *node = getNodeFromID(record->id);
    if (!node) {
        PrintIdLine(TX(STR_TX_IdNotFoundSet), record->id);
        return;
    }
    // The record may come straight from editor fields; make sure every
    // string ends inside its field before anything reads it.
    record->label[sizeof(record->label) - 1] = '\0';
    record->text[sizeof(record->text) - 1] = '\0';
    record->translation[sizeof(record->translation) - 1] = '\0';

    setNodeId(node, record->id);
    setNodeLabel(node, record->label);
    node->minLen = record->minLen;
    node->maxLen = record->maxLen;
    Strlcpy(node->text, Demask(record->text), TEXT_BUFFER);
    Strlcpy(node->translation, Demask(record->translation), TEXT_BUFFER);
}

void twCat::setNodeId(TextNode *node, ULONG id) {
    if (!node || node->id == id) return;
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
    if (!IsLinked(node)) {
        Strlcpy(node->label, cut, sizeof(node->label));
        return;
    }
    labelUnlink(node);
    Strlcpy(node->label, cut, sizeof(node->label));
    labelLink(node);
}

// --- the index -----------------------------------------------------------------

std::string twCat::foldLabel(const char *label) {
    std::string folded(label);
    for (char &c : folded) c = static_cast<char>(ToLower8(static_cast<unsigned char>(c)));
    return folded;
}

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
    Chain &chain = byId_[node->id];
    ChainInsert<&TextNode::idNext, &TextNode::idPrev>(chain.head, chain.tail, node);
    if (maxIdValid_ && node->id > maxId_) maxId_ = node->id;
}

void twCat::idUnlink(TextNode *node) {
    auto it = byId_.find(node->id);
    if (it == byId_.end()) return;
    ChainRemove<&TextNode::idNext, &TextNode::idPrev>(it->second.head, it->second.tail, node);
    if (!it->second.head) {
        byId_.erase(it);
        if (node->id == maxId_) maxIdValid_ = false;
    }
}

void twCat::labelLink(TextNode *node) {
    Chain &folded = byLabel_[foldLabel(node->label)];
    ChainInsert<&TextNode::labelNext, &TextNode::labelPrev>(folded.head, folded.tail, node);
    Chain &exact = byExact_[node->label];
    ChainInsert<&TextNode::exactNext, &TextNode::exactPrev>(exact.head, exact.tail, node);
}

void twCat::labelUnlink(TextNode *node) {
    auto folded = byLabel_.find(foldLabel(node->label));
    if (folded != byLabel_.end()) {
        ChainRemove<&TextNode::labelNext, &TextNode::labelPrev>(folded->second.head, folded->second.tail, node);
        if (!folded->second.head) byLabel_.erase(folded);
    }
    auto exact = byExact_.find(node->label);
    if (exact != byExact_.end()) {
        ChainRemove<&TextNode::exactNext, &TextNode::exactPrev>(exact->second.head, exact->second.tail, node);
        if (!exact->second.head) byExact_.erase(exact);
    }
}

// The project store: header data, the entry list with its one-block nodes,
// kept in step with the lookup index, and the flat record for the editor.

#include "project/cat.h"

#include "app/textlookup.h"
#include "platform/codeset.h"
#include "platform/dos.h"

#include <cstring>
#include <new>
#include <string>

namespace {

std::size_t BufferCapacity(std::size_t length) {
    std::size_t size = length + 1;
    return size < TEXT_BUFFER ? TEXT_BUFFER : size;
}

// A node is in the index exactly while it is in the entry list; Remove
// clears the links of an unlinked node.
bool IsLinked(const TextNode *node) { return node->tn_Node.ln_Succ != nullptr; }

// A text that outgrew its buffer lives in a block of its own: a link to the
// block it replaced, then the text. The replaced blocks are kept until the
// entry goes, because the list's rows and anything else that showed the
// text may still point into them until they are told of the new one; each
// new block is half again as big as the one before at least, so all of
// them together take at most three times the last.
struct GrownBlock {
    GrownBlock *replaced;
    char *bytes() { return reinterpret_cast<char *>(this + 1); }
    static GrownBlock *Of(char *bytes) { return reinterpret_cast<GrownBlock *>(bytes) - 1; }
};

void FreeGrown(char *bytes) {
    for (GrownBlock *block = GrownBlock::Of(bytes); block;) {
        GrownBlock *replaced = block->replaced;
        FreeVec(block);
        block = replaced;
    }
}

// Frees an entry with every block it owns.
void FreeNode(TextNode *node) {
    FreeVec(node->oldSource);
    FreeVec(node->cdComments);
    FreeVec(node->ctComments);
    if (node->textOwned) FreeGrown(node->text);
    if (node->translationOwned) FreeGrown(node->translation);
    FreeVec(node);
}

// Puts `s` (cut at TEXT_MAX_CHARS) into one of an entry's buffers; a text
// longer than the buffer moves into a block of its own. False, with nothing
// changed, without memory.
bool StoreInto(char *&buffer, ULONG &capacity, bool &owned, const char *s) {
    std::size_t length = std::strlen(s);
    if (length > TEXT_MAX_CHARS) length = TEXT_MAX_CHARS;
    if (length + 1 > capacity) {
        std::size_t size = length + 1;
        // The first move takes just what the text needs, as a long text of
        // a new entry does; a text that keeps growing grows in steps.
        if (owned && size < capacity + capacity / 2) size = capacity + capacity / 2;
        auto *block = static_cast<GrownBlock *>(AllocVec(sizeof(GrownBlock) + size));
        if (!block) return false;
        block->replaced = owned ? GrownBlock::Of(buffer) : nullptr;
        buffer = block->bytes();
        capacity = ULONG(size);
        owned = true;
    }
    std::memmove(buffer, s, length);
    buffer[length] = '\0';
    return true;
}

// An edited text in the escaped form, cut at TEXT_MAX_CHARS. In that form a
// line end stands only after the backslash of a continued source line, and a
// backslash always escapes something. The editor lets the user type either
// without the other: a line end without the backslash is the message's own
// line break and goes in as backslash-n; a backslash at the very end, which
// stands for itself in the binary form, goes in as the escape of a
// backslash. Stored bare, either would end or continue the text wrongly in
// a written .cd or .ct file, and every entry behind it would be misread.
std::string EditedForm(const char *src) {
    constexpr std::size_t MAX = TEXT_MAX_CHARS;
    std::string dst;
    dst.reserve(std::strlen(src) + 16);
    std::size_t run = 0;  // backslashes at the end of what was copied
    bool cut = false;
    for (const char *p = src; *p; ++p) {
        bool lineBreak = *p == '\n' && run % 2 == 0;
        if (dst.size() + (lineBreak ? 2 : 1) > MAX) {
            cut = true;
            break;
        }
        if (lineBreak)
            dst += "\\n";
        else
            dst += *p;
        run = *p == '\\' ? run + 1 : 0;
    }
    // A backslash left at the end becomes its escape; when it is half a pair
    // that the cut split, or there is no room, it goes.
    if (run % 2 == 1) {
        if (!cut && dst.size() < MAX)
            dst += '\\';
        else
            dst.pop_back();
    }
    return dst;
}

// Whether two texts in the escaped form say the same: a continued source
// line (backslash, line end) only says where the file broke the line, so
// texts that differ only in that are the same text.
const char *SkipContinuations(const char *p) {
    while (p[0] == '\\' && p[1] == '\n') p += 2;
    return p;
}

bool SameSourceText(const char *a, const char *b) {
    // Nearly always the comment is the text as it stands: the library's
    // comparison settles that many bytes at a time.
    if (std::strcmp(a, b) == 0) return true;
    for (;;) {
        a = SkipContinuations(a);
        b = SkipContinuations(b);
        if (*a != *b) return false;
        if (!*a) return true;
        if (*a == '\\') {
            // An escape is one character: its second byte is never the start
            // of a continuation.
            ++a;
            ++b;
            if (*a != *b) return false;
            if (!*a) return true;
        }
        ++a;
        ++b;
    }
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
    entry.clear();
}

twCat::~twCat() { FreigebenListe(); }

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
    cdComments_ = CommentSlot{};
    ctComments_ = CommentSlot{};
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
    if (textLen > TEXT_MAX_CHARS) textLen = TEXT_MAX_CHARS;
    if (transLen > TEXT_MAX_CHARS) transLen = TEXT_MAX_CHARS;
    std::size_t textSize = BufferCapacity(textLen);
    std::size_t transSize = BufferCapacity(transLen);

    // Without room in the index the entry could not be found again.
    if (!index_.reserve()) return nullptr;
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
    node->textSize = static_cast<ULONG>(textSize);
    node->translationSize = static_cast<ULONG>(transSize);
    node->textOwned = node->translationOwned = false;
    node->codesetFault = false;
    node->fromMemory = false;
    node->oldSource = nullptr;
    node->onlyInTranslation = false;
    node->cdComments = nullptr;
    node->ctComments = nullptr;

    AddTail(&entries, &node->tn_Node);
    index_.add(node);
    ++generation_;
    changes_ |= KeyChange(node);
    return node;
}

TextNode *twCat::createEntry() { return CreateEntry(maxId() + 1, 0, 0, "", "", ""); }

ULONG twCat::maxId() { return index_.maxId(); }

void twCat::DeleteEntry(Node *node, bool free) {
    if (!node) return;
    TextNode *tn = AsTextNode(node);
    if (IsLinked(tn)) {
        if (free) passCommentsOn(tn);
        index_.remove(tn);
        Remove(node);
        ++generation_;
        changes_ |= KeyChange(tn);
    }
    if (free) FreeNode(tn);
}

void twCat::deleteEntry(TextNode *node) { DeleteEntry(node ? &node->tn_Node : nullptr, true); }

void twCat::FreigebenListe() {
    Node *node = GetHead(&entries);
    while (node) {
        Node *next = GetSucc(node);
        Remove(node);
        FreeNode(AsTextNode(node));
        node = next;
    }
    index_.clear();
    ++generation_;
}

TextNode *twCat::getNodeFromID(ULONG id) { return index_.findId(id); }

TextNode *twCat::getNodeFromLabel(const char *label) { return label ? index_.findLabel(label) : nullptr; }

CatEntry *twCat::getData(ULONG id, bool unmask) {
    TextNode *node = getNodeFromID(id);
    if (!node) {
        entry.clear();
        PrintIdLine(TX(STR_TX_IdNotFoundGet), id);
        return &entry;
    }
    return getNodeData(node, unmask);
}

CatEntry *twCat::getNodeData(TextNode *node, bool unmask) {
    entry.clear();
    if (!node) return &entry;
    entry.id = node->id;
    Strlcpy(entry.label, node->label, sizeof(entry.label));
    entry.minLen = node->minLen;
    entry.maxLen = node->maxLen;
    entry.text = unmask ? Unmask(node->text) : node->text;
    entry.translation = unmask ? Unmask(node->translation) : node->translation;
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
    // The record may come straight from editor fields; make sure the label
    // ends inside its field before anything reads it.
    record->label[sizeof(record->label) - 1] = '\0';

    setNodeId(node, record->id);
    setNodeLabel(node, record->label);
    if (node->minLen != record->minLen || node->maxLen != record->maxLen) changes_ |= CHANGED_TEXTS;
    node->minLen = record->minLen;
    node->maxLen = record->maxLen;
    std::string text = EditedForm(Demask(record->text));
    if (text != node->text) {
        if (!storeText(node, text.c_str())) throw std::bad_alloc();
        changes_ |= CHANGED_TEXTS;
    }
    setNodeTranslation(node, record->translation);
}

std::string twCat::StoredForm(const char *edited) { return EditedForm(Demask(edited)); }

void twCat::setNodeTranslation(TextNode *node, const char *edited) {
    TranslationChange how;
    how.edited = true;
    setTranslation(node, edited, how);
}

bool twCat::setTranslation(TextNode *node, const char *translation, const TranslationChange &how) {
    if (!node) return false;
    if (how.edited) {
        if (!translation) return false;
        // An edited translation is the user's own: a substitute a reader put
        // in is gone or chosen, and it is made from the text it stands
        // beside now.
        const std::string stored = how.storedForm ? std::string(translation) : EditedForm(Demask(translation));
        if (stored == node->translation) {
            // Kept as it is, a suggestion is the translator's choice.
            node->fromMemory = how.waiting;
            return false;
        }
        if (!storeTranslation(node, stored.c_str())) throw std::bad_alloc();
        changes_ |= CHANGED_TRANSLATIONS;
        node->codesetFault = false;
        confirmSource(node);
        node->fromMemory = how.waiting;
        return true;
    }
    bool changed = false;
    if (translation) {
        // Marked for a read that stops later: the reader's note puts the
        // marks back when the whole file was read.
        changes_ |= CHANGED_TRANSLATIONS;
        if (std::strcmp(translation, node->translation) != 0) {
            if (!storeTranslation(node, translation)) throw std::bad_alloc();
            changed = true;
        }
        // Whether the file's translation holds a substitute is the file's
        // word alone: an earlier file's mark would report a fault that the
        // translation no longer has.
        changed |= node->codesetFault != how.substitutes;
        node->codesetFault = how.substitutes;
    }
    if (how.withoutDescription && !node->onlyInTranslation) {
        node->onlyInTranslation = true;
        changed = true;
    }
    if (how.namesSource) {
        const bool had = node->oldSource != nullptr;
        // An entry without a text of its own (a translation read without
        // its description) keeps the source also while it is untranslated:
        // it is all the entry says of what to translate.
        setOldSource(node, node->translation[0] || !node->text[0] ? how.madeFrom : nullptr);
        changed |= had || node->oldSource != nullptr;
    }
    // So is whether it still waits for the translator.
    if (translation) {
        changed |= node->fromMemory != how.waiting;
        node->fromMemory = how.waiting;
    }
    return changed;
}

bool twCat::storeText(TextNode *node, const char *s) {
    return node && s && StoreInto(node->text, node->textSize, node->textOwned, s);
}

bool twCat::storeTranslation(TextNode *node, const char *s) {
    return node && s && StoreInto(node->translation, node->translationSize, node->translationOwned, s);
}

// --- where a translation came from --------------------------------------------

void twCat::setOldSource(TextNode *node, const char *source) {
    if (!node) return;
    confirmSource(node);
    if (!source || SameSourceText(source, node->text)) return;
    std::size_t length = std::strlen(source);
    if (length > TEXT_MAX_CHARS) length = TEXT_MAX_CHARS;
    auto *copy = static_cast<char *>(AllocVec(length + 1));
    if (!copy) return;
    std::memcpy(copy, source, length);
    copy[length] = '\0';
    node->oldSource = copy;
}

void twCat::confirmSource(TextNode *node) {
    if (node) node->fromMemory = false;
    if (!node || !node->oldSource) return;
    // A written .ct names the text the translation was made from.
    if (sourceChanged(node)) changes_ |= CHANGED_TRANSLATIONS;
    FreeVec(node->oldSource);
    node->oldSource = nullptr;
}

bool twCat::sourceChanged(const TextNode *node) {
    // An entry without a text of its own (one that only a translation or a
    // binary catalog brought) has nothing its source could have changed to.
    return node && node->oldSource && node->text[0] && node->translation[0] &&
           !SameSourceText(node->oldSource, node->text);
}

const char *twCat::translatedFrom(const TextNode *node) {
    if (node->oldSource && (node->translation[0] || !node->text[0]) && !SameSourceText(node->oldSource, node->text))
        return node->oldSource;
    return node->text;
}

void twCat::setNodeId(TextNode *node, ULONG id) {
    if (!node || node->id == id) return;
    changes_ |= KeyChange(node);
    if (!IsLinked(node)) {
        node->id = id;
        return;
    }
    index_.unlinkKey(node, twIndex::Key::Id);
    node->id = id;
    index_.linkKey(node, twIndex::Key::Id);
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
    index_.unlinkKey(node, twIndex::Key::Label);
    Strlcpy(node->label, cut, sizeof(node->label));
    index_.linkKey(node, twIndex::Key::Label);
}

// --- comment lines ---------------------------------------------------------------

namespace {

char *&CommentField(TextNode *node, UBYTE kind) { return kind == FILE_CD ? node->cdComments : node->ctComments; }

ULONG CommentChange(UBYTE kind) { return kind == FILE_CD ? ULONG(CHANGED_TEXTS) : ULONG(CHANGED_TRANSLATIONS); }

// Whole lines: a last line without its line feed gets one.
std::string AsLines(const char *lines) {
    std::string out = lines ? lines : "";
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

}  // namespace

const char *twCat::commentsOf(const TextNode *node, UBYTE kind) {
    if (!node) return "";
    const char *block = kind == FILE_CD ? node->cdComments : node->ctComments;
    return block ? block : "";
}

bool twCat::setComments(TextNode *node, UBYTE kind, const char *lines) {
    if (!node) return false;
    const std::string block = AsLines(lines);
    char *&field = CommentField(node, kind);
    if (block == (field ? field : "")) return true;
    char *copy = nullptr;
    if (!block.empty()) {
        copy = static_cast<char *>(AllocVec(block.size() + 1));
        if (!copy) return false;
        std::memcpy(copy, block.c_str(), block.size() + 1);
    }
    FreeVec(field);
    field = copy;
    changes_ |= CommentChange(kind);
    return true;
}

void twCat::setHeaderComments(UBYTE kind, std::string lines) {
    CommentSlot &slot = commentSlot(kind);
    lines = AsLines(lines.c_str());
    if (!slot.kept || slot.header != lines) changes_ |= CommentChange(kind);
    slot.header = std::move(lines);
    slot.kept = true;
}

void twCat::setTrailingComments(UBYTE kind, std::string lines) {
    CommentSlot &slot = commentSlot(kind);
    lines = AsLines(lines.c_str());
    if (slot.trailer != lines) changes_ |= CommentChange(kind);
    slot.trailer = std::move(lines);
}

void twCat::clearComments(UBYTE kind) {
    CommentSlot &slot = commentSlot(kind);
    if (slot.kept || !slot.trailer.empty()) changes_ |= CommentChange(kind);
    slot = CommentSlot{};
    for (Node *n = GetHead(&entries); n; n = GetSucc(n)) setComments(AsTextNode(n), kind, "");
}

void twCat::passCommentsOn(TextNode *node) {
    for (UBYTE kind : {UBYTE(FILE_CD), UBYTE(FILE_CT)}) {
        char *&field = CommentField(node, kind);
        if (!field) continue;
        Node *next = GetSucc(&node->tn_Node);
        if (next) {
            TextNode *following = AsTextNode(next);
            std::string joined = std::string(field) + commentsOf(following, kind);
            // Without memory the following entry's own block stays and the
            // deleted one's lines go to the end, where there is no block to
            // copy.
            if (!setComments(following, kind, joined.c_str())) commentSlot(kind).trailer.insert(0, field);
        } else {
            commentSlot(kind).trailer.insert(0, field);
        }
        changes_ |= CommentChange(kind);
        FreeVec(field);
        field = nullptr;
    }
}

// --- one translation at a time ----------------------------------------------------

bool twCat::hasTranslation() const {
    for (const TextNode *e : walkEntries())
        if (e->translation[0] || e->onlyInTranslation) return true;
    return false;
}

void twCat::clearTranslations() {
    for (Node *n = GetHead(&entries); n;) {
        Node *next = GetSucc(n);
        TextNode *e = AsTextNode(n);
        if (e->onlyInTranslation) {
            deleteEntry(e);
        } else {
            if (e->translation[0]) {
                if (!storeTranslation(e, "")) throw std::bad_alloc();
                changes_ |= CHANGED_TRANSLATIONS;
            }
            confirmSource(e);
            e->codesetFault = false;
            e->fromMemory = false;
        }
        n = next;
    }
    clearComments(FILE_CT);
    setDaten(nullptr, "", "");
}

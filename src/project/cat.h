// The catalog project: header data and the ordered list of entries, with the
// escaped text form, the line parsers, file-name composition and the readers
// and writers of the three catalog file kinds as members.
//
// Texts are stored exactly as they stand in a .cd or .ct file (backslash-n for
// a line feed, backslash-quote, backslash-backslash, backslash-0, backslash
// plus line end for a continued source line). Only getData/setData convert,
// and only the quotes.
#pragma once

#include "app/result.h"
#include "platform/exec.h"
#include "platform/types.h"
#include "project/index.h"

#include <cstring>
#include <string>

// Every text buffer of an entry holds at least this many bytes, so that
// most edits change a text in place; a longer text gets a buffer of its
// own size.
constexpr std::size_t TEXT_BUFFER = 1004;
// The longest text or translation an entry keeps, in the escaped form the
// source files hold it in. A binary catalog counts a string's length in 32
// bits and the locale system hands a string out whatever its length, so the
// bound is what one message may cost: 1 MiB. A reader cuts a longer text
// with a message.
constexpr std::size_t TEXT_MAX_CHARS = (std::size_t(1) << 20) - 1;
// The longest label an entry keeps whole; real descriptions have labels of
// well over 31 characters, and a cut label can make two entries one.
constexpr std::size_t LABEL_MAX_CHARS = 255;

// One entry. The node record, its text buffer and its translation buffer are
// one memory block. A text that outgrows its buffer moves into a block of
// its own, which the entry owns from then on (twCat::storeText and
// storeTranslation); the first block is never resized.
struct TextNode {
    Node tn_Node;  // list links; first, so a Node* of the entry list is a TextNode*
    ULONG id;
    UWORD minLen;
    UWORD maxLen;
    char *text;
    char *translation;
    ULONG textSize;  // the capacity of each buffer, its NUL included
    ULONG translationSize;
    // The text the translation was made from, as a .ct file's comment after
    // the translation gave it, while it differs from `text`; null otherwise.
    // A block of its own, owned by the entry; only twCat changes it.
    char *oldSource;
    // The entry came from a translation alone: no entry of a description
    // had its label, so its ID is only its place in the .ct. The readers
    // set it, and clear it when a description's entry takes the entry over.
    bool onlyInTranslation;
    // The text or the translation lies in a block of its own (it outgrew
    // the buffer of the node block), freed with the entry.
    bool textOwned;
    bool translationOwned;
    // The comment lines (and the commands a writer does not make itself)
    // that stood before the entry in its .cd and in its .ct, each line with
    // its line feed, in the file's own form; null when none. Blocks of their
    // own, owned by the entry; only twCat changes them (setComments).
    char *cdComments;
    char *ctComments;

    // Lookup index bookkeeping, owned by twIndex: entries with the same ID and
    // entries with the same case-folded label are chained in list order. The
    // first entry of a chain keeps the chain's last in its Prev link, so the
    // index needs nothing but the first; Next ends with null.
    ULONG seq;  // insertion number; list order is insertion order
    TextNode *idNext, *idPrev;
    TextNode *labelNext, *labelPrev;
    // Entries with exactly the same label, also in list order.
    TextNode *exactNext, *exactPrev;

    // Set by a reader that had to put a substitute into the translation for
    // a character the project's codeset cannot hold; the check reports the
    // entry until its translation is edited.
    bool codesetFault;

    // The translation was filled in from the translation memory and waits
    // for the translator to confirm or edit it; storing a translation or
    // confirming the entry clears it.
    bool fromMemory;

    // Last, so that what a walk of the list reads stays together.
    char label[LABEL_MAX_CHARS + 1];
};

inline TextNode *AsTextNode(Node *n) { return reinterpret_cast<TextNode *>(n); }

// A walk of the entry list in order, for the loops over the whole project
// (the writers, the check): each step asks the memory system for the texts
// of the entry after the current one and for the record of the one after
// that, so that a walk over a project far bigger than the caches need not
// wait for each entry in turn (the next entry's record was asked for one
// step before). The list must not change while it is walked.
class EntryWalk {
  public:
    class Iterator {
      public:
        explicit Iterator(Node *node) : node_(node) { askAhead(); }
        TextNode *operator*() const { return AsTextNode(node_); }
        Iterator &operator++() {
            node_ = GetSucc(node_);
            askAhead();
            return *this;
        }
        bool operator!=(const Iterator &other) const { return node_ != other.node_; }

      private:
        // Always inlined: to the compiler a function that only asks for
        // memory has no effect, and a call to it would be dropped.
        [[gnu::always_inline]] void askAhead() const {
            // Nothing after the last entry.
            if (!node_) return;
            if (const Node *next = node_->ln_Succ; next && next->ln_Succ) {
                const TextNode *following = reinterpret_cast<const TextNode *>(next);
                __builtin_prefetch(following->text);
                __builtin_prefetch(following->translation);
                __builtin_prefetch(next->ln_Succ);
            }
        }
        Node *node_;
    };

    explicit EntryWalk(const List &entries) : entries_(entries) {}
    Iterator begin() const { return Iterator(GetHead(&entries_)); }
    Iterator end() const { return Iterator(nullptr); }

  private:
    const List &entries_;
};

// A text of the flat record: as long as it needs to be, up to
// TEXT_MAX_CHARS. It reads as a C string; it changes only through its
// members, so that nothing writes past its end.
class EntryText {
  public:
    operator const char *() const { return text_.c_str(); }
    const char *c_str() const { return text_.c_str(); }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    // Each cuts at TEXT_MAX_CHARS. Memory that runs out throws
    // std::bad_alloc, and the text stays as it was.
    EntryText &operator=(const char *s) {
        assign(s, s ? std::strlen(s) : 0);
        return *this;
    }
    void assign(const char *s, std::size_t n) { text_.assign(s ? s : "", n < TEXT_MAX_CHARS ? n : TEXT_MAX_CHARS); }
    void append(const char *s, std::size_t n) {
        std::size_t room = TEXT_MAX_CHARS - text_.size();
        text_.append(s, n < room ? n : room);
    }
    // Keeps the first `n` characters.
    void truncate(std::size_t n) {
        if (n < text_.size()) text_.resize(n);
    }
    void clear() { text_.clear(); }

  private:
    std::string text_;
};

// The flat record that carries one entry between the project, the list and
// the editor.
struct CatEntry {
    ULONG id;
    char label[LABEL_MAX_CHARS + 1];
    UWORD minLen;
    UWORD maxLen;
    EntryText text;
    EntryText translation;

    // Empty again: numbers zero, strings empty; the texts keep their memory.
    void clear() {
        id = 0;
        label[0] = '\0';
        minLen = maxLen = 0;
        text.clear();
        translation.clear();
    }
};

// What the project's header fields hold, without their terminating NUL.
constexpr std::size_t NAME_MAX_CHARS = 29;      // catalog name
constexpr std::size_t PATH_MAX_CHARS = 119;     // base directory
constexpr std::size_t VERSION_MAX_CHARS = 80;   // version string
constexpr std::size_t LANGUAGE_MAX_CHARS = 30;  // language
constexpr std::size_t CODESET_MAX_CHARS = 30;   // codeset

// File kinds and modes of BuildFilename. What each kind is (its extension,
// its part in a project, its reader and writer) is the table of
// formats/kinds.h. FILE_PO and
// FILE_POT are gettext's translation and template; FILE_HEADER is the C
// header a program includes, which is only written.
enum : UBYTE { FILE_CD = 1, FILE_CT = 2, FILE_CATALOG = 3, FILE_PO = 4, FILE_POT = 5, FILE_HEADER = 6 };
constexpr UBYTE FILE_KIND_SLOTS = 8;  // kinds are numbered below this
enum : ULONG { FILENAME_READ = 1, FILENAME_WRITE = 2 };

// What has changed in the project since it was last read or written, by
// the file kind that holds it: the marks tell the window when there is
// unsaved work and which files a save has to write.
enum : ULONG {
    CHANGED_TEXTS = 1,         // IDs, labels, limits, texts, entries added or removed: the .cd
    CHANGED_TRANSLATIONS = 2,  // translations, and the labels and IDs of translated entries: .ct, .catalog
    CHANGED_HEADER = 4,        // version, language, codeset: every kind carries them
    CHANGED_ALL = CHANGED_TEXTS | CHANGED_TRANSLATIONS | CHANGED_HEADER,
};

// Where a translation comes from, for the marks that go with it.
struct TranslationChange {
    // Typed by the user, in the editor's form (or with `storedForm` in the
    // escaped form already): it counts only where it differs from what the
    // entry has, it is made from the entry's text as it stands now, and it
    // holds no substitute any more.
    bool edited = false;
    bool storedForm = false;
    // From a file (not edited), which counts as a change until the read
    // puts the marks back: whether the reader had to put in a substitute
    // for a character the project's codeset lacks. A file says this anew
    // for every translation it brings.
    bool substitutes = false;
    // A file that names the text each translation was made from (.ct):
    // `madeFrom` is that text, null when it names none. Files that name no
    // source leave an earlier file's word on it as it is.
    bool namesSource = false;
    const char *madeFrom = nullptr;
    // The entry came with this translation, from a translation alone: no
    // description had its label.
    bool withoutDescription = false;
    // A suggestion that waits for the translator to confirm or edit it
    // (filled in from the translation memory, or fuzzy in a PO file).
    bool waiting = false;
};

// Everything an entry holds, as a value of its own: what an undo step keeps
// of an entry, so that it can be put back as it was.
struct EntryState {
    ULONG id = 0;
    UWORD minLen = 0, maxLen = 0;
    std::string label, text, translation;
    bool hasOldSource = false;  // the kept source below, which may be empty
    std::string oldSource;
    std::string cdComments, ctComments;
    bool onlyInTranslation = false, codesetFault = false, fromMemory = false;
    bool operator==(const EntryState &) const = default;
};

// The comment lines of one kind of source before its first entry (whether a
// file gave a header block at all: kept) and after its last.
struct CommentBlocks {
    std::string header, trailer;
    bool kept = false;
    bool operator==(const CommentBlocks &) const = default;
};

// What an edit can change of the project outside its entries: the header
// values and the comment blocks of the description and the translation.
struct HeaderState {
    std::string version, language, codeset;
    CommentBlocks cd, ct;
    bool operator==(const HeaderState &) const = default;
};

class twCat {
  public:
    twCat();
    ~twCat();
    twCat(const twCat &) = delete;
    twCat &operator=(const twCat &) = delete;

    // --- header data ---
    void setName(const char *s);  // cut to 29 characters
    void setPath(const char *s);  // cut to 119 characters
    // Each argument that is not null is copied into its field (cut to 80, 30, 30).
    void setDaten(const char *version, const char *language, const char *codeset);
    void getDaten(const char **version, const char **language, const char **codeset, List **entries);
    bool checkName();
    // Frees all entries and empties version, language and codeset (and what
    // the description said of its own); name and path keep their values.
    void clearAll();

    // --- entries ---
    TextNode *CreateEntry(ULONG id, UWORD minLen, UWORD maxLen, const char *label, const char *text,
                          const char *translation);
    TextNode *createEntry();  // CreateEntry(maxId() + 1, 0, 0, "", "", "")
    ULONG maxId();
    void DeleteEntry(Node *node, bool free);
    void deleteEntry(TextNode *node);
    void FreigebenListe();
    TextNode *getNodeFromID(ULONG id);
    // The first entry in list order whose label equals `label` exactly; when
    // none does, the first whose label equals it without regard to case.
    TextNode *getNodeFromLabel(const char *label);
    CatEntry *getData(ULONG id, bool unmask);
    void setData(CatEntry *entry);
    // The same on the given entry itself, for entries whose ID another entry
    // shares. The record's ID and label become the entry's, through the
    // index. A null entry gives the emptied record and stores nothing;
    // neither prints a line.
    CatEntry *getNodeData(TextNode *node, bool unmask);
    void setNodeData(TextNode *node, CatEntry *entry);
    // Stores only the translation, given in the editor's form as setNodeData
    // takes it; the entry's other fields stay as they are.
    void setNodeTranslation(TextNode *node, const char *translation);
    // The one way a translation changes, whoever changes it: sets the
    // entry's translation (null: keeps it, for what a file says of it after
    // it) with every mark that goes with it, as `how` says where it came
    // from. Without memory for a long one it throws std::bad_alloc and the
    // entry keeps what it had.
    bool setTranslation(TextNode *node, const char *translation, const TranslationChange &how);
    // Replace the entry's text or translation with `s` as it stands, in the
    // escaped form, cut at TEXT_MAX_CHARS; a text longer than its buffer gets
    // a buffer of its own size. Without memory for that they change nothing
    // and answer false. They set no mark: the caller knows what changed.
    bool storeText(TextNode *node, const char *s);
    bool storeTranslation(TextNode *node, const char *s);

    // The ID and the label of an entry are lookup keys: change them only
    // through these, so the index stays in step with the list. Entries join
    // the list only through CreateEntry (at its end); a node unlinked with
    // DeleteEntry(node, false) is no longer found and may still be changed
    // through these or freed with deleteEntry.
    void setNodeId(TextNode *node, ULONG id);
    void setNodeLabel(TextNode *node, const char *label);  // cut to LABEL_MAX_CHARS

    // --- where a translation came from ---
    // Keeps `source` as the text the entry's translation was made from, when
    // it says something else than the entry's text (null, or the same text
    // with its lines joined elsewhere, keeps nothing). Without memory nothing
    // is kept.
    void setOldSource(TextNode *node, const char *source);
    // The translation fits the entry's text as it is now: the kept source goes.
    void confirmSource(TextNode *node);
    // True when the entry's translation was made from another text than the
    // entry has now: a kept source that differs from a text, beside a
    // translation.
    static bool sourceChanged(const TextNode *node);
    // What a written .ct names as the text the translation was made from:
    // the kept source while it differs, otherwise the entry's text. An entry
    // without a text names its kept source also while it is untranslated.
    static const char *translatedFrom(const TextNode *node);

    // --- comment lines kept in their place ---
    // `kind` is FILE_CD or FILE_CT: a description and a translation carry
    // comments of their own. A block is a run of whole lines, each ending in
    // "\n", in the file's own form (";" and all), written back as it is; ""
    // when there is none. The header block stands before the first entry,
    // the trailing block after the last.
    static const char *commentsOf(const TextNode *node, UBYTE kind);
    // Replaces the entry's block; a line of `lines` without its line feed
    // gets one. False (and nothing changed) without memory.
    bool setComments(TextNode *node, UBYTE kind, const char *lines);
    const std::string &headerComments(UBYTE kind) const { return commentSlot(kind).header; }
    const std::string &trailingComments(UBYTE kind) const { return commentSlot(kind).trailer; }
    // True once a file of that kind was read: its header is then written as
    // it was (an empty one too) in place of the one a writer makes up.
    bool keepsHeader(UBYTE kind) const { return commentSlot(kind).kept; }
    void setHeaderComments(UBYTE kind, std::string lines);
    void setTrailingComments(UBYTE kind, std::string lines);
    // Every comment of that kind goes: the entries', the header's, the
    // trailing block.
    void clearComments(UBYTE kind);

    // --- whole states, for undo ---
    // They set no mark: the caller knows what the state it puts back means
    // for the files. Without memory they throw std::bad_alloc.
    static EntryState entryState(const TextNode *node);
    // The entry takes every field of the state, its ID and label through
    // the index.
    void restoreEntry(TextNode *node, const EntryState &state);
    // A new entry with the state, in the list before `before` (null: at its
    // end).
    TextNode *insertEntry(const EntryState &state, TextNode *before);
    // The entry leaves the list and is freed with its comments, which
    // deleteEntry would pass on to the entry after it.
    void removeEntry(TextNode *node);
    HeaderState headerState() const;
    void restoreHeader(const HeaderState &state);

    // --- one translation at a time ---
    // Whether the project has a translation: an entry with one, or one that
    // only a translation brought.
    bool hasTranslation() const;
    // Forgets the translation, so that the next one read takes its place
    // instead of mixing with it: the entries only it brought go, every
    // other entry keeps its text with no translation (no kept source, no
    // marks of its own), and the translation's language, codeset and
    // comments go. The version stays: a description carries it too.
    void clearTranslations();
    // A translation file read replaces the translation the project has
    // (clearTranslations, once the file is known to be readable) instead of
    // merging into it: the window's rule. Off for the command-line tool,
    // which reads several files into one project.
    bool translationReplaces = false;

    // Number of entries (kept by the index; the list itself has no count).
    std::size_t entryCount() const { return index_.count(); }
    // The entries in list order, for a loop over all of them.
    EntryWalk walkEntries() const { return EntryWalk(entries); }
    // Counts every entry that joins or leaves the list, so that what is
    // gathered from the list (the editor's find index) knows when to gather
    // it anew.
    ULONG generation() const { return generation_; }

    // --- the editor form ---
    char *Unmask(const char *s);
    char *Demask(const char *s);
    // The stored form a translation typed in the editor's form takes, as
    // setNodeTranslation stores it.
    std::string StoredForm(const char *edited);

    // --- escaping and line parsing ---
    char *ReplaceNL(const char *s);
    char *ReplaceNULL(const char *s, ULONG len);
    const char *MaskNL(const char *s, bool comment);
    LONG ChangeToWrite(const char *src, char *dst);
    bool splitLabelLine(const char *line, CatEntry *entry);
    bool getTextLine(const char *line, CatEntry *entry);

    // --- file names ---
    // The project's file of `kind`. For FILENAME_WRITE an existing file is
    // met as `policy` says: replaced, refused, or the user is asked whether
    // to replace it, write under a new name or cancel; null when nothing is
    // to be written, with `result` (where given) cancelled.
    char *BuildFilename(UBYTE kind, ULONG mode, const FilePolicy &policy = FilePolicy(),
                        FileResult *result = nullptr);
    // The file a reader or writer of `kind` works on: `file` itself when one
    // is given (it is not cut, and writing to it asks nothing: the caller
    // chose it), otherwise BuildFilename(kind, mode, policy), null when
    // cancelled.
    const char *FileFor(UBYTE kind, ULONG mode, const char *file, const FilePolicy &policy = FilePolicy(),
                        FileResult *result = nullptr);
    // The file this kind was last read from or written to, "" when none
    // since the project was started.
    const char *fileOf(UBYTE kind) const;

    // --- catalog files ---
    // Without a file the readers and writers use the composed name of
    // BuildFilename; with one, that very file. Each returns what came of it,
    // with the messages for the user, and shows nothing itself; `policy`
    // answers the questions on the way (an existing file of the composed
    // name, a source the default syntax cannot read).
    [[nodiscard]] FileResult readCD(const char *file = nullptr, const FilePolicy &policy = FilePolicy());
    [[nodiscard]] FileResult writeCD(const char *file = nullptr, const FilePolicy &policy = FilePolicy());
    [[nodiscard]] FileResult readCT(const char *file = nullptr, const FilePolicy &policy = FilePolicy());
    [[nodiscard]] FileResult writeCT(const char *file = nullptr, const FilePolicy &policy = FilePolicy());
    [[nodiscard]] FileResult readCatalog(const char *file = nullptr, const FilePolicy &policy = FilePolicy());
    [[nodiscard]] FileResult writeCatalog(const char *file = nullptr, const FilePolicy &policy = FilePolicy());
    // A gettext PO file (FILE_PO) or template (FILE_POT): readPO merges its
    // translations by label (by source text where it has no contexts);
    // writePO writes the translations, or for the template none.
    [[nodiscard]] FileResult readPO(UBYTE kind = FILE_PO, const char *file = nullptr,
                                    const FilePolicy &policy = FilePolicy());
    [[nodiscard]] FileResult writePO(UBYTE kind = FILE_PO, const char *file = nullptr,
                                     const FilePolicy &policy = FilePolicy());
    // The C header with the entries' numbers and built-in strings.
    [[nodiscard]] FileResult writeHeader(const char *file = nullptr, const FilePolicy &policy = FilePolicy());
    // The same by kind, through the table of file kinds (formats/kinds.h);
    // a failure without a message for a kind without one.
    [[nodiscard]] FileResult readKind(UBYTE kind, const char *file = nullptr,
                                      const FilePolicy &policy = FilePolicy());
    [[nodiscard]] FileResult writeKind(UBYTE kind, const char *file = nullptr,
                                       const FilePolicy &policy = FilePolicy());

    // --- unsaved changes ---
    // Every operation above that changes what a file would hold marks it; a
    // read that succeeds leaves the marks as they were before it (what it
    // merged is on disk), one that fails after taking part of its file keeps
    // what that part marked; a write that succeeds clears what its kind
    // holds. A new project (clearAll) starts unchanged.
    bool isChanged() const { return changes_ != 0; }
    ULONG changes() const { return changes_; }
    void markChanged(ULONG what) { changes_ |= what; }
    // For a caller that sets values which are no edits (the defaults of a
    // new project): the marks as they were before.
    void restoreChanges(ULONG marks) { changes_ = marks; }
    // The bookkeeping of the readers and writers.
    void noteRead(UBYTE kind, const char *file, bool read, ULONG marksBefore);
    // `held` is what the written kind holds (CHANGED_TEXTS or
    // CHANGED_TRANSLATIONS); every kind carries the header.
    void noteWritten(UBYTE kind, const char *file, bool written, ULONG held);

    // --- the project's data, in this order ---
    List entries;
    char name[NAME_MAX_CHARS + 1];
    char path[PATH_MAX_CHARS + 1];
    char versionString[VERSION_MAX_CHARS + 1];
    char language[LANGUAGE_MAX_CHARS + 1];
    char codeset[CODESET_MAX_CHARS + 1];
    CatEntry entry;

    // Reading and binary conversion in the syntax of the established catalog
    // compiler (off by default; the command-line tool's --compat).
    bool compat = false;
    // readPO takes the translations of messages marked fuzzy as settled;
    // without it they come in as changed sources. Where the policy can ask
    // (the window), readPO asks which when a file has such messages.
    bool useFuzzy = false;
    // readPO takes the first form of a message with plural forms, which
    // catalogs do not have; without it such a message is left out.
    bool usePluralFirst = false;

    // What the header of the last .cd read says about its own texts (its
    // "#language" and "#codeset" commands); empty when it says nothing. Only
    // for showing the texts: no writer puts them out.
    char descriptionLanguage[LANGUAGE_MAX_CHARS + 1] = "";
    char descriptionCodeset[CODESET_MAX_CHARS + 1] = "";

    // The codesets (MIBenums, platform/codeset.h) the bytes are in: the
    // translations, version and language of the project's codeset field or
    // else its language; the texts and labels of the description's header,
    // ISO-8859-1 when it names none.
    ULONG translationCodeset() const;
    ULONG descriptionTextCodeset() const;

  private:
    using CommentSlot = CommentBlocks;
    CommentSlot &commentSlot(UBYTE kind) { return kind == FILE_CD ? cdComments_ : ctComments_; }
    const CommentSlot &commentSlot(UBYTE kind) const { return kind == FILE_CD ? cdComments_ : ctComments_; }
    // A deleted entry's blocks go to the entry after it, or to the trailing
    // blocks, so that nothing the files said between their entries is lost.
    void passCommentsOn(TextNode *node);
    CommentSlot cdComments_, ctComments_;

    // The PO reader's work on an opened file (formats/po.cpp).
    bool readPOFile(UBYTE kind, const char *fileName, const FilePolicy &policy, FileResult &result);
    // The PO writer's work (formats/po.cpp): its messages and the file.
    bool writePOFile(UBYTE kind, const char *file, const FilePolicy &policy, FileResult &result);

    twIndex index_;
    ULONG changes_ = 0;
    ULONG generation_ = 0;
    std::string files_[FILE_KIND_SLOTS];  // indexed by kind
};

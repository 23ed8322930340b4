// Finding entries: the search text over label, text and translation, the
// filter (untranslated, faulty, changed source, with warnings), and the counts the status
// line shows. One index gathers from the project what the filter asks of
// each entry and all their texts one after the other, so that a key in the
// search field or a choice in the filter scans contiguous memory instead of
// every entry's block; an edited entry is gathered anew alone.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

struct TextNode;
class twCat;

// The search text as bytes of one codeset, in small letters, and with its
// quotes as the store keeps them; `none` when the codeset cannot hold it.
struct SearchNeedle {
    std::string plain, escaped;
    std::string firsts, escapedFirsts;    // the bytes that fold to the first of each
    const unsigned char *fold = nullptr;  // the letter case folding of the codeset
    bool none = false;
};

// What the filter asks of an entry.
// FIND_MEMORY: filled in from the translation memory, not yet confirmed.
// FIND_WARNED: the check warns of it for another reason than its changed
// source (stateOf only; the filter's index does not gather it).
enum : UBYTE { FIND_UNTRANSLATED = 1, FIND_FAULTY = 2, FIND_CHANGED = 4, FIND_MEMORY = 8, FIND_WARNED = 16 };

// What the list shows besides what the search finds.
enum : ULONG {
    FILTER_ALL = 0,
    FILTER_UNTRANSLATED = 1,
    FILTER_FAULTY = 2,
    FILTER_CHANGED = 3,
    FILTER_MEMORY = 4,
    FILTER_WARNINGS = 5,  // the check warns of something (project/warnings.h)
    FILTER_COUNT = 6
};

// The status line's figures, counted as tolkwerk-cli stats counts them: of
// the description's entries (every entry while there is no description;
// not those that only the translation has), the translated ones, those of
// them the check finds fault with, and those of them whose source text
// changed since.
struct EntryCounts {
    ULONG total, translated, faulty, changed;
};

class twFinder {
  public:
    // `loadedFiles` (the document's LOADED_*) says whether a description
    // has been read: without one there are no limits or original texts,
    // and no entry is faulty.
    twFinder(const twCat &project, const ULONG &loadedFiles);

    // --- what is looked for ---
    // The search text, UTF-8 as the search field gives it, as the bytes of
    // the project's codesets as they are now (so set it again when they
    // change). True when that changes what is found.
    bool setSearch(const char *utf8);
    void setFilter(ULONG filter);  // FILTER_ALL for one it does not know
    const std::string &search() const { return search_; }
    ULONG filter() const { return filter_; }
    // Neither a filter nor a search: every entry is shown.
    bool showsAll() const { return filter_ == FILTER_ALL && search_.empty(); }
    void showAll();

    // --- one entry, as it is now ---
    UBYTE marksOf(const TextNode *entry) const;  // FIND_* of the entry
    bool faulty(const TextNode *entry) const;
    bool warned(const TextNode *entry) const;  // the check warns of it (project/warnings.h)
    // The marks with FIND_WARNED, as a row of the list shows them: asks the
    // warnings' rules, so it is for the few entries in view, or for one
    // walk through the list.
    UBYTE stateOf(const TextNode *entry) const;
    // Whether the entry still needs the translator: untranslated, faulty,
    // warned of, made from another text, or filled in from the memory.
    bool needsWork(const TextNode *entry) const;
    bool inFilter(const TextNode *entry, ULONG filter) const;
    bool found(const TextNode *entry) const;  // the search text is in its label, text or translation
    bool shows(const TextNode *entry) const;  // the filter and the search let it through

    // --- the whole list ---
    // The places (in list order) of the entries the filter and the search
    // let through, by the same rule as `shows`.
    const std::vector<ULONG> &shown();
    const EntryCounts &counts();
    // The entries in list order as the index holds them; valid until the
    // next change of the list.
    std::size_t size();
    const TextNode *entryAt(std::size_t place);

    // --- keeping the index in step ---
    // The entry changed (its texts, its translation, its marks): it alone
    // is gathered anew at the next use. Entries that join or leave the
    // list, a description read or another codeset need no call: the index
    // sees them itself and gathers everything anew.
    void invalidate(const TextNode *entry);
    // Everything is gathered anew at the next use.
    void invalidateAll();

  private:
    struct Row {
        const TextNode *entry;
        UBYTE marks;
        bool counted;                     // one of the entries the status line counts
        ULONG textPart, translationPart;  // its part of texts_ and translations_
    };
    // One blob of texts, each row's part ended by NUL bytes; a part that an
    // update replaced stays until the next gathering, owned by no row.
    struct Blob {
        std::string bytes;
        std::vector<ULONG> partAt;   // where each part begins, ascending
        std::vector<ULONG> partRow;  // the row each part belongs to, or NO_ROW
        std::size_t dead = 0;        // bytes of parts no row owns
        void clear();
        ULONG append(ULONG row, const char *a, const char *b);
        void release(ULONG part);
        void markFound(const SearchNeedle &needle, std::vector<UBYTE> &found) const;
    };
    static constexpr ULONG NO_ROW = ~0u;

    void update();
    void gather();
    void regather(ULONG row);
    void count(const Row &row, int sign);
    bool counted(const TextNode *entry) const;
    ULONG placeOf(const TextNode *entry) const;

    const twCat &project_;
    const ULONG &loadedFiles_;

    ULONG filter_ = 0;
    std::string search_;
    SearchNeedle inTexts_, inTranslations_;

    // What the rows were gathered under; another value of any of them means
    // every row is gathered anew.
    struct Key {
        ULONG generation, codeset;
        bool described;
        bool operator==(const Key &) const = default;
    };
    Key key_{};
    bool valid_ = false;
    std::vector<Row> rows_;
    std::vector<const TextNode *> dirty_;
    Blob texts_, translations_;  // each row's label and text; its translation
    EntryCounts counts_{};
    std::vector<UBYTE> found_;
    std::vector<ULONG> shown_;
};

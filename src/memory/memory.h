// The translation memory: every translation already made for a text, from
// the catalogs of other programs and from the project itself, found by the
// text it translates (exactly, or close to it with a percentage).
//
// It is built for one language at a time from folders of catalogs: every
// description (.cd) below them with those of its translations (.ct) and
// binary catalogs (.catalog) that are in that language. A translation
// belongs to the description of its own name (a "dopus.ct" to "dopus.cd"),
// otherwise to one in its folder or a folder above it, the one whose labels
// (for a binary catalog: IDs) it matches best.
//
// Texts are kept as UTF-8 in the stored escaped form of a .cd, so that
// catalogs in different codesets meet; a translation is given back in the
// codeset the caller asks for and left out where that codeset cannot hold it.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class twCat;
struct TextNode;

// One suggestion for a text.
struct MemoryMatch {
    std::string translation;  // stored form, in the codeset asked for
    std::string source;       // the text it translates (UTF-8): the same text, or a close one
    std::string origin;       // where it came from: a file below a folder, or "LABEL" of the project
    int percent = 0;          // 100: the text itself
    int uses = 0;             // how many catalogs give this translation for this text
};

// A text and its translation as UTF-8, with where it came from; the
// project's own finished entries are given to the memory in this form.
struct MemoryPair {
    std::string source, translation, origin;
};

// The project's entries whose translation is finished (translated, made
// from the text as it is, not filled in from the memory), except `skip`.
std::vector<MemoryPair> ProjectPairs(twCat &cat, const TextNode *skip = nullptr);

// The project's pairs of ProjectPairs kept for one suggestion after another:
// each update converts only the entries that changed since the one before,
// so that choosing an entry in a big project costs no conversion of all of
// them. The pairs stand in list order, one for every entry; an entry that is
// no finished pair has an empty source there.
class ProjectPairCache {
  public:
    const std::vector<MemoryPair> &update(twCat &cat);
    const std::vector<MemoryPair> &pairs() const { return pairs_; }
    void clear();
    // Counts the updates that changed any pair, so that what was worked out
    // from the pairs can tell whether it still holds.
    std::uint64_t generation() const { return generation_; }

  private:
    std::vector<MemoryPair> pairs_;
    std::vector<const TextNode *> entries_;
    std::vector<std::uint64_t> stamps_;  // of what each entry held when it was converted
    ULONG texts_ = 0, translations_ = 0;  // the codesets they were converted from
    std::uint64_t generation_ = 0;
};

class twMemory {
  public:
    // The lowest percentage a close text is offered at.
    static constexpr int CLOSE_PERCENT = 60;

    // Empties the memory and reads it anew for the language from the
    // folders (each searched recursively). Files that cannot be read are
    // skipped and named in problems().
    void build(const std::vector<std::string> &folders, std::string_view language);
    void clear();

    const std::string &language() const { return language_; }
    const std::vector<std::string> &folders() const { return folders_; }
    std::size_t textCount() const { return units_.size(); }
    std::size_t translationCount() const { return translations_; }
    std::size_t fileCount() const { return files_; }
    const std::vector<std::string> &problems() const { return problems_; }

    // Up to `max` suggestions for the text (stored form, UTF-8): every
    // translation of the text itself, most used first, then those of the
    // closest texts. `extra` (the project's own pairs) counts as part of
    // the memory, except its pairs whose origin is `skipOrigin` (the
    // entry's own). The translations come in `codeset`.
    std::vector<MemoryMatch> suggest(std::string_view text, std::size_t max, ULONG codeset,
                                     const std::vector<MemoryPair> *extra = nullptr,
                                     const char *skipOrigin = nullptr) const;
    // Only the translations of the text itself, in `codeset`.
    std::vector<MemoryMatch> exact(std::string_view text, ULONG codeset,
                                   const std::vector<MemoryPair> *extra = nullptr,
                                   const char *skipOrigin = nullptr) const;

    // Takes a pair in as the catalogs give them (for building and tests).
    void add(std::string_view source, std::string_view translation, std::string_view origin);

  private:
    struct Translation {
        std::string text;  // UTF-8
        std::size_t origin;
        int uses;
    };
    struct Unit {
        std::string source;
        std::vector<Translation> translations;
    };
    std::size_t originIndex(std::string_view origin);

    std::string language_;
    std::vector<std::string> folders_;
    std::vector<Unit> units_;
    std::unordered_map<std::string, std::size_t> bySource_;
    std::vector<std::string> origins_;
    std::unordered_map<std::string, std::size_t> originIndex_;
    std::vector<std::string> problems_;
    std::size_t translations_ = 0;
    std::size_t files_ = 0;
};

// An entry pre-translating left empty, and how many different translations
// the memory has for its text.
struct AmbiguousEntry {
    TextNode *entry;
    std::size_t translations;
};

// Fills every empty translation of the project whose text has exactly one
// translation in the memory (with the project's finished entries) and marks
// it as taken from the memory. Texts with several different translations
// stay empty: their entries are given in *ambiguous. Returns the count filled.
std::size_t PreTranslate(twCat &cat, const twMemory &memory, std::vector<AmbiguousEntry> *ambiguous);

// The similarity of two texts in percent (100: equal), from their edit
// distance in characters; below `atLeast` it may give any lower value.
int Similarity(std::string_view a, std::string_view b, int atLeast);

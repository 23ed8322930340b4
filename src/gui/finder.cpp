// Finding entries: the search field over label, text and translation, the
// filter (untranslated, faulty, changed source), and the status line with
// the project's progress. Both are view state of the window; the list keeps
// a row for every entry and only shows fewer.
#include "gui/globals.h"

#include "app/textlookup.h"
#include "platform/codeset.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Letter case folded as label lookups fold it, for the codesets whose upper
// half is that of ISO-8859-1; in the others only ASCII letters have a case
// here. Tables, since every byte of every entry may go through one on each
// key.
struct FoldTable {
    unsigned char lower[256];
    explicit FoldTable(bool latin1) {
        for (int c = 0; c < 256; ++c) {
            const auto b = static_cast<unsigned char>(c);
            lower[c] = latin1 || c < 0x80 ? ToLower8(b) : b;
        }
    }
};
const FoldTable FOLD_LATIN1(true);
const FoldTable FOLD_ASCII(false);

const unsigned char *FoldOf(ULONG codeset) {
    return codeset == MIB_ISO_8859_1 || codeset == MIB_ISO_8859_15 || codeset == MIB_WINDOWS_1252
               ? FOLD_LATIN1.lower
               : FOLD_ASCII.lower;
}

// Whether the folded needle `n` of `length` bytes stands at `p` (whose first
// byte is known to fold to the needle's first), before `end`.
bool MatchesFoldedAt(const char *p, const char *end, const unsigned char *n, std::size_t length,
                     const unsigned char *fold) {
    if (std::size_t(end - p) < length) return false;
    const auto *t = reinterpret_cast<const unsigned char *>(p);
    for (std::size_t i = 1; i < length; ++i)
        if (fold[t[i]] != n[i]) return false;
    return true;
}

// Whether `needle` (folded, not empty) stands in `text`, letter case aside.
// The places where it may begin are found by the C library's scans for the
// bytes that fold to its first (almost always one or two: a letter and its
// capital), which look at many bytes a step.
bool ContainsFolded(const char *text, const std::string &folded, const std::string &firsts,
                    const unsigned char *fold) {
    const auto *n = reinterpret_cast<const unsigned char *>(folded.data());
    const std::size_t length = folded.size();
    const char *end = text + std::strlen(text);
    auto matchesAt = [&](const char *p) { return MatchesFoldedAt(p, end, n, length, fold); };
    if (firsts.size() > 2) {
        for (const char *p = text + std::strcspn(text, firsts.c_str()); p < end;
             p += 1 + std::strcspn(p + 1, firsts.c_str()))
            if (matchesAt(p)) return true;
        return false;
    }
    auto next = [end](const char *from, char c) {
        return from < end ? static_cast<const char *>(std::memchr(from, c, std::size_t(end - from)))
                          : nullptr;
    };
    const char *a = firsts.empty() ? nullptr : next(text, firsts[0]);
    const char *b = firsts.size() > 1 ? next(text, firsts[1]) : nullptr;
    while (a || b) {
        const bool first = a && (!b || a < b);
        const char *p = first ? a : b;
        if (matchesAt(p)) return true;
        if (first)
            a = next(p + 1, firsts[0]);
        else
            b = next(p + 1, firsts[1]);
    }
    return false;
}

bool Finds(const SearchNeedle &needle, const char *text) {
    if (needle.none) return false;
    if (ContainsFolded(text, needle.plain, needle.firsts, needle.fold)) return true;
    return needle.escaped != needle.plain &&
           ContainsFolded(text, needle.escaped, needle.escapedFirsts, needle.fold);
}

// Every byte that folds to the first of `folded`: where a match may begin.
std::string FoldsTo(const std::string &folded, const unsigned char *fold) {
    std::string bytes;
    if (!folded.empty())
        for (int b = 1; b < 256; ++b)
            if (fold[b] == static_cast<unsigned char>(folded[0])) bytes += char(b);
    return bytes;
}

// The search text as the bytes of a codeset.
SearchNeedle NeedleFor(const std::string &utf8, ULONG codeset) {
    SearchNeedle needle;
    needle.fold = FoldOf(codeset);
    std::string bytes;
    if (!Utf8ToCodeset(codeset, utf8, &bytes)) {
        needle.none = true;
        return needle;
    }
    for (char c : bytes) needle.plain += char(needle.fold[static_cast<unsigned char>(c)]);

    // The store keeps a quote with a backslash before it, as the files do;
    // a quote typed in the search means that one too.
    for (char c : needle.plain) {
        if (c == '"') needle.escaped += '\\';
        needle.escaped += c;
    }
    needle.firsts = FoldsTo(needle.plain, needle.fold);
    needle.escapedFirsts = FoldsTo(needle.escaped, needle.fold);
    return needle;
}

// The global instance starts zeroed; a list that was never made empty is
// made so on first use.
void EnsureList(List *list) {
    if (!list->lh_HeadNode.ln_Succ) NewList(list);
}

const TextNode *EntryOfRow(const Node *row) { return static_cast<const TextNode *>(GetLBNodeUserData(row)); }

// Marks in `found` every row whose part of `blob` (from at[row] to
// at[row + 1], its texts each ended by a NUL byte, which no needle holds)
// has `folded` in it, letter case aside. One run through contiguous memory,
// with the C library's scans for the bytes a match may begin with.
void MarkFound(const std::string &blob, const std::vector<ULONG> &at, const std::string &folded,
               const std::string &firsts, const unsigned char *fold, std::vector<UBYTE> &found) {
    if (folded.empty() || firsts.empty() || at.size() < 2) return;
    const char *base = blob.data();
    const char *end = base + blob.size();
    const auto *n = reinterpret_cast<const unsigned char *>(folded.data());
    const std::size_t length = folded.size();
    auto matchesAt = [&](const char *p) { return MatchesFoldedAt(p, end, n, length, fold); };
    // The next place at or after `from` where a byte of `firsts` stands.
    bool isFirst[256] = {};
    for (char c : firsts) isFirst[static_cast<unsigned char>(c)] = true;
    auto nextOne = [end](const char *from, char c) {
        return from < end ? static_cast<const char *>(std::memchr(from, c, std::size_t(end - from)))
                          : nullptr;
    };
    const char *a = nextOne(base, firsts[0]);
    const char *b = firsts.size() > 1 ? nextOne(base, firsts[1]) : nullptr;
    const char *p = base;
    for (;;) {
        if (firsts.size() <= 2) {
            if (!a && !b) return;
            p = a && (!b || a < b) ? a : b;
        } else {
            while (p < end && !isFirst[static_cast<unsigned char>(*p)]) ++p;
            if (p >= end) return;
        }
        const char *resume = p + 1;
        if (matchesAt(p)) {
            // The row it is in counts once; the search goes on in the next.
            const std::size_t offset = std::size_t(p - base);
            const std::size_t row =
                std::size_t(std::upper_bound(at.begin(), at.end(), offset) - at.begin()) - 1;
            found[row] = 1;
            resume = base + at[row + 1];
        }
        if (firsts.size() <= 2) {
            if (a && a < resume) a = nextOne(resume, firsts[0]);
            if (b && b < resume) b = nextOne(resume, firsts[1]);
        } else {
            p = resume;
        }
    }
}

}  // namespace

bool twGUI::entryFaulty(const TextNode *entry) {
    // Without a description there are no limits or original texts to check
    // against; the check passes every entry then.
    return (loadedFiles & LOADED_CD) && CheckEntryFaults(entry, gb_Cat.translationCodeset()) != 0;
}

bool twGUI::entryInFilter(const TextNode *entry, ULONG filter) {
    switch (filter) {
    case FILTER_UNTRANSLATED:
        return entry->translation[0] == '\0';
    case FILTER_FAULTY:
        return entryFaulty(entry);
    case FILTER_CHANGED:
        return gb_Cat.sourceChanged(entry);
    default:
        return true;
    }
}

bool twGUI::entryFound(const TextNode *entry) {
    if (searchText.empty()) return true;
    return Finds(searchInTexts, entry->label) || Finds(searchInTexts, entry->text) ||
           Finds(searchInTranslations, entry->translation);
}

bool twGUI::entryShown(const TextNode *entry) {
    return entry && entryInFilter(entry, filterMode) && entryFound(entry);
}

void twGUI::setSearch(const char *text) {
    searchText = text ? text : "";
    const SearchNeedle inTexts = NeedleFor(searchText, gb_Cat.descriptionTextCodeset());
    const SearchNeedle inTranslations = NeedleFor(searchText, gb_Cat.translationCodeset());
    const bool same =
        inTexts.plain == searchInTexts.plain && inTexts.none == searchInTexts.none &&
        inTexts.fold == searchInTexts.fold && inTranslations.plain == searchInTranslations.plain &&
        inTranslations.none == searchInTranslations.none && inTranslations.fold == searchInTranslations.fold;
    searchInTexts = inTexts;
    searchInTranslations = inTranslations;
    if (!same) applyFilter();
}

void twGUI::setFilter(ULONG filter) {
    if (filter >= FILTER_COUNT) filter = FILTER_ALL;
    filterMode = filter;
    applyFilter();
}

void twGUI::applyFilter() {
    FindCache &c = finder;
    const bool all = filterMode == FILTER_ALL && searchText.empty();
    if (!all) {
        if (c.generation != listGeneration) countEntries();
        const std::size_t n = c.rows.size();
        c.found.assign(n, searchText.empty() ? 1 : 0);
        if (!searchText.empty()) {
            for (const SearchNeedle *needle : {&searchInTexts, &searchInTranslations}) {
                if (needle->none) continue;
                const bool texts = needle == &searchInTexts;
                const std::string &blob = texts ? c.texts : c.translations;
                const std::vector<ULONG> &at = texts ? c.textsAt : c.translationsAt;
                MarkFound(blob, at, needle->plain, needle->firsts, needle->fold, c.found);
                if (needle->escaped != needle->plain)
                    MarkFound(blob, at, needle->escaped, needle->escapedFirsts, needle->fold, c.found);
            }
        }
        const UBYTE want = filterMode == FILTER_UNTRANSLATED ? FIND_UNTRANSLATED
                           : filterMode == FILTER_FAULTY     ? FIND_FAULTY
                           : filterMode == FILTER_CHANGED    ? FIND_CHANGED
                                                             : 0;
        c.shown.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (c.found[i] && (!want || (c.marks[i] & want))) c.shown.push_back(c.rows[i]);
        SetListBrowserShown(gadgets[GAD_List], window, c.shown.data(), ULONG(c.shown.size()));
    } else {
        SetListBrowserShown(gadgets[GAD_List], window, nullptr, 0);
    }
    showStatus();
}

void twGUI::revealEntry(TextNode *entry) {
    if (!entry || entryShown(entry)) return;
    filterMode = FILTER_ALL;
    searchText.clear();
    searchInTexts = searchInTranslations = SearchNeedle{};
    SetChooserSelected(gadgets[GAD_Filter], window, FILTER_ALL);
    SetStringText(gadgets[GAD_Search], window, "");
    applyFilter();
}

void twGUI::countEntries() {
    // One pass over the rows, which hold every entry in list order: the
    // counts, and what the filter and the search look at.
    FindCache &c = finder;
    c.rows.clear();
    c.marks.clear();
    c.texts.clear();
    c.translations.clear();
    c.textsAt.clear();
    c.translationsAt.clear();
    Counts n = {};
    const bool described = loadedFiles & LOADED_CD;
    const ULONG codeset = gb_Cat.translationCodeset();
    EnsureList(&listLabels);
    for (Node *row = GetHead(&listLabels); row; row = GetSucc(row)) {
        const TextNode *e = EntryOfRow(row);
        if (!e) continue;
        UBYTE marks = 0;
        if (!e->translation[0]) marks |= FIND_UNTRANSLATED;
        if (described && CheckEntryFaults(e, codeset)) marks |= FIND_FAULTY;
        if (gb_Cat.sourceChanged(e)) marks |= FIND_CHANGED;
        n.translated += e->translation[0] ? 1 : 0;
        n.faulty += marks & FIND_FAULTY ? 1 : 0;
        n.changed += marks & FIND_CHANGED ? 1 : 0;
        c.rows.push_back(row);
        c.marks.push_back(marks);
        c.textsAt.push_back(ULONG(c.texts.size()));
        c.texts.append(e->label).push_back('\0');
        c.texts.append(e->text).push_back('\0');
        c.translationsAt.push_back(ULONG(c.translations.size()));
        c.translations.append(e->translation).push_back('\0');
    }
    c.textsAt.push_back(ULONG(c.texts.size()));
    c.translationsAt.push_back(ULONG(c.translations.size()));
    n.total = ULONG(gb_Cat.entryCount());
    counts = n;
    c.generation = listGeneration;
}

void twGUI::showStatus() {
    char line[256];
    std::snprintf(line, sizeof line, TX(STR_TX_Status), long(counts.translated), long(counts.total),
                  long(counts.faulty), long(counts.changed),
                  long(GetListBrowserShownCount(gadgets[GAD_List])));
    SetTextDisplay(gadgets[GAD_Status], window, line);
    SetFuelGauge(gadgets[GAD_Progress], window, counts.translated, counts.total);
}

void twGUI::refreshView() {
    // Entries may have joined or left the filter.
    countEntries();
    applyFilter();
    RefreshListBrowser(gadgets[GAD_List], window);
    refreshResults();
}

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

// Whether `needle` (folded, not empty) stands in `text`, letter case aside.
bool ContainsFolded(const char *text, const std::string &needle, const unsigned char *fold) {
    const auto *t = reinterpret_cast<const unsigned char *>(text);
    const auto *n = reinterpret_cast<const unsigned char *>(needle.data());
    const std::size_t length = needle.size();
    const unsigned char first = n[0];
    for (; *t; ++t) {
        if (fold[*t] != first) continue;
        std::size_t i = 1;
        while (i < length && t[i] && fold[t[i]] == n[i]) ++i;
        if (i == length) return true;
        if (!t[i]) return false;
    }
    return false;
}

bool Finds(const SearchNeedle &needle, const char *text) {
    if (needle.none) return false;
    if (ContainsFolded(text, needle.plain, needle.fold)) return true;
    return needle.escaped != needle.plain && ContainsFolded(text, needle.escaped, needle.fold);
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
    return needle;
}

bool RowShown(const Node *row, void *gui) {
    return static_cast<twGUI *>(gui)->entryShown(static_cast<const TextNode *>(GetLBNodeUserData(row)));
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
    const bool all = filterMode == FILTER_ALL && searchText.empty();
    SetListBrowserFilter(gadgets[GAD_List], window, all ? nullptr : RowShown, this);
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
    Counts c = {};
    for (const TextNode *e : gb_Cat.walkEntries()) {
        ++c.total;
        if (e->translation[0]) ++c.translated;
        if (entryFaulty(e)) ++c.faulty;
        if (gb_Cat.sourceChanged(e)) ++c.changed;
    }
    counts = c;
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
    if (filterMode != FILTER_ALL || !searchText.empty())
        SetListBrowserFilter(gadgets[GAD_List], window, RowShown, this);
    RefreshListBrowser(gadgets[GAD_List], window);
    countEntries();
    showStatus();
    refreshResults();
}

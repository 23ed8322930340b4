// Finding entries: the search field over label, text and translation, the
// filter (untranslated, faulty, changed source), and the status line with
// the project's progress. Both are view state of the window; the list keeps
// a row for every entry and only shows fewer.
#include "gui/globals.h"

#include "app/textlookup.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/check.h"

#include <cstdio>
#include <cstring>

namespace {

// Letter case folded as label lookups fold it, a table since every byte of
// every entry may go through it on each key.
struct FoldTable {
    unsigned char lower[256];
    FoldTable() {
        for (int c = 0; c < 256; ++c) lower[c] = ToLower8(static_cast<unsigned char>(c));
    }
};
const FoldTable FOLD;

// Whether `needle` (folded, not empty) stands in `text`, letter case aside.
bool ContainsFolded(const char *text, const std::string &needle) {
    const auto *t = reinterpret_cast<const unsigned char *>(text);
    const auto *n = reinterpret_cast<const unsigned char *>(needle.data());
    const std::size_t length = needle.size();
    const unsigned char first = n[0];
    for (; *t; ++t) {
        if (FOLD.lower[*t] != first) continue;
        std::size_t i = 1;
        while (i < length && t[i] && FOLD.lower[t[i]] == n[i]) ++i;
        if (i == length) return true;
        if (!t[i]) return false;
    }
    return false;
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
    if (searchFolded.empty()) return true;
    for (const std::string *needle : {&searchFolded, &searchEscaped}) {
        if (needle->empty() || (needle == &searchEscaped && *needle == searchFolded)) continue;
        if (ContainsFolded(entry->label, *needle) || ContainsFolded(entry->text, *needle) ||
            ContainsFolded(entry->translation, *needle))
            return true;
    }
    return false;
}

bool twGUI::entryShown(const TextNode *entry) {
    return entry && entryInFilter(entry, filterMode) && entryFound(entry);
}

void twGUI::setSearch(const char *text) {
    std::string folded;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p; ++p)
        folded += char(FOLD.lower[*p]);
    // The store keeps a quote with a backslash before it, as the files do;
    // a quote typed in the search means that one too.
    std::string escaped;
    for (char c : folded) {
        if (c == '"') escaped += '\\';
        escaped += c;
    }
    if (folded == searchFolded) return;
    searchFolded = folded;
    searchEscaped = escaped;
    applyFilter();
}

void twGUI::setFilter(ULONG filter) {
    if (filter >= FILTER_COUNT) filter = FILTER_ALL;
    filterMode = filter;
    applyFilter();
}

void twGUI::applyFilter() {
    const bool all = filterMode == FILTER_ALL && searchFolded.empty();
    SetListBrowserFilter(gadgets[GAD_List], window, all ? nullptr : RowShown, this);
    showStatus();
}

void twGUI::revealEntry(TextNode *entry) {
    if (!entry || entryShown(entry)) return;
    filterMode = FILTER_ALL;
    searchFolded.clear();
    searchEscaped.clear();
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
    if (filterMode != FILTER_ALL || !searchFolded.empty())
        SetListBrowserFilter(gadgets[GAD_List], window, RowShown, this);
    RefreshListBrowser(gadgets[GAD_List], window);
    countEntries();
    showStatus();
    refreshResults();
}

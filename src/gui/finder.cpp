// Finding entries in the window: the search field and the filter hand what
// they ask to the document's finder, and the list shows the rows of what it
// lets through; the status line shows its counts. Both are view state of
// the window; the list keeps a row for every entry and only shows fewer.
#include "gui/globals.h"

#include "app/textlookup.h"
#include "platform/dos.h"
#include "project/cat.h"

#include <cstdio>
#include <unordered_map>

namespace {

// The global instance starts zeroed; a list that was never made empty is
// made so on first use.
void EnsureList(List *list) {
    if (!list->lh_HeadNode.ln_Succ) NewList(list);
}

const TextNode *EntryOfRow(const Node *row) { return static_cast<const TextNode *>(GetLBNodeUserData(row)); }

}  // namespace

bool twGUI::entryFaulty(const TextNode *entry) { return gb_Document.entryFaulty(entry); }

bool twGUI::entryInFilter(const TextNode *entry, ULONG filter) {
    return gb_Document.finder.inFilter(entry, filter);
}

bool twGUI::entryFound(const TextNode *entry) { return gb_Document.finder.found(entry); }

bool twGUI::entryShown(const TextNode *entry) { return gb_Document.finder.shows(entry); }

void twGUI::setSearch(const char *text) {
    if (gb_Document.finder.setSearch(text)) applyFilter();
}

void twGUI::setFilter(ULONG filter) {
    gb_Document.finder.setFilter(filter);
    applyFilter();
}

void twGUI::applyFilter() {
    twFinder &finder = gb_Document.finder;
    if (!finder.showsAll()) {
        const std::vector<ULONG> &shown = finder.shown();
        // The rows are made in the order of the entries, one each (but for
        // one there was no memory for); a new list or a new project maps
        // them anew.
        if (rowsOfListGeneration != listGeneration || rowsOfProjectGeneration != gb_Cat.generation() ||
            rowOfPlace.size() != finder.size()) {
            const std::size_t n = finder.size();
            rowOfPlace.assign(n, nullptr);
            std::unordered_map<const TextNode *, std::size_t> places;
            std::size_t place = 0;
            EnsureList(&listLabels);
            for (Node *row = GetHead(&listLabels); row; row = GetSucc(row)) {
                const TextNode *e = EntryOfRow(row);
                if (place < n && finder.entryAt(place) == e) {
                    rowOfPlace[place++] = row;
                    continue;
                }
                // Out of step: from here on by lookup.
                if (places.empty())
                    for (std::size_t p = 0; p < n; ++p) places.emplace(finder.entryAt(p), p);
                if (auto it = places.find(e); it != places.end()) rowOfPlace[it->second] = row;
            }
            rowsOfListGeneration = listGeneration;
            rowsOfProjectGeneration = gb_Cat.generation();
        }
        shownRows.clear();
        for (ULONG p : shown)
            if (Node *row = rowOfPlace[p]) shownRows.push_back(row);
        SetListBrowserShown(gadgets[GAD_List], window, shownRows.data(), ULONG(shownRows.size()));
    } else {
        SetListBrowserShown(gadgets[GAD_List], window, nullptr, 0);
    }
    showStatus();
}

void twGUI::revealEntry(TextNode *entry) {
    if (!entry || entryShown(entry)) return;
    gb_Document.finder.showAll();
    SetChooserSelected(gadgets[GAD_Filter], window, FILTER_ALL);
    SetStringText(gadgets[GAD_Search], window, "");
    applyFilter();
}

void twGUI::showStatus() {
    const EntryCounts &counts = gb_Document.finder.counts();
    char line[256];
    std::snprintf(line, sizeof line, TX(STR_TX_Status), long(counts.translated), long(counts.total),
                  long(counts.faulty), long(counts.changed),
                  long(GetListBrowserShownCount(gadgets[GAD_List])));
    SetTextDisplay(gadgets[GAD_Status], window, line);
    SetFuelGauge(gadgets[GAD_Progress], window, counts.translated, counts.total);
}

void twGUI::refreshView() {
    // A command may have changed translations the memory's suggestions
    // take from the project.
    ownPairsStale = true;
    // Entries may have joined or left the filter; the finder gathers anew
    // only what changed.
    applyFilter();
    RefreshListBrowser(gadgets[GAD_List], window);
    refreshResults();
}

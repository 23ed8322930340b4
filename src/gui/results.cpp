// The check's results: every faulty entry the last check found, with its
// reasons on one line. A click on a result selects its entry in the list.
// An entry that passes after it was fixed leaves the results; the others
// show their report as it is now.
#include "gui/globals.h"

#include "app/textlookup.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/check.h"

#include <cstdio>
#include <string>

namespace {

TextNode *EntryOfResult(const Node *row) {
    return row ? static_cast<TextNode *>(GetLBNodeUserData(row)) : nullptr;
}

// The report's messages (each begins with a line end) on one line.
std::string OneLine(const char *report) {
    std::string out;
    for (const char *p = report; *p; ++p) {
        if (*p != '\n')
            out += *p;
        else if (!out.empty())
            out += ' ';
    }
    return out;
}

void EnsureList(List *list) {
    if (!list->lh_HeadNode.ln_Succ) NewList(list);
}

void FreeRows(List *list) {
    while (Node *row = RemHead(list)) FreeListBrowserNode(row);
}

// The results' tab says how many there are.
void ShowResultCount(Object *pages, Window *win, List *results) {
    ULONG count = 0;
    for (Node *row = GetHead(results); row; row = GetSucc(row)) ++count;
    char label[80];
    if (count)
        std::snprintf(label, sizeof label, "%s (%lu)", TX(STR_TX_Gad_GroupResults),
                      static_cast<unsigned long>(count));
    else
        Strlcpy(label, TX(STR_TX_Gad_GroupResults), sizeof label);
    SetPageLabel(pages, win, PAGE_RESULTS, label);
}

}  // namespace

void twGUI::clearResults() {
    EnsureList(&resultLabels);
    SetListBrowserLabels(gadgets[GAD_Results], window, LB_DETACHED);
    FreeRows(&resultLabels);
    AttachListBrowser(gadgets[GAD_Results], window, &resultLabels, nullptr);
    ShowResultCount(gadgets[GAD_Pages], window, &resultLabels);
}

TextNode *twGUI::collectResults(std::string *firstReport) {
    EnsureList(&resultLabels);
    SetListBrowserLabels(gadgets[GAD_Results], window, LB_DETACHED);
    FreeRows(&resultLabels);
    TextNode *first = nullptr;
    for (TextNode *entry : gb_Cat.walkEntries()) {
        const char *report = CheckEntry(entry);
        if (!report) continue;
        if (!first) {
            first = entry;
            *firstReport = report;
        }
        // Without memory a result is missing; the check's own report still
        // names the first faulty entry.
        Node *row = AllocListBrowserNode(3, entry);
        if (!row) continue;
        SetLBNodeNumberRef(row, 0, &entry->id, LBJ_RIGHT);
        SetLBNodeTextRef(row, 1, entry->label);
        SetLBNodeTextCopy(row, 2, OneLine(report).c_str());
        AddTail(&resultLabels, row);
    }
    AttachListBrowser(gadgets[GAD_Results], window, &resultLabels, nullptr);
    ShowResultCount(gadgets[GAD_Pages], window, &resultLabels);
    return first;
}

void twGUI::refreshResults() {
    EnsureList(&resultLabels);
    if (IsListEmpty(&resultLabels)) return;
    TextNode *selected = selectedResult();
    Node *keep = nullptr;
    SetListBrowserLabels(gadgets[GAD_Results], window, LB_DETACHED);
    for (Node *row = GetHead(&resultLabels), *next; row; row = next) {
        next = GetSucc(row);
        TextNode *entry = EntryOfResult(row);
        const char *report = entryFaulty(entry) ? CheckEntry(entry) : nullptr;
        if (!report) {
            Remove(row);
            FreeListBrowserNode(row);
            continue;
        }
        const std::string reason = OneLine(report);
        if (reason != GetLBNodeCellText(row, 2, nullptr, 0)) SetLBNodeTextCopy(row, 2, reason.c_str());
        if (entry == selected) keep = row;
    }
    AttachListBrowser(gadgets[GAD_Results], window, &resultLabels, keep);
    ShowResultCount(gadgets[GAD_Pages], window, &resultLabels);
}

void twGUI::dropResult(TextNode *entry) {
    EnsureList(&resultLabels);
    SetListBrowserLabels(gadgets[GAD_Results], window, LB_DETACHED);
    for (Node *row = GetHead(&resultLabels), *next; row; row = next) {
        next = GetSucc(row);
        if (EntryOfResult(row) != entry) continue;
        Remove(row);
        FreeListBrowserNode(row);
    }
    AttachListBrowser(gadgets[GAD_Results], window, &resultLabels, nullptr);
    ShowResultCount(gadgets[GAD_Pages], window, &resultLabels);
}

TextNode *twGUI::selectedResult() {
    Node *row = gadgets[GAD_Results] ? GetListBrowserSelectedNode(gadgets[GAD_Results]) : nullptr;
    return EntryOfResult(row);
}

// The check's results: every faulty entry the last check found, with its
// reasons on one line, and below them the entries it warns of. A click on a result selects its entry in the list.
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

namespace {

// The rows of the results show the document's results, one row each; the
// entry `keep` stays selected where it still has one.
void ShowResults(Object *list, Object *pages, Window *win, List *rows, const TextNode *keep) {
    EnsureList(rows);
    SetListBrowserLabels(list, win, LB_DETACHED);
    FreeRows(rows);
    Node *selected = nullptr;
    for (const CheckResult &r : gb_Document.results()) {
        // Without memory a result is missing; the check's own report still
        // names the first faulty entry.
        Node *row = AllocListBrowserNode(3, r.entry);
        if (!row) continue;
        SetLBNodeNumberRef(row, 0, &r.entry->id, LBJ_RIGHT);
        SetLBNodeTextRef(row, 1, r.entry->label);
        // Warnings stand below the faults and say that they are warnings.
        const std::string reasons = OneLine(r.report.c_str());
        SetLBNodeTextCopy(row, 2,
                          r.warning ? (std::string(TX(STR_TX_Cli_Warning)) + " " + reasons).c_str() : reasons.c_str());
        AddTail(rows, row);
        if (keep && r.entry == keep) selected = row;
    }
    AttachListBrowser(list, win, rows, selected);
    ShowResultCount(pages, win, rows);
}

}  // namespace

void twGUI::clearResults() {
    gb_Document.clearResults();
    ShowResults(gadgets[GAD_Results], gadgets[GAD_Pages], window, &resultLabels, nullptr);
}

TextNode *twGUI::collectResults(std::string *firstReport) {
    TextNode *first = gb_Document.runCheck();
    if (first) *firstReport = gb_Document.results().front().report;
    ShowResults(gadgets[GAD_Results], gadgets[GAD_Pages], window, &resultLabels, nullptr);
    return first;
}

void twGUI::refreshResults() {
    EnsureList(&resultLabels);
    if (IsListEmpty(&resultLabels) && gb_Document.results().empty()) return;
    const TextNode *selected = selectedResult();
    if (gb_Document.refreshResults())
        ShowResults(gadgets[GAD_Results], gadgets[GAD_Pages], window, &resultLabels, selected);
}

void twGUI::dropResult(TextNode *entry) {
    gb_Document.dropResult(entry);
    ShowResults(gadgets[GAD_Results], gadgets[GAD_Pages], window, &resultLabels, nullptr);
}

TextNode *twGUI::selectedResult() {
    Node *row = gadgets[GAD_Results] ? GetListBrowserSelectedNode(gadgets[GAD_Results]) : nullptr;
    return EntryOfResult(row);
}

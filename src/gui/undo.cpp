// Undo and redo in the window: the document makes a step of every edit, the
// toolkit's undo history keeps them, and a step taken back or done again is
// shown as a read is, the list built anew. The history's clean state and the
// project's unsaved changes say the same: back at the state of the files,
// the title loses its mark.
#include "gui/globals.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "project/cat.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

void ApplyHook(void *step, bool redo) { gb_GUI.applyStep(*static_cast<const UndoStep *>(step), redo); }
void FreeHook(void *step) { delete static_cast<UndoStep *>(step); }
const UndoHooks HOOKS{ApplyHook, FreeHook};

// A text with one %s for the label, the label in the requesters' codeset.
std::string Named(const char *format, const char *label) {
    char line[160];
    std::snprintf(line, sizeof line, format, label);
    std::string name = line;
    // A new entry may have no label yet.
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

std::string StepName(const UndoStep &step) {
    const char *label = gb_GUI.requesterLabel(step.label.c_str());
    switch (step.kind) {
    case StepKind::Translation:
        return Named(TX(STR_TX_Step_Translation), label);
    case StepKind::Confirm:
        return Named(TX(STR_TX_Step_Confirm), label);
    case StepKind::NewEntry:
        return Named(TX(STR_TX_Step_NewEntry), label);
    case StepKind::DeleteEntry:
        return Named(TX(STR_TX_Step_DeleteEntry), label);
    case StepKind::EditEntry:
        return Named(TX(STR_TX_Step_EditEntry), label);
    case StepKind::Comments:
        return Named(TX(STR_TX_Step_Comments), label);
    case StepKind::PreTranslate:
        return TX(STR_TX_Step_PreTranslate);
    case StepKind::Version:
        return TX(STR_TX_Step_Version);
    case StepKind::Language:
        return TX(STR_TX_Step_Language);
    case StepKind::Codeset:
        return TX(STR_TX_Step_Codeset);
    case StepKind::Header:
        break;
    }
    return TX(STR_TX_Step_Header);
}

void EnsureRows(List *list) {
    if (!list->lh_HeadNode.ln_Succ) NewList(list);
}

// The entry in this place of the list, null past its end.
TextNode *EntryAt(long place) {
    for (TextNode *e : gb_Cat.walkEntries())
        if (place-- == 0) return e;
    return nullptr;
}

}  // namespace

void twGUI::startUndo() {
    if (!history) history = NewUndoHistory(&HOOKS);
    gb_Document.setStepSink([this](UndoStep *step) { stepMade(step); });
}

void twGUI::stopUndo() {
    gb_Document.setStepSink(nullptr);
    DisposeUndoHistory(history);
    history = nullptr;
}

void twGUI::stepMade(UndoStep *step) {
    if (!history) return;
    if (!step) {
        // The steps before this edit would take the project somewhere else
        // than where it was: they go, and the user hears why.
        ClearUndoHistory(history);
        undoFailed = true;
        return;
    }
    try {
        const std::string name = StepName(*step);
        PushUndoStep(history, new UndoStep(std::move(*step)), name.c_str());
    } catch (const std::bad_alloc &) {
        ClearUndoHistory(history);
        undoFailed = true;
    }
}

void twGUI::undoStep(bool redo) {
    if (!history) return;
    if (!(redo ? UndoHistoryRedo(history) : UndoHistoryUndo(history))) return;
    if (undoFailed) {
        // Part of the step is in the project: no step of the history fits
        // it any more, and nothing says what is saved.
        ClearUndoHistory(history);
        gb_Cat.markChanged(CHANGED_ALL);
        return;
    }
    // Back at the state of the files, the project has nothing unsaved.
    if (UndoHistoryIsClean(history)) gb_Cat.restoreChanges(0);
}

void twGUI::applyStep(const UndoStep &step, bool forward) {
    // A step that changes entries in their places keeps every record and
    // row: the rows are told of the buffers the changed entries have now
    // (a text moved to a buffer of its own keeps the old one until its
    // entry goes). Any other step may replace any entry's record, and the
    // rows let go of them first and are built anew.
    const bool inPlace = !step.header && !step.entries.empty() &&
                         std::all_of(step.entries.begin(), step.entries.end(),
                                     [](const EntryChange &c) { return c.before >= 0 && c.before == c.after; });
    loadPane(nullptr);
    paneHeld = nullptr;
    Object *list = gadgets[GAD_List];
    const LONG top = GetListBrowserTop(list);
    if (!inPlace) SetListBrowserLabels(list, window, LB_DETACHED);
    const bool checked = !gb_Document.results().empty();
    SetListBrowserLabels(gadgets[GAD_Results], window, LB_DETACHED);
    try {
        gb_Document.applyStep(step, forward);
    } catch (const std::bad_alloc &) {
        undoFailed = true;
    }
    if (inPlace) {
        std::unordered_set<const TextNode *> changed;
        std::vector<long> places;
        for (const EntryChange &c : step.entries) places.push_back(c.before);
        std::sort(places.begin(), places.end());
        long place = 0;
        std::size_t next = 0;
        for (const TextNode *e : gb_Cat.walkEntries()) {
            while (next < places.size() && places[next] < place) ++next;
            if (next == places.size()) break;
            if (places[next] == place) changed.insert(e);
            ++place;
        }
        EnsureRows(&listLabels);
        for (Node *row = GetHead(&listLabels); row; row = GetSucc(row)) {
            auto *e = static_cast<TextNode *>(GetLBNodeUserData(row));
            if (!e || !changed.count(e)) continue;
            SetLBNodeTextRef(row, 2, e->text);
            SetLBNodeTextRef(row, 3, e->translation);
        }
        RefreshListBrowser(list, window);
    } else {
        AktualisiereListe();
        // A header value may have gone back to none, which a read leaves
        // alone.
        if (!gb_Cat.versionString[0]) SetStringText(gadgets[GAD_Version], window, "");
        if (!gb_Cat.codeset[0]) SetStringText(gadgets[GAD_Codeset], window, "");
        if (!gb_Cat.language[0]) SetChooserSelected(gadgets[GAD_Language], window, 0);
        SetListBrowserTop(list, window, top);
    }
    // The check's results say what the entries say now: an entry the step
    // made faulty again, or brought back, is among them again.
    if (checked) {
        std::string first;
        collectResults(&first);
    } else {
        clearResults();
    }
    refreshView();
    // The entry the step was about, where it stands now, when the filter
    // shows it.
    for (const EntryChange &c : step.entries) {
        const long place = forward ? c.after : c.before;
        if (place < 0) continue;
        TextNode *entry = EntryAt(place);
        Node *row = getListNodeOf(entry);
        if (row && entryShown(entry)) SetListBrowserSelectedNode(list, window, row);
        break;
    }
}

void twGUI::clearUndo() { ClearUndoHistory(history); }

void twGUI::showUndo() {
    if (!history || !winObj) return;
    if (undoFailed) {
        undoFailed = false;
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_UndoLost), TX(STR_TX_Ok));
    }
    // One truth: the project's marks. A save makes the state now the clean
    // one; a change the history holds no step for leaves none clean.
    const bool clean = UndoHistoryIsClean(history);
    if (!gb_Cat.isChanged() && !clean)
        SetUndoHistoryClean(history);
    else if (gb_Cat.isChanged() && clean)
        ForgetUndoHistoryClean(history);

    const char *undo = UndoHistoryUndoLabel(history);
    const char *redo = UndoHistoryRedoLabel(history);
    undoLabel = undo ? Named(TX(STR_TX_Menu_UndoStep), undo) : std::string(TX(STR_TX_Menu_Undo) + 2);
    redoLabel = redo ? Named(TX(STR_TX_Menu_RedoStep), redo) : std::string(TX(STR_TX_Menu_Redo) + 2);
    SetMenuItemLabel(winObj, MENU_Undo, undoLabel.c_str());
    SetMenuItemLabel(winObj, MENU_Redo, redoLabel.c_str());
    SetMenuItemEnabled(winObj, MENU_Undo, undo != nullptr);
    SetMenuItemEnabled(winObj, MENU_Redo, redo != nullptr);
}

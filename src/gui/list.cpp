// The entry list: one row per entry, whose cells refer to the entry's own
// buffers so that a redraw always shows what the entry holds now. Rows leave
// the list browser before they or their entries change or go.
#include "gui/globals.h"

#include "app/debug.h"
#include "app/requester.h"
#include "app/textlookup.h"
#include "platform/dos.h"

#include <cstring>
#include <new>

namespace {

// The global instance starts zeroed; a list that was never made empty is
// made so on first use.
void EnsureList(List *list) {
    if (!list->lh_HeadNode.ln_Succ) NewList(list);
}

TextNode *EntryOf(const Node *row) { return row ? static_cast<TextNode *>(GetLBNodeUserData(row)) : nullptr; }

}  // namespace

ULONG ListRowMarks(const Node *row) {
    const TextNode *entry = EntryOf(row);
    if (!entry) return 0;
    const UBYTE state = gb_Document.finder.stateOf(entry);
    ULONG marks = 0;
    if (state & FIND_FAULTY) marks |= LBMARK_FAULT;
    if (state & FIND_UNTRANSLATED) marks |= LBMARK_EMPTY;
    if (state & FIND_WARNED) marks |= LBMARK_WARNING;
    if (state & FIND_CHANGED) marks |= LBMARK_CHANGED;
    if (state & FIND_MEMORY) marks |= LBMARK_ASSIST;
    return marks;
}

bool twGUI::ClearAll(bool ask) {
    if (!ask) {
        const char *file = gadgets[GAD_Name] ? GetFileFile(gadgets[GAD_Name]) : "";
        // A project with a name is never thrown away without asking.
        if (file && *file) ask = true;
    }
    // Unsaved changes get the question that can save them; without any, a
    // project is started anew after the plain question.
    if (gb_Cat.isChanged()) {
        if (!askSaveChanges()) return false;
    } else if (ask && DisplayRequester(REQ_KIND_QUESTION, TX(STR_TX_StartNewProject),
                                       TX(STR_TX_StartNewProjectBut)) != 1) {
        return false;
    }
    clearProject();
    return true;
}

void twGUI::clearProject() {
    forgetEntry(nullptr);
    SetListBrowserLabels(gadgets[GAD_List], window, LB_DETACHED);
    FreigebenListe();
    SetFileFullFile(gadgets[GAD_Name], window, "");
    SetChooserSelected(gadgets[GAD_Language], window, 0);
    SetStringText(gadgets[GAD_Version], window, "");
    SetStringText(gadgets[GAD_Codeset], window, "");
    AttachListBrowser(gadgets[GAD_List], window, &listLabels, nullptr);
    gb_Document.clear();
    clearUndo();
    applyCodesets();
}

void twGUI::AktualisiereListe() {
    const char *version = "", *language = "", *codeset = "";
    List *entries = nullptr;
    gb_Cat.getDaten(&version, &language, &codeset, &entries);
    if (gb_Debug & DEBUG_DATA)
        Printf("DATEN AUS CD/CT/CAT:\n version <%s>\n language <%s>\n codeset <%s>\n", version, language,
               codeset);

    // The fields and rows show the project's bytes in its codesets; an empty
    // value leaves its field as it is.
    applyCodesets();
    if (version && *version) SetStringText(gadgets[GAD_Version], window, version);
    if (language && *language) SetChooserSelected(gadgets[GAD_Language], window, chooserIndexOf(language));
    if (codeset && *codeset) SetStringText(gadgets[GAD_Codeset], window, codeset);

    SetListBrowserLabels(gadgets[GAD_List], window, LB_DETACHED);
    BaueTextListe(entries);
    AttachListBrowser(gadgets[GAD_List], window, &listLabels, nullptr);
}

void twGUI::BaueTextListe(List *entries) {
    ++listGeneration;
    // Rows built anew show the entries as they are: whatever changed them,
    // the finder gathers them anew as well.
    gb_Document.finder.invalidateAll();
    Node *first = entries ? GetHead(entries) : nullptr;
    FreigebenListe();
    for (Node *n = first; n; n = GetSucc(n)) CreateEntry(AsTextNode(n));
}

Node *twGUI::CreateEntry(TextNode *node) {
    EnsureList(&listLabels);
    ++listGeneration;
    Node *row = AllocListBrowserNode(4, node);
    if (row) {
        SetLBNodeNumberRef(row, 0, &node->id, LBJ_RIGHT);
        SetLBNodeTextRef(row, 1, node->label);
        SetLBNodeTextRef(row, 2, node->text);
        SetLBNodeTextRef(row, 3, node->translation);
        AddTail(&listLabels, row);
        return row;
    }
    DisplayRequester(REQ_KIND_FAILURE, TX(STR_TX_Err_NoMemListentry), TX(STR_TX_Ok));
    return nullptr;
}

void twGUI::DeleteEntry(Node *row) {
    if (!row) return;
    ++listGeneration;
    Remove(row);
    FreeListBrowserNode(row);
}

void twGUI::FreigebenListe() {
    EnsureList(&listLabels);
    ++listGeneration;
    while (!IsListEmpty(&listLabels)) DeleteEntry(GetHead(&listLabels));
}

LONG twGUI::selectedId() {
    const TextNode *entry = selectedNode();
    return entry ? LONG(entry->id) : -1;
}

TextNode *twGUI::selectedNode() {
    Node *row = gadgets[GAD_List] ? GetListBrowserSelectedNode(gadgets[GAD_List]) : nullptr;
    return EntryOf(row);
}

Node *twGUI::getListNode(unsigned long id) {
    EnsureList(&listLabels);
    for (Node *row = GetHead(&listLabels); row; row = GetSucc(row)) {
        const TextNode *entry = EntryOf(row);
        if (entry && entry->id == ULONG(id)) return row;
    }
    return nullptr;
}

Node *twGUI::getListNodeOf(TextNode *entry) {
    EnsureList(&listLabels);
    if (!entry) return nullptr;
    for (Node *row = GetHead(&listLabels); row; row = GetSucc(row))
        if (EntryOf(row) == entry) return row;
    return nullptr;
}

void twGUI::selectEntry(TextNode *entry) {
    Node *row = getListNodeOf(entry);
    if (!row) return;
    // An entry the filter or the search hides is shown first.
    revealEntry(entry);
    SetListBrowserSelectedNode(gadgets[GAD_List], window, row);
}

void twGUI::selectNode(unsigned long id, bool select) {
    if (!select) {
        SetListBrowserSelectedNode(gadgets[GAD_List], window, nullptr);
        return;
    }
    if (Node *row = getListNode(id)) SetListBrowserSelectedNode(gadgets[GAD_List], window, row);
}

void twGUI::UpdateEntry(Node *row, CatEntry *entry) {
    TextNode *node = EntryOf(row);
    if (!node || !entry) return;
    gb_Document.storeEntry(node, *entry);

    // The row shows the whole texts, as a row built from the project does:
    // a cut copy would look as if the rest had been lost.
    SetLBNodeNumberRef(row, 0, &node->id, LBJ_RIGHT);
    SetLBNodeTextRef(row, 2, node->text);
    SetLBNodeTextRef(row, 3, node->translation);
    RefreshListBrowser(gadgets[GAD_List], window);
    SetListBrowserSelectedNode(gadgets[GAD_List], window, row);
}

Node *twGUI::nextShownRow(Node *from, bool forward, const std::function<bool(const TextNode *)> &wanted) {
    Object *list = gadgets[GAD_List];
    const LONG count = list ? LONG(GetListBrowserShownCount(list)) : 0;
    if (count <= 0) return nullptr;
    const LONG start = from ? GetListBrowserShownPlace(list, from) : -1;
    for (LONG k = start < 0 ? 0 : 1; k < count; ++k) {
        const LONG place = start < 0 ? (forward ? k : count - 1 - k)
                           : forward ? (start + k) % count
                                     : (start - k + count) % count;
        Node *row = GetListBrowserShownNode(list, ULONG(place));
        if (const TextNode *e = EntryOf(row); e && wanted(e)) return row;
    }
    return nullptr;
}

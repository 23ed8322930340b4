// The commands behind the main window's buttons and menu items: choosing
// the catalog, reading and writing the three file kinds, the version
// string, and editing, creating, deleting and walking entries.
#include "gui/globals.h"

#include "app/requester.h"
#include "app/result.h"
#include "app/textlookup.h"
#include "formats/kinds.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/filename.h"

#include <cstdio>
#include <cstring>
#include <string>

void twGUI::selectFileReq() {
    char drawer[512];
    Strlcpy(drawer, GetFileDrawer(gadgets[GAD_Path]), sizeof drawer);
    SetFileDrawer(gadgets[GAD_Name], window, drawer);
    RequestFile(gadgets[GAD_Name], window);
}

bool twGUI::handleNameAndPath() {
    char drawer[1024];
    char file[1024];
    Strlcpy(drawer, GetFileDrawer(gadgets[GAD_Name]), sizeof drawer);
    Strlcpy(file, GetFileFile(gadgets[GAD_Name]), sizeof file);

    if (file[0] == '\0') {
        SetFileFullFile(gadgets[GAD_Name], window, "");
        return false;
    }
    truncate(file);
    // A choice the project cannot hold in full would name another file.
    FileResult fits;
    if (!PathFits(drawer, fits) || !NameFits(file, fits)) {
        ShowResult(fits);
        SetFileFullFile(gadgets[GAD_Name], window, "");
        return false;
    }

    gb_Cat.setPath(drawer);
    SetFileDrawer(gadgets[GAD_Path], window, drawer);
    SetFileFullFile(gadgets[GAD_Name], window, file);
    gb_Cat.setName(file);
    return true;
}

char *twGUI::truncate(char *name) {
    // At most one extension goes, in either case.
    std::size_t extensionLength = 0;
    if (KindOfName(name, true, &extensionLength)) name[std::strlen(name) - extensionLength] = '\0';
    return name;
}

void twGUI::handleVersion() {
    if (gb_Prefs.GetData()->versionMode != VERSION_auto) return;
    if (GetStringText(gadgets[GAD_Version])[0] != '\0') return;

    char date[32];
    if (!DateToStr(date, sizeof date, FORMAT_DEF)) date[0] = '\0';
    // The catalog that is written carries the project's name, which the
    // name field no longer shows after a new project was started.
    char full[128];
    std::snprintf(full, sizeof full, "$VER: %s.catalog 1.0 (%s)", gb_Cat.name, date);
    char version[VERSION_FIELD_CHARS + 1];
    Strlcpy(version, full, sizeof version);
    SetStringText(gadgets[GAD_Version], window, version);
    gb_Document.setHeader(version, nullptr, nullptr);
}

bool twGUI::readFile(UBYTE kind, const char *file) {
    const ProjectShape before = gb_Document.shape();
    const FileResult result = gb_Document.read(kind, file, AskWithRequester());
    const bool read = ShowResult(result);
    // What the file brought is no step, nor is what a read that stopped
    // took (a translation read replaces the one the project had before it
    // reads on): the steps before it go. A cancelled read took nothing.
    if (!result.cancelled()) clearUndo();
    // What a read that stopped took before is in the project too: the list
    // is built anew whenever the read may have added entries or header
    // values, so it never hides entries that are in the project.
    if (read || !(gb_Document.shape() == before)) AktualisiereListe();
    return read;
}

void twGUI::doReadCD() {
    // What a read merges may overwrite unsaved edits.
    if (!askSaveChanges()) return;
    if (!gb_Cat.checkName()) {
        selectFileReq();
        if (!handleNameAndPath()) return;
    }
    readFile(FILE_CD);
}

void twGUI::doReadCT() {
    if (!(gb_Document.loadedFiles & (LOADED_CD | LOADED_CATALOG))) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_FirstLoadCDorCAT), TX(STR_TX_Ok));
        return;
    }
    if (!askSaveChanges()) return;
    readFile(FILE_CT);
}

void twGUI::doReadCatalog() {
    if (!askSaveChanges()) return;
    if (!gb_Cat.checkName()) {
        selectFileReq();
        if (!handleNameAndPath()) return;
    }
    readFile(FILE_CATALOG);
}

void twGUI::doWriteCD() {
    handleVersion();
    ShowResult(gb_Cat.writeCD(nullptr, AskWithRequester()));
}

void twGUI::doWriteCT() {
    if (!doCheckTexts(false) &&
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_WrongSaveCT), TX(STR_TX_WrongSaveCTBut)) != 1)
        return;
    handleVersion();
    ShowResult(gb_Cat.writeCT(nullptr, AskWithRequester()));
}

void twGUI::doWriteCatalog() {
    if (!doCheckTexts(false) &&
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_WrongSaveCAT), TX(STR_TX_WrongSaveCATBut)) != 1)
        return;
    handleVersion();
    ShowResult(gb_Cat.writeCatalog(nullptr, AskWithRequester()));
}

LONG twGUI::doEditEntry(long id) {
    const bool existing = id == -1;
    TextNode *node = nullptr;
    if (existing) {
        // The selected row's own entry: another entry may carry the same ID.
        // An ID that reads as a negative number counts as no selection, as
        // selectedId gives it.
        node = selectedNode();
        if (!node || LONG(node->id) < 0) return -1;
    } else {
        if (id < 0) return -1;
        node = gb_Cat.getNodeFromID(ULONG(id));
        if (!node) return -1;
    }

    // Our own copy: the project's record is overwritten by every getData,
    // and a refused ID must not lose what the user typed.
    CatEntry record = *gb_Cat.getNodeData(node, true);
    // What the editor changes is one step, whichever fields it was.
    twDocument::StepGroup step(gb_Document, StepKind::EditEntry, node);

    bool accepted = gb_Edit.ChangeData(&record, existing);
    // Only a new entry can change its ID; it goes into that entry alone, and
    // an ID another entry has is sent back to the editor with everything
    // still in it.
    while (accepted && !existing && record.id != node->id) {
        TextNode *other = gb_Cat.getNodeFromID(record.id);
        if (!other) {
            gb_Document.setEntryId(node, record.id);
            break;
        }
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_IdExists), TX(STR_TX_Ok), long(record.id));
        accepted = gb_Edit.ChangeData(&record, existing);
    }
    if (accepted) {
        // An existing entry is stored back by its own ID, whatever a read-only
        // field may have made of a number outside its range.
        if (existing) record.id = node->id;
        gb_Document.setEntry(node, &record);
        CatEntry *raw = gb_Cat.getNodeData(node, false);
        if (Node *row = getListNodeOf(node)) UpdateEntry(row, raw);
    }
    return accepted ? 1 : 0;
}

void twGUI::doCreateNode() {
    // The new entry and what the editor gives it are one step.
    twDocument::StepGroup step(gb_Document, StepKind::NewEntry);
    TextNode *node = gb_Document.createEntry();
    if (!node) return;
    // A filter or search that would hide the new entry is taken off.
    revealEntry(node);
    SetListBrowserLabels(gadgets[GAD_List], window, LB_DETACHED);
    Node *row = CreateEntry(node);
    AttachListBrowser(gadgets[GAD_List], window, &listLabels, row);
    doEditEntry(long(node->id));
}

void twGUI::doDelNode(TextNode *entry) {
    // The row that shows this very entry: another entry may carry the same
    // ID, and its row must not be left pointing at freed memory.
    Node *row = getListNodeOf(entry);
    forgetEntry(entry);
    // The list stays where it was: the rows around the deleted one are the
    // ones the user is working on.
    const LONG top = GetListBrowserTop(gadgets[GAD_List]);
    SetListBrowserLabels(gadgets[GAD_List], window, LB_DETACHED);
    gb_Document.deleteEntry(entry);
    if (row) DeleteEntry(row);
    AttachListBrowser(gadgets[GAD_List], window, &listLabels, nullptr);
    SetListBrowserTop(gadgets[GAD_List], window, top);
}

void twGUI::doTransTexts() {
    if (IsListEmpty(&gb_Cat.entries)) return;
    bool anyMissing = false;
    for (Node *n = GetHead(&gb_Cat.entries); n; n = GetSucc(n)) {
        TextNode *entry = AsTextNode(n);
        if (entry->translation[0] != '\0') continue;
        anyMissing = true;
        selectEntry(entry);
        if (doEditEntry(-1) == 0) break;
    }
    if (!anyMissing) DisplayRequester(REQ_KIND_INFO, TX(STR_TX_NoMissingTrans), TX(STR_TX_Ok));
}

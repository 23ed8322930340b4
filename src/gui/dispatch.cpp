// What a click does: the main window's gadget releases and menu picks, each
// table one switch, and the questions, the About requester, the settings
// command and the gadget-help switch that belong to no other command.
#include "gui/globals.h"

#include "app/requester.h"
#include "app/result.h"
#include "app/startup.h"
#include "app/textlookup.h"
#include "project/cat.h"
#include "project/filename.h"

#include "platform/codeset.h"

#include <cstdio>
#include <cstring>

namespace {

// The About requester: the program, its version and date on the first line,
// then a blank line and a few words on what the program does (a text of the
// program's own catalog, so that it reads in the user's language).
const char *const ABOUT_FORMAT = "%s %s (%s)\n\n%s";

// The version field shows only the beginning of a longer version read from a
// file; handed back unchanged, it would cut the project's version to it.
bool ShowsTheVersionCut(const char *field) {
    return std::strlen(field) == VERSION_FIELD_CHARS &&
           std::strlen(gb_Cat.versionString) > VERSION_FIELD_CHARS &&
           std::strncmp(gb_Cat.versionString, field, VERSION_FIELD_CHARS) == 0;
}

}  // namespace

BYTE twGUI::handleGadgetUp(UWORD id, BYTE state) {
    Object *gad = id < GAD_Count ? gadgets[id] : nullptr;
    // What was typed in the editing pane goes into its entry before anything
    // else is done, but for the pane's own keys and buttons.
    const bool paneOwn = id == GAD_PaneTrans || id == GAD_PaneConfirm || id == GAD_PaneRevert;
    const bool committed = !paneOwn && commitPane();
    // What the view needs afterwards: most commands may change entries.
    enum { REFRESH, FOLLOW, NOTHING } after = REFRESH;
    switch (id) {
    case GAD_Name:
        if (ClearAll(false)) {
            selectFileReq();
            handleNameAndPath();
        }
        break;
    case GAD_Path: {
        char before[1024];
        Strlcpy(before, GetFileDrawer(gad), sizeof before);
        RequestFile(gad, window);
        const char *drawer = GetFileDrawer(gad);
        // A directory the project cannot hold in full would be cut to another
        // one; the field goes back to the directory the project still has.
        FileResult fits;
        if (PathFits(drawer, fits))
            gb_Cat.setPath(drawer);
        else if (!ShowResult(fits))
            SetFileDrawer(gad, window, before);
        break;
    }
    case GAD_Version:
        if (!ShowsTheVersionCut(GetStringText(gad))) gb_Document.setHeader(GetStringText(gad), nullptr, nullptr);
        break;
    case GAD_Language: {
        // The language and the codeset it implies are one step.
        twDocument::StepGroup step(gb_Document, StepKind::Language);
        const char *language = chooserLanguage(GetChooserSelected(gad));
        gb_Document.setHeader(nullptr, language, nullptr);
        // A language whose catalogs are not in ISO-8859-1 names its codeset
        // where the project names none yet.
        const ULONG implied = CodesetOfLanguage(language);
        if (!gb_Cat.codeset[0] && implied != MIB_ISO_8859_1) {
            char number[12];
            std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(implied));
            gb_Document.setHeader(nullptr, nullptr, number);
            SetStringText(gadgets[GAD_Codeset], window, number);
        }
        applyCodesets();
        break;
    }
    case GAD_Codeset:
        gb_Document.setHeader(nullptr, nullptr, GetStringText(gad));
        applyCodesets();
        break;
    case GAD_List:
        if (GetListBrowserRelEvent(gad) == LBRE_DOUBLECLICK)
            doEditEntry(-1);
        else
            after = FOLLOW;
        break;
    case GAD_CatEdit:
        doEditEntry(-1);
        break;
    case GAD_CatNew:
        if (!IsListEmpty(&listLabels) &&
            DisplayRequester(REQ_KIND_INFO, TX(STR_TX_CreateEntry), TX(STR_TX_CreateEntryBut)) == 1)
            doCreateNode();
        break;
    case GAD_CatDel:
        if (TextNode *entry = selectedNode()) {
            if (DisplayRequester(REQ_KIND_INFO, TX(STR_TX_DelEntry), TX(STR_TX_DelEntryBut), long(entry->id),
                                 requesterLabel(entry->label)) == 1)
                doDelNode(entry);
        }
        break;
    case GAD_ReadCD:
        doReadCD();
        break;
    case GAD_ReadCT:
        doReadCT();
        break;
    case GAD_ReadCatalog:
        doReadCatalog();
        break;
    case GAD_WriteCD:
        doWriteCD();
        break;
    case GAD_WriteCT:
        doWriteCT();
        break;
    case GAD_WriteCatalog:
        if (doCheckTexts(false)) doWriteCatalog();
        break;
    case GAD_Search:
        setSearch(GetStringText(gad));
        after = FOLLOW;
        break;
    case GAD_Filter:
        setFilter(ULONG(GetChooserSelected(gad)));
        after = FOLLOW;
        break;
    case GAD_PaneTrans:
        if (GetTextEditorKey(gad) == TEKEY_CONFIRM)
            confirmPane();
        else if (GetTextEditorKey(gad) == TEKEY_REVERT)
            loadPane(paneEntry);
        else if (GetTextEditorKey(gad) == TEKEY_EDITED)
            paneTyped();
        after = NOTHING;
        break;
    case GAD_PaneConfirm:
        confirmPane();
        after = NOTHING;
        break;
    case GAD_PaneRevert:
        loadPane(paneEntry);
        after = NOTHING;
        break;
    case GAD_Results:
        // A click shows the result's entry in the list; a double-click
        // opens it in the editing pane as well.
        if (TextNode *entry = selectedResult()) {
            selectEntry(entry);
            if (GetListBrowserRelEvent(gad) == LBRE_DOUBLECLICK) {
                SetPagesCurrent(gadgets[GAD_Pages], window, PAGE_PANE);
                loadPane(entry);
                ActivateGadget(gadgets[GAD_PaneTrans], window);
            }
        }
        after = FOLLOW;
        break;
    case GAD_Pages:
        after = NOTHING;
        break;
    case GAD_PaneSuggest:
        // A double-click takes the suggestion as Ctrl+1 ... does.
        if (GetListBrowserRelEvent(gad) == LBRE_DOUBLECLICK) {
            int index = 0;
            for (Node *row = GetHead(&suggestLabels); row && row != GetListBrowserSelectedNode(gad);
                 row = GetSucc(row))
                ++index;
            takeSuggestion(index);
        }
        after = NOTHING;
        break;
    default:
        after = NOTHING;
        break;
    }
    if (after == REFRESH || committed) refreshView();
    if (after != NOTHING || committed) syncPane();
    return state;
}

BYTE twGUI::handleMenuPick(UWORD number, BYTE state) {
    // What was typed in the editing pane goes into its entry first.
    commitPane();
    switch (number) {
    case MENU_New:
        ClearAll(true);
        break;
    case MENU_About:
        DisplayRequester(REQ_KIND_INFO, ABOUT_FORMAT, TX(STR_TX_Ok), "Tolkwerk", VersionNumber(),
                         VersionDate(), TX(STR_TX_AboutText));
        break;
    case MENU_Quit:
        if (askSaveChanges()) state = 0;
        break;
    case MENU_CheckTexts:
        doCheckTexts(true);
        break;
    case MENU_TransTexts:
        doTransTexts();
        break;
    case MENU_ReadCD:
        doReadCD();
        break;
    case MENU_ReadCT:
        doReadCT();
        break;
    case MENU_ReadCatalog:
        doReadCatalog();
        break;
    case MENU_WriteCD:
        doWriteCD();
        break;
    case MENU_WriteCT:
        doWriteCT();
        break;
    case MENU_WriteCatalog:
        doWriteCatalog();
        break;
    case MENU_ShowHint: {
        const MenuItem *item = ItemAddress(window, MENU_ShowHint);
        SetWindowGadgetHelp(winObj, item && (item->Flags & CHECKED));
        break;
    }
    case MENU_Open:
        doOpen();
        break;
    case MENU_Save:
        saveProject(true);
        break;
    case MENU_SaveTransAs:
        doSaveTranslationAs();
        break;
    case MENU_SaveCatalogAs:
        doSaveCatalogAs();
        break;
    case MENU_Settings:
        gb_Prefs.runPrefs();
        break;
    case MENU_Suggestion1:
    case MENU_Suggestion2:
    case MENU_Suggestion3:
        // Into the field as typed: the pane keeps it until it is confirmed.
        takeSuggestion(number == MENU_Suggestion1 ? 0 : number == MENU_Suggestion2 ? 1 : 2);
        return state;
    case MENU_CopySource:
        copySource();
        return state;
    case MENU_EditNote:
        doEditNote();
        break;
    case MENU_NextOpen:
    case MENU_PreviousOpen:
        refreshView();
        goToUnfinished(number == MENU_NextOpen);
        return state;
    case MENU_PreTranslate:
        doPreTranslate();
        break;
    case MENU_Undo:
    case MENU_Redo:
        undoStep(number == MENU_Redo);
        break;
    default:
        for (int i = 0; i < RECENT_MAX; ++i)
            if (number == MenuRecent(i)) openRecent(i);
        break;
    }
    refreshView();
    syncPane();
    return state;
}

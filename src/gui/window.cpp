// Building and tearing down the main window: its gadgets, the three framed
// groups, the entry list's columns, the menu strip and the application icon.
#include "gui/globals.h"

#include "app/requester.h"
#include "app/startup.h"
#include "app/textlookup.h"
#include "platform/codeset.h"
#include "platform/dos.h"
#include "platform/icon.h"

namespace {

// Switches the main window's busy pointer around every requester and while
// a modal window is open.
void MainWindowBusy(bool on) {
    if (Object *o = gb_GUI.getWinObj()) SetWindowBusy(o, on);
}

// A menu text is shortcut, NUL, label: the label starts at the third byte.
void MenuItemRecord(NewMenu &record, const char *text, bool alwaysShortcut) {
    record = NewMenu{NM_ITEM, text + 2, text, 0, 0, nullptr};
    // Outside the first menu a blank in the shortcut place means none.
    if (!alwaysShortcut && text[0] == ' ') record.nm_CommKey = nullptr;
}

void MenuTitleRecord(NewMenu &record, const char *text) {
    record = NewMenu{NM_TITLE, text, nullptr, 0, 0, nullptr};
}
void MenuBarRecord(NewMenu &record) { record = NewMenu{NM_ITEM, NM_BARLABEL, nullptr, 0, 0, nullptr}; }

}  // namespace

void twGUI::SetupGUI() {}

Window *twGUI::getWin() { return window; }

Object *twGUI::getWinObj() { return winObj; }

bool twGUI::CreateAllWinObjects() {
    NewList(&listLabels);
    erstelleSprachen();
    SetCodesetRefusalText(TX(STR_TX_CharNotInCodeset));
    // The window shows one translation: a translation opened takes the
    // place of the one the project has instead of mixing with it.
    gb_Cat.translationReplaces = true;

    NewMenu *m = menu;
    MenuTitleRecord(m[0], TX(STR_TX_Menu_Project));
    MenuItemRecord(m[1], TX(STR_TX_Menu_New), true);
    MenuBarRecord(m[2]);
    MenuItemRecord(m[3], TX(STR_TX_Menu_About), true);
    MenuBarRecord(m[4]);
    MenuItemRecord(m[5], TX(STR_TX_Menu_Quit), true);
    MenuTitleRecord(m[6], TX(STR_TX_Menu_Action));
    MenuItemRecord(m[7], TX(STR_TX_Menu_CheckTexts), false);
    MenuItemRecord(m[8], TX(STR_TX_Menu_TransTexts), false);
    MenuBarRecord(m[9]);
    MenuItemRecord(m[10], TX(STR_TX_Menu_ReadCD), false);
    MenuItemRecord(m[11], TX(STR_TX_Menu_ReadCT), false);
    MenuItemRecord(m[12], TX(STR_TX_Menu_ReadCatalog), false);
    MenuItemRecord(m[13], TX(STR_TX_Menu_WriteCD), false);
    MenuItemRecord(m[14], TX(STR_TX_Menu_WriteCT), false);
    MenuItemRecord(m[15], TX(STR_TX_Menu_WriteCatalog), false);
    // Any file, after the items of the fixed file names: their numbers stay.
    int r = 16;
    MenuBarRecord(m[r++]);
    MenuItemRecord(m[r++], TX(STR_TX_Menu_Open), false);
    MenuItemRecord(m[r++], TX(STR_TX_Menu_Recent), false);
    // The recent files' labels are set when the list is known.
    for (int i = 0; i < RECENT_MAX; ++i) m[r++] = NewMenu{NM_SUB, "", nullptr, 0, 0, nullptr};
    MenuItemRecord(m[r++], TX(STR_TX_Menu_Save), false);
    MenuItemRecord(m[r++], TX(STR_TX_Menu_SaveTransAs), false);
    MenuItemRecord(m[r++], TX(STR_TX_Menu_SaveCatalogAs), false);
    MenuTitleRecord(m[r++], TX(STR_TX_Menu_Setting));
    MenuItemRecord(m[r], TX(STR_TX_Menu_ShowHint), false);
    m[r++].nm_Flags = CHECKIT | MENUTOGGLE | CHECKED;
    MenuItemRecord(m[r++], TX(STR_TX_Menu_Settings), false);
    // Working through the entries, after the menus whose numbers are fixed.
    MenuTitleRecord(m[r++], TX(STR_TX_Menu_Edit));
    MenuItemRecord(m[r++], TX(STR_TX_Menu_Suggestion1), false);
    MenuItemRecord(m[r++], TX(STR_TX_Menu_Suggestion2), false);
    MenuItemRecord(m[r++], TX(STR_TX_Menu_Suggestion3), false);
    MenuItemRecord(m[r++], TX(STR_TX_Menu_PreTranslate), false);
    MenuBarRecord(m[r++]);
    MenuItemRecord(m[r], TX(STR_TX_Menu_NextOpen), false);
    m[r++].nm_CommKey = "Ctrl+Shift+Down";
    MenuItemRecord(m[r], TX(STR_TX_Menu_PreviousOpen), false);
    m[r++].nm_CommKey = "Ctrl+Shift+Up";
    MenuItemRecord(m[r++], TX(STR_TX_Menu_CopySource), false);
    MenuItemRecord(m[r++], TX(STR_TX_Menu_EditNote), false);
    MenuBarRecord(m[r++]);
    MenuItemRecord(m[r], TX(STR_TX_Menu_Undo), false);
    m[r++].nm_CommKey = "Ctrl+Z";
    MenuItemRecord(m[r], TX(STR_TX_Menu_Redo), false);
    m[r++].nm_CommKey = "Ctrl+Shift+Z";
    m[r] = NewMenu{NM_END, nullptr, nullptr, 0, 0, nullptr};

    hints[0] = HintInfo{-1, -1, nullptr, 0};

    Object **g = gadgets;
    GetFileAttrs nameAttrs;
    nameAttrs.title = TX(STR_TX_Gad_Name);
    nameAttrs.pattern = "#?";
    nameAttrs.rejectIcons = true;
    g[GAD_Name] = NewGetFile(GAD_Name, nameAttrs);

    GetFileAttrs pathAttrs;
    pathAttrs.title = TX(STR_TX_Gad_Path);
    pathAttrs.pattern = "#?";
    pathAttrs.rejectIcons = true;
    pathAttrs.drawersOnly = true;
    pathAttrs.readOnlyText = true;
    g[GAD_Path] = NewGetFile(GAD_Path, pathAttrs);

    ChooserAttrs languageAttrs;
    languageAttrs.labels = chooserLabels;
    languageAttrs.selected = 0;
    languageAttrs.width = 100;
    languageAttrs.maxLabels = CHOOSER_LANGUAGE_COUNT;
    g[GAD_Language] = NewChooser(GAD_Language, languageAttrs);
    g[GAD_Codeset] = NewString(GAD_Codeset, "", 30);
    g[GAD_Version] = NewString(GAD_Version, "", LONG(VERSION_FIELD_CHARS));

    // The state's signs are the last column and shown first: the rows'
    // cells keep their numbers.
    columnInfo = AllocLBColumnInfo(5);
    if (columnInfo) {
        columnInfo[0] = ColumnInfo{50, TX(STR_TX_Gad_ListId), CIF_FIXED};
        columnInfo[1] = ColumnInfo{20, TX(STR_TX_Gad_ListLabel), CIF_WEIGHTED};
        columnInfo[2] = ColumnInfo{35, TX(STR_TX_Gad_ListText), CIF_WEIGHTED};
        columnInfo[3] = ColumnInfo{40, TX(STR_TX_Gad_ListTrans), CIF_WEIGHTED};
        columnInfo[4] = ColumnInfo{58, TX(STR_TX_Gad_ListState), CIF_FIXED};
    }
    ListBrowserAttrs listAttrs;
    listAttrs.columnInfo = columnInfo;
    listAttrs.columnTitles = true;
    listAttrs.separators = true;
    listAttrs.spacing = 1;
    listAttrs.showSelected = true;
    listAttrs.minVisible = 8;
    // A window of its natural size shows a translator's screenful: 20 rows
    // and labels of 40 characters.
    listAttrs.preferredVisible = 20;
    listAttrs.preferredColumn = 1;
    listAttrs.preferredColumnChars = 40;
    listAttrs.labels = &listLabels;
    // Narrower than its columns would like, so that the editing pane finds
    // room beside it in a small window.
    listAttrs.minWidth = 300;
    g[GAD_List] = columnInfo ? NewListBrowser(GAD_List, listAttrs) : nullptr;
    {
        // In the order of the marks' bits.
        const char *names[] = {TX(STR_TX_MarkFaulty), TX(STR_TX_MarkUntranslated), TX(STR_TX_MarkWarned),
                               TX(STR_TX_MarkChanged), TX(STR_TX_MarkMemory), nullptr};
        SetListBrowserMarks(g[GAD_List], nullptr, LIST_STATE_COLUMN, ListRowMarks, TX(STR_TX_ListLegend), names);
    }

    // Finding: the search field (Ctrl+F, answering every key) and the filter.
    g[GAD_Search] = NewString(GAD_Search, "", 80);
    // Any character can be searched for; it is looked for in each text as
    // that text's codeset has it.
    SetGadgetCodeset(g[GAD_Search], nullptr, MIB_UTF_8);
    SetStringReportEdits(g[GAD_Search], true);
    SetGadgetHotkey(g[GAD_Search], 'F');
    filterLabels[FILTER_ALL] = TX(STR_TX_FilterAll);
    filterLabels[FILTER_UNTRANSLATED] = TX(STR_TX_FilterUntranslated);
    filterLabels[FILTER_FAULTY] = TX(STR_TX_FilterFaulty);
    filterLabels[FILTER_CHANGED] = TX(STR_TX_FilterChanged);
    filterLabels[FILTER_MEMORY] = TX(STR_TX_FilterMemory);
    filterLabels[FILTER_WARNINGS] = TX(STR_TX_FilterWarnings);
    filterLabels[FILTER_COUNT] = nullptr;
    ChooserAttrs filterAttrs;
    filterAttrs.labels = filterLabels;
    filterAttrs.selected = FILTER_ALL;
    filterAttrs.maxLabels = FILTER_COUNT;
    g[GAD_Filter] = NewChooser(GAD_Filter, filterAttrs);
    // The search and the filter start afresh with every window.
    gb_Document.finder.showAll();

    // The editing pane: the text and what the translation was made from for
    // reading, the translation for typing in, the limits and the verdict.
    g[GAD_PaneText] = NewTextEditor(GAD_PaneText, false);
    SetTextEditorRows(g[GAD_PaneText], 2);
    SetGadgetReadOnly(g[GAD_PaneText], nullptr, true);
    g[GAD_PaneOldSource] = NewTextEditor(GAD_PaneOldSource, false);
    SetTextEditorRows(g[GAD_PaneOldSource], 1);
    SetGadgetReadOnly(g[GAD_PaneOldSource], nullptr, true);
    g[GAD_PaneTrans] = NewTextEditor(GAD_PaneTrans, false);
    SetTextEditorRows(g[GAD_PaneTrans], 2);
    SetTextEditorKeys(g[GAD_PaneTrans], true);
    SetTextEditorEdits(g[GAD_PaneTrans], true);
    SetGadgetReadOnly(g[GAD_PaneTrans], nullptr, true);
    g[GAD_PaneLimits] = NewTextDisplay(GAD_PaneLimits, "", 1);
    g[GAD_PaneVerdict] = NewTextDisplay(GAD_PaneVerdict, "", 3);
    // Empty, and so without height, while the entry has no note.
    g[GAD_PaneNote] = NewTextDisplay(GAD_PaneNote, "", 1);
    g[GAD_PaneConfirm] = NewButton(GAD_PaneConfirm, TX(STR_TX_Gad_PaneConfirm));
    g[GAD_PaneRevert] = NewButton(GAD_PaneRevert, TX(STR_TX_Gad_PaneRevert));
    SetGadgetReadOnly(g[GAD_PaneConfirm], nullptr, true);
    SetGadgetReadOnly(g[GAD_PaneRevert], nullptr, true);
    paneEntry = nullptr;
    paneLoaded.clear();
    // A new translation field has its spelling set up anew.
    spellingChecked = false;

    // The status line with the progress, and the check's results.
    g[GAD_Progress] = NewFuelGauge(GAD_Progress);
    g[GAD_Status] = NewTextDisplay(GAD_Status, "", 1);
    NewList(&resultLabels);
    resultColumns = AllocLBColumnInfo(3);
    if (resultColumns) {
        resultColumns[0] = ColumnInfo{50, TX(STR_TX_Gad_ListId), CIF_FIXED};
        resultColumns[1] = ColumnInfo{15, TX(STR_TX_Gad_ListLabel), CIF_WEIGHTED};
        resultColumns[2] = ColumnInfo{35, TX(STR_TX_Gad_ListFault), CIF_WEIGHTED};
    }
    ListBrowserAttrs resultAttrs = listAttrs;
    resultAttrs.columnInfo = resultColumns;
    resultAttrs.minVisible = 3;
    resultAttrs.minWidth = 200;
    resultAttrs.labels = &resultLabels;
    g[GAD_Results] = resultColumns ? NewListBrowser(GAD_Results, resultAttrs) : nullptr;

    // The memory's suggestions for the pane's entry: the key that takes
    // each, how close its text is, the translation and where it comes from.
    NewList(&suggestLabels);
    suggestions.clear();
    suggestedLately.clear();
    suggestColumns = AllocLBColumnInfo(4);
    if (suggestColumns) {
        suggestColumns[0] = ColumnInfo{60, TX(STR_TX_Gad_SuggestKey), CIF_FIXED};
        suggestColumns[1] = ColumnInfo{50, "%", CIF_FIXED};
        suggestColumns[2] = ColumnInfo{50, TX(STR_TX_Gad_ListTrans), CIF_WEIGHTED};
        suggestColumns[3] = ColumnInfo{30, TX(STR_TX_Gad_SuggestFrom), CIF_WEIGHTED};
    }
    ListBrowserAttrs suggestAttrs;
    suggestAttrs.columnInfo = suggestColumns;
    suggestAttrs.minVisible = 1;
    suggestAttrs.preferredVisible = SUGGESTION_COUNT;
    suggestAttrs.minWidth = 200;
    suggestAttrs.labels = &suggestLabels;
    g[GAD_PaneSuggest] = suggestColumns ? NewListBrowser(GAD_PaneSuggest, suggestAttrs) : nullptr;
    SetLBColumnCodeset(g[GAD_PaneSuggest], nullptr, 0, MIB_UTF_8);
    SetLBColumnCodeset(g[GAD_PaneSuggest], nullptr, 3, MIB_UTF_8);

    g[GAD_CatEdit] = NewButton(GAD_CatEdit, TX(STR_TX_Gad_CatEdit));
    g[GAD_CatNew] = NewButton(GAD_CatNew, TX(STR_TX_Gad_CatNew));
    g[GAD_CatDel] = NewButton(GAD_CatDel, TX(STR_TX_Gad_CatDel));
    g[GAD_ReadCD] = NewButton(GAD_ReadCD, TX(STR_TX_Gad_ReadCD));
    g[GAD_ReadCT] = NewButton(GAD_ReadCT, TX(STR_TX_Gad_ReadCT));
    g[GAD_ReadCatalog] = NewButton(GAD_ReadCatalog, TX(STR_TX_Gad_ReadCatalog));
    g[GAD_WriteCD] = NewButton(GAD_WriteCD, TX(STR_TX_Gad_WriteCD));
    g[GAD_WriteCT] = NewButton(GAD_WriteCT, TX(STR_TX_Gad_WriteCT));
    g[GAD_WriteCatalog] = NewButton(GAD_WriteCatalog, TX(STR_TX_Gad_WriteCatalog));

    LayoutAttrs group;
    group.orientation = LAYOUT_VERTICAL;
    group.frame = true;
    group.spacing = 4;
    LayoutAttrs column;
    column.orientation = LAYOUT_VERTICAL;
    column.spacing = 4;
    LayoutAttrs row;
    row.orientation = LAYOUT_HORIZONTAL;
    row.spacing = 4;

    LayoutAttrs projectAttrs = group;
    projectAttrs.frameLabel = TX(STR_TX_Gad_GroupProject);
    Object *projectGroup = NewLayout(projectAttrs, {
                                                       {g[GAD_Name], TX(STR_TX_Gad_Name)},
                                                       {g[GAD_Path], TX(STR_TX_Gad_Path)},
                                                       {g[GAD_Language], TX(STR_TX_Gad_Language)},
                                                       {g[GAD_Codeset], TX(STR_TX_Gad_Codeset)},
                                                       {g[GAD_Version], TX(STR_TX_Gad_Version)},
                                                   });

    Object *cdColumn = NewLayout(column, {{g[GAD_ReadCD]}, {g[GAD_WriteCD]}});
    Object *ctColumn = NewLayout(column, {{g[GAD_ReadCT]}, {g[GAD_WriteCT]}});
    Object *catalogColumn = NewLayout(column, {{g[GAD_ReadCatalog]}, {g[GAD_WriteCatalog]}});
    LayoutAttrs actionAttrs = group;
    actionAttrs.orientation = LAYOUT_HORIZONTAL;
    actionAttrs.frameLabel = TX(STR_TX_Gad_GroupAction);
    Object *actionGroup = NewLayout(actionAttrs, {{cdColumn}, {ctColumn}, {catalogColumn}});

    Object *editRow = NewLayout(row, {{g[GAD_CatEdit]}, {g[GAD_CatNew]}, {g[GAD_CatDel]}});
    // Above the list the search and the filter; beside it, on two pages,
    // the editing pane and the check's results; below it the status line.
    Object *findRow = NewLayout(row, {{g[GAD_Search], TX(STR_TX_Gad_Search), false, 3},
                                      {g[GAD_Filter], TX(STR_TX_Gad_Filter), false, 1}});
    Object *paneButtons = NewLayout(row, {{g[GAD_PaneConfirm]}, {g[GAD_PaneRevert]}});
    LayoutAttrs pageAttrs = column;
    pageAttrs.topSpacing = pageAttrs.bottomSpacing = 4;
    Object *panePage =
        NewLayout(pageAttrs, {
                                 {g[GAD_PaneText], TX(STR_TX_Gad_ListText), false, 2},
                                 {g[GAD_PaneOldSource], TX(STR_TX_Gad_PaneOldSource), false, 1},
                                 {g[GAD_PaneTrans], TX(STR_TX_Gad_ListTrans), false, 2},
                                 {g[GAD_PaneNote], nullptr, true},
                                 {g[GAD_PaneLimits], nullptr, true},
                                 {g[GAD_PaneVerdict], nullptr, true},
                                 {paneButtons, nullptr, true},
                                 {g[GAD_PaneSuggest], TX(STR_TX_Gad_PaneSuggestions), false, 2},
                             });
    Object *resultsPage = NewLayout(pageAttrs, {{g[GAD_Results]}});
    g[GAD_Pages] = NewPages(
        GAD_Pages, {{panePage, TX(STR_TX_Gad_GroupPane)}, {resultsPage, TX(STR_TX_Gad_GroupResults)}});
    Object *workRow = NewLayout(row, {{g[GAD_List], nullptr, false, 3}, {g[GAD_Pages], nullptr, false, 2}});
    Object *statusRow =
        NewLayout(row, {{g[GAD_Progress], nullptr, false, 1}, {g[GAD_Status], nullptr, false, 3}});
    LayoutAttrs listGroupAttrs = group;
    listGroupAttrs.frameLabel = TX(STR_TX_Gad_GroupListe);
    Object *listGroup = NewLayout(listGroupAttrs, {
                                                      {findRow, nullptr, true},
                                                      {workRow},
                                                      {statusRow, nullptr, true},
                                                      {editRow, nullptr, true},
                                                  });

    LayoutAttrs mainAttrs;
    mainAttrs.orientation = LAYOUT_VERTICAL;
    mainAttrs.innerSpacing = true;
    mainAttrs.outerSpacing = true;
    mainLayout =
        NewLayout(mainAttrs, {{projectGroup, nullptr, true}, {actionGroup, nullptr, true}, {listGroup}});
    LayoutAttrs rootAttrs;
    rootLayout = NewLayout(rootAttrs, {{mainLayout}});

    if (!rootLayout) {
        // A layout that could not be made has taken its children with it.
        mainLayout = nullptr;
        for (Object *&gadget : gadgets) gadget = nullptr;
        DisplayRequester(REQ_KIND_FAILURE, TX(STR_TX_Err_GuiCantCreated), TX(STR_TX_Err_Endprogram));
        return false;
    }

    appPort = CreateMsgPort();

    char iconName[1024];
    Strlcpy(iconName, GetProgramDir(), sizeof iconName);
    AddPart(iconName, "Tolkwerk", sizeof iconName);
    appIcon = GetDiskObject(iconName);
    if (appIcon) {
        if (gb_AppIconPosX != -1 && gb_AppIconPosY != -1) {
            appIcon->do_CurrentX = gb_AppIconPosX > 0 ? gb_AppIconPosX : NO_ICON_POSITION;
            appIcon->do_CurrentY = gb_AppIconPosY > 0 ? gb_AppIconPosY : NO_ICON_POSITION;
            if (gb_Debug & DEBUG_GUI)
                Printf("use appicon pos from tooltype: %ld , %ld\n", long(gb_AppIconPosX),
                       long(gb_AppIconPosY));
        } else {
            if (gb_Debug & DEBUG_GUI)
                Printf("overwrite appicon pos from icon file: %ld , %ld\n", long(appIcon->do_CurrentX),
                       long(appIcon->do_CurrentY));
            appIcon->do_CurrentX = NO_ICON_POSITION;
            appIcon->do_CurrentY = NO_ICON_POSITION;
        }
    }

    WindowAttrs attrs;
    attrs.idcmp =
        IDCMP_CLOSEWINDOW | IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_VANILLAKEY | IDCMP_IDCMPUPDATE;
    attrs.sizeGadget = attrs.depthGadget = attrs.dragBar = attrs.closeGadget = true;
    attrs.activate = attrs.autoAdjust = true;
    attrs.title = "Tolkwerk";
    attrs.screenTitle = VersionTitle();
    attrs.newMenu = menu;
    attrs.hintInfo = hints;
    attrs.gadgetHelp = true;
    attrs.layout = rootLayout;
    attrs.iconifyGadget = appPort != nullptr;
    attrs.icon = appIcon;
    attrs.iconTitle = "Tolkwerk";
    attrs.appPort = appPort;
    attrs.appWindow = true;
    winObj = NewWindowObject(attrs);
    if (!winObj) {
        // The window object takes the layout with it when it cannot be made.
        rootLayout = mainLayout = nullptr;
        for (Object *&gadget : gadgets) gadget = nullptr;
        DisplayRequester(REQ_KIND_FAILURE, TX(STR_TX_Err_WindowCantCreated), TX(STR_TX_Err_Endprogram));
        return false;
    }
    SetRequesterBusyHook(MainWindowBusy);
    startUndo();
    // The status line and the pane say what there is from the start.
    showStatus();
    loadPane(nullptr);
    return true;
}

void twGUI::DestroyAllWinObjects() {
    stopUndo();
    if (winObj) {
        SetRequesterBusyHook(nullptr);
        // The rows leave the list browsers before they go.
        SetListBrowserLabels(gadgets[GAD_List], nullptr, LB_DETACHED);
        SetListBrowserLabels(gadgets[GAD_Results], nullptr, LB_DETACHED);
        SetListBrowserLabels(gadgets[GAD_PaneSuggest], nullptr, LB_DETACHED);
        DisposeObject(winObj);
        winObj = nullptr;
    } else {
        // A tree that never reached a window object is disposed of by itself.
        DisposeObject(rootLayout);
    }
    window = nullptr;
    winSigMask = 0;
    rootLayout = mainLayout = nullptr;
    for (Object *&gadget : gadgets) gadget = nullptr;
    if (appPort) {
        DeleteMsgPort(appPort);
        appPort = nullptr;
    }
    if (columnInfo) {
        FreeLBColumnInfo(columnInfo);
        columnInfo = nullptr;
    }
    if (resultColumns) {
        FreeLBColumnInfo(resultColumns);
        resultColumns = nullptr;
    }
    if (resultLabels.lh_HeadNode.ln_Succ)
        while (Node *row = RemHead(&resultLabels)) FreeListBrowserNode(row);
    if (suggestColumns) {
        FreeLBColumnInfo(suggestColumns);
        suggestColumns = nullptr;
    }
    if (suggestLabels.lh_HeadNode.ln_Succ)
        while (Node *row = RemHead(&suggestLabels)) FreeListBrowserNode(row);
    suggestions.clear();
    suggestedLately.clear();
    paneEntry = nullptr;
    paneLoaded.clear();
    // The rows go, and what was mapped to them.
    rowOfPlace.clear();
    shownRows.clear();
    rowsOfListGeneration = rowsOfProjectGeneration = ~0u;
    gb_Document.clearResults();
    if (appIcon) {
        FreeDiskObject(appIcon);
        appIcon = nullptr;
    }
    FreigebenListe();
}

void PlaceOverMainWindow(Object *winObj) {
    Window *mw = gb_GUI.getWin();
    if (!mw) return;
    SetWindowLeft(winObj, mw->LeftEdge + mw->BorderLeft);
    SetWindowTop(winObj, mw->TopEdge + mw->BorderTop);
    SetWindowInnerWidth(winObj, mw->Width - 2 * (mw->BorderLeft + mw->BorderRight));
    SetWindowInnerHeight(winObj, mw->Height - 2 * (mw->BorderTop + mw->BorderBottom));
}

namespace {

Window *OpenPlacedModalWindow(Object *winObj, ULONG *sigMask) {
    Window *win = WM_Open(winObj);
    *sigMask = win ? WindowSigMask(winObj) : 0;
    // The main window's input waits while it is open, and says so.
    if (win) MainWindowBusy(true);
    return win;
}

}  // namespace

Window *OpenModalWindow(Object *winObj, ULONG *sigMask) {
    PlaceOverMainWindow(winObj);
    return OpenPlacedModalWindow(winObj, sigMask);
}

Window *OpenModalWindow(Object *winObj, ULONG *sigMask, LONG width, LONG height) {
    if (Window *mw = gb_GUI.getWin()) {
        const LONG areaWidth = mw->Width - 2 * (mw->BorderLeft + mw->BorderRight);
        const LONG areaHeight = mw->Height - 2 * (mw->BorderTop + mw->BorderBottom);
        if (width > areaWidth) width = areaWidth;
        if (height > areaHeight) height = areaHeight;
        SetWindowLeft(winObj, mw->LeftEdge + mw->BorderLeft + (areaWidth - width) / 2);
        SetWindowTop(winObj, mw->TopEdge + mw->BorderTop + (areaHeight - height) / 2);
        SetWindowInnerWidth(winObj, width);
        SetWindowInnerHeight(winObj, height);
    }
    return OpenPlacedModalWindow(winObj, sigMask);
}

void CloseModalWindow(Object *winObj, Window **win, ULONG *sigMask) {
    if (!*win) return;
    WM_Close(winObj);
    *win = nullptr;
    *sigMask = 0;
    MainWindowBusy(false);
}

BYTE RunModalWindow(ULONG sigMask, const std::function<BYTE(BYTE)> &handle) {
    BYTE state = 1;
    while (state > 0) {
        const ULONG got = Wait(sigMask | SIGBREAKF_CTRL_C);
        if (got & sigMask) state = handle(state);
        if (got & SIGBREAKF_CTRL_C) state = 0;
    }
    return state;
}

BYTE HandleModalInput(Object *winObj, BYTE state, UWORD take, UWORD cancel,
                      const std::function<void(UWORD)> &other) {
    ULONG result;
    while ((result = WM_HandleInput(winObj)) != WMHI_LASTMSG) {
        switch (result & WMHI_CLASSMASK) {
        case WMHI_GADGETUP: {
            const UWORD id = UWORD(result & WMHI_GADGETMASK);
            if (id == take)
                state = 0;
            else if (id == cancel)
                state = -1;
            else if (other)
                other(id);
            break;
        }
        case WMHI_VANILLAKEY:
            // Escape leaves the window as its cancel button does.
            if ((result & WMHI_KEYMASK) == 27) state = -1;
            break;
        default:
            break;
        }
    }
    return state;
}

WindowAttrs ModalWindowAttrs(const char *title, Object *layout, const HintInfo *hints) {
    WindowAttrs wa;
    wa.title = title;
    wa.screenTitle = VersionTitle();
    wa.idcmp = IDCMP_GADGETDOWN | IDCMP_GADGETUP | IDCMP_VANILLAKEY;
    wa.closeGadget = false;
    wa.sizeGadget = wa.depthGadget = wa.dragBar = wa.activate = wa.autoAdjust = true;
    wa.rmbTrap = true;
    wa.appModal = true;
    wa.layout = layout;
    wa.hintInfo = hints;
    wa.gadgetHelp = true;
    return wa;
}

// The settings window: a modal window over the main window that edits the
// settings record in memory. It never touches the settings file; the main
// window writes that when it closes.
#include "gui/prefs.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "platform/exec.h"

#include "platform/codeset.h"

#include <cstdio>
#include <string>
#include <vector>

// Lets the user edit the default path, language, codeset, version mode, window placement and
// memory folders, and hands them over only when the edit is accepted. runPrefs drives it all: it
// builds the objects when there are none, opens the window, fills the gadgets, waits, reads the
// gadgets back on acceptance and closes the window. The gadgets hold the edits in the meantime, so
// leaving by Cancel needs no undoing. Most values live in the record that GetData returns, but the
// memory folders belong to gb_GUI. The gadget tree outlives each showing and goes with this
// object.
twPrefs::~twPrefs() { DestroyAllWinObjects(); }

bool twPrefs::runPrefs() {

    // The objects of an earlier call are used again; after a failed build winObj is null and the
    // next call tries anew.
    if (!winObj) CreateAllWinObjects();
    if (!winObj) {
        DisplayRequester(REQ_KIND_FAILURE, TX(STR_TX_Err_PrefsCantCreated), TX(STR_TX_Ok));
        return false;
    }

    ShowWin();
    if (!win) {
        // With no window only the break signal could end the wait, and it
        // would take over values the user never saw.
        DisplayRequester(REQ_KIND_FAILURE, TX(STR_TX_Err_PrefsCantCreated), TX(STR_TX_Ok));
        return false;
    }
    // The gadgets may still hold what a cancelled showing left in them, so they are filled from
    // the record every time.
    SetupGUI();

    // The loop runs while the state is above 0. Use and the break signal end it with 0, Cancel and
    // Escape with -1, so a break takes over the edits as Use does.
    const BYTE state = RunModalWindow(sigMask, [this](BYTE s) { return HandleWinMsg(s); });

    if (state == 0) ReadoutGUI();
    CloseWin();
    return state == 0;
}

// Builds from the inside out: gadgets, framed groups, main layout, root layout, window object.
// Each layer owns the one below, so after success winObj is the one object to dispose of.
bool twPrefs::CreateAllWinObjects() {
    for (ULONG i = 0; i < 20; i++) languageLabels[i] = gb_GUI.getLanguageList(i);
    // The version, position and size arrays have one slot more than they have labels. It stays
    // null from the member's initializer and ends the list, so a new label needs a larger array.
    versionLabels[0] = TX(STR_TX_VersionFromFile);
    versionLabels[1] = TX(STR_TX_VersionAutomatic);
    posLabels[0] = TX(STR_TX_WinposCenter);
    posLabels[1] = TX(STR_TX_WinposLefttop);
    posLabels[2] = TX(STR_TX_WinposSave);
    sizeLabels[0] = TX(STR_TX_WinsizeAuto);
    sizeLabels[1] = TX(STR_TX_WinsizeSave);

    // The window shows nothing else of where its settings end up.
    std::snprintf(fileHint, sizeof fileHint, TX(STR_TX_PrefsFileHint), twPrefsFile::FilePath().c_str());
    hints[0] = HintInfo{PREFS_Use, -1, fileHint, 0};
    // The entry with gadget ID -1 and no text ends the list.
    hints[1] = HintInfo{-1, -1, nullptr, 0};

    GetFileAttrs pathAttrs;
    pathAttrs.title = TX(STR_TX_Gad_Path);
    pathAttrs.pattern = "#?";
    pathAttrs.drawersOnly = true;
    pathAttrs.rejectIcons = true;
    pathAttrs.saveMode = false;
    // The path is not typed in; it changes through the requester that HandleWinMsg opens.
    pathAttrs.readOnlyText = true;
    gadPath = NewGetFile(PREFS_Path, pathAttrs);

    ChooserAttrs langAttrs;
    langAttrs.labels = languageLabels;
    langAttrs.width = 100;
    langAttrs.maxLabels = 20;
    gadLanguage = NewChooser(PREFS_Language, langAttrs);

    gadCodeset = NewString(PREFS_Codeset, "", 30);

    ChooserAttrs versionAttrs;
    versionAttrs.labels = versionLabels;
    versionAttrs.width = 100;
    versionAttrs.maxLabels = 20;
    gadVersion = NewChooser(PREFS_Version, versionAttrs);

    ChooserAttrs posAttrs;
    posAttrs.labels = posLabels;
    posAttrs.width = 100;
    posAttrs.maxLabels = 5;
    gadWinPos = NewChooser(PREFS_WinPos, posAttrs);

    ChooserAttrs sizeAttrs;
    sizeAttrs.labels = sizeLabels;
    sizeAttrs.width = 100;
    sizeAttrs.maxLabels = 5;
    gadWinSize = NewChooser(PREFS_WinSize, sizeAttrs);

    // Folder names are the file system's, UTF-8.
    gadMemory = NewTextEditor(PREFS_Memory, false);
    SetTextEditorRows(gadMemory, 3);
    SetGadgetCodeset(gadMemory, nullptr, MIB_UTF_8);

    gadUse = NewButton(PREFS_Use, TX(STR_TX_Gad_Use));
    gadCancel = NewButton(PREFS_Cancel, TX(STR_TX_Gad_Cancel));
    buttonSpace = NewSpace(12, 5);
    fillSpace = NewSpace(12, 10);

    LayoutAttrs defAttrs;
    defAttrs.orientation = LAYOUT_VERTICAL;
    defAttrs.frame = true;
    defAttrs.frameLabel = TX(STR_TX_Gad_DefaultGroup);
    defAttrs.spacing = 4;
    Object *defaultsGroup = NewLayout(defAttrs, {
                                                    {gadPath, TX(STR_TX_Gad_Path)},
                                                    {gadLanguage, TX(STR_TX_Gad_Language)},
                                                    {gadCodeset, TX(STR_TX_Gad_Codeset)},
                                                    {gadVersion, TX(STR_TX_Gad_Version)},
                                                });

    LayoutAttrs winAttrs = defAttrs;
    winAttrs.frameLabel = TX(STR_TX_Gad_WindataGroup);
    Object *windowGroup = NewLayout(winAttrs, {
                                                  {gadWinPos, TX(STR_TX_Gad_Winpos)},
                                                  {gadWinSize, TX(STR_TX_Gad_Winsize)},
                                              });

    LayoutAttrs memoryAttrs = defAttrs;
    memoryAttrs.frameLabel = TX(STR_TX_Gad_PrefsMemory);
    Object *memoryGroup = NewLayout(memoryAttrs, {{gadMemory}});

    Object *filler = NewLayout(LayoutAttrs{}, {{fillSpace}});

    LayoutAttrs rowAttrs;
    rowAttrs.orientation = LAYOUT_HORIZONTAL;
    rowAttrs.topSpacing = 10;
    rowAttrs.bottomSpacing = 4;
    Object *buttonRow = NewLayout(rowAttrs, {{gadUse}, {buttonSpace}, {gadCancel}});

    LayoutAttrs mainAttrs;
    mainAttrs.orientation = LAYOUT_VERTICAL;
    mainAttrs.innerSpacing = true;
    mainAttrs.outerSpacing = true;
    // The filler takes all extra height, so the groups keep their minimum.
    mainLayout = NewLayout(mainAttrs, {
                                          {defaultsGroup, nullptr, true},
                                          {windowGroup, nullptr, true},
                                          {memoryGroup, nullptr, true},
                                          {filler},
                                          {buttonRow, nullptr, true},
                                      });
    rootLayout = NewLayout(LayoutAttrs{}, {{mainLayout}});

    if (rootLayout) {
        winObj = NewWindowObject(ModalWindowAttrs(TX(STR_TX_PrefsWindowTitle), rootLayout, hints));
    }
    if (!winObj) {
        // The layouts and the window object that failed took their children
        // with them.
        rootLayout = mainLayout = nullptr;
        // DestroyAllWinObjects returns at once without a window object, so these pointers must be
        // cleared here or they would dangle.
        gadPath = gadLanguage = gadCodeset = gadVersion = gadWinPos = gadWinSize = nullptr;
        gadUse = gadCancel = buttonSpace = fillSpace = gadMemory = nullptr;
    }
    return winObj != nullptr;
}

// Disposing of the window object takes the layouts and gadgets with it, so their pointers are only
// cleared. A second call finds winObj null and does nothing.
void twPrefs::DestroyAllWinObjects() {
    if (!winObj) return;
    DisposeObject(winObj);
    winObj = nullptr;
    win = nullptr;
    sigMask = 0;
    rootLayout = mainLayout = nullptr;
    gadPath = gadLanguage = gadCodeset = gadVersion = gadWinPos = gadWinSize = nullptr;
    gadUse = gadCancel = buttonSpace = fillSpace = gadMemory = nullptr;
}

void twPrefs::ShowWin() { win = OpenModalWindow(winObj, &sigMask); }

// Closes the window but keeps its objects. Without an open window it does nothing; otherwise it
// also clears win and sigMask and ends the main window's busy state.
void twPrefs::CloseWin() { CloseModalWindow(winObj, &win, &sigMask); }

void twPrefs::SetupGUI() {
    const PrefsData &d = *GetData();
    SetFileDrawer(gadPath, win, d.defaultPath);
    // The record stores chooser positions as plain numbers: a winPos of 2 selects posLabels[2].
    // Reordering the labels would change the meaning of settings already stored.
    SetChooserSelected(gadLanguage, win, LONG(d.defaultLanguage));
    SetStringText(gadCodeset, win, d.defaultCodeset);
    SetChooserSelected(gadVersion, win, LONG(d.versionMode));
    SetChooserSelected(gadWinPos, win, LONG(d.winPos));
    SetChooserSelected(gadWinSize, win, LONG(d.winSize));
    std::string folders;
    // Every folder ends its line, so "a" and "b" become "a\nb\n"; ReadoutGUI drops the empty piece
    // after the last line end.
    for (const std::string &f : gb_GUI.memoryFolders) folders += f + "\n";
    TextEditorClear(gadMemory, win);
    TextEditorInsertTop(gadMemory, win, folders.c_str());
}

void twPrefs::ReadoutGUI() {
    PrefsData &d = *GetData();
    // Text longer than the record's field is cut to fit, here and for the codeset.
    Strlcpy(d.defaultPath, GetFileDrawer(gadPath), sizeof d.defaultPath);
    d.defaultLanguage = ULONG(GetChooserSelected(gadLanguage));
    Strlcpy(d.defaultCodeset, GetStringText(gadCodeset), sizeof d.defaultCodeset);
    d.versionMode = ULONG(GetChooserSelected(gadVersion));
    d.winPos = ULONG(GetChooserSelected(gadWinPos));
    d.winSize = ULONG(GetChooserSelected(gadWinSize));

    // One folder a line; blanks around a name are no part of it.
    std::vector<std::string> folders;
    if (char *text = TextEditorExport(gadMemory)) {
        std::string all = text;
        // The exported text is the caller's to free, so it is copied first.
        FreeVec(text);
        std::size_t start = 0;
        // Start may equal the size, which gives one last, empty line. With "a\nb\n" the passes
        // start at 0, 2 and 4, and the next start, 5, ends the loop.
        while (start <= all.size()) {
            std::size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(start, end - start);
            line.erase(0, line.find_first_not_of(" \t\r"));
            // In a blank line the first erase has removed everything; the search then gives npos,
            // and npos + 1 wraps to 0, which is a valid place to erase from.
            line.erase(line.find_last_not_of(" \t\r") + 1);
            if (!line.empty()) folders.push_back(line);
            start = end + 1;
        }
    }
    // Order and duplicates count in this comparison, so moving a folder to another line is a
    // change, while added blanks or empty lines are not.
    if (folders != gb_GUI.memoryFolders) {
        gb_GUI.memoryFolders = folders;
        gb_GUI.saveMemoryFolders();
    }
}

// Works off all waiting input before it returns, so the last deciding message wins: Use followed
// by Cancel in one batch gives -1. Only the path gadget needs an answer at once; the others are
// read at the end by ReadoutGUI.
BYTE twPrefs::HandleWinMsg(BYTE state) {
    return HandleModalInput(winObj, state, PREFS_Use, PREFS_Cancel, [this](UWORD id) {
        if (id == PREFS_Path) RequestFile(gadPath, win);
    });
}

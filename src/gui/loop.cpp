// The main window's run: open it with the settings' geometry and defaults,
// wait for its signals, the application icon's and the break signal, hand
// every input event on, and close it again, saving where it was.
#include "gui/globals.h"

#include "platform/locale.h"

#include "app/requester.h"
#include "app/result.h"
#include "app/startup.h"
#include "app/textlookup.h"
#include "platform/exec.h"
#include "project/filename.h"

#include <algorithm>
#include <cstring>
#include <new>

BYTE twGUI::rungui() {
    BYTE state = 1;
    // The window system's dialogs speak the program's language: that of its
    // catalog, German with the built-in texts.
    SetToolkitLanguage(gb_Catalog ? IsoCodeOfLanguage(CatalogLanguage(gb_Catalog)).c_str() : "de");
    if (CreateAllWinObjects()) {
        SetupGUI();
        ShowWin(false);
        if (!window) {
            // Without an open window no event can ever end the wait; the
            // run ends here and says why.
            DisplayRequester(REQ_KIND_FAILURE, TX(STR_TX_Err_WindowCantCreated), TX(STR_TX_Err_Endprogram));
        } else {
            loadRecent();
            loadMemoryFolders();
            showRecent();
            // The files the program was started with, once per start.
            std::vector<std::string> files = std::move(gb_StartFiles);
            gb_StartFiles.clear();
            openFiles(files);
            showChanged();
            const ULONG appSignal = appPort ? 1u << appPort->mp_SigBit : 0;
            while (state != 0) {
                const ULONG signals = Wait(winSigMask | appSignal | SIGBREAKF_CTRL_C);
                if (signals & winSigMask) state = HandleWinMsg(state);
                if (signals & SIGBREAKF_CTRL_C) state = 0;
            }
            CloseWin(false);
        }
    }
    DestroyAllWinObjects();
    return state;
}

BYTE twGUI::HandleWinMsg(BYTE state) {
    ULONG result;
    while ((result = WM_HandleInput(winObj)) != WMHI_LASTMSG) {
        switch (result & WMHI_CLASSMASK) {
        case WMHI_CLOSEWINDOW:
            // What was typed in the editing pane counts as a change.
            commitPane();
            if (askSaveChanges()) state = 0;
            break;
        case WMHI_GADGETUP:
        case WMHI_MENUPICK:
            // A command that runs out of memory where nothing below it can
            // tell the user (the check, the list, a requester's text) stops
            // there; the window goes on with the project as the command left
            // it and shows its list again. The readers and writers stop and
            // say so on their own.
            try {
                state = (result & WMHI_CLASSMASK) == WMHI_GADGETUP
                            ? handleGadgetUp(UWORD(result & WMHI_GADGETMASK), state)
                            : handleMenuPick(UWORD(result & WMHI_MENUMASK), state);
            } catch (const std::bad_alloc &) {
                SetWindowBusy(winObj, false);
                DisplayRequester(REQ_KIND_INFO, TX(STR_TX_Err_NoMemoryCommand), TX(STR_TX_Ok));
                AttachListBrowser(gadgets[GAD_List], window, &listLabels, nullptr);
            }
            break;
        case WMHI_ICONIFY:
            CloseWin(true);
            break;
        case WMHI_UNICONIFY:
            ShowWin(true);
            break;
        case WMHI_VANILLAKEY:
            // The tab key asks for a rebuild; the loop carries the request
            // along and the run still ends only at 0.
            if ((result & WMHI_KEYMASK) == 9) state = -99;
            break;
        case WMHI_DROPPEDFILES: {
            std::vector<std::string> files;
            while (const char *file = WM_NextDroppedFile(winObj)) files.push_back(file);
            openFiles(files);
            break;
        }
        default:
            break;
        }
    }
    showChanged();
    return state;
}

void twGUI::ShowWin(bool uniconify) {
    if (!winObj) return;
    if (!uniconify) {
        gb_Prefs.Load();
        const PrefsData *prefs = gb_Prefs.GetData();
        switch (prefs->winPos) {
        case WINPOS_center:
            SetWindowPosition(winObj, WPOS_CENTERSCREEN);
            break;
        case WINPOS_lefttop:
            SetWindowPosition(winObj, WPOS_TOPLEFT);
            break;
        default: {
            // The file may come from another screen or be damaged: the window
            // opens no larger than the screen, with its top left corner on
            // it and room for the title bar (a width of 0x7FFFFFFF asked for
            // a window of gigabytes).
            const ScreenArea area = GetScreenArea();
            auto within = [](LONG v, LONG low, LONG high) { return v < low ? low : v > high ? high : v; };
            const LONG right = area.left + std::max<LONG>(area.width - 64, 0);
            const LONG bottom = area.top + std::max<LONG>(area.height - 32, 0);
            if (prefs->winLeft != -1) SetWindowLeft(winObj, within(prefs->winLeft, area.left, right));
            if (prefs->winTop != -1) SetWindowTop(winObj, within(prefs->winTop, area.top, bottom));
            if (prefs->winWidth != -1) SetWindowInnerWidth(winObj, within(prefs->winWidth, 1, area.width));
            if (prefs->winHeight != -1)
                SetWindowInnerHeight(winObj, within(prefs->winHeight, 1, area.height));
            break;
        }
        }
        // The record's text fields are read within their bounds whatever the
        // file held.
        char path[sizeof prefs->defaultPath];
        char codeset[sizeof prefs->defaultCodeset];
        std::memcpy(path, prefs->defaultPath, sizeof path);
        path[sizeof path - 1] = '\0';
        std::memcpy(codeset, prefs->defaultCodeset, sizeof codeset);
        codeset[sizeof codeset - 1] = '\0';
        // A default directory the project cannot hold in full is refused:
        // cut, it would read and write somewhere else.
        FileResult fits;
        if (!PathFits(path, fits) && !ShowResult(fits)) path[0] = '\0';

        SetFileDrawer(gadgets[GAD_Path], nullptr, path);
        SetChooserSelected(gadgets[GAD_Language], nullptr, LONG(prefs->defaultLanguage));
        SetStringText(gadgets[GAD_Codeset], nullptr, codeset);
        // The defaults of a new project are no edits of it.
        const ULONG marks = gb_Cat.changes();
        twDocument::NoSteps defaults(gb_Document);
        gb_Cat.setPath(path);
        gb_Document.setHeader(nullptr, id2lang(prefs->defaultLanguage), codeset);
        gb_Cat.restoreChanges(marks);
        applyCodesets();
    }
    window = WM_Open(winObj);
    if (window) winSigMask = WindowSigMask(winObj);
}

void twGUI::CloseWin(bool iconify) {
    if (!window) return;
    if (iconify) {
        if (!WM_Iconify(winObj)) return;
    } else {
        const Window *w = window;
        gb_Prefs.setWinData(ULONG(w->LeftEdge), ULONG(w->TopEdge),
                            ULONG(w->Width - w->BorderLeft - w->BorderRight),
                            ULONG(w->Height - w->BorderTop - w->BorderBottom));
        gb_Prefs.Save();
        WM_Close(winObj);
    }
    window = nullptr;
    // An iconified window keeps its mask: it covers the application icon.
    if (!iconify) winSigMask = 0;
}

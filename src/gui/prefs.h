// The settings window: the modal window that edits the settings record.
#pragma once

#include "app/prefsfile.h"
#include "app/toolkit.h"
#include "platform/types.h"

// The settings window's gadget IDs, in the order the gadgets are made.
enum : UWORD {
    PREFS_Path = 1,
    PREFS_Language = 2,
    PREFS_Codeset = 3,
    PREFS_Version = 4,
    PREFS_WinPos = 5,
    PREFS_WinSize = 6,
    PREFS_Use = 7,
    PREFS_Cancel = 8,
    PREFS_Memory = 9,
};

// The record and its file come from twPrefsFile; this adds the window.
class twPrefs : public twPrefsFile {
  public:
    twPrefs() = default;
    ~twPrefs();

    bool runPrefs();
    bool CreateAllWinObjects();
    void DestroyAllWinObjects();
    void ShowWin();
    void CloseWin();
    void SetupGUI();
    void ReadoutGUI();
    BYTE HandleWinMsg(BYTE state);

    // Window members, in order.
    Object *winObj = nullptr;
    Window *win = nullptr;
    Object *rootLayout = nullptr, *mainLayout = nullptr;
    Object *gadPath = nullptr, *gadLanguage = nullptr, *gadCodeset = nullptr;
    Object *gadVersion = nullptr, *gadWinPos = nullptr, *gadWinSize = nullptr;
    Object *gadUse = nullptr, *gadCancel = nullptr;
    Object *gadMemory = nullptr;  // the memory's folders, one a line
    Object *buttonSpace = nullptr, *fillSpace = nullptr;
    ULONG sigMask = 0;
    HintInfo hints[2] = {};
    char fileHint[1200] = "";  // the Use button's hint: where the settings are saved
    const char *languageLabels[20] = {};
    const char *versionLabels[3] = {};
    const char *posLabels[4] = {};
    const char *sizeLabels[3] = {};
};

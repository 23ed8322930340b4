// The settings: the 384-byte record that is byte for byte the settings file
// "Tolkwerk.prefs" (an IFF FORM PREF with one chunk TWK1), and the modal
// window that edits it.
#pragma once

#include "app/toolkit.h"
#include "platform/types.h"

enum : ULONG { VERSION_file = 0, VERSION_auto = 1 };
enum : ULONG { WINPOS_center = 0, WINPOS_lefttop = 1, WINPOS_save = 2 };
enum : ULONG { WINSIZE_auto = 0, WINSIZE_save = 1 };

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
};

// Numbers are held in host order; Load and Save convert every 32-bit field
// from and to big-endian, so the file's bytes are as the layout says.
struct PrefsData {
    char formTag[4];          //   0 "FORM"
    ULONG formSize;           //   4 376
    char formType[4];         //   8 "PREF"
    char chunkId[4];          //  12 "TWK1"
    ULONG chunkSize;          //  16 364
    char defaultPath[300];    //  20
    ULONG defaultLanguage;    // 320
    char defaultCodeset[32];  // 324
    ULONG versionMode;        // 356
    ULONG winPos;             // 360
    ULONG winSize;            // 364
    LONG winLeft;             // 368
    LONG winTop;              // 372
    LONG winWidth;            // 376
    LONG winHeight;           // 380
};
static_assert(sizeof(PrefsData) == 384, "the settings record is the file's 384 bytes");

class twPrefs {
  public:
    twPrefs();
    ~twPrefs();

    // --- the record and its file ---
    PrefsData *GetData();
    void setWinData(ULONG left, ULONG top, ULONG width, ULONG height);
    bool Load();
    bool Save();

    // --- the settings window ---
    bool runPrefs();
    bool CreateAllWinObjects();
    void DestroyAllWinObjects();
    void ShowWin();
    void CloseWin();
    void SetupGUI();
    void ReadoutGUI();
    BYTE HandleWinMsg(BYTE state);

    // Window members, in order (the record follows them).
    Object *winObj = nullptr;
    Window *win = nullptr;
    Object *rootLayout = nullptr, *mainLayout = nullptr;
    Object *gadPath = nullptr, *gadLanguage = nullptr, *gadCodeset = nullptr;
    Object *gadVersion = nullptr, *gadWinPos = nullptr, *gadWinSize = nullptr;
    Object *gadUse = nullptr, *gadCancel = nullptr;
    Object *buttonSpace = nullptr, *fillSpace = nullptr;
    ULONG sigMask = 0;
    HintInfo hints[1] = {};
    const char *languageLabels[20] = {};
    const char *versionLabels[3] = {};
    const char *posLabels[4] = {};
    const char *sizeLabels[3] = {};

  private:
    PrefsData data_;
};

// The settings record: the 384 bytes that are byte for byte the settings file
// "Tolkwerk.prefs" (an IFF FORM PREF with one chunk TWK1), and its loading and
// saving. The window that edits it lives above, in the GUI.
#pragma once

#include "platform/iff.h"
#include "platform/types.h"

#include <string>

enum : ULONG { VERSION_file = 0, VERSION_auto = 1 };
enum : ULONG { WINPOS_center = 0, WINPOS_lefttop = 1, WINPOS_save = 2 };
enum : ULONG { WINSIZE_auto = 0, WINSIZE_save = 1 };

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

class twPrefsFile {
  public:
    twPrefsFile();

    PrefsData *GetData();
    void setWinData(ULONG left, ULONG top, ULONG width, ULONG height);
    // Reads the settings file into the record. A missing file leaves the
    // record as it is; one that cannot be read or is no settings file gets
    // the wrong-type message and leaves it too. Always true.
    bool Load();
    // Takes the record from the bytes of a settings file; for bytes that are
    // none, the wrong-type message and false, and the record stays.
    bool LoadBytes(ByteSpan file);
    bool Save();
    // Where Load and Save find the file: Tolkwerk.prefs in the user's
    // configuration directory (GetConfigDir), or beside the program for a
    // user without a home directory.
    static std::string FilePath();

  private:
    PrefsData data_;
};

// Start-up and shutdown: the process-wide variables and the whole of main,
// written so that tests can run it without a window.

#include "app/startup.h"

#include "app/textlookup.h"
#include "platform/dos.h"
#include "platform/icon.h"
#include "tolkwerk_version.h"

#include <climits>
#include <cstdio>
#include <cstring>

LONG gb_AppIconPosX = -1;
LONG gb_AppIconPosY = -1;
const char *const gb_ArgTemplate = "DEBUG/K,FILES/M";
const char *gb_Args[2] = {nullptr, nullptr};
std::vector<std::string> gb_StartFiles;

// The leading NUL keeps the string from being printed whole; the version
// tools find it by its marker.
const char version[] = "\0$VER: Tolkwerk " TOLKWERK_VERSION " (" TOLKWERK_DATE ")";

namespace {

constexpr std::size_t VERSION_TITLE_OFFSET = 7;  // the NUL and "$VER: "
constexpr std::size_t PROGRAM_NAME_BUFFER = 100;
constexpr std::size_t PROGRAM_FILE_BUFFER = 50;
constexpr std::size_t DEBUG_TOOLTYPE_BUFFER = 20;
constexpr std::size_t APPICONPOS_TOOLTYPE_BUFFER = 10;

struct DebugWord {
    const char *upper;
    const char *lower;
    ULONG bit;
};
// Substring tests, so a word that contains another one sets both bits.
constexpr DebugWord DEBUG_WORDS[] = {
    {"SCANNER", "scanner", DEBUG_SCANNER},
    {"SCANDATA", "scandata", DEBUG_SCANDATA},
    {"SAVER", "saver", DEBUG_SAVER},
    {"DATA", "data", DEBUG_DATA},
    {"GUI", "gui", DEBUG_GUI},
};

// Console output of a built-in text, which is a format like every other one.
void PrintText(const char *format, ...) {
    va_list args;
    va_start(args, format);
    VPrintf(format, args);
    va_end(args);
}

}  // namespace

const char *VersionTitle() { return version + VERSION_TITLE_OFFSET; }
const char *VersionNumber() { return TOLKWERK_VERSION; }
const char *VersionDate() { return TOLKWERK_DATE; }

ULONG DebugBitsFromWords(const char *words) {
    ULONG bits = 0;
    if (!words) return bits;
    for (const DebugWord &w : DEBUG_WORDS)
        if (std::strstr(words, w.upper) || std::strstr(words, w.lower)) bits += w.bit;
    return bits;
}

void ParseAppIconPos(const char *value, LONG *x, LONG *y) {
    const char *comma = std::strchr(value, ',');
    if (!comma) {
        PrintText(TX(STR_TX_Err_AppIconPos));
        return;
    }
    // The atol rule stops at the comma by itself.
    *x = AtolRule(value);
    *y = AtolRule(comma + 1);
}

void PrintNoDisplay(const char *display) {
    // This comes before the run opens the catalog, and the person at the
    // console should still read it in their language.
    const bool ownCatalog = !gb_Catalog;
    if (ownCatalog) OpenOwnCatalog();
    char programFile[PROGRAM_FILE_BUFFER];
    Strlcpy(programFile, FilePart(GetProgramName()), sizeof(programFile));
    char line[512];
    if (display)
        std::snprintf(line, sizeof line, TX(STR_TX_Err_DisplayCantOpen), programFile, display);
    else
        std::snprintf(line, sizeof line, TX(STR_TX_Err_NoDisplay), programFile);
    PutStrErr(line);
    if (ownCatalog) CloseOwnCatalog();
}

void ResetStartupState() {
    CloseOwnCatalog();
    gb_Debug = 0;
    gb_AppIconPosX = -1;
    gb_AppIconPosY = -1;
    gb_Args[0] = gb_Args[1] = nullptr;
    gb_StartFiles.clear();
}

int TolkwerkMain(int argc, char **argv, const WBStartup *startup, RunGuiFn rungui) {
    int returnCode = 0;

    // Relative names (the project's base directory, the icon, the settings
    // file) are the program's own, wherever it was started from.
    // A working directory that was deleted, or whose path is longer than
    // the system's limit, cannot be named: files on the command line are
    // then taken as they are, but the program still goes to its own.
    char oldDir[PATH_MAX];
    bool haveOldDir = CurrentDir(nullptr, oldDir, sizeof(oldDir));
    CurrentDir(GetProgramDir(), nullptr, 0);

    char programName[PROGRAM_NAME_BUFFER];
    char programFile[PROGRAM_FILE_BUFFER];
    Strlcpy(programName, GetProgramName(), sizeof(programName));
    Strlcpy(programFile, FilePart(programName), sizeof(programFile));

    OpenOwnCatalog();

    RDArgs *rdargs = nullptr;
    bool started = true;
    if (argc > 0) {
        gb_Args[0] = gb_Args[1] = nullptr;
        rdargs = ReadArgs(gb_ArgTemplate, gb_Args, argc, argv);
        if (!rdargs) {
            PrintFault(IoErr(), programFile);
            returnCode = 10;
            started = false;
        }
    }

    if (started) {
        char debugValue[DEBUG_TOOLTYPE_BUFFER] = "";
        char iconPosValue[APPICONPOS_TOOLTYPE_BUFFER] = "";
        if (argc == 0 && startup && startup->iconName) {
            if (DiskObject *icon = GetDiskObject(startup->iconName)) {
                char *const *toolTypes = icon->do_ToolTypes.data();
                if (const char *v = FindToolType(toolTypes, "DEBUG"))
                    Strlcpy(debugValue, v, sizeof(debugValue));
                if (const char *v = FindToolType(toolTypes, "APPICONPOS")) {
                    Strlcpy(iconPosValue, v, sizeof(iconPosValue));
                    ParseAppIconPos(iconPosValue, &gb_AppIconPosX, &gb_AppIconPosY);
                }
                FreeDiskObject(icon);
            }
        }

        if (gb_Args[0] || debugValue[0]) gb_Debug += DebugBitsFromWords(argc > 0 ? gb_Args[0] : debugValue);

        // Files are named as the shell or the desktop sees them; the program
        // works in its own directory.
        gb_StartFiles.clear();
        const char *const *files = argc > 0 ? MultiArg(gb_Args[1]) : startup ? startup->files : nullptr;
        for (; files && *files; ++files) {
            std::string file = *files;
            if (haveOldDir && file.compare(0, 1, "/") != 0) file = std::string(oldDir) + "/" + file;
            gb_StartFiles.push_back(file);
        }

        BYTE result = -1;
        while (result < 0 && rungui) result = rungui();

        if (rdargs) FreeArgs(rdargs);
        gb_Args[0] = gb_Args[1] = nullptr;
        gb_StartFiles.clear();
        returnCode = 0;
    }

    CloseOwnCatalog();
    if (haveOldDir) CurrentDir(oldDir, nullptr, 0);
    return returnCode;
}

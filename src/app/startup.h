// Start-up and shutdown of the program, as code that tests can drive without
// a window: the argument template, the desktop start with the icon's
// tooltypes, the debug words, the application icon position, the version
// string, and the process-wide variables the other subsystems read.
#pragma once

#include "app/debug.h"
#include "platform/types.h"

#include <string>
#include <vector>

extern LONG gb_AppIconPosX;  // -1: no position given
extern LONG gb_AppIconPosY;
extern const char version[];              // "\0$VER: Tolkwerk <version> (<dd.mm.yyyy>)"
extern const char *const gb_ArgTemplate;  // "DEBUG/K,FILES/M"
// The parsed DEBUG value, or null; and the FILES words (see MultiArg), or null.
extern const char *gb_Args[2];
// The catalog files named at the start (FILES, or the desktop's project
// icons), each made absolute against the directory the program was started
// in, in the order given; the main window reads them when it first opens.
extern std::vector<std::string> gb_StartFiles;

// The text the windows use as screen title: version from its eighth byte on,
// "Tolkwerk <version> (<date>)".
const char *VersionTitle();
const char *VersionNumber();  // "<version>"
const char *VersionDate();    // "<dd.mm.yyyy>"

// The desktop start-up message: the icon of the started program, and the
// files the program was started with (a double-click on one of them).
struct WBStartup {
    const char *iconName;                // the program's icon, without ".info"
    const char *const *files = nullptr;  // null-terminated; null for none
};

// Adds the debug bits of a word string (substring tests, upper or lower case).
ULONG DebugBitsFromWords(const char *words);
// Parses an APPICONPOS value (already cut to 9 characters) into the two
// positions; prints the console error and leaves them untouched without a comma.
void ParseAppIconPos(const char *value, LONG *x, LONG *y);

// The whole of main: argc > 0 is a shell start (argv parsed against
// "DEBUG/K,FILES/M"), argc == 0 a desktop start described by `startup`. `rungui` runs
// the main window once and returns its signed result; it is called again
// while the result is negative. Returns the process return code (0, or 10
// when the shell arguments cannot be parsed).
using RunGuiFn = BYTE (*)();
int TolkwerkMain(int argc, char **argv, const WBStartup *startup, RunGuiFn rungui);

// The console line of a start that cannot open its windows, in the user's
// language: `display` names the display that was given and failed ("DISPLAY=:5"),
// null means that none was given at all.
void PrintNoDisplay(const char *display);

// Resets the variables above, gb_Debug and gb_Catalog to their start values
// (tests run main more than once in one process).
void ResetStartupState();

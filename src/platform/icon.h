// The program's icon: a small text file "<name>.info" next to the program that
// carries the icon's image, its position on the desktop and its tooltypes.
//
// Format (ISO-8859-1 text, one item a line, read in order):
//   # ...                 a comment
//   @IMAGE file           the icon's picture (PNG), relative to the icon file
//   @POSITION x,y         where the desktop last put the icon
//   anything else         one tooltype, for example DEBUG=GUI or APPICONPOS=120,45;
//                         by the usual convention "(DEBUG=GUI)" is a switched-off one
// Blank lines are ignored; a line end may be LF or CRLF.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

constexpr LONG NO_ICON_POSITION = static_cast<LONG>(0x80000000u);

struct DiskObject {
    LONG do_CurrentX = NO_ICON_POSITION;
    LONG do_CurrentY = NO_ICON_POSITION;
    std::string imagePath;  // absolute, or empty when the icon has no picture
    std::vector<std::string> toolTypeStore;
    std::vector<char *> do_ToolTypes;  // pointers into toolTypeStore, null-terminated
};

// Reads "<name>.info". Null when it is missing or cannot be read.
DiskObject *GetDiskObject(const char *name);
void FreeDiskObject(DiskObject *icon);
// The value after "NAME=" of the first tooltype whose name equals typeName
// (without regard to case); an empty string for a tooltype "NAME" without a
// value; null when absent.
const char *FindToolType(char *const *toolTypes, const char *typeName);
// Writes an icon file back (positions and tooltypes as held).
bool PutDiskObject(const char *name, const DiskObject *icon);

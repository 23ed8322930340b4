// The project's file kinds by their extensions, and the names and directories
// a project can hold. The window, the command-line tool and the file-name
// composition all take the kinds from this one table.
#pragma once

#include "project/cat.h"

#include <cstddef>

struct FileKindDef {
    UBYTE kind;
    const char *extension;  // as the readers and writers append it
};

inline constexpr FileKindDef FILE_KINDS[] = {
    {FILE_CD, ".cd"},
    {FILE_CT, ".ct"},
    {FILE_CATALOG, ".catalog"},
};

// The extension of a kind; "" for an unknown one.
const char *KindExtension(UBYTE kind);

// The kind whose extension `name` ends in, after at least one character
// more; 0 for none. With anyCase the letters may be in either case.
// *extensionLength receives the extension's length (untouched for none).
UBYTE KindOfName(const char *name, bool anyCase, std::size_t *extensionLength);

// A base directory or catalog name longer than the project's field would be
// cut, and so name another file than the one chosen: each says so in a
// requester and returns false; true when it fits.
bool PathFits(const char *dir);
bool NameFits(const char *name);

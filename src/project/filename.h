// The project's file kinds by their extensions, and the names and directories
// a project can hold. The window, the command-line tool and the file-name
// composition all take the kinds from this one table.
#pragma once

#include "project/cat.h"

#include <cstddef>

// What a kind is to a project, for the commands that take any file.
enum : ULONG {
    KIND_BASE = 1,           // can start a project: its entries come with IDs (.cd, .catalog)
    KIND_NEEDS_BASE = 2,     // merges only into a project that has a base (.ct)
    KIND_TRANSLATION = 4,    // holds a language's translations (.ct, .catalog)
    KIND_SOURCE = 8,         // the translation as a translator writes it (.ct, .po)
    KIND_WRITTEN_ONLY = 16,  // made from a project, never read into one (.h)
};

struct FileKindDef {
    UBYTE kind;
    const char *extension;  // as the readers and writers append it
    ULONG flags;            // KIND_...
};

inline constexpr FileKindDef FILE_KINDS[] = {
    {FILE_CD, ".cd", KIND_BASE},
    {FILE_CT, ".ct", KIND_NEEDS_BASE | KIND_TRANSLATION | KIND_SOURCE},
    {FILE_CATALOG, ".catalog", KIND_BASE | KIND_TRANSLATION},
    {FILE_PO, ".po", KIND_NEEDS_BASE | KIND_TRANSLATION | KIND_SOURCE},
    {FILE_POT, ".pot", KIND_BASE},
    {FILE_HEADER, ".h", KIND_WRITTEN_ONLY},
};

// The extension of a kind; "" for an unknown one.
const char *KindExtension(UBYTE kind);
// The row of a kind; null for a number that is no kind.
const FileKindDef *FindFileKind(UBYTE kind);
// The first kind with all of `flags` and none of `without`; null for none.
const FileKindDef *FirstFileKind(ULONG flags, ULONG without = 0);
// The extensions of every such kind, blank-separated (".cd .ct .catalog"),
// for messages; and a file requester pattern for the same kinds
// ("#?.(cd|ct|catalog)", "#?.ct" for one). Valid until the next call of the
// same function.
const char *FileKindExtensions(ULONG flags, ULONG without = 0);
const char *FileKindPattern(ULONG flags, ULONG without = 0);
// Whether a kind has all of `flags` and none of `without`.
constexpr bool KindIs(const FileKindDef &k, ULONG flags, ULONG without = 0) {
    return (k.flags & flags) == flags && !(k.flags & without);
}

// The kind whose extension `name` ends in, after at least one character
// more; 0 for none. With anyCase the letters may be in either case.
// *extensionLength receives the extension's length (untouched for none).
UBYTE KindOfName(const char *name, bool anyCase, std::size_t *extensionLength);

// A base directory or catalog name longer than the project's field would be
// cut, and so name another file than the one chosen: each says so in a
// requester and returns false; true when it fits.
bool PathFits(const char *dir);
bool NameFits(const char *name);

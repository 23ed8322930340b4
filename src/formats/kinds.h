// The file kinds a project knows, in one table: for each its extension, its
// name in the file messages, its flags, its file type on the desktop, and
// its reader and writer. The window's Open, Save and Save as, files dropped
// on the window, the recent files, the command-line tool and the desktop's
// file types all take the kinds from here; a new kind is one row plus its
// reader and writer.
#pragma once

#include "app/result.h"
#include "project/cat.h"

#include <cstddef>
#include <string>

// What a kind is to a project, for the commands that take any file.
enum : ULONG {
    KIND_BASE = 1,           // can start a project: its entries come with IDs (.cd, .catalog)
    KIND_NEEDS_BASE = 2,     // merges only into a project that has a base (.ct)
    KIND_TRANSLATION = 4,    // holds a language's translations (.ct, .catalog)
    KIND_SOURCE = 8,         // the translation as a translator writes it (.ct, .po)
    KIND_WRITTEN_ONLY = 16,  // made from a project, never read into one (.h)
};

using KindReader = FileResult (*)(twCat &cat, const char *file, const FilePolicy &policy);
using KindWriter = FileResult (*)(twCat &cat, const char *file, const FilePolicy &policy);

struct FileKindDef {
    UBYTE kind;
    const char *extension;  // as the readers and writers append it
    const char *name;       // in the file messages: "CT-Datei <...>"
    ULONG flags;            // KIND_...
    // The desktop's file type, for the kinds the program opens from a file
    // manager (null for the others), and its description there in English
    // and in German (UTF-8); null descriptions for a type the system itself
    // defines (gettext's).
    const char *mimeType;
    const char *mimeComment;
    const char *mimeCommentDe;
    KindReader read;  // null for a kind that is only written
    KindWriter write;
};

extern const FileKindDef FILE_KINDS[];
extern const std::size_t FILE_KIND_COUNT;

// The rows in table order, for a loop over every kind.
struct FileKindRows {
    const FileKindDef *begin() const { return FILE_KINDS; }
    const FileKindDef *end() const { return FILE_KINDS + FILE_KIND_COUNT; }
};
inline constexpr FileKindRows ALL_FILE_KINDS{};

// The short name of a kind in the file messages ("CT"); "" for none.
const char *KindName(UBYTE kind);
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

// The desktop's file types of the kinds, made from the table: the
// shared-mime-info package file with the types of our own, and the desktop
// entry's MimeType list of every type the program opens. The files in
// desktop/ must say the same (the kind table's test compares them).
std::string MimePackageXml();
std::string MimeTypeList();

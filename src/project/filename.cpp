// The names of a project's files, all in its base directory under its
// catalog name, their kinds by extension, and the question before one of
// them is overwritten.

#include "project/filename.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "platform/dos.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr std::size_t FILENAME_BUFFER = 300;
// How far "new name" counts (demo-1.ct, demo-2.ct, ...) for a free name.
constexpr int FREE_NAME_TRIES = 999;

bool Exists(const char *name) {
    LOCK lock = Lock(name, SHARED_LOCK);
    if (!lock) return false;
    UnLock(lock);
    return true;
}

// Buttons of the overwrite question, from the left.
enum : ULONG { ANSWER_CANCEL = 0, ANSWER_OVERWRITE = 1, ANSWER_NEW_NAME = 2 };

}  // namespace

const char *KindExtension(UBYTE kind) {
    for (const FileKindDef &k : FILE_KINDS)
        if (k.kind == kind) return k.extension;
    return "";
}

const FileKindDef *FindFileKind(UBYTE kind) {
    for (const FileKindDef &k : FILE_KINDS)
        if (k.kind == kind) return &k;
    return nullptr;
}

// Whether a kind belongs in a list of the kinds with `flags` and none of
// `without`: a kind that is only written (the C header) only where such
// kinds are asked for, so that no list of files to open offers it.
static bool Listed(const FileKindDef &k, ULONG flags, ULONG without) {
    if ((k.flags & KIND_WRITTEN_ONLY) && !(flags & KIND_WRITTEN_ONLY)) return false;
    return KindIs(k, flags, without);
}

const FileKindDef *FirstFileKind(ULONG flags, ULONG without) {
    for (const FileKindDef &k : FILE_KINDS)
        if (Listed(k, flags, without)) return &k;
    return nullptr;
}

const char *FileKindExtensions(ULONG flags, ULONG without) {
    static std::string list;
    list.clear();
    for (const FileKindDef &k : FILE_KINDS) {
        if (!Listed(k, flags, without)) continue;
        if (!list.empty()) list += ' ';
        list += k.extension;
    }
    return list.c_str();
}

const char *FileKindPattern(ULONG flags, ULONG without) {
    static std::string pattern;
    std::string alternatives;
    int count = 0;
    for (const FileKindDef &k : FILE_KINDS) {
        if (!Listed(k, flags, without)) continue;
        if (count++) alternatives += '|';
        alternatives += k.extension + 1;  // without its dot
    }
    pattern = count == 1 ? "#?." + alternatives : "#?.(" + alternatives + ")";
    return pattern.c_str();
}

UBYTE KindOfName(const char *name, bool anyCase, std::size_t *extensionLength) {
    std::size_t n = std::strlen(name);
    for (const FileKindDef &k : FILE_KINDS) {
        std::size_t e = std::strlen(k.extension);
        if (n <= e) continue;
        const char *tail = name + n - e;
        if (anyCase ? Stricmp(tail, k.extension) == 0 : std::strcmp(tail, k.extension) == 0) {
            *extensionLength = e;
            return k.kind;
        }
    }
    return 0;
}

bool PathFits(const char *dir) {
    if (std::strlen(dir) <= PATH_MAX_CHARS) return true;
    DisplayRequester(REQ_KIND_INFO, TX(STR_TX_PathTooLong), TX(STR_TX_Ok), dir, long(PATH_MAX_CHARS));
    return false;
}

bool NameFits(const char *name) {
    if (std::strlen(name) <= NAME_MAX_CHARS) return true;
    DisplayRequester(REQ_KIND_INFO, TX(STR_TX_NameTooLong), TX(STR_TX_Ok), name, long(NAME_MAX_CHARS));
    return false;
}

char *twCat::BuildFilename(UBYTE kind, ULONG mode) {
    static char buffer[FILENAME_BUFFER];
    Strlcpy(buffer, path, sizeof(buffer));
    AddPart(buffer, name, sizeof(buffer));
    Strlcat(buffer, KindExtension(kind), sizeof(buffer));
    if (mode != FILENAME_WRITE) return buffer;

    if (!Exists(buffer)) return buffer;

    switch (DisplayRequester(REQ_KIND_QUESTION, TX(STR_TX_FileExists), TX(STR_TX_FileExistsBut), buffer)) {
    case ANSWER_OVERWRITE:
        return buffer;
    case ANSWER_NEW_NAME: {
        // The first name of the same kind that is not taken, so that the new
        // file reads back as that kind and replaces no other file:
        // demo-1.ct, demo-2.ct, ...
        const char *extension = KindExtension(kind);
        const std::string base(buffer, std::strlen(buffer) - std::strlen(extension));
        for (int n = 1; n <= FREE_NAME_TRIES; ++n) {
            char candidate[FILENAME_BUFFER + 16];
            std::snprintf(candidate, sizeof candidate, "%s-%d%s", base.c_str(), n, extension);
            if (std::strlen(candidate) >= sizeof(buffer)) break;
            if (!Exists(candidate)) {
                Strlcpy(buffer, candidate, sizeof(buffer));
                return buffer;
            }
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}

const char *twCat::FileFor(UBYTE kind, ULONG mode, const char *file) {
    return file ? file : BuildFilename(kind, mode);
}

const char *twCat::fileOf(UBYTE kind) const { return kind < FILE_KIND_SLOTS ? files_[kind].c_str() : ""; }

namespace {

// The notes are taken as a reader or writer ends, also on its way out
// after memory ran out: a name there is no room for is forgotten instead.
void KeepFileName(std::string &slot, const char *file) noexcept {
    try {
        slot = file;
    } catch (const std::bad_alloc &) {
        slot.clear();
    }
}

}  // namespace

void twCat::noteRead(UBYTE kind, const char *file, bool read, ULONG marksBefore) {
    if (!read) return;
    changes_ = marksBefore;
    if (kind < FILE_KIND_SLOTS && file) KeepFileName(files_[kind], file);
}

void twCat::noteWritten(UBYTE kind, const char *file, bool written) {
    if (!written) return;
    if (kind < FILE_KIND_SLOTS && file) KeepFileName(files_[kind], file);
    const FileKindDef *k = FindFileKind(kind);
    if (!k) return;
    // A translation file holds the translations, a description the texts;
    // every kind carries the header.
    const ULONG held = (k->flags & KIND_TRANSLATION) ? ULONG(CHANGED_TRANSLATIONS) : ULONG(CHANGED_TEXTS);
    changes_ &= ~(held | CHANGED_HEADER);
}

// The names of a project's files, all in its base directory under its
// catalog name, their kinds by extension, and the question before one of
// them is overwritten.

#include "project/filename.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "platform/dos.h"

#include <cstring>

namespace {

constexpr std::size_t FILENAME_BUFFER = 300;

// Buttons of the overwrite question, from the left.
enum : ULONG { ANSWER_CANCEL = 0, ANSWER_OVERWRITE = 1, ANSWER_NEW_NAME = 2 };

}  // namespace

const char *KindExtension(UBYTE kind) {
    for (const FileKindDef &k : FILE_KINDS)
        if (k.kind == kind) return k.extension;
    return "";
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

    LOCK lock = Lock(buffer, SHARED_LOCK);
    if (!lock) return buffer;
    UnLock(lock);

    switch (DisplayRequester(REQ_KIND_QUESTION, TX(STR_TX_FileExists), TX(STR_TX_FileExistsBut), buffer)) {
    case ANSWER_OVERWRITE:
        return buffer;
    case ANSWER_NEW_NAME:
        // The new name is not checked again: an older "-new" file is replaced.
        Strlcat(buffer, "-new", sizeof(buffer));
        return buffer;
    default:
        return nullptr;
    }
}

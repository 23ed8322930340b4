// The names of a project's three files, all in its base directory under its
// catalog name, and the question before one of them is overwritten.

#include "project/cat.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "platform/dos.h"

namespace {

constexpr std::size_t FILENAME_BUFFER = 300;

const char *Extension(UBYTE kind) {
    switch (kind) {
    case FILE_CD:
        return ".cd";
    case FILE_CT:
        return ".ct";
    case FILE_CATALOG:
        return ".catalog";
    default:
        return "";
    }
}

// Buttons of the overwrite question, from the left.
enum : ULONG { ANSWER_CANCEL = 0, ANSWER_OVERWRITE = 1, ANSWER_NEW_NAME = 2 };

}  // namespace

char *twCat::BuildFilename(UBYTE kind, ULONG mode) {
    static char buffer[FILENAME_BUFFER];
    Strlcpy(buffer, path, sizeof(buffer));
    AddPart(buffer, name, sizeof(buffer));
    Strlcat(buffer, Extension(kind), sizeof(buffer));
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

// The names a project keeps: its base directory and catalog name, which
// must fit their fields, and the file of each kind last read or written.

#include "project/filename.h"

#include "app/textlookup.h"
#include "platform/dos.h"

#include <cstring>
#include <new>
#include <string>

bool PathFits(const char *dir, FileResult &result) {
    if (std::strlen(dir) <= PATH_MAX_CHARS) return true;
    result.say(TX(STR_TX_PathTooLong), dir, long(PATH_MAX_CHARS));
    result.fail(0);
    return false;
}

bool NameFits(const char *name, FileResult &result) {
    if (std::strlen(name) <= NAME_MAX_CHARS) return true;
    result.say(TX(STR_TX_NameTooLong), name, long(NAME_MAX_CHARS));
    result.fail(0);
    return false;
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

void twCat::noteWritten(UBYTE kind, const char *file, bool written, ULONG held) {
    if (!written) return;
    if (kind < FILE_KIND_SLOTS && file) KeepFileName(files_[kind], file);
    changes_ &= ~(held | CHANGED_HEADER);
}

// A settings file from anywhere: load it, save the record, load that again.
//
// What must hold. A file that is refused gets its one message and leaves the
// fresh record as it was. A file that is taken is saved back byte for byte
// as it was read (the first 384 bytes; only the last byte of each of the two
// text fields is made a NUL, so that both end inside their widths), and
// loading the saved file gives the same record again, without a message.

#include "targets/common.h"
#include "targets/fuzz_targets.h"

#include "app/prefsfile.h"
#include "platform/dos.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include <unistd.h>

namespace tw::fuzz {

namespace {

const char *const T = "twPrefsFile::LoadBytes";

// Runs the settings code in a directory of its own, which is also the
// settings' directory.
class InDirectory {
public:
    explicit InDirectory(const std::string &dir) {
        if (!::getcwd(old_, sizeof old_) || ::chdir(dir.c_str()) != 0) Fail(T, "cannot enter %s", dir.c_str());
        SetConfigDir(dir.c_str());
    }
    ~InDirectory() {
        SetConfigDir(nullptr);
        if (::chdir(old_) != 0) Fail(T, "cannot go back to %s", old_);
    }

private:
    char old_[PATH_MAX];
};

// The fresh record as Save writes it.
std::string FreshRecordBytes() {
    std::string dir = WorkSub("prefs-fresh");
    InDirectory there(dir);
    twPrefsFile fresh;
    fresh.Save();
    return GetFile(dir + "/Tolkwerk.prefs");
}

}  // namespace

int LoadPrefs(const std::uint8_t *data, std::size_t size) {
    QuietRequester requester;
    std::string dir = WorkSub("prefs");
    // Made in a directory of its own before this one is entered: the two
    // do not nest.
    static const std::string freshBytes = FreshRecordBytes();
    InDirectory here(dir);
    if (freshBytes.size() != sizeof(PrefsData)) Fail(T, "a fresh record was saved as %zu bytes", freshBytes.size());

    twPrefsFile prefs;
    bool taken = prefs.LoadBytes(ByteSpan(data, size));
    if (taken != (requester.count() == 0)) Fail(T, "LoadBytes said %d after %d requesters", taken, requester.count());
    if (!taken && requester.count() != 1) Fail(T, "a refused file gave %d requesters", requester.count());

    if (!prefs.Save()) Fail(T, "Save failed: %s", requester.lastBody().c_str());
    std::string saved = GetFile(dir + "/Tolkwerk.prefs");
    if (taken) {
        std::string want(reinterpret_cast<const char *>(data), sizeof(PrefsData));
        want[offsetof(PrefsData, defaultPath) + sizeof(PrefsData::defaultPath) - 1] = '\0';
        want[offsetof(PrefsData, defaultCodeset) + sizeof(PrefsData::defaultCodeset) - 1] = '\0';
        if (size < sizeof(PrefsData) || saved != want) Fail(T, "the taken file was not saved back as it was read");
    } else if (saved != freshBytes) {
        Fail(T, "a refused file changed the record");
    }

    int shownBefore = requester.count();
    twPrefsFile again;
    again.Load();
    if (requester.count() != shownBefore) Fail(T, "the saved file was refused: %s", requester.lastBody().c_str());
    if (std::memcmp(again.GetData(), prefs.GetData(), sizeof(PrefsData)) != 0)
        Fail(T, "the saved file loads as another record");
    return 0;
}

}  // namespace tw::fuzz

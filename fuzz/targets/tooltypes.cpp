// An icon file from anywhere: the program is started from the desktop with
// it as its icon, its tooltypes are read the way start-up reads them, and the
// icon is written back and read again.
//
// What must hold. A desktop start with any icon runs the window once; its
// debug bits are those of the first 19 characters of the DEBUG tooltype, and
// the application icon's position is that of the first 9 characters of
// APPICONPOS (or stays unset without a comma). An icon that is written back
// reads again with the same tooltypes, picture and position. A tooltype that
// would read back as something else (empty, blank, a comment or a line of
// the icon's own) makes the write refuse, and the file is then not made.
// Tooltypes and the picture are compared as the C strings the program sees;
// a position that is the "no position" value itself is written as none.

#include "targets/common.h"
#include "targets/fuzz_targets.h"

#include "app/startup.h"
#include "platform/icon.h"

#include <cstring>
#include <string>
#include <vector>

namespace tw::fuzz {

namespace {

const char *const T = "ToolTypes";

int g_windowRuns = 0;
BYTE CountWindowRun() {
    ++g_windowRuns;
    return 0;
}

struct IconView {
    std::vector<std::string> toolTypes;
    std::string image;
    LONG x, y;
    bool operator==(const IconView &) const = default;
};

IconView ViewOf(const DiskObject *icon) {
    IconView v;
    for (char *const *tt = icon->do_ToolTypes.data(); *tt; ++tt) v.toolTypes.push_back(*tt);
    v.image = icon->imagePath.c_str();
    v.x = icon->do_CurrentX;
    v.y = icon->do_CurrentY;
    return v;
}

}  // namespace

int ToolTypes(const std::uint8_t *data, std::size_t size) {
    QuietRequester requester;
    std::string dir = WorkSub("icon");
    std::string name = dir + "/Tolkwerk";
    PutFile(T, name + ".info", data, size);

    DiskObject *icon = GetDiskObject(name.c_str());
    if (!icon) Fail(T, "a readable icon file was not read");
    char *const *toolTypes = icon->do_ToolTypes.data();
    char debugValue[20] = "";
    char posValue[10] = "";
    LONG x = -1, y = -1;
    if (const char *v = FindToolType(toolTypes, "DEBUG")) Strlcpy(debugValue, v, sizeof debugValue);
    if (const char *v = FindToolType(toolTypes, "APPICONPOS")) {
        Strlcpy(posValue, v, sizeof posValue);
        ParseAppIconPos(posValue, &x, &y);
    }
    ULONG bits = debugValue[0] ? DebugBitsFromWords(debugValue) : 0;

    ResetStartupState();
    g_windowRuns = 0;
    WBStartup startup{name.c_str()};
    int rc = TolkwerkMain(0, nullptr, &startup, &CountWindowRun);
    if (rc != 0 || g_windowRuns != 1) Fail(T, "a desktop start ended with %d and ran the window %d times", rc, g_windowRuns);
    if (gb_Debug != bits || gb_AppIconPosX != x || gb_AppIconPosY != y)
        Fail(T, "a desktop start took other values from the tooltypes");
    ResetStartupState();

    const IconView read = ViewOf(icon);
    std::string copy = dir + "/Copy";
    bool written = PutDiskObject(copy.c_str(), icon);
    FreeDiskObject(icon);
    if (!written) {
        if (Exists(copy + ".info")) Fail(T, "a refused icon was written all the same");
        return 0;
    }
    DiskObject *again = GetDiskObject(copy.c_str());
    if (!again) Fail(T, "the written icon was not read");
    IconView back = ViewOf(again);
    FreeDiskObject(again);
    IconView want = read;
    if (want.x == NO_ICON_POSITION || want.y == NO_ICON_POSITION) want.x = want.y = NO_ICON_POSITION;
    if (!(back == want)) Fail(T, "the icon did not read back as it was written");
    return 0;
}

}  // namespace tw::fuzz

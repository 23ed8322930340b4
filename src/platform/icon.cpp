/*
 * Turns a small text file beside a program into a DiskObject and writes such an object back.
 * GetDiskObject parses line by line and returns an object that the caller gives back to
 * FreeDiskObject; FindToolType then searches its null-terminated pointer list. PutDiskObject makes
 * the reverse trip and shortens a picture path that the reader had made absolute. Comment and
 * blank lines are dropped on reading, so a read followed by a write loses them.
 */
#include "platform/icon.h"

#include "platform/dos.h"

#include <cstring>

static std::string IconFileName(const char *name) { return std::string(name) + ".info"; }

// "a/b.info" gives "a", "b.info" gives "." and "/b.info" gives "/", so the result is never empty
// for these forms.
static std::string DirOfFile(const std::string &path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static std::string AbsoluteDir(const std::string &dir) {
    if (!dir.empty() && dir[0] == '/') return dir;
    char cwd[4096];
    // Without a current directory the relative path is returned as it came, so callers cannot
    // count on an absolute one.
    if (!CurrentDir(nullptr, cwd, sizeof cwd)) return dir;
    return dir == "." ? std::string(cwd) : std::string(cwd) + "/" + dir;
}

DiskObject *GetDiskObject(const char *name) {
    if (!name) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    std::string file = IconFileName(name);
    BPTR fh = Open(file.c_str(), MODE_OLDFILE);
    if (!fh) return nullptr;
    FReadLineData *line = AllocDosObject(DOS_FREADLINEDATA);
    if (!line) {
        Close(fh);
        return nullptr;
    }
    auto icon = new DiskObject;
    LONG n;
    while ((n = FReadLine(fh, line)) > 0) {
        // Every item is used as a C string, so a NUL byte ends the line's text;
        // what follows it could not be seen and would not be written back.
        std::string text(line->frld_Line, ::strnlen(line->frld_Line, std::size_t(n)));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // Only a "#" in the first column makes a comment; " #x" is kept as a tooltype, blank
        // included.
        if (text.find_first_not_of(" \t") == std::string::npos || text[0] == '#') continue;
        if (text.rfind("@IMAGE ", 0) == 0) {
            std::string image = text.substr(7);
            icon->imagePath = image[0] == '/' ? image : AbsoluteDir(DirOfFile(file)) + "/" + image;
        } else if (text.rfind("@POSITION ", 0) == 0) {
            std::string pos = text.substr(10);
            std::string::size_type comma = pos.find(',');
            if (comma != std::string::npos) {
                icon->do_CurrentX = AtolRule(pos.c_str());
                icon->do_CurrentY = AtolRule(pos.c_str() + comma + 1);
            }
        } else {
            icon->toolTypeStore.push_back(text);
        }
    }
    FreeDosObject(DOS_FREADLINEDATA, line);
    Close(fh);
    // The loop ends on 0 or on a negative count; the negative one discards what was read so far
    // instead of returning half an icon.
    if (n < 0) {
        delete icon;
        return nullptr;
    }
    // The pointers are taken only now because a growing toolTypeStore may move its strings, which
    // would leave earlier pointers dangling.
    for (std::string &t : icon->toolTypeStore) icon->do_ToolTypes.push_back(t.data());
    icon->do_ToolTypes.push_back(nullptr);
    return icon;
}

void FreeDiskObject(DiskObject *icon) { delete icon; }

const char *FindToolType(char *const *toolTypes, const char *typeName) {
    if (!toolTypes || !typeName) return nullptr;
    std::size_t want = std::strlen(typeName);
    for (char *const *tt = toolTypes; *tt; ++tt) {
        const char *eq = std::strchr(*tt, '=');
        std::size_t len = eq ? std::size_t(eq - *tt) : std::strlen(*tt);
        // For "DEBUG=GUI" the name length is 5, so "DEBUG" yields "GUI", while "(DEBUG=GUI)" has
        // length 6 and does not match.
        if (len == want && Strnicmp(*tt, typeName, len) == 0) return eq ? eq + 1 : *tt + len;
    }
    return nullptr;
}

bool PutDiskObject(const char *name, const DiskObject *icon) {
    if (!name || !icon) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return false;
    }
    std::vector<const char *> types;
    // The pointer list wins over the store when it holds anything; a list of just the null writes
    // no tooltypes.
    if (!icon->do_ToolTypes.empty()) {
        for (char *t : icon->do_ToolTypes) {
            if (!t) break;
            types.push_back(t);
        }
    } else {
        for (const std::string &t : icon->toolTypeStore) types.push_back(t.c_str());
    }
    // A tooltype that would read back as something else is refused rather
    // than changed behind the user's back.
    for (const char *t : types) {
        if (!*t || *t == '#' || *t == '@' || std::strpbrk(t, "\r\n") ||
            std::strspn(t, " \t") == std::strlen(t)) {
            SetIoErr(ERROR_INVALID_COMPONENT_NAME);
            return false;
        }
    }
    std::string file = IconFileName(name);
    FileGuard fh(Open(file.c_str(), MODE_NEWFILE));
    if (!fh) return false;
    if (!icon->imagePath.empty()) {
        std::string dir = AbsoluteDir(DirOfFile(file)) + "/";
        const std::string &img = icon->imagePath;
        // With the icon in /w, "/w/p.png" is written as "p.png"; a picture outside that directory
        // keeps its full path.
        std::string rel = img.compare(0, dir.size(), dir) == 0 ? img.substr(dir.size()) : img;
        FPrintf(fh.get(), "@IMAGE %s\n", rel.c_str());
    }
    if (icon->do_CurrentX != NO_ICON_POSITION && icon->do_CurrentY != NO_ICON_POSITION)
        FPrintf(fh.get(), "@POSITION %ld,%ld\n", long(icon->do_CurrentX), long(icon->do_CurrentY));
    for (const char *t : types) FPrintf(fh.get(), "%s\n", t);
    return fh.close();
}

// The program's own catalog from anywhere: open it from its bytes, look every
// built-in text up through it and use each as the program does, then write
// its strings as a binary catalog with the project's writer and open that.
//
// What must hold. Every lookup gives either the default or a string of the
// catalog that can stand in for it: a format with the default's conversions
// (it is formatted here with the default's kinds of argument) or a menu item
// of shortcut, NUL and label. A catalog written from the strings it holds
// opens again with the same language and the same strings. A string that is
// empty is not written (the default serves for it), and a last NUL byte of a
// string may come back or not: a record's length may count the string's
// terminator, and the reader takes a last NUL for it. The language is cut
// to the 30 characters a project holds, and at a line end: a project's
// header value is one line.

#include "targets/common.h"
#include "targets/fuzz_targets.h"

#include "app/result.h"
#include "app/textlookup.h"
#include "app/texts.h"
#include "platform/locale.h"
#include "project/cat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace tw::fuzz {

namespace {

const char *const T = "OpenCatalogBytes";

// The kinds of argument a default takes, one letter each ("s" a string, "l"
// a long), or "?" for a text that is never used as a format.
std::string ArgumentKinds(const char *format) {
    std::string kinds;
    for (const char *p = format; (p = std::strchr(p, '%')) != nullptr;) {
        ++p;
        if (*p == '%') {
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0.123456789", *p)) ++p;
        if (*p == 's') {
            kinds += 's';
            ++p;
        } else if (p[0] == 'l' && p[1] == 'd') {
            kinds += 'l';
            p += 2;
        } else {
            return "?";
        }
    }
    return kinds;
}

// The program prints its texts through functions like this one, which take
// whatever format the lookup gave.
void FormatText(const char *format, ...) {
    char out[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(out, sizeof out, format, args);
    va_end(args);
}

// Formats `s` with one argument per kind: a string for "s", a long for "l".
template <typename... Args>
void FormatWith(const TextDef &def, const char *s, const std::string &kinds, std::size_t next, Args... args) {
    if (next == kinds.size()) {
        FormatText(s, args...);
        return;
    }
    if constexpr (sizeof...(Args) < 8) {
        if (kinds[next] == 's')
            FormatWith(def, s, kinds, next + 1, args..., "argument");
        else
            FormatWith(def, s, kinds, next + 1, args..., 42L);
    } else {
        Fail(T, "the text %u takes more arguments than this target passes", def.id);
    }
}

void UseAsFormat(const TextDef &def, const char *s) {
    std::string kinds = ArgumentKinds(def.defaultText);
    if (kinds != "?") FormatWith(def, s, kinds, 0);
}

}  // namespace

int OwnCatalog(const std::uint8_t *data, std::size_t size) {
    QuietRequester requester;
    Catalog *catalog = OpenCatalogBytes(data, size, 0);
    Catalog *versioned = OpenCatalogBytes(data, size, 1);
    if (versioned && !catalog) Fail(T, "a catalog of version 1 is refused without a version");
    CloseCatalog(versioned);
    if (!catalog) return 0;

    gb_Catalog = catalog;
    for (ULONG i = 0; i < gb_TextCount; ++i) {
        const TextDef &def = gb_TextTable[i];
        const char *s = GetText(def.id);
        if (s == def.defaultText) continue;
        if (s != GetCatalogStr(catalog, LONG(def.id), def.defaultText)) Fail(T, "text %u is neither default nor catalog string", def.id);
        if (def.menuItem) {
            if (s[1] != '\0' || std::strlen(s + 2) == 0) Fail(T, "menu item %u lacks its two-part form", def.id);
            if (!ConversionsMatch(def.defaultText + 2, s + 2)) Fail(T, "menu item %u has other conversions", def.id);
        } else {
            if (!ConversionsMatch(def.defaultText, s)) Fail(T, "text %u has other conversions", def.id);
            UseAsFormat(def, s);
        }
    }
    gb_Catalog = nullptr;

    // The strings of the built-in texts, written with the catalog writer.
    std::string dir = WorkSub("owncatalog");
    twCat project;
    project.setPath(dir.c_str());
    project.setName("Tolkwerk");
    project.setDaten(nullptr, CatalogLanguage(catalog), nullptr);
    for (ULONG i = 0; i < gb_TextCount; ++i) {
        LONG id = LONG(gb_TextTable[i].id);
        LONG length = GetCatalogStrLength(catalog, id);
        if (length < 0) continue;
        std::string bytes(GetCatalogStr(catalog, id, ""), std::size_t(length));
        project.CreateEntry(ULONG(id), 0, 0, "", "", EscapeBinary(bytes).c_str());
    }
    if (!ShowResult(project.writeCatalog(nullptr, AskWithRequester()))) Fail(T, "writeCatalog failed: %s", requester.lastBody().c_str());

    std::string written = GetFile(dir + "/Tolkwerk.catalog");
    Catalog *reopened =
        OpenCatalogBytes(reinterpret_cast<const unsigned char *>(written.data()), written.size(), 0);
    if (!reopened) Fail(T, "the written catalog does not open");
    std::string language = std::string(CatalogLanguage(catalog)).substr(0, 30);
    language.resize(language.find_first_of("\r\n") == std::string::npos ? language.size()
                                                                          : language.find_first_of("\r\n"));
    if (language != CatalogLanguage(reopened)) Fail(T, "the language changed");
    for (ULONG i = 0; i < gb_TextCount; ++i) {
        LONG id = LONG(gb_TextTable[i].id);
        LONG length = GetCatalogStrLength(catalog, id);
        // A record's length may count the terminating NUL or not; what must
        // not change is the string before it, NULs of its own included.
        auto visible = [](std::string s) {
            if (!s.empty() && s.back() == '\0') s.pop_back();
            return s;
        };
        std::string want = length < 0 ? std::string() : std::string(GetCatalogStr(catalog, id, ""), std::size_t(length));
        LONG got = GetCatalogStrLength(reopened, id);
        std::string have = got < 0 ? std::string() : std::string(GetCatalogStr(reopened, id, ""), std::size_t(got));
        if (visible(want) != visible(have))
            Fail(T, "the string of text %ld changed in the written catalog", long(id));
    }
    CloseCatalog(reopened);
    CloseCatalog(catalog);
    return 0;
}

}  // namespace tw::fuzz

// The program's own texts, looked up in its catalog at each use.
//
// A catalog string is only ever used where its default would be: as a printf
// format with the default's arguments, or as a menu item of shortcut, NUL and
// label. A translation that does not fit that use would print garbage or
// crash the program, so it is passed over and the default serves instead.

#include "app/textlookup.h"

#include "platform/format.h"
#include "platform/locale.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The C library prints the program's own texts, so a catalog string must not
// only pass the locale system's rule but also be read alike by the C library:
// only the integer letters it knows, with or without "l", and "s" and "c"
// without it ("%lc" and "%ls" are wide there, "%D" it does not know). A "%"
// that starts no conversion of the locale system (the "% P" of "Anzahl %
// Platzhalter") may well start one of the C library's, so such a stray one
// must be spelled as the default's, as far as the C library reads it.
std::string_view CLibrarySpelling(std::string_view text, std::size_t percent) {
    std::size_t q = percent + 1;
    while (q < text.size() && std::string_view("-+ #0'I123456789$.*hlLqjzZt").find(text[q]) != std::string_view::npos)
        ++q;
    return text.substr(percent, std::min(q + 1, text.size()) - percent);
}

bool ReadAlikeByCLibrary(std::string_view a, std::string_view b) {
    std::vector<std::string_view> stray[2];
    const std::string_view texts[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        for (const FormatConversion &c : FormatConversions(texts[i])) {
            if (c.kind == FormatKind::Invalid) {
                stray[i].push_back(CLibrarySpelling(texts[i], c.offset));
                continue;
            }
            if (c.kind == FormatKind::Bcpl || c.type == 'D' || c.type == 'U') return false;
            if (c.isLong && (c.kind == FormatKind::String || c.kind == FormatKind::Character)) return false;
        }
    }
    return stray[0] == stray[1];
}

}  // namespace

Catalog *gb_Catalog = nullptr;

void OpenOwnCatalog() {
    CloseOwnCatalog();
    // The built-in texts are German: a user who puts German before another
    // language gets them, not a catalog of the other language.
    gb_Catalog = OpenCatalog(nullptr, "Tolkwerk.catalog", "deutsch", 1);
}

void CloseOwnCatalog() {
    if (gb_Catalog) CloseCatalog(gb_Catalog);
    gb_Catalog = nullptr;
}

bool ConversionsMatch(const char *a, const char *b) {
    return MatchFormats(a, b) && ReadAlikeByCLibrary(a, b);
}

const TextDef *FindTextDef(ULONG id) {
    const TextDef *begin = gb_TextTable;
    const TextDef *end = gb_TextTable + gb_TextCount;
    static const bool sorted =
        std::is_sorted(begin, end, [](const TextDef &x, const TextDef &y) { return x.id < y.id; });
    if (sorted) {
        const TextDef *it =
            std::lower_bound(begin, end, id, [](const TextDef &d, ULONG v) { return d.id < v; });
        return it != end && it->id == id ? it : nullptr;
    }
    const TextDef *it = std::find_if(begin, end, [id](const TextDef &d) { return d.id == id; });
    return it != end ? it : nullptr;
}

const char *GetText(ULONG id) {
    const TextDef *def = FindTextDef(id);
    if (!def) return "";
    const char *s = GetCatalogStr(gb_Catalog, static_cast<LONG>(id), def->defaultText);
    if (!s || s == def->defaultText) return def->defaultText;
    if (def->menuItem) {
        // Shortcut character, NUL, then at least one character of label: the
        // label is read as a C string from the third byte, so a NUL there
        // would leave the menu item without a visible name.
        if (GetCatalogStrLength(gb_Catalog, static_cast<LONG>(id)) < 3 || s[1] != '\0' || s[2] == '\0')
            return def->defaultText;
        return ConversionsMatch(def->defaultText + 2, s + 2) ? s : def->defaultText;
    }
    return ConversionsMatch(def->defaultText, s) ? s : def->defaultText;
}

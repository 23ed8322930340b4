// The program's own texts, looked up in its catalog at each use.
//
// A catalog string is only ever used where its default would be: as a printf
// format with the default's arguments, or as a menu item of shortcut, NUL and
// label. A translation that does not fit that use would print garbage or
// crash the program, so it is passed over and the default serves instead.

#include "app/textlookup.h"

#include "platform/locale.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What one conversion of a format takes from the argument list. Integer
// conversions of the same width take the same argument whatever their base
// or sign; "h" and "hh" arguments arrive promoted to int.
enum class Arg : char {
    Int = 'i',
    Long = 'l',
    LongLong = 'q',
    WideChar = 'C',
    String = 's',
    WideString = 'S',
    Pointer = 'p',
    Double = 'f',
    Invalid = '?',  // an unknown conversion or a lone "%" at the end
};

struct Conversion {
    Arg arg;
    char detail;  // for Invalid: the offending character (0 for the end)
    bool operator==(const Conversion &) const = default;
};

enum class Length { None, H, HH, L, LL };

Conversion Classify(Length length, char c) {
    switch (c) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        if (length == Length::L) return {Arg::Long, 0};
        if (length == Length::LL) return {Arg::LongLong, 0};
        return {Arg::Int, 0};
    case 'c':
        if (length == Length::None) return {Arg::Int, 0};
        if (length == Length::L) return {Arg::WideChar, 0};
        break;
    case 's':
        if (length == Length::None) return {Arg::String, 0};
        if (length == Length::L) return {Arg::WideString, 0};
        break;
    case 'p':
        if (length == Length::None) return {Arg::Pointer, 0};
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        if (length == Length::None || length == Length::L) return {Arg::Double, 0};
        break;
    default:
        break;
    }
    return {Arg::Invalid, c};
}

// The arguments a format consumes, in order.
std::vector<Conversion> Conversions(const char *format) {
    std::vector<Conversion> out;
    const char *p = format;
    while ((p = std::strchr(p, '%')) != nullptr) {
        ++p;
        if (*p == '%') {
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0'", *p)) ++p;
        if (*p == '*') {
            out.push_back({Arg::Int, 0});
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') ++p;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                out.push_back({Arg::Int, 0});
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') ++p;
            }
        }
        Length length = Length::None;
        if (*p == 'h') {
            ++p;
            length = Length::H;
            if (*p == 'h') {
                ++p;
                length = Length::HH;
            }
        } else if (*p == 'l') {
            ++p;
            length = Length::L;
            if (*p == 'l') {
                ++p;
                length = Length::LL;
            }
        }
        if (*p == '\0') {
            out.push_back({Arg::Invalid, 0});
            break;
        }
        out.push_back(Classify(length, *p));
        ++p;
    }
    return out;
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

bool ConversionsMatch(const char *a, const char *b) { return Conversions(a) == Conversions(b); }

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

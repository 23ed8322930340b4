#include "memory/languages.h"

#include "platform/locale.h"

#include <cstring>

namespace {

// A Latin-1 letter without its accent, lower case; 0 for a byte that is no
// letter worth keeping.
char PlainLetter(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || c == '-' || c == '_') return c == '_' ? '-' : char(c);
    static const char *const accented = "aaaaaaeceeeeiiiidnooooo*ouuuuyts";  // 0xE0-0xFF, 0xC0-0xDF alike
    if (c >= 0xC0) return accented[(c & 0x1F)] == '*' ? 0 : accented[c & 0x1F];
    return 0;
}

// The name's letters without case and accents. The name may be ISO-8859-1
// (as catalogs write it) or UTF-8 (as folder names on Linux are): a UTF-8
// sequence of a Latin-1 letter counts as that letter.
std::string Fold(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if ((c == 0xC3 || c == 0xC2) && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
            c = static_cast<unsigned char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(name[++i]) & 0x3F));
        }
        if (char p = PlainLetter(c)) out += p;
    }
    return out;
}

// The row of the platform's table of languages that has this name among
// its spellings, each folded as the names looked up are; null for none.
const LanguageName *LanguageOf(std::string_view name) {
    const std::string folded = Fold(name);
    if (folded.empty()) return nullptr;
    for (const LanguageName &l : KnownLanguages()) {
        bool known = l.name && Fold(l.name) == folded;
        for (const char *other : l.others) known = known || (other && Fold(other) == folded);
        if (known) return &l;
    }
    return nullptr;
}

}  // namespace

std::string LanguageCode(std::string_view name) {
    const LanguageName *l = LanguageOf(name);
    if (!l) return "";
    return *l->country ? std::string(l->iso) + "-" + l->country : std::string(l->iso);
}

bool SameLanguage(std::string_view a, std::string_view b) {
    const std::string codeA = LanguageCode(a), codeB = LanguageCode(b);
    if (!codeA.empty() || !codeB.empty()) return codeA == codeB;
    const std::string foldedA = Fold(a);
    return !foldedA.empty() && foldedA == Fold(b);
}

std::string DictionaryName(std::string_view language) {
    const LanguageName *l = LanguageOf(language);
    return l ? l->dictionary : "";
}

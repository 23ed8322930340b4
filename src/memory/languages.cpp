#include "memory/languages.h"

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

struct Alias {
    const char *folded;
    const char *code;
};

// Every spelling of a language seen in catalogs: the locale system's own
// names, the English ones older programs use, and a few common others.
const Alias ALIASES[] = {
    {"deutsch", "de"},     {"german", "de"},       {"english", "en"},        {"english-british", "en-GB"},
    {"british", "en-GB"},  {"english-american", "en"}, {"francais", "fr"},   {"french", "fr"},
    {"italiano", "it"},    {"italian", "it"},      {"espanol", "es"},        {"spanish", "es"},
    {"castellano", "es"},  {"nederlands", "nl"},   {"dutch", "nl"},          {"dansk", "da"},
    {"danish", "da"},      {"norsk", "nb"},        {"norwegian", "nb"},      {"svenska", "sv"},
    {"swedish", "sv"},     {"suomi", "fi"},        {"finnish", "fi"},        {"polski", "pl"},
    {"polish", "pl"},      {"czech", "cs"},        {"cesky", "cs"},          {"cestina", "cs"},
    {"magyar", "hu"},      {"hungarian", "hu"},    {"greek", "el"},          {"ellinika", "el"},
    {"russian", "ru"},     {"russkij", "ru"},      {"turkce", "tr"},         {"turkish", "tr"},
    {"portugues", "pt"},   {"portuguese", "pt"},   {"portugues-brasil", "pt-BR"}, {"catala", "ca"},
    {"catalan", "ca"},     {"hrvatski", "hr"},     {"croatian", "hr"},       {"croatien", "hr"},
    {"slovensko", "sl"},   {"slovenian", "sl"},    {"srpski", "sr"},         {"serbian", "sr"},
    {"slovak", "sk"},      {"slovensky", "sk"},    {"romana", "ro"},         {"romanian", "ro"},
    {"icelandic", "is"},   {"islenska", "is"},     {"japanese", "ja"},       {"nihongo", "ja"},
};

// Debian's hunspell dictionaries by language code (hunspell-de-de,
// hunspell-en-us, ...): the file names they install under
// /usr/share/hunspell.
const Alias DICTIONARIES[] = {
    {"de", "de_DE"}, {"en", "en_US"}, {"en-GB", "en_GB"}, {"fr", "fr_FR"}, {"it", "it_IT"}, {"es", "es_ES"},
    {"nl", "nl_NL"}, {"da", "da_DK"}, {"nb", "nb_NO"},    {"sv", "sv_SE"}, {"fi", "fi_FI"}, {"pl", "pl_PL"},
    {"cs", "cs_CZ"}, {"hu", "hu_HU"}, {"el", "el_GR"},    {"ru", "ru_RU"}, {"tr", "tr_TR"}, {"pt", "pt_PT"},
    {"pt-BR", "pt_BR"}, {"ca", "ca_ES"}, {"hr", "hr_HR"}, {"sl", "sl_SI"}, {"sr", "sr_RS"}, {"sk", "sk_SK"},
    {"ro", "ro_RO"}, {"is", "is_IS"},
};

}  // namespace

std::string LanguageCode(std::string_view name) {
    const std::string folded = Fold(name);
    for (const Alias &a : ALIASES)
        if (folded == a.folded) return a.code;
    return "";
}

bool SameLanguage(std::string_view a, std::string_view b) {
    const std::string codeA = LanguageCode(a), codeB = LanguageCode(b);
    if (!codeA.empty() || !codeB.empty()) return codeA == codeB;
    const std::string foldedA = Fold(a);
    return !foldedA.empty() && foldedA == Fold(b);
}

std::string DictionaryName(std::string_view language) {
    const std::string code = LanguageCode(language);
    for (const Alias &d : DICTIONARIES)
        if (code == d.folded) return d.code;
    return "";
}

/*
 * Finds the catalog that fits the user's languages, loads it into a map from ID to string, and
 * translates between language names and ISO codes. PreferredLanguages turns environment variables
 * into an ordered list of names through LanguagesForLocale; OpenCatalog tries a file for each
 * name, and OpenCatalogFile reads it and passes the bytes to OpenCatalogBytes, which accepts or
 * rejects the catalog as a whole. The name lookups share one constant table whose row order
 * decides between rows that match equally. An open catalog belongs to the caller until
 * CloseCatalog, and strings handed out point into it.
 */
#include "platform/locale.h"

#include "platform/dos.h"
#include "platform/iff.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

struct Catalog {
    std::string language;
    std::unordered_map<LONG, std::string> strings;  // each std::string keeps its own NUL after the bytes
};

namespace {

// The number after the name in "$VER: <name> <V>.<R> (<date>)", or -1.
long VersionOf(const unsigned char *data, std::size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::size_t p = text.find("$VER:");
    if (p == std::string::npos) return -1;
    p += 5;
    // Reads text[i] unchecked, so each use has to test the index against the size first.
    auto blank = [&](std::size_t i) { return text[i] == ' ' || text[i] == '\t'; };
    while (p < text.size() && blank(p)) ++p;
    while (p < text.size() && !blank(p) && text[p] != '\0') ++p;
    while (p < text.size() && blank(p)) ++p;
    // For "$VER: app.catalog 3.12" the skips over blanks, name and blanks leave p on the "3"; the
    // digits end at the point, giving 3.
    if (p >= text.size() || text[p] < '0' || text[p] > '9') return -1;
    long v = 0;
    // The bound stops the number at 999999999 at most, so it cannot overflow even a 32-bit long.
    while (p < text.size() && text[p] >= '0' && text[p] <= '9' && v < 100000000)
        v = v * 10 + (text[p++] - '0');
    return v;
}

}  // namespace

Catalog *OpenCatalogBytes(const unsigned char *data, std::size_t size, ULONG version) {
    ByteSpan body;
    if (!data || !IffOpenForm(ByteSpan(data, size), MakeID('C', 'T', 'L', 'G'), &body)) return nullptr;
    auto cat = new Catalog;
    long found = -1;
    IffChunks chunks(body);
    IffChunk chunk;
    bool damaged = false;
    while (!damaged && chunks.Next(&chunk)) {
        switch (chunk.id) {
        case MakeID('F', 'V', 'E', 'R'):
            // The first FVER that yields a number counts; one without a readable version leaves -1
            // and lets a later one supply it.
            if (found < 0) found = VersionOf(chunk.data.data(), chunk.data.size());
            break;
        case MakeID('L', 'A', 'N', 'G'): {
            // The language ends at the first NUL, or at the end of the chunk when it has none.
            const void *nul = std::memchr(chunk.data.data(), 0, chunk.data.size());
            std::size_t n =
                nul ? std::size_t(static_cast<const UBYTE *>(nul) - chunk.data.data()) : chunk.data.size();
            cat->language.assign(reinterpret_cast<const char *>(chunk.data.data()), n);
            break;
        }
        case MakeID('S', 'T', 'R', 'S'): {
            IffStrings strings(chunk.data);
            IffString record;
            // try_emplace keeps the string already stored, so the first record of a repeated ID
            // wins, also across several STRS chunks.
            while (strings.Next(&record))
                cat->strings.try_emplace(LONG(record.id), reinterpret_cast<const char *>(record.text.data()),
                                         record.text.size());
            // Kept outside the switch because the strings walker is gone after this case; it ends
            // the outer loop and has the catalog rejected below.
            damaged = strings.damaged();
            break;
        }
        default:
            break;
        }
    }
    // A damaged catalog would give a half-translated program; the built-in
    // texts serve better.
    if (damaged || chunks.damaged() || (version != 0 && found != long(version))) {
        delete cat;
        return nullptr;
    }
    return cat;
}

Catalog *OpenCatalogFile(const char *path, ULONG version) {
    BPTR fh = Open(path, MODE_OLDFILE);
    if (!fh) return nullptr;
    std::vector<UBYTE> bytes;
    bool read = ReadWholeFile(fh, bytes);
    Close(fh);
    if (!read) return nullptr;
    // The catalog copies its language and strings out of the buffer, so the buffer may go when
    // this returns.
    return OpenCatalogBytes(bytes.data(), bytes.size(), version);
}

Catalog *OpenCatalog(void *, const char *name, const char *builtInLanguage, ULONG version) {
    if (!name) return nullptr;
    for (const std::string &lang : PreferredLanguages()) {
        // The built-in language ends the search rather than being skipped: with "deutsch",
        // "english", "français" preferred and "english" built in, only the deutsch catalog is
        // tried, since the defaults already suit the user better than français.
        if (builtInLanguage && Stricmp(lang.c_str(), builtInLanguage) == 0) return nullptr;
        std::string path = std::string(GetProgramDir()) + "/Catalogs/" + lang + "/" + name;
        // A missing, damaged or wrongly versioned file only moves the search on to the next
        // language.
        if (Catalog *cat = OpenCatalogFile(path.c_str(), version)) return cat;
    }
    return nullptr;
}

void CloseCatalog(Catalog *catalog) { delete catalog; }

const char *GetCatalogStr(const Catalog *catalog, LONG id, const char *def) {
    if (!catalog) return def;
    auto it = catalog->strings.find(id);
    return it == catalog->strings.end() ? def : it->second.c_str();
}

LONG GetCatalogStrLength(const Catalog *catalog, LONG id) {
    if (!catalog) return -1;
    auto it = catalog->strings.find(id);
    // 0 means the catalog holds an empty string, -1 that it has none. The length counts embedded
    // NULs, at which a C string reader of GetCatalogStr's result would stop.
    return it == catalog->strings.end() ? -1 : LONG(it->second.size());
}

const char *CatalogLanguage(const Catalog *catalog) { return catalog ? catalog->language.c_str() : ""; }

// --- languages ----------------------------------------------------------------

namespace {

// Row order matters: "norsk" stands in the nb, nn and no rows, and a lookup by name gives "nb"
// because that row comes first. Unfilled entries of `others` are null. Rows with a null name are
// passed over when a locale is mapped to a name, yet their other names still lead to a code.
const LanguageName LANGUAGES[] = {
    {"bs", "", "bosanski", {"bosnian"}, ""},
    {"ca", "", "català", {"catalan", "catala"}, "ca_ES"},
    {"cs", "", "czech", {"čeština", "cestina", "cesky"}, "cs_CZ"},
    {"da", "", "dansk", {"danish"}, "da_DK"},
    {"de", "", "deutsch", {"german"}, "de_DE"},
    {"el", "", "greek", {"ellinika"}, "el_GR"},
    {"en", "GB", "english-british", {"british"}, "en_GB"},
    {"en", "", "english", {"english-american"}, "en_US"},
    {"es", "", "español", {"spanish", "espanol", "castellano"}, "es_ES"},
    {"fi", "", "suomi", {"finnish"}, "fi_FI"},
    {"fr", "", "français", {"french", "francais"}, "fr_FR"},
    {"hr", "", "hrvatski", {"croatian", "croatien"}, "hr_HR"},
    {"hu", "", "magyar", {"hungarian"}, "hu_HU"},
    {"is", "", nullptr, {"icelandic", "islenska"}, "is_IS"},
    {"it", "", "italiano", {"italian"}, "it_IT"},
    {"ja", "", nullptr, {"japanese", "nihongo"}, ""},
    {"nb", "", "norsk", {"norwegian"}, "nb_NO"},
    {"nl", "", "nederlands", {"dutch"}, "nl_NL"},
    {"nn", "", "norsk", {}, ""},
    {"no", "", "norsk", {}, ""},
    {"pl", "", "polski", {"polish"}, "pl_PL"},
    {"pt", "BR", nullptr, {"português-brasil", "portugues-brasil"}, "pt_BR"},
    {"pt", "", "português", {"portuguese", "portugues"}, "pt_PT"},
    {"ro", "", nullptr, {"romana", "romanian"}, "ro_RO"},
    {"ru", "", "russian", {"russkij"}, "ru_RU"},
    {"sk", "", nullptr, {"slovak", "slovensky"}, "sk_SK"},
    {"sl", "", "slovensko", {"slovenian", "slovene"}, "sl_SI"},
    {"sr", "", "srpski", {"serbian"}, "sr_RS"},
    {"sv", "", "svenska", {"swedish"}, "sv_SE"},
    {"tr", "", "türkçe", {"turkish", "turkce"}, "tr_TR"},
};

// ASCII letters without regard to case; the accented letters of the names
// are compared as they are.
bool SameName(const char *a, const char *b) {
    // Only bytes below 0x80 are folded, which leaves UTF-8 sequences intact: "FRANçAIS" equals
    // "français", but "FRANÇAIS" does not.
    auto fold = [](char c) { return UBYTE(c) < 0x80 ? char(std::tolower(UBYTE(c))) : c; };
    for (; *a && *b; ++a, ++b)
        if (fold(*a) != fold(*b)) return false;
    // Equal only if both strings ended together, so a mere prefix does not match.
    return *a == *b;
}

// "de_DE.UTF-8", "en-GB", "EL" as its language and its country in lower case.
void SplitLocaleName(const char *posixName, std::string *lang, std::string *territory) {
    std::string name = posixName;
    // The codeset has to go before the separator is looked for; otherwise "de.UTF-8" would be
    // split at the "-" of "UTF-8".
    name = name.substr(0, name.find_first_of(".@"));
    std::string::size_type us = name.find_first_of("_-");
    *lang = name.substr(0, us);
    *territory = us == std::string::npos ? "" : name.substr(us + 1);
    for (char &c : *lang) c = char(std::tolower(UBYTE(c)));
    for (char &c : *territory) c = char(std::tolower(UBYTE(c)));
}

bool SameCountry(const char *country, const std::string &territory) {
    return territory.size() == std::strlen(country) && SameName(country, territory.c_str());
}

// A repeated name keeps its earliest place, which preserves the order of preference.
void AddUnique(std::vector<std::string> *out, const std::string &name) {
    for (const std::string &have : *out)
        if (have == name) return;
    out->push_back(name);
}

}  // namespace

std::vector<std::string> LanguagesForLocale(const char *posixName) {
    std::vector<std::string> out;
    if (!posixName) return out;
    std::string lang, territory;
    SplitLocaleName(posixName, &lang, &territory);
    if (lang.empty() || lang == "c" || lang == "posix") return out;
    // Rows for the exact country come first, then the language alone: "en_GB" gives
    // "english-british" and "english", "de_AT" just "deutsch". For "pt_BR" the country row has no
    // name, so only "português" is added.
    for (const LanguageName &l : LANGUAGES)
        if (l.name && lang == l.iso && *l.country && SameCountry(l.country, territory)) AddUnique(&out, l.name);
    for (const LanguageName &l : LANGUAGES)
        if (l.name && lang == l.iso && !*l.country) AddUnique(&out, l.name);
    return out;
}

std::string IsoCodeOfLanguage(const char *name) {
    if (!name || !*name) return std::string();
    for (const LanguageName &l : LANGUAGES) {
        // The null test is needed for rows known only by their other names: "icelandic" is found
        // this way and gives "is", as "british" gives "en_GB".
        bool known = l.name && SameName(name, l.name);
        for (const char *other : l.others) known = known || (other && SameName(name, other));
        if (known) return *l.country ? std::string(l.iso) + "_" + l.country : std::string(l.iso);
    }
    return std::string();
}

std::string LanguageOfIsoCode(const char *code) {
    if (!code) return std::string();
    std::string lang, territory;
    SplitLocaleName(code, &lang, &territory);
    // Same two passes as LanguagesForLocale, but the first hit is returned: "en-GB" gives
    // "english-british", "en_US" falls through to "english". A code whose rows all lack a name,
    // such as "ja", gives an empty string.
    for (const LanguageName &l : LANGUAGES)
        if (l.name && lang == l.iso && *l.country && SameCountry(l.country, territory)) return l.name;
    for (const LanguageName &l : LANGUAGES)
        if (l.name && lang == l.iso && !*l.country) return l.name;
    return std::string();
}

std::span<const LanguageName> KnownLanguages() { return LANGUAGES; }

std::vector<std::string> PreferredLanguages() {
    std::vector<std::string> out;
    if (const char *list = std::getenv("LANGUAGE")) {
        std::string s = list;
        std::size_t start = 0;
        for (;;) {
            std::size_t colon = s.find(':', start);
            // "de:en_GB" adds "deutsch", "english-british" and "english". For the last entry colon
            // is npos, and substr cuts the oversized count to the rest of the string; an empty
            // entry adds nothing.
            for (const std::string &n : LanguagesForLocale(s.substr(start, colon - start).c_str()))
                AddUnique(&out, n);
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    // The messages locale is the first of these that is set, as for every
    // other program of the session.
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *v = std::getenv(var);
        // An empty variable counts as unset. The break comes even when the value maps to no
        // language, so LC_ALL=C hides a LANG of "de_DE", though names from LANGUAGE stay in the
        // list.
        if (v && *v) {
            for (const std::string &n : LanguagesForLocale(v)) AddUnique(&out, n);
            break;
        }
    }
    return out;
}

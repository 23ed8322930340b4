// The program's own catalog: Catalogs/<language>/<name> beside the program,
// for the user's preferred languages taken from the environment (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG), read as an IFF CTLG file. Lookups by ID answer
// the catalog's string or the caller's default.
#pragma once

#include "platform/types.h"

#include <span>
#include <string>
#include <vector>

struct Catalog;

// locale: unused (the user's preferences come from the environment).
// builtInLanguage: the language of the built-in texts, or null when unknown; a
// preferred language equal to it stops the search (the defaults serve).
// version: 0 accepts any catalog; otherwise the version number in the
// catalog's FVER ("$VER: name V.R (date)") must be exactly this one, else the
// catalog is ignored. Returns null when no catalog fits; that is no error.
Catalog *OpenCatalog(void *locale, const char *name, const char *builtInLanguage, ULONG version);
void CloseCatalog(Catalog *catalog);

// The catalog's string for `id`, or `def` when the catalog is null or lacks
// the ID. The string stays valid until CloseCatalog; it is terminated by a
// NUL after its length (it may contain NUL bytes of its own).
const char *GetCatalogStr(const Catalog *catalog, LONG id, const char *def);
// The byte length of the catalog's string for `id`, or -1 when absent.
LONG GetCatalogStrLength(const Catalog *catalog, LONG id);

// Opens one catalog file directly (the search above ends here). Null when the
// file is missing, no catalog, or of another version.
Catalog *OpenCatalogFile(const char *path, ULONG version);
// The same over bytes in memory (the fuzzers and tests feed it directly).
Catalog *OpenCatalogBytes(const unsigned char *data, std::size_t size, ULONG version);
// The language of an open catalog (its LANG chunk), empty when it had none.
const char *CatalogLanguage(const Catalog *catalog);

// The locale system's language names for the user's preferred languages, in
// order of preference (de -> deutsch, en -> english, en_GB -> english-british
// then english, ...). "C" and "POSIX" give none.
std::vector<std::string> PreferredLanguages();
// Maps one POSIX locale name ("de_DE.UTF-8", "en", "pt_BR") to language names.
std::vector<std::string> LanguagesForLocale(const char *posixName);

// The ISO 639 code of a language name of the locale system ("deutsch" or
// "german" give "de"), with the country where the name implies one
// ("english-british" gives "en_GB"); ASCII letters without regard to case,
// names in UTF-8. Empty for a name not known.
std::string IsoCodeOfLanguage(const char *name);
// The locale system's name (UTF-8) of an ISO 639 code, with or without a
// country, in any case ("el", "EL", "de_AT", "en-GB", "pt_BR.UTF-8"); a
// country the table has no row of gives the language's name. Empty for a
// code not known.
std::string LanguageOfIsoCode(const char *code);

// A language as the locale system and catalogs name it, with its ISO 639
// code. `name` is the locale system's own name, as a folder under Catalogs/
// and as the language of a catalog (UTF-8, like every Linux file name); null
// for a language catalogs are seen to name that has no such name here.
// `others` are the names catalog sources also give the language: the English
// ones of the window's language table, and spellings without their accents.
// A row with a `country` is the language of that country only (en_GB), and
// is looked at before the row of its language alone. `dictionary` is the
// name of Debian's hunspell dictionary for it ("de_DE", the file name under
// /usr/share/hunspell), empty where there is none.
struct LanguageName {
    const char *iso;
    const char *country;
    const char *name;
    const char *others[4];
    const char *dictionary;
};
// Every language of the table behind the functions above, for callers that
// match names their own way (without accents, in another codeset).
std::span<const LanguageName> KnownLanguages();

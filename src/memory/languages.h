// The languages of the locale system by what they are rather than by how a
// catalog spells them: "deutsch", "german" and "Deutsch" are one language,
// "français" (in ISO-8859-1 or UTF-8) and "francais" too.
#pragma once

#include <string>
#include <string_view>

// The language's two-letter code ("de", "fr", "en-GB", ...) for a name the
// locale system or a catalog uses for it, in any case, with or without its
// accents; "" for a name that is none known here.
std::string LanguageCode(std::string_view name);

// Whether two language names name the same language: by their codes, and
// for names without one by their letters alone ("eifel" is "Eifel").
bool SameLanguage(std::string_view a, std::string_view b);

// The name of Debian's hunspell dictionary for the language ("de_DE",
// "en_US"), "" when none is known for it.
std::string DictionaryName(std::string_view language);

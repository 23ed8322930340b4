// Big catalogs for the benchmarks: a description (.cd) and its translation
// (.ct) with any number of entries, shaped like the catalogs real programs
// ship. Entry i is the same in every size, so a bigger file is a smaller one
// with more entries after it.
#pragma once

#include <cstddef>
#include <string>

namespace tw::bench {

struct GeneratedCatalog {
    std::size_t entries = 0;
    std::size_t untranslated = 0;  // entries whose translation is left empty
    std::size_t cdBytes = 0;
    std::size_t ctBytes = 0;
};

// The two files as bytes: the description with `entries` messages and the
// matching translation. Texts are 20 to 200 characters of words; some carry
// placeholders, line feeds, quotes and backslashes as escapes, some length
// limits (which their translations keep), some go on over continued lines,
// and about one entry in a hundred is left untranslated.
void GenerateCatalogTexts(std::size_t entries, std::string *cd, std::string *ct, GeneratedCatalog *info = nullptr);

// Writes <dir>/<name>.cd and <dir>/<name>.ct. False when a file cannot be
// written.
bool WriteGeneratedCatalog(std::size_t entries, const std::string &dir, const std::string &name,
                           GeneratedCatalog *info = nullptr);

}  // namespace tw::bench

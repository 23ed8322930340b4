/*
 * Recognizes the lines that give a catalog's version, language or codeset and passes their values
 * to the project through setDaten. A table of keywords drives the "##" lines: CtHeaderOf finds the
 * row, CtHeaderValue cuts out the value, and the public functions store it, compare it or just
 * report the match. TakeVersionAt handles a "$VER:" string apart from that table.
 */
#include "formats/merge.h"

#include <algorithm>
#include <string>

bool TakeVersionAt(twCat &cat, const char *dollar) {
    if (std::strncmp(dollar + 1, "VER:", 4) != 0) return false;
    // The version keeps its "$VER:" start and runs to the end of the string, less one final
    // newline.
    std::string version(dollar);
    if (!version.empty() && version.back() == '\n') version.pop_back();
    cat.setDaten(version.c_str(), nullptr, nullptr);
    if (gb_Debug & DEBUG_SCANDATA) Printf("## gefunden version <%s>\n", cat.versionString);
    return true;
}

namespace {

enum class HeaderField { Version, Language, Codeset };

struct CtHeaderKeyword {
    const char *keyword;
    std::size_t length;
    const char *debugFormat;
    HeaderField field;
};

// Each length must equal its keyword's, as it also tells where the value begins; the row order
// fixes the numbers CtHeaderKeywordOf returns.
const CtHeaderKeyword CT_HEADER_KEYWORDS[] = {
    {"## version", 10, "## gefunden version <%s>\n", HeaderField::Version},
    {"## language", 11, "## gefunden language <%s>\n", HeaderField::Language},
    {"## codeset", 10, "## gefunden codeset <%s>\n", HeaderField::Codeset},
};

const CtHeaderKeyword *CtHeaderOf(const char *s) {
    // Every keyword starts with "#", which has no other case: most lines are
    // told apart by their first byte.
    if (s[0] != '#') return nullptr;
    for (const CtHeaderKeyword &key : CT_HEADER_KEYWORDS)
        if (Strnicmp(s, key.keyword, key.length) == 0) return &key;
    return nullptr;
}

std::string CtHeaderValue(const CtHeaderKeyword &key, const char *line, std::size_t size) {
    std::string value;
    // Skips the keyword and one separator, whatever character that is: "## codeset 4\n" has size
    // 13, so 2 bytes from offset 11 are taken and "4" remains. The test also keeps the unsigned
    // subtraction from wrapping on a bare keyword.
    if (size > key.length + 1) value.assign(line + key.length + 1, size - key.length - 1);
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

}  // namespace

int CtHeaderKeywordOf(const char *line) {
    const CtHeaderKeyword *key = CtHeaderOf(line);
    // The row's index, 0 to 2, or -1 for a line without a keyword.
    return key ? int(key - CT_HEADER_KEYWORDS) : -1;
}

bool CtHeaderLineGives(const char *line, std::size_t size, const char *value) {
    const CtHeaderKeyword *key = CtHeaderOf(line);
    if (!key) return false;
    // Set as setDaten sets a field: cut to the field, and at a line end.
    const std::size_t room = key->field == HeaderField::Version    ? VERSION_MAX_CHARS
                             : key->field == HeaderField::Language ? LANGUAGE_MAX_CHARS
                                                                   : CODESET_MAX_CHARS;
    std::string taken = CtHeaderValue(*key, line, size).substr(0, room);
    // Without a line end, find_first_of gives npos and min keeps the whole size; the next step
    // cuts at an embedded NUL.
    taken.resize(std::min(taken.size(), taken.find_first_of("\r\n")));
    taken.resize(std::strlen(taken.c_str()));
    return taken == value;
}

bool TakeCtHeader(twCat &cat, const char *line, std::size_t size) {
    const CtHeaderKeyword *key = CtHeaderOf(line);
    if (!key) return false;
    std::string value = CtHeaderValue(*key, line, size);
    if (gb_Debug & DEBUG_SCANDATA) Printf(key->debugFormat, value.c_str());
    switch (key->field) {
    case HeaderField::Version:
        cat.setDaten(value.c_str(), nullptr, nullptr);
        break;
    case HeaderField::Language:
        cat.setDaten(nullptr, value.c_str(), nullptr);
        break;
    case HeaderField::Codeset:
        cat.setDaten(nullptr, nullptr, value.c_str());
        break;
    }
    return true;
}

bool StartsWithCtHeader(const char *s) { return CtHeaderOf(s) != nullptr; }

// The project as JSON for `tolkwerk-cli show`.
//
// Catalog texts are 8-bit bytes in no particular character set. Each byte
// from 0x80 up becomes the character of the same number, so the output is
// valid UTF-8 and a reader gets every byte back by taking the characters'
// numbers.

#include "cli/cli.h"

#include "platform/exec.h"
#include "project/cat.h"

#include <cstdarg>
#include <cstdio>

namespace {

void AppendJsonString(std::string &out, const char *s) {
    out += '"';
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; ++p) {
        unsigned char c = *p;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", c);
                out += escape;
            } else if (c >= 0x80) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(c);
            }
            break;
        }
    }
    out += '"';
}

}  // namespace

std::string Format(const char *format, ...) {
    va_list args, copy;
    va_start(args, format);
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(std::size_t(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(std::size_t(n));
    }
    va_end(args);
    return text;
}

std::string ProjectToJson(twCat &cat) {
    const char *version, *language, *codeset;
    List *entries;
    cat.getDaten(&version, &language, &codeset, &entries);

    std::string out = "{\"version\": ";
    AppendJsonString(out, version);
    out += ", \"language\": ";
    AppendJsonString(out, language);
    out += ", \"codeset\": ";
    AppendJsonString(out, codeset);
    out += ", \"entries\": [";
    bool first = true;
    for (Node *n = GetHead(entries); n; n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += Format("{\"id\": %lu, \"label\": ", static_cast<unsigned long>(e->id));
        AppendJsonString(out, e->label);
        out +=
            Format(", \"minLen\": %u, \"maxLen\": %u, \"text\": ", unsigned(e->minLen), unsigned(e->maxLen));
        AppendJsonString(out, e->text);
        out += ", \"translation\": ";
        AppendJsonString(out, e->translation);
        out += '}';
    }
    out += first ? "]}\n" : "\n]}\n";
    return out;
}

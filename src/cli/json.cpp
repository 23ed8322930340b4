// The project as JSON for `tolkwerk-cli show`.
//
// Catalog texts are bytes of their file's codeset, so they come out as the
// characters they are there. A byte that is no character of it becomes the
// escape of a lone surrogate, \udcXX, which no character is, so a reader
// still gets every byte back. The raw form (--bytes) makes each byte from
// 0x80 up the character of the same number, for readers that take the
// characters' numbers as the bytes.

#include "cli/cli.h"

#include "platform/codeset.h"
#include "platform/exec.h"
#include "project/cat.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The escape of a character JSON does not take as it is; null for one it does.
const char *JsonEscape(char32_t c, char *buf, std::size_t size) {
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        if (c < 0x20 || c == 0x7F || IsRawByteChar(c)) {
            std::snprintf(buf, size, "\\u%04x", unsigned(c));
            return buf;
        }
        return nullptr;
    }
}

}  // namespace

void AppendJsonText(std::string &out, const char *s, ULONG codeset) {
    out += '"';
    const std::u32string chars = DecodeText(codeset, s);
    std::u32string_view rest(chars);
    char buf[8];
    while (!rest.empty()) {
        std::size_t plain = 0;
        while (plain < rest.size() && !JsonEscape(rest[plain], buf, sizeof buf)) ++plain;
        std::string utf8;
        EncodeText(MIB_UTF_8, rest.substr(0, plain), &utf8);
        out += utf8;
        if (plain < rest.size()) out += JsonEscape(rest[plain++], buf, sizeof buf);
        rest.remove_prefix(plain);
    }
    out += '"';
}

namespace {

// Each byte as the character of its number.
void AppendJsonString(std::string &out, const char *s) {
    out += '"';
    char buf[8];
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; ++p) {
        const unsigned char c = *p;
        if (const char *escape = JsonEscape(c, buf, sizeof buf)) {
            out += escape;
        } else if (c >= 0x80) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(c);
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

std::string ProjectToJson(twCat &cat, bool bytes) {
    const char *version, *language, *codeset;
    List *entries;
    cat.getDaten(&version, &language, &codeset, &entries);
    const ULONG translations = cat.translationCodeset();
    const ULONG texts = cat.descriptionTextCodeset();
    auto append = [&](std::string &out, const char *s, ULONG mib) {
        if (bytes)
            AppendJsonString(out, s);
        else
            AppendJsonText(out, s, mib);
    };

    std::string out = "{\"version\": ";
    append(out, version, translations);
    out += ", \"language\": ";
    append(out, language, translations);
    out += ", \"codeset\": ";
    append(out, codeset, translations);
    if (!bytes) {
        out += Format(", \"script\": \"%s\", \"descriptionScript\": \"%s\"", CodesetName(translations),
                      CodesetName(texts));
    }
    out += ", \"entries\": [";
    bool first = true;
    for (Node *n = GetHead(entries); n; n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += Format("{\"id\": %lu, \"label\": ", static_cast<unsigned long>(e->id));
        append(out, e->label, texts);
        out +=
            Format(", \"minLen\": %u, \"maxLen\": %u, \"text\": ", unsigned(e->minLen), unsigned(e->maxLen));
        append(out, e->text, texts);
        out += ", \"translation\": ";
        append(out, e->translation, translations);
        out += '}';
    }
    out += first ? "]}\n" : "\n]}\n";
    return out;
}

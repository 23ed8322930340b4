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

#include <charconv>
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
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    char buf[8];
    // ASCII is the same in every codeset and in UTF-8, so most of a text goes
    // over as it is; only a run of bytes from 0x80 up, which holds whole
    // characters in any codeset (UTF-8 sequences too), is decoded.
    while (*p) {
        const unsigned char *run = p;
        while (*p >= 0x20 && *p < 0x7F && *p != '"' && *p != '\\') ++p;
        out.append(reinterpret_cast<const char *>(run), std::size_t(p - run));
        if (!*p) break;
        if (*p < 0x80) {
            out += JsonEscape(*p++, buf, sizeof buf);
            continue;
        }
        run = p;
        while (*p >= 0x80) ++p;
        const std::u32string chars =
            DecodeText(codeset, std::string_view(reinterpret_cast<const char *>(run), std::size_t(p - run)));
        std::u32string_view rest(chars);
        while (!rest.empty()) {
            std::size_t plain = 0;
            while (plain < rest.size() && !JsonEscape(rest[plain], buf, sizeof buf)) ++plain;
            std::string utf8;
            EncodeText(MIB_UTF_8, rest.substr(0, plain), &utf8);
            out += utf8;
            if (plain < rest.size()) out += JsonEscape(rest[plain++], buf, sizeof buf);
            rest.remove_prefix(plain);
        }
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

void AppendNumber(std::string &out, unsigned long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, std::size_t(end - digits));
}

}  // namespace

bool WriteProjectJson(twCat &cat, bool bytes, std::FILE *to) {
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
        out += Formatted(", \"script\": \"%s\", \"descriptionScript\": \"%s\"", CodesetName(translations),
                         CodesetName(texts));
    }
    out += ", \"entries\": [";
    // Written in pieces as it grows: a big project's whole text held at once
    // costs more in fresh pages than it takes to make.
    constexpr std::size_t PIECE = std::size_t(1) << 20;
    auto put = [&] {
        const bool written = std::fwrite(out.data(), 1, out.size(), to) == out.size();
        out.clear();
        return written;
    };
    bool first = true;
    for (Node *n = GetHead(entries); n; n = GetSucc(n)) {
        if (out.size() >= PIECE && !put()) return false;
        const TextNode *e = AsTextNode(n);
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"id\": ";
        AppendNumber(out, e->id);
        out += ", \"label\": ";
        append(out, e->label, texts);
        out += ", \"minLen\": ";
        AppendNumber(out, e->minLen);
        out += ", \"maxLen\": ";
        AppendNumber(out, e->maxLen);
        out += ", \"text\": ";
        append(out, e->text, texts);
        out += ", \"translation\": ";
        append(out, e->translation, translations);
        out += '}';
    }
    out += first ? "]}\n" : "\n]}\n";
    return put() && std::fflush(to) == 0;
}

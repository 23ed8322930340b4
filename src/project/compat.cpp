// The compiler's syntax: label lines, ID fields and the C-style escapes.

#include "project/compat.h"

#include "project/cat.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigitIn(char c, int base) {
    if (base == 16) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return c >= '0' && c < '0' + base;
}
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}
bool IsLabelChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// One field of a label line, between its delimiters.
enum class Field { Empty, Number, Bad };

struct FieldValue {
    Field kind = Field::Empty;
    bool relative = false;  // the ID field's "+N"
    bool negative = false;
    std::uint64_t magnitude = 0;
};

// A number as the compiler reads it: "$" and hex digits, or a C number
// (0x and hex digits, a leading 0 and octal digits, else decimal), with an
// optional sign in front and blanks or tabs around. Nothing but blanks is an
// empty field; anything else, or a number beyond 32 bits, is bad.
FieldValue ParseField(const char *from, const char *to, bool idField) {
    FieldValue v;
    while (from < to && IsBlank(*from)) ++from;
    while (to > from && IsBlank(to[-1])) --to;
    if (from == to) return v;
    v.kind = Field::Bad;

    if (*from == '+') {
        v.relative = idField;
        ++from;
    } else if (*from == '-') {
        v.negative = true;
        ++from;
    }
    int base = 10;
    if (from < to && *from == '$') {
        base = 16;
        ++from;
    } else if (to - from >= 2 && from[0] == '0' && (from[1] == 'x' || from[1] == 'X')) {
        base = 16;
        from += 2;
    } else if (from < to && *from == '0') {
        base = 8;
    }
    if (from == to) return v;
    for (const char *p = from; p < to; ++p) {
        if (!IsDigitIn(*p, base)) return v;
        v.magnitude = v.magnitude * std::uint64_t(base) + std::uint64_t(DigitValue(*p));
        if (v.magnitude > 0xFFFFFFFFu) return v;
    }
    v.kind = Field::Number;
    return v;
}

// An ID: 32 bits, a negative one as the signed number a writer put out
// for it ("%ld" of the ID).
bool IdFromField(const FieldValue &v, CompatIdCounter &ids, ULONG *id) {
    if (v.kind == Field::Bad) return false;
    if (v.kind == Field::Empty) {
        *id = ids.nextFree();
        return true;
    }
    if (v.relative) {
        *id = ids.nextFree() + ULONG(v.magnitude);
        return true;
    }
    if (v.negative) {
        if (v.magnitude > 0x80000000u) return false;
        *id = ULONG(0) - ULONG(v.magnitude);
        return true;
    }
    *id = ULONG(v.magnitude);
    return true;
}

// A length limit: 16 bits, empty is 0.
bool LimitFromField(const FieldValue &v, UWORD *limit) {
    if (v.kind == Field::Bad) return false;
    if (v.kind == Field::Empty) {
        *limit = 0;
        return true;
    }
    if ((v.negative && v.magnitude != 0) || v.magnitude > 0xFFFF) return false;
    *limit = UWORD(v.magnitude);
    return true;
}

// The byte a backslash and this letter stand for; -1 when the letter starts
// no escape of its own.
int LetterEscape(char c) {
    switch (c) {
    case 'b':
    case 'B':
        return 0x08;
    case 'c':
    case 'C':
        return 0x9B;
    case 'e':
    case 'E':
        return 0x1B;
    case 'f':
    case 'F':
        return 0x0C;
    case 'g':
    case 'G':
        return 0x07;
    case 'n':
    case 'N':
        return 0x0A;
    case 'r':
    case 'R':
        return 0x0D;
    case 't':
    case 'T':
        return 0x09;
    case 'v':
    case 'V':
        return 0x0B;
    default:
        return -1;
    }
}

}  // namespace

// --- IDs -------------------------------------------------------------------------

ULONG CompatIdCounter::nextFree() {
    while (taken(counter_)) ++counter_;
    return counter_;
}

void CompatIdCounter::take(ULONG id) {
    taken_.insert(id);
    counter_ = id + 1;
}

// --- lines -----------------------------------------------------------------------

std::size_t CompatLabelRun(const char *line) {
    std::size_t n = 0;
    while (IsLabelChar(line[n])) ++n;
    return n;
}

bool CompatIsSkippedLine(const char *line) {
    if (line[0] == '#' || line[0] == ';') return true;
    for (const char *p = line; *p; ++p)
        if (!IsBlank(*p) && *p != '\n') return false;
    return true;
}

bool CompatSplitLabelLine(const char *line, CompatIdCounter &ids, CatEntry *record) {
    std::size_t run = CompatLabelRun(line);
    // A label is kept whole or the line is refused: a cut one can make two
    // entries one.
    if (run == 0 || run > sizeof(record->label) - 1) return false;
    std::memcpy(record->label, line, run);
    record->label[run] = '\0';

    const char *p = line + run;
    while (IsBlank(*p)) ++p;
    if (*p != '(') return false;
    const char *close = std::strchr(p, ')');
    if (!close) return false;
    const char *idEnd = static_cast<const char *>(std::memchr(p + 1, '/', std::size_t(close - p - 1)));
    if (!idEnd) return false;
    const char *minEnd =
        static_cast<const char *>(std::memchr(idEnd + 1, '/', std::size_t(close - idEnd - 1)));
    if (!minEnd) return false;

    return IdFromField(ParseField(p + 1, idEnd, true), ids, &record->id) &&
           LimitFromField(ParseField(idEnd + 1, minEnd, false), &record->minLen) &&
           LimitFromField(ParseField(minEnd + 1, close, false), &record->maxLen);
}

// --- binary form -----------------------------------------------------------------

LONG CompatChangeToWrite(const char *src, char *dst) {
    char *out = dst;
    const char *p = src;
    while (*p) {
        if (*p != '\\') {
            *out++ = *p++;
            continue;
        }
        char c = p[1];
        if (c == '\0') {  // a backslash at the very end stands for itself
            *out++ = *p++;
            break;
        }
        p += 2;
        int letter = LetterEscape(c);
        if (letter >= 0) {
            *out++ = char(letter);
        } else if ((c == 'x' || c == 'X') && IsDigitIn(*p, 16)) {
            int value = DigitValue(*p++);
            if (IsDigitIn(*p, 16)) value = value * 16 + DigitValue(*p++);
            *out++ = char(value);
        } else if (IsDigitIn(c, 8)) {
            int value = c - '0';
            for (int more = 0; more < 2 && IsDigitIn(*p, 8); ++more) value = value * 8 + (*p++ - '0');
            *out++ = char(value & 0xFF);
        } else if (c != '\n') {
            // Any other character stands for itself: \\ a backslash, \" a
            // quote, \x without hex digits an x. A backslash before the line
            // end joins the continued source lines.
            *out++ = c;
        }
    }
    *out = '\0';
    return static_cast<LONG>(out - dst);
}

void CompatEscapeBinary(const char *bytes, std::size_t length, char *out, std::size_t capacity) {
    if (capacity == 0) return;
    std::size_t max = capacity - 1;
    std::size_t n = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char *escape = nullptr;
        switch (bytes[i]) {
        // Octal digits after a NUL would join its escape; the three-digit
        // form keeps them apart.
        case '\0':
            escape = i + 1 < length && IsDigitIn(bytes[i + 1], 8) ? "\\000" : "\\0";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '"':
            escape = "\\\"";
            break;
        case '\\':
            escape = "\\\\";
            break;
        default:
            break;
        }
        std::size_t size = escape ? std::strlen(escape) : 1;
        if (n + size > max) break;
        if (escape) {
            std::memcpy(out + n, escape, size);
        } else {
            out[n] = bytes[i];
        }
        n += size;
    }
    out[n] = '\0';
}

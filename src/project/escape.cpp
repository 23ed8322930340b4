// The escaped text form and its conversions, and the two line parsers the
// source readers share.
//
// Each converter of twCat owns one static buffer, at least TEXT_BUFFER bytes
// and grown to what its longest result needed; its result is valid until the
// same converter runs again. A text of any length is converted: one handed
// back unconverted would go on as if it were the other form (an editor's line
// feeds stored raw, a catalog's NUL bytes lost). The rules they share with
// the readers and writers (escape.h) take any length and the caller's
// buffer.

#include "project/cat.h"

#include "project/compat.h"
#include "project/escape.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t NUMBER_SCRATCH = 20;  // a number text counts with its first 19 characters

// Builds a converter's output into a buffer of `capacity` bytes, cut at
// capacity - 1 characters.
class Output {
  public:
    Output(char *buffer, std::size_t capacity) : buf_(buffer), max_(capacity - 1) {}
    void put(char c) {
        if (len_ < max_)
            buf_[len_++] = c;
        else
            cut_ = true;
    }
    // A cut through an escape pair would leave a lone backslash at the end;
    // written to a source file it would join the next line onto this text,
    // so the half pair goes too.
    std::size_t finishEscaped() {
        if (cut_ && TrailingBackslashes(buf_, len_) % 2 == 1) --len_;
        buf_[len_] = '\0';
        return len_;
    }
    char *finish() { return buf_; }

  private:
    char *buf_;
    std::size_t max_;
    std::size_t len_ = 0;
    bool cut_ = false;
};

// The letter of the escape for `c` when `which` asks for its kind, else 0.
char EscapeLetter(char c, unsigned which) {
    switch (c) {
    case '\0':
        return which & ESCAPE_NUL ? '0' : 0;
    case '\n':
        return which & ESCAPE_LINE_FEED ? 'n' : 0;
    case '"':
        return which & ESCAPE_QUOTE ? '"' : 0;
    case '\\':
        return which & ESCAPE_BACKSLASH ? '\\' : 0;
    default:
        return 0;
    }
}

// A converter's static buffer: room for `needed` bytes, and for at least
// TEXT_BUFFER. Memory that runs out throws std::bad_alloc.
class ConvertBuffer {
  public:
    char *room(std::size_t needed) {
        if (needed < TEXT_BUFFER) needed = TEXT_BUFFER;
        if (bytes_.size() < needed) bytes_.resize(needed);
        return bytes_.data();
    }
    std::size_t capacity() const { return bytes_.size(); }

  private:
    std::vector<char> bytes_;
};

// The binary form of the escape that follows a backslash at `p`; returns the
// position after it, or null when `p` starts no escape (the backslash is
// then copied as it is).
const char *WriteEscape(const char *p, char **out) {
    switch (*p) {
    case 'n':
        *(*out)++ = '\n';
        return p + 1;
    case '\\':
        *(*out)++ = '\\';
        return p + 1;
    case '"':
        *(*out)++ = '"';
        return p + 1;
    case '0':
        *(*out)++ = '\0';
        return p + 1;
    // A continued source line: the binary text goes straight on with the
    // next line, without the backslash and the line end.
    case '\n':
        return p + 1;
    default:
        return nullptr;
    }
}

// Copies the text between from and to (exclusive) into a number scratch
// buffer and converts it by the atol rule.
LONG ParseNumberField(const char *from, const char *to) {
    char scratch[NUMBER_SCRATCH];
    std::size_t n = static_cast<std::size_t>(to - from);
    if (n > NUMBER_SCRATCH - 1) n = NUMBER_SCRATCH - 1;
    std::memcpy(scratch, from, n);
    scratch[n] = '\0';
    return AtolRule(scratch);
}

}  // namespace

// --- shared rules ----------------------------------------------------------------

std::size_t EscapeBytes(const char *bytes, std::size_t length, unsigned which, char *out,
                        std::size_t capacity) {
    Output o(out, capacity);
    for (std::size_t i = 0; i < length; ++i) {
        if (char letter = EscapeLetter(bytes[i], which)) {
            o.put('\\');
            o.put(letter);
        } else {
            o.put(bytes[i]);
        }
    }
    return o.finishEscaped();
}

std::size_t CommentLines(const char *text, char *out, std::size_t capacity) {
    Output o(out, capacity);
    for (const char *p = text; *p; ++p) {
        o.put(*p);
        if (*p == '\n') {
            o.put(';');
            o.put(' ');
        }
    }
    return o.finishEscaped();
}

// --- the editor form ------------------------------------------------------------

char *twCat::Unmask(const char *s) {
    static ConvertBuffer buffer;
    // The result is never longer than the text.
    const std::size_t room = std::strlen(s) + 1;
    Output out(buffer.room(room), room);
    for (const char *p = s; *p; ++p) {
        if (p[0] == '\\' && p[1] == '"') continue;  // the quote itself follows
        out.put(*p);
    }
    out.finishEscaped();
    return out.finish();
}

char *twCat::Demask(const char *s) {
    static ConvertBuffer buffer;
    std::size_t len = std::strlen(s);
    // Every quote may take a backslash; the result is cut where a stored
    // text is.
    std::size_t room = 2 * len + 1;
    if (room > TEXT_MAX_CHARS + 1) room = TEXT_MAX_CHARS + 1;
    Output out(buffer.room(room), room);
    for (const char *p = s; *p; ++p) {
        if (*p == '"') out.put('\\');
        out.put(*p);
    }
    out.finishEscaped();
    return out.finish();
}

// --- binary text and comments ------------------------------------------------------

char *twCat::ReplaceNL(const char *s) {
    static ConvertBuffer buffer;
    std::size_t len = std::strlen(s);
    EscapeBytes(s, len, ESCAPE_LINE_FEED | ESCAPE_QUOTE | ESCAPE_BACKSLASH, buffer.room(EscapedRoom(len)),
                EscapedRoom(len));
    return buffer.room(0);
}

char *twCat::ReplaceNULL(const char *s, ULONG len) {
    static ConvertBuffer buffer;
    EscapeBytes(s, len, ESCAPE_NUL, buffer.room(EscapedRoom(len)), EscapedRoom(len));
    return buffer.room(0);
}

const char *twCat::MaskNL(const char *s, bool comment) {
    static ConvertBuffer buffer;
    std::size_t len = std::strlen(s);
    if (comment)
        CommentLines(s, buffer.room(EscapedRoom(len)), EscapedRoom(len));
    else
        EscapeBytes(s, len, 0, buffer.room(len + 1), len + 1);
    return buffer.room(0);
}

LONG twCat::ChangeToWrite(const char *src, char *dst) {
    if (compat) return CompatChangeToWrite(src, dst);
    char *out = dst;
    const char *p = src;
    // The text goes over in runs up to the next backslash; only there is
    // anything to convert.
    for (;;) {
        const char *backslash = std::strchr(p, '\\');
        std::size_t run = backslash ? std::size_t(backslash - p) : std::strlen(p);
        std::memmove(out, p, run);
        out += run;
        if (!backslash) break;
        if (const char *next = WriteEscape(backslash + 1, &out)) {
            p = next;
        } else {
            *out++ = '\\';
            p = backslash + 1;
        }
    }
    *out = '\0';
    return static_cast<LONG>(out - dst);
}

// --- line parsers ------------------------------------------------------------

bool twCat::splitLabelLine(const char *line, CatEntry *record) {
    // LABEL (ID/MIN/MAX); only a blank ends the label.
    const char *blank = std::strchr(line, ' ');
    if (!blank) return false;
    std::size_t labelLen = static_cast<std::size_t>(blank - line);
    if (labelLen > sizeof(record->label) - 1) labelLen = sizeof(record->label) - 1;
    std::memcpy(record->label, line, labelLen);
    record->label[labelLen] = '\0';

    const char *open = std::strchr(blank, '(');
    if (!open) return false;
    const char *idEnd = std::strchr(open + 1, '/');
    if (!idEnd) return false;
    record->id = static_cast<ULONG>(ParseNumberField(open + 1, idEnd));
    const char *minEnd = std::strchr(idEnd + 1, '/');
    if (!minEnd) return false;
    record->minLen = static_cast<UWORD>(ParseNumberField(idEnd + 1, minEnd));
    const char *maxEnd = std::strchr(minEnd + 1, ')');
    if (!maxEnd) return false;
    record->maxLen = static_cast<UWORD>(ParseNumberField(minEnd + 1, maxEnd));
    return true;
}

bool twCat::getTextLine(const char *line, CatEntry *record) {
    std::size_t len = std::strlen(line);
    // A line goes on when it ends in a backslash that escapes the line end.
    // A pair of backslashes is one escaped backslash, so only an odd run of
    // them before the line end continues the text: a message that ends in a
    // backslash must not swallow the entry that follows it in the file.
    bool continued = len > 0 && TrailingBackslashes(line, len - 1) % 2 == 1;
    record->text.append(line, len);
    return !continued;
}

const char *SpelledAlike(const char *text, std::string &scratch) {
    const char *first = std::strchr(text, '\\');
    if (!first) return text;
    scratch.assign(text, std::size_t(first - text));
    for (const char *p = first; *p;) {
        if (*p != '\\') {
            scratch.push_back(*p++);
            continue;
        }
        switch (p[1]) {
        case '\0':   // a final backslash goes on to the next line in both
            scratch.push_back(*p++);
            break;
        case 'n':
        case '"':
        case '\\':
        case '\n':  // a continued line
            scratch.append(p, 2);
            p += 2;
            break;
        case '0':
            scratch.append(p, 2);
            p += 2;
            if (*p >= '0' && *p <= '7') scratch.append("\\\n");
            break;
        default:
            scratch.append("\\\\");
            ++p;
            break;
        }
    }
    return scratch.c_str();
}

// The gettext PO file and its template: one message per entry, the label as
// context, the description's text as msgid and the translation as msgstr,
// with the entry's ID and limits as an extracted comment. Reading and
// writing the file itself is GNU gettext's own library; this code only maps
// messages to entries and back.
//
// A PO string is the text as the program shows it: the escapes of the
// project's syntax (default or compatibility) are turned into their bytes on
// the way out and written in that syntax's canonical form on the way in.
// Line feeds, tabs, quotes and backslashes are PO's own to write. A NUL
// byte, which a PO string cannot hold (menu items put one after their
// shortcut), and the other control bytes (the ESC of style sequences), which
// a PO editor would not show, stay octal escapes as in the source files:
// "\0", "\033". A backslash before an octal digit, a backslash or such an
// escape is doubled; every other backslash is itself.

#include "project/cat.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "formats/fileio.h"
#include "formats/merge.h"
#include "formats/prescan.h"
#include "platform/codeset.h"
#include "platform/dos.h"
#include "platform/format.h"
#include "platform/locale.h"
#include "project/check.h"

#include <gettext-po.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The leak checker of the sanitizer builds walks a block's stack by frame
// pointers, which libgettextpo is built without: its blocks show only the
// library's allocator and some frame of ours further up, so that what the
// library itself keeps could not be told from a handle of ours left
// unfreed. There three allocators of the library stand in for its own (it
// calls them by their exported names), doing the same with a frame pointer
// of their own: the frame after them is then the library function that
// asked, and the suppressions below name just those functions.
#if defined(__SANITIZE_ADDRESS__)
#define TW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_LEAK_CHECKED 1
#endif
#endif
#ifdef TW_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>

// What the library keeps of its own when it reads a file: the copy of the
// file's name its lexer starts with, at every read, and what its lexer and
// parser drop at a syntax error (a token's text, the strings of a text
// continued over lines that it was gathering and their join, a plural
// form's translations). What we hold of it is still reported: a file, a
// message, an iterator and the strings it hands out are each allocated by
// other functions of it, and the texts these make for a message are only
// lost with the message.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libgettextpo_lex_start\n"
           "leak:libgettextpo_po_gram_lex\n"
           "leak:libgettextpo_po_gram_parse\n"
           "leak:libgettextpo_string_list_append\n"
           "leak:libgettextpo_string_list_concat\n";
}
extern "C" const char *__lsan_default_options() { return "print_suppressions=0"; }

// The library's own allocators do the same: a request for no bytes gets one
// where malloc answers it with null, and a block that cannot be had ends in
// libgettextpo_xalloc_die.
extern "C" [[noreturn]] void libgettextpo_xalloc_die();
extern "C" __attribute__((visibility("default"), noinline)) void *libgettextpo_xmalloc(std::size_t size) {
    void *block = std::malloc(size);
    if (!block && size == 0) block = std::malloc(1);
    if (!block) libgettextpo_xalloc_die();
    return block;
}
extern "C" __attribute__((visibility("default"), noinline)) void *libgettextpo_xrealloc(void *block,
                                                                                        std::size_t size) {
    void *moved = block ? std::realloc(block, size) : std::malloc(size);
    if (!moved && size == 0) moved = std::malloc(1);
    if (!moved) libgettextpo_xalloc_die();
    return moved;
}
extern "C" __attribute__((visibility("default"), noinline)) char *libgettextpo_xstrdup(const char *text) {
    const std::size_t size = std::strlen(text) + 1;
    void *block = std::malloc(size);
    if (!block) libgettextpo_xalloc_die();
    return static_cast<char *>(std::memcpy(block, text, size));
}
#endif

namespace {

constexpr std::size_t TEXT_MAX = TEXT_MAX_CHARS;
constexpr const char *TEMPLATE_CHARSET = "UTF-8";
// The header field that carries the project's codeset number as it was, so
// that a codeset of 0 (the default) does not come back as the number of the
// charset it stands for.
constexpr const char *CODESET_FIELD = "X-Catalog-Codeset";
// The project's language as the locale system names it ("deutsch",
// "english-british"); the standard field `Language` carries its ISO code,
// which PO tools know.
constexpr const char *LANGUAGE_FIELD = "X-Catalog-Language";

// msgfmt refuses a translation whose line feed at the start or the end is
// not the source's, though the locale system shows it as it is. Such a
// message is written fuzzy with this note, which the reader knows: it takes
// the message as if it were not fuzzy.
constexpr const char *LINE_END_NOTE =
    "The line feeds at its start or end differ from the source's: marked fuzzy for msgfmt, used as it is.\n";

// The header message's translator comments carry the comment lines of the
// translation's header, and after this line those that followed its last
// entry, so that both come back in their places.
constexpr const char *TRAILING_MARK = "(after the last entry)";

bool LineEndsDiffer(const std::string &a, const std::string &b) {
    if (a.empty() || b.empty()) return false;
    return (a.front() == '\n') != (b.front() == '\n') || (a.back() == '\n') != (b.back() == '\n');
}

// --- the library's error reports ------------------------------------------------

// What libgettextpo reported during one call. Warnings (a msgid that is not
// ASCII, a "\r" in a message) tell about style and are left out.
struct PoReport {
    std::string first;  // the first error, "<line>: <text>"
    bool failed = false;
};
PoReport *g_report = nullptr;
std::jmp_buf *g_fatal = nullptr;

void Record(int severity, std::size_t lineno, const char *text) {
    if (severity == PO_SEVERITY_WARNING || !g_report) return;
    if (!g_report->failed) {
        g_report->first = lineno != std::size_t(-1) ? std::to_string(lineno) + ": " : std::string();
        g_report->first += text ? text : "";
        while (!g_report->first.empty() && g_report->first.back() == '\n') g_report->first.pop_back();
    }
    g_report->failed = true;
}

void XError(int severity, po_message_t, const char *, std::size_t lineno, std::size_t, int,
            const char *text) {
    Record(severity, lineno, text);
    // The library must not go on after a fatal error; the guarded call
    // that started it gives up instead.
    if (severity == PO_SEVERITY_FATAL_ERROR && g_fatal) std::longjmp(*g_fatal, 1);
}

void XError2(int severity, po_message_t, const char *, std::size_t lineno1, std::size_t, int,
             const char *text1, po_message_t, const char *, std::size_t, std::size_t, int, const char *) {
    XError(severity, nullptr, nullptr, lineno1, 0, 0, text1);
}

const po_xerror_handler HANDLER = {XError, XError2};

// The library calls, each guarded against a fatal error. Nothing with a
// destructor lives in these frames, so the jump back skips nothing.
//
// The library's own allocations that fail come out of it as std::bad_alloc
// (libgettextpo_xalloc_die below), which unwinds through the call: the
// report and the jump target are then taken back by the Guarding on the way.
struct Guarding {
    Guarding(PoReport *report, std::jmp_buf *fatal) {
        g_report = report;
        g_fatal = fatal;
    }
    ~Guarding() {
        g_fatal = nullptr;
        g_report = nullptr;
    }
    Guarding(const Guarding &) = delete;
    Guarding &operator=(const Guarding &) = delete;
};

po_file_t GuardedRead(const char *fileName, PoReport *report) {
    std::jmp_buf fatal;
    Guarding guarding(report, &fatal);
    if (setjmp(fatal) != 0) return nullptr;
    return po_file_read(fileName, &HANDLER);
}

bool GuardedWrite(po_file_t file, const char *fileName, PoReport *report) {
#ifdef TW_LEAK_CHECKED
    // Writing hands nothing of the library's to us, so what it keeps of the
    // blocks it takes meanwhile is its own: its line wrapping asks why a
    // string marked c-format is no valid one (a translation that ends in the
    // middle of a directive) and drops the answer.
    __lsan::ScopedDisabler libraryOwn;
#endif
    std::jmp_buf fatal;
    Guarding guarding(report, &fatal);
    if (setjmp(fatal) != 0) return false;
    return po_file_write(file, fileName, &HANDLER) != nullptr && !report->failed;
}

// Owners of the library's handles, so that every way out of a reader or
// writer (an error, memory that ran out in our own code or in the library)
// frees them. A message belongs to its file once inserted, so each is
// inserted as soon as it is made.
struct PoIteratorFree {
    void operator()(po_message_iterator_t iterator) const { po_message_iterator_free(iterator); }
};
using PoIterator = std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, PoIteratorFree>;

// po_file_free leaves every message's context behind; setting it to none
// frees it, so that is done first. A list of domains or an iterator that
// cannot be had for want of memory leaves the contexts (the file is freed
// all the same): a destructor cannot report.
struct PoFileFree {
    void operator()(po_file_t file) const {
        try {
            for (const char *const *domain = po_file_domains(file); *domain; ++domain) {
                PoIterator messages(po_message_iterator(file, *domain));
                while (po_message_t message = po_next_message(messages.get()))
                    po_message_set_msgctxt(message, nullptr);
            }
        } catch (const std::bad_alloc &) {
        }
        po_file_free(file);
    }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, PoFileFree>;

// The header entry's text as the file holds it. (po_file_domain_header
// hands out a copy of it that the library never frees.)
const char *HeaderOf(po_file_t file) {
    PoIterator messages(po_message_iterator(file, nullptr));
    while (po_message_t message = po_next_message(messages.get()))
        if (!po_message_msgctxt(message) && po_message_msgid(message)[0] == '\0' &&
            !po_message_is_obsolete(message))
            return po_message_msgstr(message);
    return nullptr;
}

// A PO reader joins a comment line that ends in a backslash with the line
// after it, as it joins every backslash and line end, so that a msgctxt
// after such a comment would become part of the comment and its message
// would go to another entry. Such a line goes out with a blank after the
// backslash, which the reader below takes off again.
std::string CommentsOut(const std::string &lines) {
    std::string out;
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        out.append(lines, at, end - at);
        if (end > at && lines[end - 1] == '\\') out += ' ';
        if (end < lines.size()) out += '\n';
        at = end + 1;
    }
    return out;
}

// A message's comments or extracted comments, each line that ends in a
// backslash and a blank without that blank (CommentsOut). The library joins
// them into a string of their own at each question and keeps no hold of it
// (where there are none it answers with a constant empty string): it is
// freed here once copied.
std::string Comments(const char *joined) {
    std::unique_ptr<char, decltype(&std::free)> owned(*joined ? const_cast<char *>(joined) : nullptr,
                                                      &std::free);
    std::string lines(joined);
    for (std::size_t end = lines.find("\\ "); end != std::string::npos; end = lines.find("\\ ", end + 1))
        if (end + 2 == lines.size() || lines[end + 2] == '\n') lines.erase(end + 1, 1);
    return lines;
}

// A memory file's descriptor, closed on every way out.
struct MemoryFile {
    int fd;
    explicit MemoryFile(int fd) : fd(fd) {}
    ~MemoryFile() {
        if (fd >= 0) close(fd);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;
};

// A header field of the library's header, as a string; empty when missing.
std::string HeaderField(const char *header, const char *field) {
    if (!header) return std::string();
    std::unique_ptr<char, decltype(&std::free)> value(po_header_field(header, field), &std::free);
    return value ? std::string(value.get()) : std::string();
}

// The charset of a Content-Type value ("text/plain; charset=UTF-8"); empty
// when it names none, or only the placeholder of a fresh template.
std::string CharsetOfContentType(const std::string &contentType) {
    std::size_t at = contentType.find("charset=");
    if (at == std::string::npos) return std::string();
    std::size_t start = at + 8, end = start;
    while (end < contentType.size() && contentType[end] != ' ' && contentType[end] != ';' &&
           contentType[end] != '\n')
        ++end;
    std::string charset = contentType.substr(start, end - start);
    return charset == "CHARSET" ? std::string() : charset;
}

// --- charsets -------------------------------------------------------------------

// The charset name a PO file of this codeset is written in: the codeset's
// own where gettext's tools know it for a portable name (the Windows code
// pages under their "CP" names), UTF-8 for the others, so that no PO tool
// has to guess.
std::string PoCharsetOf(ULONG mib) {
    switch (mib) {
    case MIB_WINDOWS_1250:
        return "CP1250";
    case MIB_WINDOWS_1251:
        return "CP1251";
    case MIB_WINDOWS_1252:
        return "CP1252";
    case MIB_ISO_8859_16:
    case MIB_AMIGA_1251:
        return TEMPLATE_CHARSET;
    default:
        return CodesetName(mib) ? CodesetName(mib) : TEMPLATE_CHARSET;
    }
}

// The length of the UTF-8 sequence at `at`, for going on past it.
std::size_t SequenceLength(std::string_view utf8, std::size_t at) {
    std::size_t n = 1;
    while (at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// The strict conversions, going on past a character that has no place in
// the target (or a byte that is no character of the source) with a "?" in
// its place; false when there was one.
bool ToUtf8(ULONG mib, std::string_view bytes, std::string *utf8) {
    utf8->clear();
    bool clean = true;
    for (;;) {
        std::string part;
        std::size_t bad = 0;
        bool done = CodesetToUtf8(mib, bytes, &part, &bad);
        *utf8 += part;
        if (done) return clean;
        *utf8 += '?';
        clean = false;
        bytes.remove_prefix(std::min(bytes.size(), bad + 1));
    }
}

bool FromUtf8(ULONG mib, std::string_view utf8, std::string *bytes) {
    bytes->clear();
    bool clean = true;
    for (;;) {
        std::string part;
        std::size_t bad = 0;
        bool done = Utf8ToCodeset(mib, utf8, &part, nullptr, &bad);
        *bytes += part;
        if (done) return clean;
        *bytes += '?';
        clean = false;
        utf8.remove_prefix(std::min(utf8.size(), bad + SequenceLength(utf8, bad)));
    }
}

// A string of the file as a message names it: in the program's own
// ISO-8859-1, a character that has no place there as its number ("U+03A9").
std::string Shown(ULONG charset, const char *text) {
    std::string utf8, out, part;
    ToUtf8(charset, text, &utf8);
    std::string_view rest = utf8;
    for (;;) {
        char32_t bad = 0;
        std::size_t at = 0;
        bool done = Utf8ToCodeset(MIB_ISO_8859_1, rest, &part, &bad, &at);
        out += part;
        if (done) return out;
        char number[16];
        std::snprintf(number, sizeof(number), "U+%04lX", static_cast<unsigned long>(bad));
        out += number;
        rest.remove_prefix(std::min(rest.size(), at + SequenceLength(rest, at)));
    }
}

// --- text forms -------------------------------------------------------------------

// The bytes the program shows for a stored text, as the catalog writer makes them.
std::string BinaryOf(twCat &cat, const char *stored) {
    std::string out(std::strlen(stored) + 1, '\0');
    LONG n = cat.ChangeToWrite(stored, out.data());
    out.resize(std::size_t(n));
    return out;
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// A byte that a PO string shows as an escape: a NUL, which it cannot hold,
// and the control bytes (ESC starts the style sequences of Amiga texts),
// which a PO editor would not show. Line feed and tab it shows as such.
bool ShownAsEscape(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\n' && c != '\t') || u == 0x7F;
}

std::string PoFromBinary(const std::string &binary) {
    std::string out;
    out.reserve(binary.size());
    for (std::size_t i = 0; i < binary.size(); ++i) {
        char c = binary[i];
        bool last = i + 1 >= binary.size();
        char next = last ? 'x' : binary[i + 1];
        if (ShownAsEscape(c)) {
            char escape[8];
            // Three digits when a digit follows, so that it stays a digit.
            std::snprintf(escape, sizeof(escape), c == '\0' && !IsOctalDigit(next) ? "\\0" : "\\%03o",
                          unsigned(static_cast<unsigned char>(c)));
            out += escape;
        } else if (c == '\\') {
            out += (IsOctalDigit(next) || next == '\\' || (!last && ShownAsEscape(next))) ? "\\\\" : "\\";
        } else {
            out += c;
        }
    }
    return out;
}

std::string BinaryFromPo(const std::string &po) {
    std::string out;
    out.reserve(po.size());
    for (std::size_t i = 0; i < po.size(); ++i) {
        if (po[i] != '\\' || i + 1 >= po.size()) {
            out += po[i];
        } else if (po[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (IsOctalDigit(po[i + 1])) {
            int value = 0;
            std::size_t digits = 0;
            while (digits < 3 && i + 1 < po.size() && IsOctalDigit(po[i + 1])) {
                value = value * 8 + (po[++i] - '0');
                ++digits;
            }
            out += char(value & 0xFF);
        } else {
            out += po[i];  // any other backslash is itself
        }
    }
    return out;
}

// The escape of one binary byte in the stored form of the project's syntax;
// empty when the byte stands for itself.
std::string StoredEscape(bool compat, const std::string &binary, std::size_t i) {
    char c = binary[i];
    bool last = i + 1 >= binary.size();
    char next = last ? '\0' : binary[i + 1];
    switch (c) {
    case '\n':
        return "\\n";
    case '"':
        return "\\\"";
    case '\0':
        // Octal digits after a NUL would join its escape in the compiler's
        // syntax; the three-digit form keeps them apart.
        return compat && !last && IsOctalDigit(next) ? "\\000" : "\\0";
    case '\\':
        return "\\\\";
    default:
        break;
    }
    if (!compat) return std::string();
    if (c == '\t') return "\\t";
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
        char escape[8];
        std::snprintf(escape, sizeof(escape), "\\%03o", unsigned(u));
        return escape;
    }
    return std::string();
}

// The stored form of binary bytes, cut at TEXT_MAX characters but never
// inside an escape; *cut tells whether it was.
std::string StoredFromBinary(bool compat, const std::string &binary, bool *cut) {
    std::string out;
    *cut = false;
    for (std::size_t i = 0; i < binary.size(); ++i) {
        std::string escape = StoredEscape(compat, binary, i);
        std::size_t size = escape.empty() ? 1 : escape.size();
        if (out.size() + size > TEXT_MAX) {
            *cut = true;
            break;
        }
        if (escape.empty())
            out += binary[i];
        else
            out += escape;
    }
    return out;
}

// Whether a text is a C format string: at least one conversion and every
// "%" the start of a valid one ("%%" included). Amiga format strings use
// the C conversions; one with another ("%b") is not taken for C.
bool IsCFormat(const std::string &text) {
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::size_t p = i + 1;
        if (p < text.size() && text[p] == '%') {
            i = p;
            continue;
        }
        auto digits = [&] {
            while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
        };
        std::size_t start = p;
        digits();
        if (!(p > start && p < text.size() && text[p] == '$'))
            p = start;  // no argument number
        else
            ++p;
        while (p < text.size() && std::strchr("-+ #0'", text[p])) ++p;
        if (p < text.size() && text[p] == '*')
            ++p;
        else
            digits();
        if (p < text.size() && text[p] == '.') {
            ++p;
            if (p < text.size() && text[p] == '*')
                ++p;
            else
                digits();
        }
        while (p < text.size() && std::strchr("hlLqjzt", text[p])) ++p;
        if (p >= text.size() || !std::strchr("diouxXeEfFgGaAcspn", text[p])) return false;
        any = true;
        i = p;
    }
    return any;
}

// "ID 12", "ID 12, 0-40 characters" or "ID 12, at least 5 characters".
std::string LimitsComment(const TextNode *e) {
    char comment[80];
    if (e->maxLen != 0)
        std::snprintf(comment, sizeof(comment), "ID %lu, %u-%u characters\n",
                      static_cast<unsigned long>(e->id), unsigned(e->minLen), unsigned(e->maxLen));
    else if (e->minLen != 0)
        std::snprintf(comment, sizeof(comment), "ID %lu, at least %u characters\n",
                      static_cast<unsigned long>(e->id), unsigned(e->minLen));
    else
        std::snprintf(comment, sizeof(comment), "ID %lu\n", static_cast<unsigned long>(e->id));
    return comment;
}

// The ID and limits of an extracted comment as LimitsComment writes it.
// False when the comment carries no ID.
bool ParseLimitsComment(const char *comments, ULONG *id, UWORD *minLen, UWORD *maxLen) {
    const char *at = comments ? std::strstr(comments, "ID ") : nullptr;
    if (!at || (at != comments && at[-1] != '\n')) return false;
    unsigned long number;
    unsigned low, high;
    int used = 0;
    if (std::sscanf(at, "ID %lu%n", &number, &used) != 1) return false;
    *id = static_cast<ULONG>(number);
    *minLen = *maxLen = 0;
    const char *rest = at + used;
    if (std::sscanf(rest, ", %u-%u characters", &low, &high) == 2 && low <= 0xFFFF && high <= 0xFFFF) {
        *minLen = UWORD(low);
        *maxLen = UWORD(high);
    } else if (std::sscanf(rest, ", at least %u characters", &low) == 1 && low <= 0xFFFF) {
        *minLen = UWORD(low);
    }
    return true;
}

void PoError(FileResult &result, const char *kindName, const char *fileName, const std::string &text) {
    result.say(TX(STR_TX_PoReadError), kindName, fileName, text.c_str());
    result.fail(0);
}

// The author a translation's header names in its "## chunk AUTH" line, which
// its catalog carries as an AUTH chunk; empty without one.
std::string AuthorOf(const std::string &header) {
    for (std::size_t at = 0; at < header.size();) {
        std::size_t end = header.find('\n', at);
        if (end == std::string::npos) end = header.size();
        std::size_t p = at;
        auto word = [&](const char *w) {
            std::size_t n = std::strlen(w);
            if (end - p < n || Strnicmp(header.c_str() + p, w, n) != 0) return false;
            p += n;
            if (p < end && header[p] != ' ' && header[p] != '\t') return false;
            while (p < end && (header[p] == ' ' || header[p] == '\t')) ++p;
            return true;
        };
        if (header.compare(at, 2, "##") == 0) {
            p = at + 2;
            while (p < end && (header[p] == ' ' || header[p] == '\t')) ++p;
            if (word("chunk") && word("AUTH")) {
                std::size_t stop = end;
                while (stop > p && (header[stop - 1] == '\r' || header[stop - 1] == ' ')) --stop;
                return header.substr(p, stop - p);
            }
        }
        at = end + 1;
    }
    return std::string();
}

// The time of writing as PO headers give it: "2026-12-20 19:05+0000".
std::string RevisionDate() {
    std::time_t now = std::time(nullptr);
    struct tm local;
    char text[40] = "";
    if (localtime_r(&now, &local)) std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M%z", &local);
    return text;
}

// Reads everything written to a memory file since its start.
bool ReadBack(int fd, std::string *bytes) {
    if (lseek(fd, 0, SEEK_SET) < 0) return false;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes->append(buffer, std::size_t(n));
    }
}

// Whether the bytes of a written PO file hold all `messages` messages
// besides the header, counted as written rather than read back: each
// message, the header too, has one line that starts with its msgid and one
// with its msgstr (a string's line breaks inside the file start with a
// quote, comments with "#"), and the file ends with the end of the last one.
bool WrittenWhole(const std::string &bytes, std::size_t messages) {
    std::size_t msgids = 0, msgstrs = 0;
    const char *p = bytes.data(), *end = p + bytes.size();
    while (p < end) {
        if (end - p > 6 && std::memcmp(p, "msgid ", 6) == 0) ++msgids;
        if (end - p > 7 && std::memcmp(p, "msgstr ", 7) == 0) ++msgstrs;
        const void *eol = std::memchr(p, '\n', std::size_t(end - p));
        if (!eol) break;
        p = static_cast<const char *>(eol) + 1;
    }
    return msgids == messages + 1 && msgstrs == messages + 1 && bytes.size() >= 2 &&
           bytes.compare(bytes.size() - 2, 2, "\"\n") == 0;
}

// Why a memory file took less than was written to it: one more byte shows
// the limit that stopped it (a file size limit gives "disk is full"); when
// that goes in, it was memory.
LONG WhyCut(int fd) {
    struct stat st;
    if (fstat(fd, &st) == 0 && pwrite(fd, "", 1, st.st_size) < 0) return ErrnoToDos(errno, true);
    return ERROR_NO_FREE_STORE;
}

// The bytes of the PO file as the library writes it, which it does to a
// file name only: it writes into memory here, so that the file itself is
// written the way every writer of the project writes (a temporary file, the
// error report). `messages` is the number of messages besides the header.
bool RenderPo(po_file_t po, std::size_t messages, const char *kindName, const char *fileName,
              std::string *bytes, FileResult &result) {
    LONG failure = 0;  // the DOS error of a memory file that did not take everything
    PoReport report;
    MemoryFile memory(memfd_create("tolkwerk-po", MFD_CLOEXEC));
    if (memory.fd < 0) {
        failure = ErrnoToDos(errno, true);
    } else {
        std::string memoryName = "/proc/self/fd/" + std::to_string(memory.fd);
        if (GuardedWrite(po, memoryName.c_str(), &report)) {
            // The library does not report a write of its stream that failed
            // (a file size limit, memory that ran out): what it wrote must
            // hold every message it was given.
            if (!ReadBack(memory.fd, bytes) || !WrittenWhole(*bytes, messages)) failure = WhyCut(memory.fd);
        }
    }
    if (report.failed) {
        PoError(result, kindName, fileName, report.first);
        return false;
    }
    if (failure) {
        FileError(result, TX(STR_TX_WriteFileFailed), kindName, fileName, failure);
        return false;
    }
    return true;
}

}  // namespace

// The library ends the whole process when an allocation of its own fails
// (exit code 1 and "memory exhausted"), which would take the editor's
// unsaved work with it and give the command-line tool the exit code of
// faulty entries. It calls this function by its exported name, so this
// definition takes the place of its own: the failed allocation becomes
// std::bad_alloc, which ends the read or write under way like any other
// want of memory ("not enough memory", the old file left as it was). What
// the library had half built is not freed.
extern "C" [[noreturn]] __attribute__((visibility("default"))) void libgettextpo_xalloc_die() {
    throw std::bad_alloc();
}

// --- reading ----------------------------------------------------------------------

namespace {

// Where each message of a PO file begins: the line of its msgctxt, or of its
// msgid where it has none, for the messages that are not obsolete, in file
// order (the header first). The library keeps no such place of its own.
std::vector<long> MessageLines(const std::string &bytes) {
    std::vector<long> lines;
    long line = 0, context = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        ++line;
        std::size_t p = at;
        while (p < end && (bytes[p] == ' ' || bytes[p] == '\t')) ++p;
        auto keyword = [&](const char *word) {
            std::size_t n = std::strlen(word);
            return end - p > n && bytes.compare(p, n, word) == 0 &&
                   (bytes[p + n] == ' ' || bytes[p + n] == '\t' || bytes[p + n] == '"');
        };
        if (keyword("msgctxt")) {
            context = line;
        } else if (keyword("msgid")) {
            lines.push_back(context ? context : line);
            context = 0;
        }
        at = end + 1;
    }
    return lines;
}

// Translator comments as comment lines of a .ct: a line the .ct had (a
// comment, a blank line, one of its commands) as it is, a note written in a
// PO editor as a comment. A header block may hold any "#" line.
std::string AsCtLines(const std::string &comments, bool header) {
    std::string out;
    for (std::size_t at = 0; at < comments.size();) {
        std::size_t end = comments.find('\n', at);
        if (end == std::string::npos) end = comments.size();
        std::string line = comments.substr(at, end - at);
        const bool kept = line.empty() || line[0] == ';' || (header ? line[0] == '#' : StartsWithCtHeader(line.c_str()));
        out += (kept ? "" : "; ") + line + "\n";
        at = end + 1;
    }
    return out;
}

// A message's extracted comments after the ID and limits (LimitsComment) as
// comment lines of a .cd: a line the description had (a comment, a blank
// line, a command) as it is, any other as a comment.
std::string AsCdLines(const std::string &extracted) {
    std::size_t at = 0;
    if (extracted.compare(0, 3, "ID ") == 0) {
        at = extracted.find('\n');
        at = at == std::string::npos ? extracted.size() : at + 1;
    }
    std::string out;
    while (at < extracted.size()) {
        std::size_t end = extracted.find('\n', at);
        if (end == std::string::npos) end = extracted.size();
        const std::string line = extracted.substr(at, end - at);
        const bool kept = line.empty() || line[0] == ';' || line[0] == '#';
        out += (kept ? "" : "; ") + line + "\n";
        at = end + 1;
    }
    return out;
}

// An entry's comment lines of a .ct (or a .cd) as a message's translator
// (or extracted) comments: a comment line "; " and a text as the text alone,
// as a PO editor shows and takes it, where AsCtLines (AsCdLines) makes the
// same line of it again; every other line (a blank line, a command, a
// comment of another form) as it is.
std::string AsPoComments(const char *block, UBYTE kind) {
    std::string out;
    for (const char *at = block; *at;) {
        const char *nl = std::strchr(at, '\n');
        const std::size_t n = nl ? std::size_t(nl - at) : std::strlen(at);
        const std::string line(at, n);
        const std::string text = line.compare(0, 2, "; ") == 0 ? line.substr(2) : std::string();
        const std::string again = text.empty() ? std::string()
                                  : kind == FILE_CT ? AsCtLines(text, false)
                                                    : AsCdLines(text);
        out += (!text.empty() && again == line + "\n" ? text : line) + "\n";
        at += nl ? n + 1 : n;
    }
    return out;
}

// Whether a context can be a label of a new entry: a C name, as the header
// a program includes makes of every label. (A label the project has already
// is taken as it is.)
bool IsLabelName(const std::string &label) {
    if (label.empty() || (label[0] >= '0' && label[0] <= '9')) return false;
    for (char c : label)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// One message of the file, converted and checked before anything of the
// file goes into the project.
struct PoMessage {
    long line = 0;
    bool hasContext = false;
    std::string context;      // in the description's codeset
    std::string msgid;        // PO form, in the description's codeset
    std::string translation;  // stored form, in the project's codeset
    bool clean = true;        // no character of the translation was replaced
    bool fuzzy = false;       // a translation that wants a look
    bool hasPrevious = false;
    std::string previous;     // the stored form of the `#|` msgid
    std::string previousPo;   // and its PO form
    std::string extracted;    // the extracted comments, for a new entry's ID and limits
    std::string notes;        // the translator comments
};

// The locale system's name of a language and the codeset it implies, from
// the header: our own field where it is there, else the ISO code that PO
// tools write (an older file of ours has the name itself there). `utf8`
// tells whether the name came from the table, in UTF-8, rather than from the
// file in its charset.
struct PoLanguage {
    std::string name;
    bool utf8 = false;
};

// Whether a codeset field names this codeset itself, by its number or its
// name, rather than leaving it to the language.
bool NamesCodeset(const char *field, ULONG mib) {
    char *end = nullptr;
    unsigned long number = std::strtoul(field, &end, 10);
    if (end != field) return number == mib;
    return *field && CodesetByName(field) == mib;
}

PoLanguage LanguageOfHeader(const std::string &ours, const std::string &language) {
    if (!ours.empty()) return {ours, false};
    std::string named = LanguageOfIsoCode(language.c_str());
    if (!named.empty()) return {named, true};
    return {language, false};
}

}  // namespace

FileResult twCat::readPO(UBYTE kind, const char *file, const FilePolicy &policy) {
    FileResult result;
    FileNote note(*this, kind, true);
    const char *fileName = FileFor(kind, FILENAME_READ, file);
    note.file(fileName);
    result.setFile(fileName);
    const bool read =
        note.done(EndsWithoutMemory(result, TX(STR_TX_ReadFileFailed), KindName(kind), fileName,
                                    [&] { return readPOFile(kind, fileName, policy, result); }));
    return std::move(result.finish(read));
}

bool twCat::readPOFile(UBYTE kind, const char *fileName, const FilePolicy &policy, FileResult &result) {
    const char *kindName = KindName(kind);

    // The file is opened once, here, and the library reads the bytes taken
    // from it: a name that points elsewhere between two opens (a link
    // swapped for a FIFO) can neither hang the read nor give other bytes.
    std::string bytes;
    {
        BPTR fh = FOpen(fileName, MODE_OLDFILE, 0);
        if (!fh) {
            FileError(result, TX(STR_TX_OpenFile), kindName, fileName, IoErr());
            return false;
        }
        std::int64_t size = -1;
        if (ChangeFilePosition(fh, 0, OFFSET_END)) size = GetFilePosition(fh);
        if (size > std::int64_t(SOURCE_FILE_LIMIT)) {
            FClose(fh);
            result.say(TX(STR_TX_FileTooLarge), kindName, fileName, long(SOURCE_FILE_LIMIT >> 20));
            return false;
        }
        std::vector<UBYTE> data;
        bool read = ChangeFilePosition(fh, 0, OFFSET_BEGINNING) && ReadWholeFile(fh, data);
        LONG error = IoErr();
        FClose(fh);
        if (!read) {
            FileError(result, TX(STR_TX_ReadFileFailed), kindName, fileName, error);
            return false;
        }
        bytes.assign(data.begin(), data.end());
    }
    PoReport report;
    PoFile po;
    {
        MemoryFile memory(memfd_create("tolkwerk-po-in", MFD_CLOEXEC));
        if (memory.fd < 0) {
            FileError(result, TX(STR_TX_ReadFileFailed), kindName, fileName, ErrnoToDos(errno));
            return false;
        }
        bool copied = true;
        for (std::size_t done = 0; copied && done < bytes.size();) {
            ssize_t n = write(memory.fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                copied = false;
            else
                done += std::size_t(n);
        }
        if (!copied) {
            FileError(result, TX(STR_TX_ReadFileFailed), kindName, fileName, ErrnoToDos(errno, true));
            return false;
        }
        std::string memoryName = "/proc/self/fd/" + std::to_string(memory.fd);
        po.reset(GuardedRead(memoryName.c_str(), &report));
        const int readErrno = errno;
        if (!po || report.failed) {
            PoError(result, kindName, fileName,
                    report.failed ? report.first : std::string(baueErrorStr(ErrnoToDos(readErrno))));
            return false;
        }
    }
    const std::vector<long> lines = MessageLines(bytes);
    bytes = std::string();

    const char *header = HeaderOf(po.get());
    std::string version = HeaderField(header, "Project-Id-Version");
    std::string langField = HeaderField(header, "Language");
    std::string ourLanguage = HeaderField(header, LANGUAGE_FIELD);
    std::string codesetField = HeaderField(header, CODESET_FIELD);
    std::string fileCharset = CharsetOfContentType(HeaderField(header, "Content-Type"));
    const PoLanguage lang = LanguageOfHeader(ourLanguage, langField);
    // The file's charset as far as it is known before the project's codeset is.
    ULONG source = fileCharset.empty() ? MIB_NONE : CodesetByName(fileCharset.c_str());
    if (!fileCharset.empty() && source == MIB_NONE) {
        result.say(TX(STR_TX_CharsetNoConversion), kindName, fileName, fileCharset.c_str(),
                   CodesetName(ProjectCodeset(codeset, language)));
        return false;
    }
    // The codeset a language implies is looked up by the name as the locale
    // system writes it (ISO-8859-1), so a name in a UTF-8 file ("tÃÂÃÂ¼rkÃÂÃÂ§e")
    // finds its codeset too.
    std::string latin1Name, utf8;
    if (!lang.name.empty()) {
        ULONG nameCharset = lang.utf8 ? MIB_UTF_8 : source != MIB_NONE ? source : MIB_ISO_8859_1;
        ToUtf8(nameCharset, lang.name, &utf8);
        FromUtf8(MIB_ISO_8859_1, utf8, &latin1Name);
    }
    // Everything goes into the project's codeset, as the file's header
    // leaves it: our codeset field, else the codeset of the language the
    // file names, else the project's own. A file that names no charset is
    // taken to be in it already. Nothing changes before the file is known
    // to be readable.
    ULONG target;
    std::string codesetValue = codesetField;
    if (!codesetField.empty())
        target = ProjectCodeset(codesetField.c_str(), lang.name.empty() ? language : latin1Name.c_str());
    else if (!lang.name.empty()) {
        target = CodesetOfLanguage(latin1Name.c_str());
        // The number goes into the project's codeset field, as a catalog of
        // that language gives it, unless the field names that codeset
        // already; for the locale system's default, a field that leaves it
        // to the language (0, as most such catalogs have it) says it too.
        const bool fieldSaysIt =
            NamesCodeset(codeset, target) ||
            (target == MIB_ISO_8859_1 && ProjectCodeset(codeset, latin1Name.c_str()) == target);
        if (!fieldSaysIt) codesetValue = std::to_string(target);
    } else
        target = ProjectCodeset(codeset, language);
    if (source == MIB_NONE) source = target;
    // Source texts and labels go into the codeset of the description's
    // texts, translations and header values into the translation's.
    const ULONG textTarget = descriptionTextCodeset();
    std::string value;
    auto convert = [&](const char *in, ULONG into, std::string *out) {
        bool clean = ToUtf8(source, in ? in : "", &utf8);
        return FromUtf8(into, utf8, out) && clean;
    };

    // Every message is looked at before the project takes any of them: a
    // file that cannot be read as it stands changes nothing.
    std::vector<PoMessage> messages;
    std::unordered_map<std::string, long> contexts;  // context -> line
    std::vector<std::pair<long, std::string>> plurals;
    long obsolete = 0, fuzzyCount = 0;
    std::string refusal;
    std::size_t index = 0;  // among the messages that are not obsolete, the header first
    std::string headerNotes, headerDescribed;
    PoIterator iterator(po_message_iterator(po.get(), nullptr));
    while (po_message_t message = po_next_message(iterator.get())) {
        if (po_message_is_obsolete(message)) {
            ++obsolete;
            continue;
        }
        const long line = index < lines.size() ? lines[index] : 0;
        ++index;
        const char *ctxt = po_message_msgctxt(message);
        const char *id = po_message_msgid(message);
        if (!ctxt && id[0] == '\0') {  // the header
            headerNotes = Comments(po_message_comments(message));
            headerDescribed = Comments(po_message_extracted_comments(message));
            continue;
        }
        PoMessage m;
        m.line = line;
        m.hasContext = ctxt != nullptr;
        bool contextClean = true;
        if (ctxt) contextClean = convert(ctxt, textTarget, &m.context);
        const std::string shown = Shown(source, ctxt ? ctxt : id);
        if (po_message_msgid_plural(message)) {
            // Catalogs have no plural forms: the first is taken only when
            // asked for, and the message is named either way.
            plurals.emplace_back(line, shown);
            if (!usePluralFirst) continue;
        }
        if (ctxt) {
            // A context is an exact key, not a label typed by hand: it must
            // be a label the project has, or one a new entry can have.
            TextNode *known = contextClean ? getNodeFromLabel(m.context.c_str()) : nullptr;
            bool exact = known && std::strcmp(known->label, m.context.c_str()) == 0;
            if (!contextClean || m.context.size() > LABEL_MAX_CHARS || (!exact && !IsLabelName(m.context))) {
                refusal =
                    std::to_string(line) + ": " +
                    Formatted(TX(STR_TX_PoBadContext), shown.c_str(), static_cast<long>(LABEL_MAX_CHARS));
                break;
            }
            auto [at, added] = contexts.emplace(m.context, line);
            if (!added) {
                refusal = std::to_string(line) + ": " +
                          Formatted(TX(STR_TX_PoSameContext), shown.c_str(), at->second);
                break;
            }
        }
        convert(id, textTarget, &m.msgid);
        const char *msgstr = po_message_msgid_plural(message) ? po_message_msgstr_plural(message, 0)
                                                              : po_message_msgstr(message);
        m.clean = convert(msgstr, target, &value);
        bool cut = false;
        m.translation = StoredFromBinary(compat, BinaryFromPo(value), &cut);
        if (cut) {
            refusal = std::to_string(line) + ": " +
                      Formatted(TX(STR_TX_PoTextTooLong), shown.c_str(), long(TEXT_MAX));
            break;
        }
        m.notes = Comments(po_message_comments(message));
        const std::size_t note = m.notes.find(LINE_END_NOTE);
        m.fuzzy = po_message_is_fuzzy(message) && note == std::string::npos;
        if (note != std::string::npos) m.notes.erase(note, std::strlen(LINE_END_NOTE));
        if (m.fuzzy && m.translation.size() > 0) ++fuzzyCount;
        if (const char *previous = po_message_prev_msgid(message)) {
            convert(previous, textTarget, &m.previousPo);
            m.previous = StoredFromBinary(compat, BinaryFromPo(m.previousPo), &cut);
            m.hasPrevious = !cut;
        }
        m.extracted = Comments(po_message_extracted_comments(message));
        messages.push_back(std::move(m));
    }
    iterator.reset();
    po.reset();
    if (!refusal.empty()) {
        PoError(result, kindName, fileName, refusal);
        return false;
    }

    // A translation marked fuzzy was made from another text than the file
    // gives now, or wants a look for another reason: it comes in as a
    // changed source unless it is to be taken as settled, which the window
    // asks.
    bool settleFuzzy = useFuzzy;
    if (!settleFuzzy && fuzzyCount > 0 && policy.ask) {
        FileResult question;
        question.say(TX(STR_TX_PoFuzzyAsk), kindName, fileName, fuzzyCount);
        settleFuzzy = !question.messages.empty() &&
                      policy.ask(question.messages.front().c_str(), TX(STR_TX_PoFuzzyAskBut)) == 1;
    }

    // The texts were converted for the project's language and codeset as
    // they stand; a file that names neither keeps them.
    {
        const std::string oldLanguage = language, oldCodeset = codeset;
        if (BeginTranslation(*this)) setDaten(nullptr, oldLanguage.c_str(), oldCodeset.c_str());
    }
    if (!version.empty()) {
        convert(version.c_str(), target, &value);
        setDaten(value.c_str(), nullptr, nullptr);
    }
    if (!lang.name.empty()) {
        if (lang.utf8)
            FromUtf8(target, lang.name, &value);
        else
            convert(lang.name.c_str(), target, &value);
        setDaten(nullptr, value.c_str(), nullptr);
    }
    if (!codesetValue.empty()) {
        convert(codesetValue.c_str(), target, &value);
        setDaten(nullptr, nullptr, value.c_str());
    }

    // The translation's header comments and those after its last entry, as
    // its .ct had them; a file without any leaves the project's as they are.
    auto splitAtMark = [](const std::string &comments, std::string *head, std::string *tail) {
        *head = comments;
        tail->clear();
        const std::string mark = std::string(TRAILING_MARK) + "\n";
        std::size_t at = head->compare(0, mark.size(), mark) == 0 ? 0 : head->find("\n" + mark);
        if (at != std::string::npos) {
            std::size_t from = at == 0 ? mark.size() : at + 1 + mark.size();
            *tail = head->substr(from);
            head->erase(at == 0 ? 0 : at + 1);
        }
    };
    std::string head, tail;
    if (!headerNotes.empty()) {
        splitAtMark(headerNotes, &head, &tail);
        convert(AsCtLines(head, true).c_str(), target, &value);
        setHeaderComments(FILE_CT, value);
        convert(AsCtLines(tail, false).c_str(), target, &value);
        setTrailingComments(FILE_CT, value);
    }
    // So are the description's, in the header's extracted comments, for a
    // project whose description this file is (no .cd gave one).
    if (!headerDescribed.empty() && !keepsHeader(FILE_CD)) {
        splitAtMark(headerDescribed, &head, &tail);
        convert(AsCdLines(head).c_str(), textTarget, &value);
        setHeaderComments(FILE_CD, value);
        convert(AsCdLines(tail).c_str(), textTarget, &value);
        setTrailingComments(FILE_CD, value);
    }

    // Messages without a context are matched by their source text, in the
    // form the file carries it; built only for such a file.
    std::unordered_map<std::string, TextNode *> bySource;
    bool bySourceBuilt = false;

    ULONG position = ULONG(-1);  // like a .ct, the n-th message carries the ID n when its comment has none
    CatEntry entry;              // a new entry's ID, limits, label and text
    for (const PoMessage &m : messages) {
        ++position;
        TextNode *node = nullptr;
        if (m.hasContext) {
            node = getNodeFromLabel(m.context.c_str());
            if (node && std::strcmp(node->label, m.context.c_str()) != 0) node = nullptr;
        } else {
            if (!bySourceBuilt) {
                for (Node *n = GetHead(&entries); n; n = GetSucc(n))
                    bySource.emplace(PoFromBinary(BinaryOf(*this, AsTextNode(n)->text)), AsTextNode(n));
                bySourceBuilt = true;
            }
            auto found = bySource.find(m.msgid);
            if (found == bySource.end()) continue;  // no label to keep it under
            node = found->second;
        }
        if (!node) {
            // A label the project lacks: a new entry with the ID, limits and
            // text the file carries for it, numbered by its place (as a
            // .ct's) when its comment gives no ID.
            Strlcpy(entry.label, m.context.c_str(), sizeof(entry.label));
            entry.id = position;
            entry.minLen = entry.maxLen = 0;
            ParseLimitsComment(m.extracted.c_str(), &entry.id, &entry.minLen, &entry.maxLen);
            bool textCut = false;
            entry.text = StoredFromBinary(compat, BinaryFromPo(m.msgid), &textCut).c_str();
            // Without memory for the entry this throws, and the command
            // ends with its message: the file does not pass for read.
            MergeDescription(*this, entry, true);
            node = AsTextNode(GetTail(&entries));
            // The description's comment lines above it, which the file
            // carries after its ID (an entry a description brought keeps the
            // description's own).
            convert(AsCdLines(m.extracted).c_str(), textTarget, &value);
            if (!setComments(node, FILE_CD, value.c_str())) throw std::bad_alloc();
        }
        // The text the translation was made from: the file's msgid for a
        // settled message, the former text of a fuzzy one. Texts are
        // compared as the program shows them, so that another escape of the
        // same byte is the same text.
        TranslationChange how;
        how.substitutes = !m.clean;
        how.namesSource = true;
        const std::string now = PoFromBinary(BinaryOf(*this, node->text));
        std::string from;
        if (m.fuzzy && !settleFuzzy) {
            if (m.hasPrevious && !m.previous.empty() && m.previousPo != now)
                how.madeFrom = m.previous.c_str();
            else
                // No former text to show: the translation waits for the
                // translator as one filled in from the memory does, and
                // goes out fuzzy again.
                how.waiting = !m.translation.empty();
        } else if (m.msgid != now && !m.msgid.empty()) {
            // (An empty msgid names no text the translation was made from.)
            bool cut = false;
            from = StoredFromBinary(compat, BinaryFromPo(m.msgid), &cut);
            if (!cut) how.madeFrom = from.c_str();
        }
        setTranslation(node, m.translation.c_str(), how);
        convert(AsCtLines(m.notes, false).c_str(), target, &value);
        if (!setComments(node, FILE_CT, value.c_str())) throw std::bad_alloc();
    }

    // What the file holds that has no place in a catalog is named, not
    // dropped without a word.
    if (!plurals.empty() || obsolete > 0) {
        std::string list;
        for (const auto &[line, name] : plurals)
            list += Formatted(usePluralFirst ? TX(STR_TX_PoPluralFirst) : TX(STR_TX_PoPlural), line,
                              name.c_str());
        if (obsolete > 0) list += Formatted(TX(STR_TX_PoObsolete), obsolete);
        result.say(TX(STR_TX_PoLeftOut), kindName, fileName, list.c_str());
    }
    return true;
}

// --- writing ----------------------------------------------------------------------

FileResult twCat::writePO(UBYTE kind, const char *file, const FilePolicy &policy) {
    FileResult result;
    const bool written = EndsWithoutMemory(result, TX(STR_TX_WriteFileFailed), KindName(kind),
                                           FileFor(kind, FILENAME_READ, file),
                                           [&] { return writePOFile(kind, file, policy, result); });
    return std::move(result.finish(written));
}

bool twCat::writePOFile(UBYTE kind, const char *file, const FilePolicy &policy, FileResult &result) {
    const char *fileName = FileFor(kind, FILENAME_READ, file);
    const char *kindName = KindName(kind);
    bool isTemplate = kind == FILE_POT;
    // The translations (and header values) are in one codeset, the
    // description's texts and labels in theirs; a file that must hold both
    // where they differ, and the template, is UTF-8.
    const ULONG mib = translationCodeset();
    const ULONG textMib = descriptionTextCodeset();
    std::string fileCharset = isTemplate || textMib != mib ? TEMPLATE_CHARSET : PoCharsetOf(mib);
    bool fileInUtf8 = CodesetByName(fileCharset.c_str()) == MIB_UTF_8;

    // Each string of the file in the file's charset. A byte the codeset does
    // not have would make the file unreadable to every PO tool.
    std::string utf8;
    const ULONG *badCodeset = &mib;
    auto inFileCharset = [&](const std::string &bytes, const ULONG &from, std::string *out) {
        badCodeset = &from;
        if (!CodesetToUtf8(from, bytes, &utf8)) return false;
        *out = fileInUtf8 ? utf8 : bytes;
        return true;
    };

    // The language both ways: its ISO code for PO tools, which know no
    // other (a spelling checker, the plural rules), and the locale system's
    // name in a field of our own, so that it comes back as it was.
    std::string isoLanguage;
    if (!isTemplate && CodesetToUtf8(mib, language, &utf8)) isoLanguage = IsoCodeOfLanguage(utf8.c_str());
    std::string headerText = "Project-Id-Version: " + std::string(versionString) + "\n";
    headerText += "PO-Revision-Date: " + RevisionDate() + "\n";
    headerText += "Last-Translator: " + (isTemplate ? std::string() : AuthorOf(headerComments(FILE_CT))) + "\n";
    headerText += "Language-Team: \n";
    headerText += "Language: " + isoLanguage + "\n";
    headerText += "MIME-Version: 1.0\n";
    headerText += "Content-Type: text/plain; charset=" + fileCharset + "\n";
    headerText += "Content-Transfer-Encoding: 8bit\n";
    // A catalog holds one form of each text.
    headerText += "Plural-Forms: nplurals=1; plural=0;\n";
    if (!isTemplate) headerText += std::string(LANGUAGE_FIELD) + ": " + language + "\n";
    headerText += std::string(CODESET_FIELD) + ": " + codeset + "\n";
    std::string headerOut;
    // The header's values are single lines of the codeset as well; one that
    // is not stays out of the file rather than spoil it.
    if (!inFileCharset(headerText, mib, &headerOut)) {
        result.say(TX(STR_TX_BadByte), kindName, fileName, "Project-Id-Version", 0L, CodesetName(mib));
        return false;
    }

    // The translation's own comment lines, as its file had them: "# ; ..."
    // in the PO file, each line as it is after the "# ".
    std::string notes;
    if (!isTemplate && (keepsHeader(FILE_CT) || !trailingComments(FILE_CT).empty())) {
        std::string lines = headerComments(FILE_CT);
        if (!trailingComments(FILE_CT).empty()) lines += std::string(TRAILING_MARK) + "\n" + trailingComments(FILE_CT);
        if (!inFileCharset(lines, mib, &notes)) {
            result.say(TX(STR_TX_BadByte), kindName, fileName, "#", 0L, CodesetName(mib));
            return false;
        }
    }

    // The description's comment lines before its first entry and after its
    // last, as the header's extracted comments in the same form.
    std::string described;
    if (keepsHeader(FILE_CD) || !trailingComments(FILE_CD).empty()) {
        std::string lines = headerComments(FILE_CD);
        if (!trailingComments(FILE_CD).empty()) lines += std::string(TRAILING_MARK) + "\n" + trailingComments(FILE_CD);
        if (!inFileCharset(lines, textMib, &described)) {
            result.say(TX(STR_TX_BadByte), kindName, fileName, "#.", 0L, CodesetName(textMib));
            return false;
        }
    }

    PoFile po(po_file_create());
    PoIterator iterator(po_message_iterator(po.get(), nullptr));
    po_message_t header = po_message_create();
    po_message_insert(iterator.get(), header);
    po_message_set_msgid(header, "");
    po_message_set_msgstr(header, headerOut.c_str());
    if (!notes.empty()) po_message_set_comments(header, CommentsOut(notes).c_str());
    if (!described.empty()) po_message_set_extracted_comments(header, CommentsOut(described).c_str());

    std::unordered_set<std::string> labels;
    std::size_t messages = 0;  // besides the header
    const TextNode *refused = nullptr;
    bool duplicate = false;  // or a byte the codeset lacks
    std::string label, msgid, msgstr, previous, extracted;
    for (Node *n = GetHead(&entries); n; n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        // Two messages with one context and text are one message to every
        // PO tool, and the second translation would be lost on the way back.
        if (!labels.insert(e->label).second) {
            refused = e;
            duplicate = true;
            break;
        }
        std::string source = PoFromBinary(BinaryOf(*this, e->text));
        std::string translation = isTemplate ? std::string() : PoFromBinary(BinaryOf(*this, e->translation));
        const bool changed = !isTemplate && e->translation[0] != '\0' && SourceChanged(e);
        previous.clear();
        // A translator's notes above the entry in the .ct become the
        // message's translator comments, the description's comment above it
        // extracted comments after the ID.
        if (!inFileCharset(e->label, textMib, &label) || !inFileCharset(source, textMib, &msgid) ||
            !inFileCharset(translation, mib, &msgstr) ||
            (changed && !inFileCharset(PoFromBinary(BinaryOf(*this, e->oldSource)), textMib, &previous)) ||
            !inFileCharset(isTemplate ? "" : AsPoComments(commentsOf(e, FILE_CT), FILE_CT), mib, &notes) ||
            !inFileCharset(AsPoComments(commentsOf(e, FILE_CD), FILE_CD), textMib, &extracted)) {
            refused = e;
            break;
        }
        po_message_t message = po_message_create();
        po_message_insert(iterator.get(), message);
        po_message_set_msgctxt(message, label.c_str());
        po_message_set_msgid(message, msgid.c_str());
        po_message_set_msgstr(message, msgstr.c_str());
        po_message_set_extracted_comments(message, CommentsOut(LimitsComment(e) + extracted).c_str());
        if (changed || (!isTemplate && msgstr[0] != '\0' && e->fromMemory)) {
            // A translation that wants a look goes out fuzzy; the text a
            // changed one was made from goes with it, as gettext's tools
            // keep it for a translator to compare.
            po_message_set_fuzzy(message, 1);
            if (!previous.empty()) po_message_set_prev_msgid(message, previous.c_str());
        } else if (LineEndsDiffer(msgid, msgstr)) {
            po_message_set_fuzzy(message, 1);
            notes += LINE_END_NOTE;
        }
        if (!notes.empty()) po_message_set_comments(message, CommentsOut(notes).c_str());
        // The mark goes with the source text, whatever the translation's
        // conversions: a translation that reads other arguments is the
        // check's fault, and gettext's own check must find it too rather
        // than pass a file that crashes the program.
        if (IsCFormat(BinaryOf(*this, e->text))) po_message_set_format(message, "c-format", 1);
        ++messages;
    }
    iterator.reset();

    if (refused) {
        if (duplicate)
            result.say(TX(STR_TX_DuplicateLabel), kindName, fileName, refused->label);
        else
            result.say(TX(STR_TX_BadByte), kindName, fileName, refused->label,
                       static_cast<long>(static_cast<LONG>(refused->id)), CodesetName(*badCodeset));
        return false;
    }

    // A written translation saves the project's translations; a template
    // is made from the description and saves nothing of it.
    FileResult written = WriteKindFile(
        *this, kind, file, policy, !isTemplate, [&](BPTR fh, const char *target, FileResult &report) {
            std::string bytes;
            if (!RenderPo(po.get(), messages, kindName, target, &bytes, report)) return false;
            po.reset();
            if (!FitsTheReaders(bytes.size(), kindName, target, report)) return false;
            Write(fh, bytes.data(), LONG(bytes.size()));
            return true;
        });
    const bool done = bool(written);
    result.take(std::move(written));
    return done;
}

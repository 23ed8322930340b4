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
#include "platform/codeset.h"
#include "platform/dos.h"
#include "project/check.h"

#include <gettext-po.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// libgettextpo keeps some of what it allocates past po_file_free: the
// comments and header it joins into one string for each question, the name
// of a file it read, the context of a message. None of it is ours to free,
// and the amount is bounded by the files read; the leak checker of the
// sanitizer builds is told so, so that it still finds every leak of ours.
#if defined(__SANITIZE_ADDRESS__)
#define TW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_LEAK_CHECKED 1
#endif
#endif
#ifdef TW_LEAK_CHECKED
extern "C" const char *__lsan_default_suppressions() { return "leak:libgettextpo.so\n"; }
extern "C" const char *__lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

constexpr std::size_t TEXT_MAX = TEXT_MAX_CHARS;
constexpr const char *TEMPLATE_CHARSET = "UTF-8";
// The header field that carries the project's codeset number as it was, so
// that a codeset of 0 (the default) does not come back as the number of the
// charset it stands for.
constexpr const char *CODESET_FIELD = "X-Catalog-Codeset";

// msgfmt refuses a translation whose line feed at the start or the end is
// not the source's, though the locale system shows it as it is. Such a
// message is written fuzzy with this note, which the reader knows: it takes
// the message as if it were not fuzzy.
constexpr const char *LINE_END_NOTE =
    "The line feeds at its start or end differ from the source's: marked fuzzy for msgfmt, used as it is.\n";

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
po_file_t GuardedRead(const char *fileName, PoReport *report) {
    std::jmp_buf fatal;
    g_report = report;
    g_fatal = &fatal;
    po_file_t file = nullptr;
    if (setjmp(fatal) == 0) file = po_file_read(fileName, &HANDLER);
    g_fatal = nullptr;
    g_report = nullptr;
    return file;
}

bool GuardedWrite(po_file_t file, const char *fileName, PoReport *report) {
    std::jmp_buf fatal;
    g_report = report;
    g_fatal = &fatal;
    bool written = false;
    if (setjmp(fatal) == 0) written = po_file_write(file, fileName, &HANDLER) != nullptr;
    g_fatal = nullptr;
    g_report = nullptr;
    return written && !report->failed;
}

// Whether msgfmt would accept a translation of a C format string: the same
// conversions as the source. Checked on a copy in a scratch file of its
// own, since a message whose flag was once set keeps a "no-c-format" mark
// when it is taken back.
bool FormatChecks(po_file_t scratch, const char *msgid, const char *msgstr) {
    po_message_iterator_t iterator = po_message_iterator(scratch, nullptr);
    po_message_t message = po_message_create();
    po_message_set_msgid(message, msgid);
    po_message_set_msgstr(message, msgstr);
    po_message_set_format(message, "c-format", 1);
    po_message_insert(iterator, message);
    po_message_iterator_free(iterator);
    PoReport report;
    std::jmp_buf fatal;
    g_report = &report;
    g_fatal = &fatal;
    if (setjmp(fatal) == 0) po_message_check_format(message, &HANDLER);
    g_fatal = nullptr;
    g_report = nullptr;
    return !report.failed;
}

// A header field of the library's header, as a string; empty when missing.
std::string HeaderField(const char *header, const char *field) {
    if (!header) return std::string();
    char *value = po_header_field(header, field);
    if (!value) return std::string();
    std::string out = value;
    std::free(value);
    return out;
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

void ShowPoError(const char *kindName, const char *fileName, const std::string &text) {
    DisplayRequester(REQ_KIND_INFO, TX(STR_TX_PoReadError), TX(STR_TX_Ok), kindName, fileName, text.c_str());
}

const char *KindName(UBYTE kind) { return kind == FILE_POT ? KIND_NAME_POT : KIND_NAME_PO; }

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

// Whether the PO file of that name reads as `messages` messages besides
// its header.
bool ReadsBackWhole(const char *fileName, std::size_t messages) {
    PoReport report;
    po_file_t po = GuardedRead(fileName, &report);
    if (!po) return false;
    std::size_t count = 0;
    po_message_iterator_t iterator = po_message_iterator(po, nullptr);
    while (po_message_t message = po_next_message(iterator))
        if (po_message_msgctxt(message) || po_message_msgid(message)[0] != '\0') ++count;
    po_message_iterator_free(iterator);
    po_file_free(po);
    return !report.failed && count == messages;
}

// Why a memory file took less than was written to it: one more byte shows
// the limit that stopped it (a file size limit gives "disk is full"); when
// that goes in, it was memory.
LONG WhyCut(int fd) {
    struct stat st;
    if (fstat(fd, &st) == 0 && pwrite(fd, "", 1, st.st_size) < 0) return ErrnoToDos(errno, true);
    return ERROR_NO_FREE_STORE;
}

}  // namespace

// --- reading ----------------------------------------------------------------------

bool twCat::readPO(UBYTE kind, const char *file) {
    const char *kindName = KindName(kind);
    FileNote note(*this, kind, true);
    const char *fileName = FileFor(kind, FILENAME_READ, file);
    note.file(fileName);
    // The library reports a missing file in its own words; opening it here
    // first gives the DOS error text every other reader shows.
    BPTR fh = FOpen(fileName, MODE_OLDFILE, 0);
    if (!fh) {
        ShowFileError(TX(STR_TX_OpenFile), kindName, fileName, IoErr());
        return false;
    }
    FClose(fh);

    PoReport report;
    po_file_t po = GuardedRead(fileName, &report);
    if (!po || report.failed) {
        if (po) po_file_free(po);
        ShowPoError(kindName, fileName,
                    report.failed ? report.first : std::string(baueErrorStr(ErrnoToDos(errno))));
        return false;
    }

    const char *header = po_file_domain_header(po, nullptr);
    std::string version = HeaderField(header, "Project-Id-Version");
    std::string lang = HeaderField(header, "Language");
    std::string codesetField = HeaderField(header, CODESET_FIELD);
    std::string fileCharset = CharsetOfContentType(HeaderField(header, "Content-Type"));
    // Everything goes into the project's codeset, as the file's header
    // leaves it; a file that names no charset is taken to be in it already.
    // Nothing changes before the file is known to be readable.
    ULONG target = ProjectCodeset(codesetField.empty() ? codeset : codesetField.c_str(),
                                  lang.empty() ? language : lang.c_str());
    ULONG source = fileCharset.empty() ? target : CodesetByName(fileCharset.c_str());
    if (source == MIB_NONE) {
        po_file_free(po);
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_CharsetNoConversion), TX(STR_TX_Ok), kindName, fileName,
                         fileCharset.c_str(), CodesetName(target));
        return false;
    }
    // Source texts and labels go into the codeset of the description's
    // texts, translations and header values into the translation's.
    const ULONG textTarget = descriptionTextCodeset();
    std::string utf8, value;
    auto convert = [&](const char *in, ULONG into, std::string *out) {
        bool clean = ToUtf8(source, in ? in : "", &utf8);
        return FromUtf8(into, utf8, out) && clean;
    };
    if (!version.empty()) {
        convert(version.c_str(), target, &value);
        setDaten(value.c_str(), nullptr, nullptr);
    }
    if (!lang.empty()) {
        convert(lang.c_str(), target, &value);
        setDaten(nullptr, value.c_str(), nullptr);
    }
    if (!codesetField.empty()) {
        convert(codesetField.c_str(), target, &value);
        setDaten(nullptr, nullptr, value.c_str());
    }

    // Messages without a context are matched by their source text, in the
    // form the file carries it; built only for such a file.
    std::unordered_map<std::string, TextNode *> bySource;
    bool bySourceBuilt = false;

    ULONG position = ULONG(-1);  // like a .ct, the n-th message carries the ID n when its comment has none
    CatEntry entry;              // a new entry's ID, limits, label and text
    std::string msgid, msgstr, context;
    po_message_iterator_t iterator = po_message_iterator(po, nullptr);
    while (po_message_t message = po_next_message(iterator)) {
        const char *ctxt = po_message_msgctxt(message);
        const char *id = po_message_msgid(message);
        if (!ctxt && id[0] == '\0') continue;  // the header
        // Catalogs have no plural forms; such a message has no entry to go to.
        if (po_message_is_obsolete(message) || po_message_msgid_plural(message)) continue;
        if (po_message_is_fuzzy(message) && !useFuzzy &&
            !std::strstr(po_message_comments(message), LINE_END_NOTE))
            continue;
        ++position;

        convert(id, textTarget, &msgid);
        bool clean = convert(po_message_msgstr(message), target, &msgstr);
        bool cut = false;
        std::string translation = StoredFromBinary(compat, BinaryFromPo(msgstr), &cut);

        TextNode *node = nullptr;
        if (ctxt) {
            convert(ctxt, textTarget, &context);
            // A context is an exact key, not a label typed by hand: an entry
            // whose label differs from it in case is another message's.
            node = getNodeFromLabel(context.c_str());
            Strlcpy(entry.label, context.c_str(), sizeof(entry.label));
            if (node && std::strcmp(node->label, entry.label) != 0) node = nullptr;
        } else {
            if (!bySourceBuilt) {
                for (Node *n = GetHead(&entries); n; n = GetSucc(n))
                    bySource.emplace(PoFromBinary(BinaryOf(*this, AsTextNode(n)->text)), AsTextNode(n));
                bySourceBuilt = true;
            }
            auto found = bySource.find(msgid);
            if (found == bySource.end()) continue;  // no label to keep it under
            node = found->second;
        }
        if (cut)
            DisplayRequester(REQ_KIND_INFO, TX(STR_TX_PoTextCut), TX(STR_TX_Ok), kindName, fileName,
                             node ? node->label : context.c_str(), static_cast<long>(TEXT_MAX));

        if (!node) {
            // A label the project lacks: a new entry with the ID, limits and
            // text the file carries for it, numbered by its place (as a
            // .ct's) when its comment gives no ID.
            entry.id = position;
            entry.minLen = entry.maxLen = 0;
            ParseLimitsComment(po_message_extracted_comments(message), &entry.id, &entry.minLen,
                               &entry.maxLen);
            bool textCut = false;
            entry.text = StoredFromBinary(compat, BinaryFromPo(msgid), &textCut).c_str();
            // Without memory for the entry this throws, and the command
            // ends with its message: the file does not pass for read.
            MergeDescription(*this, entry, true);
            node = AsTextNode(GetTail(&entries));
        }
        TranslationChange how;
        how.substitutes = !clean;
        // A fuzzy translation taken in still waits for the translator, as
        // one filled in from the memory does, and goes out fuzzy again.
        how.waiting = po_message_is_fuzzy(message) && !msgstr.empty() &&
                      !std::strstr(po_message_comments(message), LINE_END_NOTE);
        setTranslation(node, translation.c_str(), how);
    }
    po_message_iterator_free(iterator);
    po_file_free(po);
    return note.done(true);
}

// --- writing ----------------------------------------------------------------------

bool twCat::writePO(UBYTE kind, const char *file) {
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

    std::string headerText = "Project-Id-Version: " + std::string(versionString) + "\n";
    headerText += "Language: " + std::string(isTemplate ? "" : language) + "\n";
    headerText += "MIME-Version: 1.0\n";
    headerText += "Content-Type: text/plain; charset=" + fileCharset + "\n";
    headerText += "Content-Transfer-Encoding: 8bit\n";
    headerText += std::string(CODESET_FIELD) + ": " + codeset + "\n";
    std::string headerOut;
    // The header's values are single lines of the codeset as well; one that
    // is not stays out of the file rather than spoil it.
    if (!inFileCharset(headerText, mib, &headerOut)) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_BadByte), TX(STR_TX_Ok), kindName,
                         FileFor(kind, FILENAME_READ, file), "Project-Id-Version", 0L, CodesetName(mib));
        return false;
    }

    po_file_t po = po_file_create();
    po_file_t scratch = po_file_create();
    po_message_iterator_t iterator = po_message_iterator(po, nullptr);
    po_message_t header = po_message_create();
    po_message_set_msgid(header, "");
    po_message_set_msgstr(header, headerOut.c_str());
    po_message_insert(iterator, header);

    std::unordered_set<std::string> labels;
    std::size_t messages = 0;  // besides the header
    const TextNode *refused = nullptr;
    bool duplicate = false;  // or a byte the codeset lacks
    std::string label, msgid, msgstr;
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
        if (!inFileCharset(e->label, textMib, &label) || !inFileCharset(source, textMib, &msgid) ||
            !inFileCharset(translation, mib, &msgstr)) {
            refused = e;
            break;
        }
        po_message_t message = po_message_create();
        po_message_set_msgctxt(message, label.c_str());
        po_message_set_msgid(message, msgid.c_str());
        po_message_set_msgstr(message, msgstr.c_str());
        po_message_set_extracted_comments(message, LimitsComment(e).c_str());
        if (!isTemplate && msgstr[0] != '\0' && (SourceChanged(e) || e->fromMemory)) {
            po_message_set_fuzzy(message, 1);
        } else if (LineEndsDiffer(msgid, msgstr)) {
            po_message_set_fuzzy(message, 1);
            po_message_set_comments(message, LINE_END_NOTE);
        }
        // A translation whose conversions differ from its source's is a
        // fault the check reports; marked as a C format it would make msgfmt
        // refuse the whole file, so it goes without the mark. An empty one
        // is not looked at.
        if (IsCFormat(BinaryOf(*this, e->text)) &&
            (msgstr.empty() || FormatChecks(scratch, msgid.c_str(), msgstr.c_str())))
            po_message_set_format(message, "c-format", 1);
        po_message_insert(iterator, message);
        ++messages;
    }
    po_message_iterator_free(iterator);
    po_file_free(scratch);

    if (refused) {
        po_file_free(po);
        if (duplicate)
            DisplayRequester(REQ_KIND_INFO, TX(STR_TX_DuplicateLabel), TX(STR_TX_Ok), kindName,
                             FileFor(kind, FILENAME_READ, file), refused->label);
        else
            DisplayRequester(REQ_KIND_INFO, TX(STR_TX_BadByte), TX(STR_TX_Ok), kindName,
                             FileFor(kind, FILENAME_READ, file), refused->label,
                             static_cast<long>(static_cast<LONG>(refused->id)), CodesetName(*badCodeset));
        return false;
    }

    // A written translation saves the project's translations; a template
    // is made from the description and saves nothing of it.
    std::optional<FileNote> note;
    if (!isTemplate) note.emplace(*this, kind, false);
    const char *fileName = FileFor(kind, FILENAME_WRITE, file);
    if (!fileName) {
        po_file_free(po);
        return false;
    }
    if (note) note->file(fileName);

    // The library writes to a file name only; it writes into memory here, so
    // that the file itself is written the way every writer of the project
    // writes (a temporary file, the error report).
    std::string bytes;
    LONG failure = 0;  // the DOS error of a memory file that did not take everything
    PoReport report;
    int fd = memfd_create("tolkwerk-po", MFD_CLOEXEC);
    if (fd < 0) {
        failure = ErrnoToDos(errno, true);
    } else {
        std::string memoryName = "/proc/self/fd/" + std::to_string(fd);
        if (GuardedWrite(po, memoryName.c_str(), &report)) {
            // The library does not report a write of its stream that failed
            // (a file size limit, memory that ran out): what it wrote must
            // read back as every message it was given.
            if (!ReadBack(fd, &bytes) || !ReadsBackWhole(memoryName.c_str(), messages)) failure = WhyCut(fd);
        }
        close(fd);
    }
    po_file_free(po);
    if (report.failed) {
        ShowPoError(kindName, fileName, report.first);
        return false;
    }
    if (failure) {
        ShowFileError(TX(STR_TX_WriteFileFailed), kindName, fileName, failure);
        return false;
    }

    BPTR out = Open(fileName, MODE_NEWFILE);
    if (!out) {
        ShowFileError(TX(STR_TX_OpenFileWrite), kindName, fileName, IoErr());
        return false;
    }
    Write(out, bytes.data(), LONG(bytes.size()));
    bool written = FinishWrite(out, kindName, fileName);
    return note ? note->done(written) : written;
}

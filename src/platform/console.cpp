#include "platform/dos.h"

#include "platform/codeset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <cerrno>
#include <cstdlib>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

// How text goes to the console: as the bytes it is (an ISO-8859-1 console,
// or one whose codeset cannot be had), as UTF-8, or through iconv into the
// locale's codeset with the locale's transliterations ("fur" for "für" in
// ASCII).
enum class ConsoleMode { Bytes, Utf8, Converted };
static ConsoleMode g_mode = ConsoleMode::Bytes;
static iconv_t g_toConsole = iconv_t(-1);
static locale_t g_translit = nullptr;  // the locale whose transliteration tables apply

void SetConsoleUtf8(bool on) { g_mode = on ? ConsoleMode::Utf8 : ConsoleMode::Bytes; }

namespace {

bool NamesUtf8(const char *codeset) {
    return codeset && (Stricmp(codeset, "UTF-8") == 0 || Stricmp(codeset, "utf8") == 0);
}

// The locale name the session gives for character types.
const char *CtypeName() {
    for (const char *v : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char *value = std::getenv(v); value && *value) return value;
    return "";
}

}  // namespace

void InitConsoleCharset() {
    g_mode = ConsoleMode::Bytes;
    locale_t loc = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!loc) {
        // A locale the machine lacks still says what the terminal shows.
        const char *name = CtypeName();
        const char *dot = std::strchr(name, '.');
        std::string codeset = dot ? std::string(dot + 1, std::strcspn(dot + 1, "@")) : std::string();
        if (NamesUtf8(codeset.c_str())) g_mode = ConsoleMode::Utf8;
        return;
    }
    const char *codeset = nl_langinfo_l(CODESET, loc);
    if (NamesUtf8(codeset)) {
        g_mode = ConsoleMode::Utf8;
    } else if (codeset && Stricmp(codeset, "ISO-8859-1") != 0) {
        g_toConsole = iconv_open((std::string(codeset) + "//TRANSLIT").c_str(), "UTF-8");
        if (g_toConsole != iconv_t(-1)) {
            g_mode = ConsoleMode::Converted;
            // The C locale transliterates next to nothing; C.UTF-8 has the
            // tables without changing the codeset.
            if (locale_t richer = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
                richer && (Stricmp(codeset, "ANSI_X3.4-1968") == 0 || Stricmp(codeset, "ASCII") == 0)) {
                freelocale(loc);
                loc = richer;
            } else if (richer) {
                freelocale(richer);
            }
            g_translit = loc;
            return;
        }
    }
    freelocale(loc);
}

namespace {

void AppendUtf8(std::string &u, char32_t c) {
    if (c < 0x80) {
        u.push_back(char(c));
    } else if (c < 0x800) {
        u.push_back(char(0xC0 | (c >> 6)));
        u.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        u.push_back(char(0xE0 | (c >> 12)));
        u.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        u.push_back(char(0x80 | (c & 0x3F)));
    } else {
        u.push_back(char(0xF0 | (c >> 18)));
        u.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        u.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        u.push_back(char(0x80 | (c & 0x3F)));
    }
}

// UTF-8 text into the console's codeset; a character that neither it nor
// a transliteration holds becomes "?".
std::string ConvertForConsole(const std::string &utf8) {
    std::string out;
    out.reserve(utf8.size());
    const locale_t before = g_translit ? uselocale(g_translit) : nullptr;
    char *in = const_cast<char *>(utf8.data());
    std::size_t inLeft = utf8.size();
    char buffer[1024];
    while (inLeft > 0) {
        char *to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t n = iconv(g_toConsole, &in, &inLeft, &to, &toLeft);
        out.append(buffer, std::size_t(to - buffer));
        if (n != std::size_t(-1) || errno == E2BIG) continue;
        // A character without any form here: one "?" for its whole sequence.
        out.push_back('?');
        do {
            ++in;
            --inLeft;
        } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
    char *to = buffer;
    std::size_t toLeft = sizeof buffer;
    iconv(g_toConsole, nullptr, nullptr, &to, &toLeft);  // the shift state back to the start
    out.append(buffer, std::size_t(to - buffer));
    if (before) uselocale(before);
    return out;
}

bool PutConverted(std::FILE *out, const std::string &utf8) {
    const std::string text = g_mode == ConsoleMode::Converted ? ConvertForConsole(utf8) : utf8;
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

// Writes ISO-8859-1 bytes in the console's codeset.
static bool PutLatin1(std::FILE *out, const char *s, std::size_t n) {
    if (g_mode == ConsoleMode::Bytes) return std::fwrite(s, 1, n, out) == n;
    std::string u;
    u.reserve(n + n / 4);
    for (std::size_t i = 0; i < n; ++i) AppendUtf8(u, static_cast<unsigned char>(s[i]));
    return PutConverted(out, u);
}

LONG VPrintf(const char *format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return -1;
    std::string text(std::size_t(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    if (!PutLatin1(stdout, text.data(), std::size_t(n))) return -1;
    std::fflush(stdout);
    return n;
}

LONG Printf(const char *format, ...) {
    va_list args;
    va_start(args, format);
    LONG n = VPrintf(format, args);
    va_end(args);
    return n;
}

void PutStrErr(const char *s) {
    if (!s) return;
    PutLatin1(stderr, s, std::strlen(s));
    std::fflush(stderr);
}

void PutCatalogStr(const char *bytes, ULONG codeset, bool toStderr) {
    if (!bytes) return;
    std::FILE *out = toStderr ? stderr : stdout;
    if (g_mode == ConsoleMode::Bytes) {
        std::fputs(bytes, out);
    } else {
        std::u32string chars = DecodeText(codeset, bytes);
        std::string utf8;
        utf8.reserve(chars.size());
        for (char32_t c : chars) AppendUtf8(utf8, IsRawByteChar(c) ? char32_t(0xFFFD) : c);
        PutConverted(out, utf8);
    }
    std::fflush(out);
}

#include "platform/dos.h"

#include "platform/codeset.h"

#include <langinfo.h>
#include <locale.h>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

static bool g_consoleUtf8 = false;

void SetConsoleUtf8(bool on) { g_consoleUtf8 = on; }

void InitConsoleCharset() {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!loc) {
        g_consoleUtf8 = false;
        return;
    }
    const char *codeset = nl_langinfo_l(CODESET, loc);
    g_consoleUtf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    freelocale(loc);
}

// Writes ISO-8859-1 bytes, as UTF-8 when the console wants that.
static bool PutLatin1(std::FILE *out, const char *s, std::size_t n) {
    if (!g_consoleUtf8) return std::fwrite(s, 1, n, out) == n;
    std::string u;
    u.reserve(n + n / 4);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            u.push_back(char(c));
        } else {
            u.push_back(char(0xC0 | (c >> 6)));
            u.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return std::fwrite(u.data(), 1, u.size(), out) == u.size();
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
    if (!g_consoleUtf8) {
        std::fputs(bytes, out);
    } else {
        std::u32string chars = DecodeText(codeset, bytes);
        for (char32_t &c : chars)
            if (IsRawByteChar(c)) c = 0xFFFD;
        std::string utf8;
        EncodeText(MIB_UTF_8, chars, &utf8);
        std::fwrite(utf8.data(), 1, utf8.size(), out);
    }
    std::fflush(out);
}

/*
 * Stateless C string helpers and a decimal parser: Strlcat finishes through Strlcpy, and both
 * comparisons fold bytes through ToLower8, so that function alone decides which letters match.
 */
#include "platform/types.h"

#include <cstring>

std::size_t Strlcpy(char *dst, const char *src, std::size_t size) {
    std::size_t len = std::strlen(src);
    if (size > 0) {
        // One byte stays for the terminator: with size 4, "catalog" copies 3 bytes and still
        // returns 7.
        std::size_t n = len < size - 1 ? len : size - 1;
        std::memmove(dst, src, n);
        dst[n] = '\0';
    }
    return len;
}

std::size_t Strlcat(char *dst, const char *src, std::size_t size) {
    // A destination without a terminator inside `size` counts as full.
    const char *end = static_cast<const char *>(std::memchr(dst, '\0', size));
    std::size_t have = end ? std::size_t(end - dst) : size;
    // No terminator lies within size, so dst stays untouched and size stands in for its length.
    if (have == size) return size + std::strlen(src);
    return have + Strlcpy(dst + have, src, size - have);
}

unsigned char ToLower8(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Latin-1 capitals À..Þ sit 32 below their small letters; × (0xD7) has no pair.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

int Strnicmp(const char *a, const char *b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = ToLower8(static_cast<unsigned char>(a[i]));
        unsigned char cb = ToLower8(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
        // Both bytes are equal here, so one zero test stops before reading past either string.
        if (ca == 0) return 0;
    }
    return 0;
}

int Stricmp(const char *a, const char *b) { return Strnicmp(a, b, std::size_t(-1)); }

LONG AtolRule(const char *s) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r') ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    ULONG value = 0;
    while (*s >= '0' && *s <= '9') value = value * 10u + ULONG(*s++ - '0');
    // Unsigned wrap is defined: "-5" gives 0u - 5 = 4294967291, which the cast turns into -5.
    if (negative) value = 0u - value;
    return static_cast<LONG>(value);
}

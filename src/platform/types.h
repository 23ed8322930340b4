// Fixed-width types with the names the rest of the code uses for them.
// Tolkwerk's files are full of 32-bit big-endian numbers and 16-bit length
// fields; spelling their widths out keeps the on-disk layouts honest.
#pragma once

#include <cstddef>
#include <cstdint>

using ULONG = std::uint32_t;
using LONG = std::int32_t;
using UWORD = std::uint16_t;
using WORD = std::int16_t;
using UBYTE = std::uint8_t;
using BYTE = std::int8_t;
using STRPTR = char *;
using CONST_STRPTR = const char *;

// Bounded string helpers with the usual platform semantics: the result is
// always terminated and cut to fit; the return value is the length the
// untruncated result would have had.
std::size_t Strlcpy(char *dst, const char *src, std::size_t size);
std::size_t Strlcat(char *dst, const char *src, std::size_t size);

// Case-insensitive comparisons over ISO-8859-1 (ASCII letters and the
// accented Latin-1 letters fold together; everything else compares as is).
int Stricmp(const char *a, const char *b);
int Strnicmp(const char *a, const char *b, std::size_t n);
unsigned char ToLower8(unsigned char c);

// atol as the platform's C library does it: leading blanks and one sign, then
// digits up to the first other character; no digits give 0. Overflow wraps
// into 32 bits instead of being undefined.
LONG AtolRule(const char *s);

// A 32-bit field (an ID, a chunk size) as the signed number "%ld" stands
// for, as every catalog tool prints and writes them.
inline long AsLong(ULONG value) { return static_cast<long>(static_cast<LONG>(value)); }

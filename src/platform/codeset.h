// Codesets: catalog texts are bytes in the codeset of their catalog, named by
// the number the locale system uses for it (the IANA MIBenum: 4 ISO-8859-1,
// 5 ISO-8859-2, 106 UTF-8, 2104 Amiga-1251, ...). This turns those bytes
// into Unicode characters and back, for whatever shows or takes text outside
// the catalog files (the window's widgets, the command-line tool's JSON,
// other file formats). The files themselves never pass through it: the
// project keeps every byte as read.
//
// Two kinds of conversion:
//  - strict (CodesetToUtf8, Utf8ToCodeset): for formats that must carry real
//    characters; a byte the codeset gives no character, or a character it
//    cannot hold, is an error with its place;
//  - lossless (DecodeText, EncodeText): for editing. A byte without a
//    character becomes a stand-in character of its own (RawByteChar), which
//    encodes back to that very byte, so text shown and handed back unchanged
//    is the same bytes whatever it holds.
//
// Every codeset here keeps ASCII (0x00-0x7F) as it is. A number that names
// no codeset known here is taken as ISO-8859-1, the locale system's own
// default; CodesetName tells whether a number is known.
#pragma once

#include "platform/types.h"

#include <string>
#include <string_view>

// The numbers of the codesets known here.
enum : ULONG {
    MIB_NONE = 0,  // "not said": the language decides (ProjectCodeset)
    MIB_US_ASCII = 3,
    MIB_ISO_8859_1 = 4,
    MIB_ISO_8859_2 = 5,
    MIB_ISO_8859_3 = 6,
    MIB_ISO_8859_4 = 7,
    MIB_ISO_8859_5 = 8,
    MIB_ISO_8859_6 = 9,
    MIB_ISO_8859_7 = 10,
    MIB_ISO_8859_8 = 11,
    MIB_ISO_8859_9 = 12,
    MIB_ISO_8859_10 = 13,
    MIB_UTF_8 = 106,
    MIB_ISO_8859_13 = 109,
    MIB_ISO_8859_14 = 110,
    MIB_ISO_8859_15 = 111,
    MIB_ISO_8859_16 = 112,
    MIB_KOI8_R = 2084,
    MIB_AMIGA_1251 = 2104,
    MIB_WINDOWS_1250 = 2250,
    MIB_WINDOWS_1251 = 2251,
    MIB_WINDOWS_1252 = 2252,
};

// The codeset's name ("ISO-8859-2", "UTF-8", "Amiga-1251"), or null for a
// number that names none known here.
const char *CodesetName(ULONG mib);
// The number of a codeset name, without regard to case ("iso-8859-2",
// "ISO_8859-2", "latin2", "utf8", "Amiga-1251", "windows-1252", "CP1252");
// MIB_NONE for a name not known here.
ULONG CodesetByName(const char *name);

// The codeset a catalog of this language is in when it says none: ISO-8859-2
// for polski, czech, magyar, slovensko, hrvatski (and the English names of
// these), ISO-8859-7 for greek, Amiga-1251 for russian, ISO-8859-9 for
// turkish, ISO-8859-1 for every other language and for none.
ULONG CodesetOfLanguage(const char *language);
// The codeset a project's texts are in: the number in its codeset field when
// that names a codeset known here (or a codeset's name there, as a user may
// type "ISO-8859-2"), otherwise the one of its language. The field is the
// text of a ".ct" header or a catalog's CSET ("5", "0", "", or a
// placeholder such as "X"); null counts as empty. Always a known number.
ULONG ProjectCodeset(const char *codesetField, const char *language);

// --- strict conversion --------------------------------------------------------------
// The bytes as UTF-8. False at the first byte (or, in UTF-8, the first
// sequence) that is no character of the codeset: *badOffset (when given) is
// its place in `bytes`; *utf8 then holds what came before it.
bool CodesetToUtf8(ULONG mib, std::string_view bytes, std::string *utf8, std::size_t *badOffset = nullptr);
// UTF-8 text as bytes of the codeset. False at the first character the
// codeset cannot hold, or at the first sequence that is not UTF-8 (then
// *badChar is 0xFFFFFFFF): *badChar and *badOffset (its place in `utf8`),
// when given, say which; *bytes then holds what came before it.
bool Utf8ToCodeset(ULONG mib, std::string_view utf8, std::string *bytes, char32_t *badChar = nullptr,
                   std::size_t *badOffset = nullptr);

// --- lossless conversion ------------------------------------------------------------
// The stand-in for a byte 0x80-0xFF that is no character of the codeset (for
// UTF-8: a byte outside a valid sequence). These are lone UTF-16 surrogates,
// which no real text holds, so they never stand for anything else.
constexpr char32_t RawByteChar(unsigned char byte) { return char32_t(0xDC00u + byte); }
constexpr bool IsRawByteChar(char32_t c) { return c >= 0xDC80u && c <= 0xDCFFu; }

// Every byte as its character, or as its stand-in.
std::u32string DecodeText(ULONG mib, std::string_view bytes);
// The characters as bytes; a stand-in gives its byte back. False at the first
// character the codeset cannot hold, with its index in *badIndex (when
// given); *bytes then holds what came before it.
bool EncodeText(ULONG mib, std::u32string_view text, std::string *bytes, std::size_t *badIndex = nullptr);
// Whether the codeset can hold the character (a stand-in it always can).
bool CodesetHolds(ULONG mib, char32_t c);

// --- counting --------------------------------------------------------------------------
// Characters of the text: its bytes in a codeset of one byte a character, its
// characters in UTF-8 (a byte outside a valid sequence counts as one).
std::size_t CountCharacters(ULONG mib, std::string_view bytes);
// For UTF-8: whether the bytes are valid UTF-8, *badOffset (when given) the
// place of the first byte that is not. Text of other codesets is always valid.
bool ValidInCodeset(ULONG mib, std::string_view bytes, std::size_t *badOffset = nullptr);

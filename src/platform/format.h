// The conversions of a format string as the locale system's formatting reads
// them, and whether a translation's conversions take the arguments its
// original passes. Catalog texts are such formats: the program that loads a
// catalog hands each string the arguments of its built-in text, so a
// translation that reads a number where a string pointer was passed crashes
// that program. The translation check and the lookup of the program's own
// texts both judge by MatchFormats.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What one conversion takes from the argument list.
enum class FormatKind : unsigned char {
    Integer,    // d D u U x X: 16 bits, with "l" 32
    String,     // s: a string pointer ("l" changes nothing)
    Bcpl,       // b: a BCPL string pointer ("l" changes nothing)
    Character,  // c: 16 bits, with "l" 32
    Invalid,    // a "%" that starts no conversion the locale system knows
};

// One conversion: "%", an optional position "N$", flags "-", a width, an
// optional ".limit", an optional "l" and the type letter.
struct FormatConversion {
    std::size_t offset = 0;  // of its "%" in the text
    std::size_t length = 0;  // from the "%" to the type letter, both included
    unsigned position = 0;   // N of "%N$", 0 without
    FormatKind kind = FormatKind::Invalid;
    bool isLong = false;  // "l"
    char type = 0;        // the type letter (for Invalid the offending character, 0 at the end)
};

// Every conversion of the text in order, Invalid ones included; "%%" is a
// literal percent sign and none.
std::vector<FormatConversion> FormatConversions(std::string_view text);

// True when both conversions take an argument of the same kind and size.
bool SameArgument(const FormatConversion &a, const FormatConversion &b);

enum class FormatFault : unsigned char {
    None,
    Count,       // another number of conversions (or of "%" that start none)
    Kind,        // an argument read as another kind or size than the original passes
    Mixed,       // conversions with and without a position in one text
    NoArgument,  // "%N$" with an N the original has no argument for
    Unused,      // with positions: an argument of the original that no conversion reads
};

struct FormatVerdict {
    FormatFault fault = FormatFault::None;
    unsigned argument = 0;            // the original's argument at fault, from 1 (0: none)
    std::string_view translationCode;  // the translation's conversion at fault, as written
    std::string_view descriptionCode;  // the original's conversion of that argument
    explicit operator bool() const { return fault == FormatFault::None; }
};

// Whether `translation` reads the arguments `description` passes: without
// positions its conversions are taken in order and match the original's one
// for one; with positions "%N$" reads the original's N-th argument (its N-th
// conversion, or its "%N$" when it has positions itself), in any order, and
// every argument is read. A translation that mixes both forms is faulty. The
// views of the verdict point into the two texts.
FormatVerdict MatchFormats(std::string_view description, std::string_view translation);

// printf into a string of whatever length it takes, for messages put
// together before they are shown or printed.
std::string Formatted(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The escaped form's rules that more than one converter, reader or writer
// needs: binary bytes into their escapes, a text into comment lines, and the
// run of backslashes that decides whether a line goes on. twCat's
// converters (ReplaceNL, ReplaceNULL, MaskNL, ChangeToWrite) are built on
// the same rules.
#pragma once

#include <cstddef>
#include <string>

// Which bytes EscapeBytes writes as a backslash and a letter.
enum : unsigned {
    ESCAPE_NUL = 1,        // backslash and 0
    ESCAPE_LINE_FEED = 2,  // backslash and n
    ESCAPE_QUOTE = 4,      // backslash and double quote
    ESCAPE_BACKSLASH = 8,  // two backslashes
    // Every byte ChangeToWrite makes of an escape: the escaped form of a
    // binary catalog's string.
    ESCAPE_BINARY = ESCAPE_NUL | ESCAPE_LINE_FEED | ESCAPE_QUOTE | ESCAPE_BACKSLASH,
};

// The escaped form of `length` bytes: each byte of a kind in `which` becomes
// its escape, every other byte is copied. The result is cut at `capacity` - 1
// characters (capacity > 0) and terminated; a cut through an escape takes
// the half pair off too, since a lone backslash at the end of a text would
// join the next line of a source file onto it. Returns the result's length.
std::size_t EscapeBytes(const char *bytes, std::size_t length, unsigned which, char *out,
                        std::size_t capacity);

// The room EscapeBytes and CommentLines need for a text of `length`
// characters never to cut it.
constexpr std::size_t EscapedRoom(std::size_t length) { return 3 * length + 1; }

// A text as the lines of a comment: "; " after each of its line feeds (the
// "; " before the first line is the caller's). Cut as EscapeBytes cuts.
// Returns the result's length.
std::size_t CommentLines(const char *text, char *out, std::size_t capacity);

// The number of backslashes that end the first `length` characters of `s`.
// An odd run ends in a backslash that escapes what follows it; an even run
// is escaped backslashes.
// Inline: the source readers ask it for every line.
inline std::size_t TrailingBackslashes(const char *s, std::size_t length) {
    std::size_t run = 0;
    while (run < length && s[length - 1 - run] == '\\') ++run;
    return run;
}

// A text of the escaped form spelled so that the compiler's syntax reads it
// as the default syntax does, for a source file written in the default
// syntax: a backslash before a character that is no escape of ours (a path
// such as C:\temp typed in the editor) becomes an escaped backslash, and an
// escaped NUL before an octal digit is followed by a line continuation, so
// that the compiler's octal escape cannot take the digit. Both give the
// same catalog bytes as the text itself, and the default reader takes the
// file back. Returns `text` when it needs no change, otherwise `scratch`'s
// characters.
const char *SpelledAlike(const char *text, std::string &scratch);

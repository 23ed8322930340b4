// What the fuzz targets share: a private working directory, a requester that
// answers without a window, a picture of a project that can be compared, and
// the way a broken check ends the run.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class twCat;

namespace tw::fuzz {

// Prints "<target>: <what>" and aborts: libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char *target, const char *format, ...) __attribute__((format(printf, 2, 3)));

// A directory of this process's own, on a memory file system where there is
// one (the writers sync every file they replace), removed at exit. Sub() gives
// an empty subdirectory of it, made anew on each call.
std::string WorkSub(const char *name);
void PutFile(const char *target, const std::string &path, const std::uint8_t *data, std::size_t size);
std::string GetFile(const std::string &path);  // whole file, empty when missing
bool Exists(const std::string &path);

// While it lives, every requester is answered with the first button (so an
// overwrite question overwrites) and counted; the body of the last is kept.
class QuietRequester {
  public:
    QuietRequester();
    ~QuietRequester();
    QuietRequester(const QuietRequester &) = delete;
    QuietRequester &operator=(const QuietRequester &) = delete;
    int count() const;
    int cuts() const;  // of the requesters, the notes that a text was cut
    const std::string &lastBody() const;
};

// The debug bits for one input: most inputs run quietly, some with every
// debug line on, so that the trace output of the readers is fuzzed too.
ULONG DebugBitsFor(const std::uint8_t *data, std::size_t size);

// Everything of a project that a file can carry.
struct EntryView {
    ULONG id;
    std::string label;
    UWORD minLen, maxLen;
    std::string text, translation;
    std::string from;  // the text the translation was made from (twCat::translatedFrom)
    bool operator==(const EntryView &) const = default;
};
struct ProjectView {
    std::string version, language, codeset;
    std::vector<EntryView> entries;
    bool operator==(const ProjectView &) const = default;
};
ProjectView View(twCat &cat);
// Describes the first difference of two views (for the failure message).
std::string FirstDifference(const ProjectView &a, const ProjectView &b);
// The first 80 bytes of a text in quotes, every byte outside printable ASCII
// (and the backslash) as \xHH: for failure messages.
std::string Shown(const std::string &s);

// A text with one line end's carriage return taken off its end. The source
// readers accept CRLF line ends, so a text or a value that itself ends in a
// carriage return loses it when it is written as a line and read again.
std::string WithoutFinalCR(const std::string &s);

// The escaped form of binary catalog bytes (NUL, line feed, double quote and
// backslash as their escapes), and the binary form of an escaped text as the
// catalog writer makes it.
std::string EscapeBinary(const std::string &bytes);
std::string BinaryOf(twCat &cat, const char *escaped);

// Reads the input once more in the syntax of the established catalog
// compiler: `readInput` reads it into a project with twCat::compat on, named
// "fuzz". The project is then written as all three file kinds and each is
// read back the same way. That syntax is another reader of the same outside
// input: it may refuse lines with a message, but it must never crash,
// overrun, hang or leak, and what it read must write.
void CompatRoundTrip(const char *target, const std::function<void(twCat &)> &readInput);

}  // namespace tw::fuzz

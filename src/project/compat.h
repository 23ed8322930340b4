// The syntax of the established catalog compiler, in which most existing
// programs keep their .cd and .ct files. It accepts more than the project's
// own rules: label lines without a blank before "(", trailing text after
// ")", relative, hexadecimal and octal IDs, IDs that skip the ones already
// taken, comments anywhere between entries, text lines that begin with ";"
// or "#", and the full set of C-style escapes in texts.
//
// These are the pieces the readers and the binary conversion use when
// twCat::compat is on; in the default mode none of them runs.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <unordered_set>

struct CatEntry;

// Hands out the IDs of a description file: an empty ID field gets the next
// free ID, "+N" that ID plus N. The counter starts at 0 and follows every
// entry (its ID + 1); an ID that an earlier entry of the same file holds is
// never handed out for an empty field.
class CompatIdCounter {
  public:
    ULONG nextFree();
    // Marks `id` as held and moves the counter behind it.
    void take(ULONG id);
    bool taken(ULONG id) const { return taken_.count(id) != 0; }

  private:
    ULONG counter_ = 0;
    std::unordered_set<ULONG> taken_;
};

// The length of the leading run of letters, digits and underscores: the
// label of a label line in either source file.
std::size_t CompatLabelRun(const char *line);

// A line that is passed over where a label is expected: blank (nothing but
// blanks, tabs and the line end), or beginning with "#" or ";".
bool CompatIsSkippedLine(const char *line);

// Parses a .cd label line, LABEL (ID/MIN/MAX) with optional blanks or tabs
// before "(" and anything after ")", into the label, the ID (taken from
// `ids` when the field is empty or relative; `ids` itself is not advanced),
// and the limits of `entry`. False when the line is no such line or one of
// its numbers is not a number or does not fit its field; `entry` may then
// hold part of the line.
bool CompatSplitLabelLine(const char *line, CompatIdCounter &ids, CatEntry *entry);

// The binary form of an escaped text by the compiler's rules; `dst` needs
// room for the length of `src` plus 1 bytes. Returns the number of bytes
// written before the terminating NUL, NUL bytes from escapes included.
LONG CompatChangeToWrite(const char *src, char *dst);

// The escaped form of `length` binary bytes that CompatChangeToWrite turns
// back into the same bytes, cut at `capacity` - 1 characters, never inside
// an escape.
void CompatEscapeBinary(const char *bytes, std::size_t length, char *out, std::size_t capacity);

// The words that differ between two versions of a text: what a translator
// has to look at when the text a translation was made from has changed.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// A part of a text: its first byte and its length in bytes.
struct WordSpan {
    std::size_t start, length;
    bool operator==(const WordSpan &) const = default;
};

// The parts of each text outside the longest sequence of words the two have
// in common, in order: what the former text had that the current one lacks
// (`before`), and what the current one has that is new (`after`). A word is
// a run of letters and digits (any byte from 0x80 counts as a letter, so
// that the letters of every codeset stay whole) or one other sign;
// blanks and line ends only part them. Differing words next to each other
// make one part with the blanks between them.
struct WordDifference {
    std::vector<WordSpan> before, after;
};
WordDifference DiffWords(std::string_view before, std::string_view after);

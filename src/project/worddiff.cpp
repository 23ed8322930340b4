// The word difference: the longest common sequence of words, found by the
// usual table over the words the two texts do not share at their start and
// end. Catalog texts are a few words to a few lines; for texts so long that
// the table would grow past a few million cells, everything between the
// shared start and end counts as changed.
#include "project/worddiff.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Word {
    std::size_t start, length;
};

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

std::vector<Word> Words(std::string_view text) {
    std::vector<Word> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        if (IsWordByte(c))
            while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))) ++end;
        out.push_back({i, end - i});
        i = end;
    }
    return out;
}

bool Same(std::string_view a, const Word &x, std::string_view b, const Word &y) {
    return a.substr(x.start, x.length) == b.substr(y.start, y.length);
}

// The spans of the words not kept, neighbours joined.
std::vector<WordSpan> Spans(const std::vector<Word> &words, const std::vector<bool> &kept) {
    std::vector<WordSpan> out;
    bool open = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (kept[i]) {
            open = false;
            continue;
        }
        const std::size_t end = words[i].start + words[i].length;
        if (open)
            out.back().length = end - out.back().start;
        else
            out.push_back({words[i].start, words[i].length});
        open = true;
    }
    return out;
}

constexpr std::size_t MAX_TABLE = 4'000'000;

}  // namespace

WordDifference DiffWords(std::string_view before, std::string_view after) {
    const std::vector<Word> a = Words(before), b = Words(after);
    std::vector<bool> keptA(a.size(), false), keptB(b.size(), false);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && Same(before, a[head], after, b[head])) {
        keptA[head] = keptB[head] = true;
        ++head;
    }
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           Same(before, a[a.size() - 1 - tail], after, b[b.size() - 1 - tail])) {
        keptA[a.size() - 1 - tail] = keptB[b.size() - 1 - tail] = true;
        ++tail;
    }
    const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;
    if (n && m && (n + 1) * (m + 1) <= MAX_TABLE) {
        // length[i][j]: the longest common sequence of a's middle from i on
        // and b's from j on.
        std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
        auto at = [m, &length](std::size_t i, std::size_t j) -> std::uint32_t & { return length[i * (m + 1) + j]; };
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                at(i, j) = Same(before, a[head + i], after, b[head + j]) ? at(i + 1, j + 1) + 1
                                                                         : std::max(at(i + 1, j), at(i, j + 1));
        std::size_t i = 0, j = 0;
        while (i < n && j < m) {
            if (Same(before, a[head + i], after, b[head + j])) {
                keptA[head + i++] = true;
                keptB[head + j++] = true;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    return {Spans(a, keptA), Spans(b, keptB)};
}

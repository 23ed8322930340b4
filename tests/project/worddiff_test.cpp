// The word difference between a former and a current text, shown as both
// texts with their differing parts in brackets.
#include "project/worddiff.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Marked(const std::string &text, const std::vector<WordSpan> &spans) {
    std::string out;
    std::size_t at = 0;
    for (const WordSpan &s : spans) {
        EXPECT_LE(s.start + s.length, text.size());
        EXPECT_GE(s.start, at) << "spans in order, apart";
        out += text.substr(at, s.start - at) + "[" + text.substr(s.start, s.length) + "]";
        at = s.start + s.length;
    }
    return out + text.substr(at);
}

}  // namespace

TEST(WordDiff, MarksTheWordsOutsideTheCommonSequence) {
    struct Case {
        const char *before, *after, *markedBefore, *markedAfter;
    };
    const Case cases[] = {
        {"Save", "Save file", "Save", "Save [file]"},
        {"Close", "Close window", "Close", "Close [window]"},
        {"Open the file", "Open a file", "Open [the] file", "Open [a] file"},
        // Neighbours make one part, blanks between them included.
        {"Delete all old entries now", "Delete entries", "Delete [all old] entries [now]", "Delete entries"},
        {"Quit", "Quit", "Quit", "Quit"},
        {"", "New text", "", "[New text]"},
        {"Old text", "", "[Old text]", ""},
        // Signs are words of their own; blanks and line ends only part words.
        {"Open...", "Open\xC4...!", "[Open]...", "[Open\xC4]...[!]"},
        {"%ld files", "%ld  files\nfound", "%ld files", "%ld  files\n[found]"},
        {"Cancel", "cancel", "[Cancel]", "[cancel]"},
        // Words moved: the longer common run stays unmarked.
        {"a b c d e", "c d e a b x", "[a b] c d e", "c d e [a b x]"},
    };
    for (const Case &c : cases) {
        const WordDifference d = DiffWords(c.before, c.after);
        EXPECT_EQ(Marked(c.before, d.before), c.markedBefore) << c.before << " -> " << c.after;
        EXPECT_EQ(Marked(c.after, d.after), c.markedAfter) << c.before << " -> " << c.after;
    }
}

TEST(WordDiff, AVeryLongTextMarksItsChangedMiddleWhole) {
    // Too many words for the table: the shared start and end stay unmarked.
    std::string before = "Start", after = "Start";
    for (int i = 0; i < 2500; ++i) {
        before += " a" + std::to_string(i);
        after += " b" + std::to_string(i);
    }
    before += " End";
    after += " End";
    const WordDifference d = DiffWords(before, after);
    ASSERT_EQ(d.before.size(), 1u);
    EXPECT_EQ(d.before[0].start, 6u);
    EXPECT_EQ(d.before[0].start + d.before[0].length, before.size() - 4);
    ASSERT_EQ(d.after.size(), 1u);
    EXPECT_EQ(d.after[0].start + d.after[0].length, after.size() - 4);
}

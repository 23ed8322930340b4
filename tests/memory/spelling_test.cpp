// Spelling: which parts of a translation are words, and what Debian's
// hunspell dictionaries (installed by the build's dependencies) and the
// user's own words make of them.

#include "memory/spelling.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::vector<std::string> Words(const char *utf8) {
    std::vector<std::string> out;
    for (const Misspelling &w : WordsOf(utf8)) out.push_back(w.word);
    return out;
}

}  // namespace

TEST(SpellingWords, EscapesFormatsHotkeysAndControlSequencesAreNoWords) {
    using V = std::vector<std::string>;
    struct Case {
        const char *text;
        V words;
    };
    const Case cases[] = {
        {"Datei \303\266ffnen", {"Datei", "\303\266ffnen"}},
        {"_Speichern unter", {"Speichern", "unter"}},
        {"\303\226_ffnen", {"\303\226ffnen"}},  // a marker inside the word
        {"%ld Dateien, %-10.3s und %%s", {"Dateien", "und"}},
        {"Zeile\\nzwei\\tdrei", {"Zeile", "zwei", "drei"}},
        {"\\033[1mFett\\033[0m normal", {"Fett", "normal"}},
        {"\\e[32mGr\303\274n", {"Gr\303\274n"}},
        {"\\x1b[3mkursiv", {"kursiv"}},
        {"\033[1mroh", {"roh"}},
        {"\\\"Zitat\\\"", {"Zitat"}},
        {"E-Mail-Adresse", {"E-Mail-Adresse"}},
        {"don't", {"don't"}},
        // Abbreviations, names with digits, files, paths and addresses.
        {"OK CD MUI3 mp3 AmigaOS4", {}},
        {"liest app.cd aus /usr/share und an foo@bar.org", {"liest", "aus", "und", "an"}},
    };
    for (const Case &c : cases) EXPECT_EQ(Words(c.text), c.words) << c.text;
    // Places are in characters.
    const std::vector<Misspelling> w = WordsOf("\303\274ber Nacht");
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[1].start, 5u);
    EXPECT_EQ(w[1].length, 5u);
}

TEST(SpellingDictionary, FindsUnknownWordsSuggestsAndKeepsMyWords) {
    tw::test::TempDir home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    twSpelling de;
    ASSERT_TRUE(de.open("deutsch")) << "hunspell-de-de is one of the build's dependencies";
    EXPECT_EQ(de.dictionary(), "de_DE");
    const std::vector<Misspelling> wrong = de.check("Die Datei wurde gespiechert, %ld Dateien.");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0].word, "gespiechert");
    EXPECT_EQ(wrong[0].start, 16u);
    const std::vector<std::string> s = de.suggest("gespiechert");
    EXPECT_NE(std::find(s.begin(), s.end(), "gespeichert"), s.end());

    // A word of my own counts from now on, and in the next run.
    EXPECT_FALSE(de.knows("Tolkwerk"));
    ASSERT_TRUE(de.addToMyWords("Tolkwerk"));
    EXPECT_TRUE(de.knows("Tolkwerk"));
    EXPECT_EQ(de.myWordsFile(), home.path() + "/tolkwerk/words-de_DE.txt");
    twSpelling again;
    ASSERT_TRUE(again.open("German"));
    EXPECT_TRUE(again.check("Tolkwerk speichert").empty());

    twSpelling en;
    ASSERT_TRUE(en.open("english"));
    EXPECT_EQ(en.check("Save the flie").size(), 1u);
    EXPECT_TRUE(en.knows("Tolkwerk") == false);  // my words are per dictionary

    twSpelling none;
    EXPECT_FALSE(none.open("klingon"));
    EXPECT_TRUE(none.check("irgendwas").empty());
    unsetenv("XDG_DATA_HOME");
}

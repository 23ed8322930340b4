// Spelling: the hunspell dictionary of a project's language (Debian's
// hunspell-* packages) with the words the user added, over a translation in
// the editor's form. Escapes, format codes, hotkey markers and ESC sequences
// are no words and are never reported.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

// A word the dictionary does not know: its place in the text in characters
// (not bytes), and the word itself as UTF-8.
struct Misspelling {
    std::size_t start, length;
    std::string word;
};

class twSpelling {
  public:
    twSpelling();
    ~twSpelling();
    twSpelling(const twSpelling &) = delete;
    twSpelling &operator=(const twSpelling &) = delete;

    // Opens the dictionary for the language (a name of the locale system or
    // of a catalog); false when no dictionary of it is installed. The
    // dictionaries are looked for in $DICPATH, then /usr/share/hunspell.
    bool open(std::string_view language);
    void close();
    bool isOpen() const { return speller_ != nullptr; }
    const std::string &language() const { return language_; }
    // The dictionary's name ("de_DE"), also when it was not found.
    const std::string &dictionary() const { return dictionary_; }

    std::vector<Misspelling> check(std::string_view utf8) const;
    bool knows(const std::string &word) const;
    std::vector<std::string> suggest(const std::string &word) const;
    // The word counts as known from now on, here and in every later run:
    // it is kept in the user's own word list for the dictionary, under the
    // XDG data directory. False when the list could not be written.
    bool addToMyWords(const std::string &word);
    // $XDG_DATA_HOME/tolkwerk (or ~/.local/share/tolkwerk)/words-<dictionary>.txt.
    std::string myWordsFile() const;

  private:
    void addWord(const std::string &word);  // to this run's dictionary

    std::unique_ptr<Hunspell> speller_;
    std::string language_, dictionary_;
    bool utf8_ = true;  // the dictionary's own encoding
    unsigned long codeset_ = 0;
};

// The words of a translation (editor's form, UTF-8) as the spelling looks at
// them, with their places in characters; for tests and the checker alike.
std::vector<Misspelling> WordsOf(std::string_view utf8);

/*
 * Finds the misspelled words in catalog texts and proposes corrections, with Hunspell doing the
 * judging. A UTF-8 text is first cut into words, with escapes, control sequences and printf
 * conversions stepped over; each word is then converted to the dictionary's codeset and looked up.
 * Opening a language comes first: it picks the dictionary, settles the codeset that later lookups
 * convert to, and loads the user's own words. Without a dictionary, checking reports nothing and
 * suggesting returns nothing. Words the user adds go both into the running speller and into a text
 * file that the next opening reads back.
 */
#include "memory/spelling.h"

#include "memory/languages.h"
#include "platform/codeset.h"

#include <hunspell/hunspell.hxx>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool IsLetter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // From U+00C0 up a character counts as a letter unless excluded here; U+00D7 and U+00F7 are
    // the multiplication and division signs amid the Latin-1 letters.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    // Punctuation, symbols and the stand-ins of raw bytes are no letters.
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xDC00 && c <= 0xDFFF)) return false;
    return true;
}
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Knows capitals of ASCII and Latin-1 only; any other letter counts as not upper, so a word in
// Cyrillic capitals is still checked.
bool IsUpper(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }

// Past an ESC sequence's parameters and its final byte, from the character
// after the ESC (or the CSI).
std::size_t SkipControlSequence(const std::u32string &s, std::size_t i, bool csi) {
    if (!csi) {
        // An ESC without a '[' takes just the one character after it, and none at the end of the
        // text.
        if (i >= s.size() || s[i] != '[') return i + (i < s.size() ? 1 : 0);
        ++i;
    }
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';' || s[i] == '?' || s[i] == ' ')) ++i;
    return i < s.size() ? i + 1 : i;
}

// Past a backslash sequence of a catalog text, from the backslash.
std::size_t SkipEscape(const std::u32string &s, std::size_t i) {
    ++i;
    if (i >= s.size()) return i;
    char32_t c = s[i];
    unsigned value = 0;
    std::size_t digits = 0;
    // Up to three octal digits: \033 gives 3 * 8 + 3 = 27, which is 0x1B, so the sequence after it
    // is skipped as well.
    if (c >= '0' && c <= '7') {
        while (i < s.size() && digits < 3 && s[i] >= '0' && s[i] <= '7') value = value * 8 + unsigned(s[i++] - '0'), ++digits;
    } else if (c == 'x' || c == 'X') {
        ++i;
        // Characters beyond ASCII are passed as 0, since isxdigit is only defined for unsigned
        // char values and EOF.
        while (i < s.size() && digits < 2 && std::isxdigit(int(s[i] < 0x80 ? s[i] : 0))) {
            const char32_t h = s[i++];
            // Setting bit 0x20 folds capitals to small letters: for \x9B the B gives 11, and 9 *
            // 16 + 11 = 155 = 0x9B.
            value = value * 16 + unsigned(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
            ++digits;
        }
    } else {
        value = (c == 'e' || c == 'E') ? 0x1B : (c == 'c' || c == 'C') ? 0x9B : 0;
        ++i;
    }
    if (value == 0x1B) return SkipControlSequence(s, i, false);
    if (value == 0x9B) return SkipControlSequence(s, i, true);
    return i;
}

// Past a printf conversion, from the percent sign.
std::size_t SkipFormat(const std::u32string &s, std::size_t i) {
    ++i;
    if (i < s.size() && s[i] == '%') return i + 1;
    while (i < s.size() && (s[i] == '-' || s[i] == '+' || s[i] == ' ' || s[i] == '#' || s[i] == '0')) ++i;
    while (i < s.size() && (IsDigit(s[i]) || s[i] == '*' || s[i] == '.' || s[i] == '$')) ++i;
    while (i < s.size() && (s[i] == 'l' || s[i] == 'h' || s[i] == 'L' || s[i] == 'q' || s[i] == 'z')) ++i;
    // In "%-5.2ld" the loops pass '-', "5.2" and 'l', and the 'd' goes here. When no ASCII letter
    // follows, the character is left for the caller to look at.
    return i < s.size() && IsLetter(s[i]) && s[i] < 0x80 ? i + 1 : i;
}

std::string Utf8(const std::u32string &chars) {
    std::string out;
    EncodeText(MIB_UTF_8, chars, &out);
    return out;
}

// XDG_DATA_HOME counts only as an absolute path; otherwise HOME is used, and with neither the
// result is empty, which leaves no file to keep words in.
std::string MyWordsDir() {
    const char *data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/tolkwerk";
    const char *home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.local/share/tolkwerk" : std::string();
}

}  // namespace

// Positions and lengths count decoded characters, not UTF-8 bytes. The length covers hotkey
// markers that the word itself lacks: "_Open" gives start 0, length 5 and the word "Open". Escapes
// are tested before letters, so that the n of "\nOpen" does not stick to the word.
std::vector<Misspelling> WordsOf(std::string_view utf8) {
    const std::u32string s = DecodeText(MIB_UTF_8, utf8);
    std::vector<Misspelling> words;
    std::size_t i = 0;
    while (i < s.size()) {
        const char32_t c = s[i];
        if (c == '\\') {
            i = SkipEscape(s, i);
        } else if (c == 0x1B || c == 0x9B) {
            i = SkipControlSequence(s, i + 1, c == 0x9B);
        } else if (c == '%') {
            i = SkipFormat(s, i);
        } else if (IsLetter(c) || (c == '_' && i + 1 < s.size() && IsLetter(s[i + 1]))) {
            // A word: letters, with a hotkey marker, an apostrophe or a hyphen
            // between them; a digit in it makes it a name or a code.
            const std::size_t start = i;
            std::u32string word;
            bool digit = false, lower = false;
            while (i < s.size()) {
                const char32_t w = s[i];
                // A joining character counts only with a letter behind it (for the marker, also a
                // digit), so a closing apostrophe or a trailing hyphen ends the word.
                const bool inner = (w == '_' || w == '\'' || w == 0x2019 || w == '-') && i + 1 < s.size() &&
                                   (IsLetter(s[i + 1]) || (w == '_' && IsDigit(s[i + 1])));
                if (IsLetter(w)) {
                    word += w;
                    lower |= !IsUpper(w);
                } else if (IsDigit(w)) {
                    digit = true;
                } else if (inner) {
                    if (w != '_') word += w;
                } else {
                    break;
                }
                ++i;
            }
            // A word glued to a dot, a slash or an at sign is part of a file
            // name, a path or an address; one in capitals alone an abbreviation.
            const auto glued = [&](std::size_t at) {
                return at < s.size() && (s[at] == '.' || s[at] == '/' || s[at] == '@' || s[at] == ':') &&
                       at + 1 < s.size() && (IsLetter(s[at + 1]) || IsDigit(s[at + 1]));
            };
            // In "readme.txt" the first word is dropped for the dot and letter after it, the
            // second for the dot and letter before it. The dot needs that letter in front, so
            // "...more" is still checked.
            const bool before = start > 0 && (s[start - 1] == '/' || s[start - 1] == '@' ||
                                              (s[start - 1] == '.' && start > 1 && IsLetter(s[start - 2])));
            if (!digit && lower && word.size() > 1 && !glued(i) && !before)
                words.push_back({start, i - start, Utf8(word)});
        } else {
            ++i;
        }
    }
    return words;
}

twSpelling::twSpelling() = default;
twSpelling::~twSpelling() = default;

void twSpelling::close() {
    speller_.reset();
    language_.clear();
    dictionary_.clear();
}

// On failure the language and dictionary name stay set, but there is no speller, which is what the
// other methods test.
bool twSpelling::open(std::string_view language) {
    close();
    language_ = language;
    dictionary_ = DictionaryName(language);
    if (dictionary_.empty()) return false;
    std::vector<std::string> dirs;
    if (const char *env = std::getenv("DICPATH"); env && *env) {
        std::string all = env;
        // Empty parts are passed over: "/a::/b" gives "/a" and "/b". The start then becomes 7,
        // beyond the size of 6, and the loop ends.
        for (std::size_t start = 0; start <= all.size();) {
            std::size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            if (end > start) dirs.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    dirs.push_back("/usr/share/hunspell");
    for (const std::string &dir : dirs) {
        const std::string aff = dir + "/" + dictionary_ + ".aff", dic = dir + "/" + dictionary_ + ".dic";
        std::error_code ec;
        // Both files must be in the same folder, and the first such folder wins, so DICPATH goes
        // before the system folder. The error code keeps an unreadable folder from throwing.
        if (!fs::is_regular_file(aff, ec) || !fs::is_regular_file(dic, ec)) continue;
        speller_ = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
        const std::string encoding = speller_->get_dict_encoding();
        codeset_ = CodesetByName(encoding.c_str());
        utf8_ = codeset_ == MIB_UTF_8 || codeset_ == MIB_NONE;
        break;
    }
    if (!speller_) return false;
    std::ifstream mine(myWordsFile());
    std::string word;
    while (std::getline(mine, word))
        if (!word.empty()) addWord(word);
    return true;
}

// With no dictionary open every word passes, so nothing gets marked as wrong.
bool twSpelling::knows(const std::string &word) const {
    if (!speller_) return true;
    if (utf8_) return speller_->spell(word);
    std::string bytes;
    // A word the dictionary's codeset cannot hold is none of its words.
    if (!Utf8ToCodeset(codeset_, word, &bytes)) return false;
    return speller_->spell(bytes);
}

std::vector<Misspelling> twSpelling::check(std::string_view utf8) const {
    std::vector<Misspelling> wrong;
    if (!speller_) return wrong;
    for (Misspelling &w : WordsOf(utf8)) {
        if (knows(w.word)) continue;
        // A hyphenated word is right when each of its parts is.
        bool parts = w.word.find('-') != std::string::npos;
        // Reached with a hyphen only when the whole word is unknown: "re-open" passes if both "re"
        // and "open" are known. One unknown part reports the whole word, with its full position
        // and length.
        for (std::size_t start = 0; parts && start <= w.word.size();) {
            std::size_t end = w.word.find('-', start);
            if (end == std::string::npos) end = w.word.size();
            if (end > start && !knows(w.word.substr(start, end - start))) parts = false;
            start = end + 1;
        }
        if (!parts) wrong.push_back(std::move(w));
    }
    return wrong;
}

std::vector<std::string> twSpelling::suggest(const std::string &word) const {
    if (!speller_) return {};
    if (utf8_) return speller_->suggest(word);
    std::string bytes;
    if (!Utf8ToCodeset(codeset_, word, &bytes)) return {};
    std::vector<std::string> out;
    for (const std::string &s : speller_->suggest(bytes)) {
        std::string back;
        // Suggestions come back in the dictionary's codeset; one that cannot be converted to UTF-8
        // is left out.
        if (CodesetToUtf8(codeset_, s, &back)) out.push_back(back);
    }
    return out;
}

// Needs an open dictionary, since the speller is used untested; both callers here check it first.
// The word is known to this speller only, and one its codeset cannot hold is dropped silently.
void twSpelling::addWord(const std::string &word) {
    if (utf8_) {
        speller_->add(word);
        return;
    }
    std::string bytes;
    if (Utf8ToCodeset(codeset_, word, &bytes)) speller_->add(bytes);
}

std::string twSpelling::myWordsFile() const {
    const std::string dir = MyWordsDir();
    return dir.empty() || dictionary_.empty() ? std::string() : dir + "/words-" + dictionary_ + ".txt";
}

bool twSpelling::addToMyWords(const std::string &word) {
    // The file holds one word a line, so a word with a line break would be read back as two.
    if (!speller_ || word.empty() || word.find('\n') != std::string::npos) return false;
    // Added before the file is touched, so the word is accepted until the dictionary is closed
    // even when saving fails and false is returned.
    addWord(word);
    const std::string file = myWordsFile();
    if (file.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    std::ofstream out(file, std::ios::app);
    out << word << '\n';
    // Flushing makes a failed write show in the result; a folder that could not be created shows
    // here too, as the stream never opened.
    return bool(out.flush());
}

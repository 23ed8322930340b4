// Shell arguments from anywhere: the input, split at its NUL bytes, is the
// argument vector after the program's name. It is parsed against the
// program's template "DEBUG/K,FILES/M", and the first word is also tried as a
// template of its own for the rest.
//
// What must hold. A parse that succeeds gives, for each item, either nothing
// or one of the words (or the part of a KEY=value word after its "="), for a
// /M item a list of such words, and the DEBUG value given back as the word
// after the keyword parses to the same value again. A shell start with
// arguments that parse runs the window once, takes its debug bits from the
// value and hands it one start file per FILES word. A parse that fails says
// why. (A
// start whose arguments do not parse prints its reason for every input; the
// tests cover that branch.)

#include "targets/common.h"
#include "targets/fuzz_targets.h"

#include "app/startup.h"
#include "platform/dos.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tw::fuzz {

namespace {

const char *const T = "ReadArgs";
constexpr std::size_t MAX_WORDS = 64;

int g_windowRuns = 0;
std::size_t g_startFiles = 0;
BYTE CountWindowRun() {
    ++g_windowRuns;
    g_startFiles = gb_StartFiles.size();
    return 0;
}

// Whether item `index` of a template (that parsed) is a /M list.
bool IsListItem(const char *templ, std::size_t index) {
    std::string t = templ;
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) start = t.find(',', start) + 1;
    const std::string item = t.substr(start, t.find(',', start) - start);
    for (std::size_t s = item.find('/'); s != std::string::npos; s = item.find('/', s + 1))
        if (s + 1 < item.size() && (item[s + 1] == 'M' || item[s + 1] == 'm')) return true;
    return false;
}

// An argument vector over the words, with the program's name in front.
class Argv {
public:
    explicit Argv(std::vector<std::string> &words) {
        argv_.push_back(name_);
        for (std::string &w : words) argv_.push_back(w.data());
        argv_.push_back(nullptr);
    }
    int argc() const { return int(argv_.size() - 1); }
    char **argv() { return argv_.data(); }

private:
    char name_[9] = "Tolkwerk";
    std::vector<char *> argv_;
};

bool IsOneOf(const char *value, const std::vector<std::string> &words) {
    for (const std::string &w : words) {
        if (std::strcmp(value, w.c_str()) == 0) return true;
        std::size_t eq = w.find('=');
        if (eq != std::string::npos && std::strcmp(value, w.c_str() + eq + 1) == 0) return true;
    }
    return false;
}

struct Parsed {
    bool ok = false;
    bool hasFirst = false;
    std::string first;       // the value of the template's first item
    std::size_t listed = 0;  // words of its /M item
};

Parsed ParseAndCheck(const char *templ, std::vector<std::string> &words) {
    Parsed result;
    Argv argv(words);
    // One result slot per template item.
    std::vector<const char *> array(std::size_t(std::count(templ, templ + std::strlen(templ), ',')) + 1, nullptr);
    SetIoErr(0);
    RDArgs *args = ReadArgs(templ, array.data(), argv.argc(), argv.argv());
    if (!args) {
        if (IoErr() == 0) Fail(T, "a failed parse gives no reason");
        return result;
    }
    result.ok = true;
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (!array[i]) continue;
        if (IsListItem(templ, i)) {
            const char *const *list = MultiArg(array[i]);
            if (!list[0]) Fail(T, "a list is given that holds no word");
            for (; *list; ++list, ++result.listed)
                if (!IsOneOf(*list, words)) Fail(T, "a listed value is none of the words");
        } else if (!IsOneOf(array[i], words)) {
            Fail(T, "a parsed value is none of the words");
        }
    }
    if (array[0] && !IsListItem(templ, 0)) {
        result.hasFirst = true;
        result.first = array[0];
    }
    FreeArgs(args);
    return result;
}

}  // namespace

int ArgTemplate(const std::uint8_t *data, std::size_t size) {
    QuietRequester requester;
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < size && words.size() < MAX_WORDS; ++i) {
        if (data[i] == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    if (words.size() < MAX_WORDS && !word.empty()) words.push_back(word);

    Parsed parsed = ParseAndCheck(gb_ArgTemplate, words);
    if (parsed.hasFirst) {
        std::vector<std::string> again = {"DEBUG", parsed.first};
        Parsed back = ParseAndCheck(gb_ArgTemplate, again);
        if (!back.hasFirst || back.first != parsed.first) Fail(T, "the DEBUG value does not parse back to itself");
    }

    if (parsed.ok) {
        Argv argv(words);
        ResetStartupState();
        g_windowRuns = 0;
        int rc = TolkwerkMain(argv.argc(), argv.argv(), nullptr, &CountWindowRun);
        ULONG bits = gb_Debug;
        ResetStartupState();
        if (rc != 0 || g_windowRuns != 1)
            Fail(T, "a start with good arguments ended with %d and ran the window %d times", rc, g_windowRuns);
        if (bits != (parsed.hasFirst ? DebugBitsFromWords(parsed.first.c_str()) : 0))
            Fail(T, "the debug bits do not follow the DEBUG value");
        if (g_startFiles != parsed.listed)
            Fail(T, "the window got %zu start files for %zu words", g_startFiles, parsed.listed);
    }

    if (!words.empty()) {
        std::string templ = words.front();
        std::vector<std::string> rest(words.begin() + 1, words.end());
        ParseAndCheck(templ.c_str(), rest);
    }
    return 0;
}

}  // namespace tw::fuzz

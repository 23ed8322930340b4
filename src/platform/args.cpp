// The shell argument parser: a template of comma-separated items, each a
// keyword with optional aliases ("NAME=ALIAS") and the modifiers /K (value
// only after the keyword), /S (a switch), /A (required) and /M (any number
// of words).
#include "platform/dos.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

// Matches command-line words against a template and hands back the text found for each item.
// ReadArgs has ParseTemplate turn the template into items, gives each word to an item by keyword
// or by position, checks the required ones and only then fills the caller's array. The pointers in
// that array lead into the returned RDArgs, so they hold until FreeArgs. A failure returns null
// with its code set through SetIoErr and leaves the array untouched.
struct RDArgs {
    // A deque, because push_back leaves earlier elements where they are; pointers to the strings
    // and their c_str() stay good as more are added.
    std::deque<std::string> values;   // the strings the result array points into
    std::vector<const char *> multi;  // the /M item's words, null-terminated
};

namespace {

struct TemplateItem {
    std::vector<std::string> names;
    bool keyword = false, toggle = false, required = false, multi = false;
};

// "FROM=SRC/A,TO/K" gives a required item with two names and a keyword item. An empty name fails,
// so an empty template or a trailing comma does too.
bool ParseTemplate(const char *templ, std::vector<TemplateItem> *items) {
    if (!templ) return false;
    std::string t = templ;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = t.find(',', start);
        std::string part = t.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        TemplateItem item;
        std::size_t slash = part.find('/');
        std::string names = part.substr(0, slash);
        for (std::size_t s = slash; s != std::string::npos;) {
            std::size_t next = part.find('/', s + 1);
            std::string mod =
                part.substr(s + 1, next == std::string::npos ? std::string::npos : next - s - 1);
            if (mod == "K" || mod == "k")
                item.keyword = true;
            else if (mod == "S" || mod == "s")
                item.toggle = true;
            else if (mod == "A" || mod == "a")
                item.required = true;
            else if (mod == "M" || mod == "m")
                item.multi = true;
            else
                return false;
            s = next;
        }
        std::size_t ns = 0;
        for (;;) {
            std::size_t eq = names.find('=', ns);
            std::string name = names.substr(ns, eq == std::string::npos ? std::string::npos : eq - ns);
            if (name.empty()) return false;
            item.names.push_back(name);
            if (eq == std::string::npos) break;
            ns = eq + 1;
        }
        if (item.keyword && item.toggle) return false;
        // A list is a list of words: not after a keyword only, no switch.
        if (item.multi && (item.keyword || item.toggle)) return false;
        items->push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // ReadArgs keeps one listItem, so a second /M is refused.
    int lists = 0;
    for (const TemplateItem &item : *items) lists += item.multi;
    return lists <= 1;
}

// Lengths must agree, so "FR" does not find "FROM"; the word need not end at len, which lets the
// caller pass just the part before '='.
int FindKeyword(const std::vector<TemplateItem> &items, const char *word, std::size_t len) {
    for (std::size_t i = 0; i < items.size(); ++i)
        for (const std::string &n : items[i].names)
            if (n.size() == len && Strnicmp(n.c_str(), word, len) == 0) return int(i);
    return -1;
}

}  // namespace

RDArgs *ReadArgs(const char *templ, const char **array, int argc, char **argv) {
    std::vector<TemplateItem> items;
    if (!ParseTemplate(templ, &items)) {
        SetIoErr(ERROR_BAD_TEMPLATE);
        return nullptr;
    }
    auto args = new RDArgs;
    // Null means not given; the /M item's entry stays null, its words go to listed.
    std::vector<const std::string *> found(items.size(), nullptr);
    std::vector<const std::string *> listed;  // the /M item's words
    int listItem = -1;
    for (std::size_t k = 0; k < items.size(); ++k)
        if (items[k].multi) listItem = int(k);
    auto failWith = [&](LONG code) -> RDArgs * {
        delete args;
        SetIoErr(code);
        return nullptr;
    };
    auto store = [&](int item, std::string value) -> bool {
        if (item == listItem) {
            args->values.push_back(std::move(value));
            listed.push_back(&args->values.back());
            return true;
        }
        if (found[std::size_t(item)]) return false;  // the same keyword twice
        args->values.push_back(std::move(value));
        found[std::size_t(item)] = &args->values.back();
        return true;
    };

    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i] ? argv[i] : "";
        const char *eq = std::strchr(word, '=');
        // For "TO=x" only "TO" is looked up. If it is no keyword, the whole word, '=' included,
        // counts as positional.
        int item = FindKeyword(items, word, eq ? std::size_t(eq - word) : std::strlen(word));
        if (item >= 0 && eq) {
            if (items[std::size_t(item)].toggle) return failWith(ERROR_TOO_MANY_ARGS);
            if (eq[1] == '\0') return failWith(ERROR_KEY_NEEDS_ARG);
            if (!store(item, eq + 1)) return failWith(ERROR_TOO_MANY_ARGS);
        } else if (item >= 0) {
            if (items[std::size_t(item)].toggle) {
                if (!store(item, word)) return failWith(ERROR_TOO_MANY_ARGS);
            } else {
                if (i + 1 >= argc) return failWith(ERROR_KEY_NEEDS_ARG);
                // The next word is taken as the value even if it is a keyword itself.
                if (!store(item, argv[++i] ? argv[i] : "")) return failWith(ERROR_TOO_MANY_ARGS);
            }
        } else {
            // A positional word fills the next free item that takes one.
            int slot = -1;
            // With "FILES/M,TO" the words "a b" put a in TO and b in FILES: the list gets only
            // what no single item takes.
            for (std::size_t k = 0; k < items.size() && slot < 0; ++k)
                if (!items[k].keyword && !items[k].toggle && !items[k].multi && !found[k]) slot = int(k);
            if (slot < 0) slot = listItem;
            if (slot < 0) return failWith(ERROR_TOO_MANY_ARGS);
            store(slot, word);
        }
    }
    for (std::size_t k = 0; k < items.size(); ++k)
        if (items[k].required && !found[k] && !(int(k) == listItem && !listed.empty()))
            return failWith(ERROR_REQUIRED_ARG_MISSING);
    for (const std::string *word : listed) args->multi.push_back(word->c_str());
    // The terminator goes in before data() is taken below, as push_back may move the vector.
    args->multi.push_back(nullptr);
    if (array) {
        // Slots of items not given keep what the caller put there, so defaults survive.
        for (std::size_t k = 0; k < items.size(); ++k)
            if (found[k]) array[k] = found[k]->c_str();
        // This slot holds the address of a null-terminated pointer list, which the caller must
        // cast back.
        if (listItem >= 0 && !listed.empty())
            array[listItem] = reinterpret_cast<const char *>(args->multi.data());
    }
    return args;
}

void FreeArgs(RDArgs *args) { delete args; }

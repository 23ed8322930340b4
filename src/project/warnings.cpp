// The warnings' rules. Texts are looked at in their stored escaped form,
// where a line break is backslash and n and an escape sequence may be
// spelled in several ways; each rule compares the description's text with
// the translation by the same reading.

#include "project/warnings.h"

#include "app/textlookup.h"
#include "project/cat.h"
#include "project/escape.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>

namespace {

std::string Fill(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Fill(const char *format, ...) {
    char buffer[300];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The number of line breaks: backslash and n, not the n after an escaped
// backslash.
long LineBreaks(std::string_view s) {
    long count = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '\\') continue;
        if (s[i + 1] == 'n') ++count;
        ++i;
    }
    return count;
}

std::string_view LeadingBlanks(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && IsBlank(s[n])) ++n;
    return s.substr(0, n);
}

std::string_view TrailingBlanks(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && IsBlank(s[s.size() - 1 - n])) ++n;
    // A text of blanks only has them as leading ones.
    return n == s.size() ? std::string_view() : s.substr(s.size() - n);
}

// The mark a text ends with, before trailing blanks and line breaks: "...",
// ".", ":", "?", "!", or "" for none. The forms other scripts write for the
// same marks (the ideographic full stop, the Greek question mark, ...) are
// taken as those marks.
std::string_view EndMark(std::string_view s, ULONG codeset) {
    for (;;) {
        while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
        if (s.size() >= 2 && s.substr(s.size() - 2) == "\\n" && TrailingBackslashes(s.data(), s.size() - 1) % 2 == 1)
            s.remove_suffix(2);
        else
            break;
    }
    if (s.ends_with("...")) return "...";
    if (codeset == MIB_UTF_8) {
        struct Alias {
            const char *bytes, *mark;
        };
        static const Alias aliases[] = {
            {"\xE2\x80\xA6", "..."}, {"\xE3\x80\x82", "."}, {"\xEF\xBC\x8E", "."}, {"\xEF\xBC\x9A", ":"},
            {"\xEF\xBC\x9F", "?"},   {"\xEF\xBC\x81", "!"}, {"\xCD\xBE", "?"},     {"\xD8\x9F", "?"},
            {"\xDB\x94", "."},
        };
        for (const Alias &a : aliases)
            if (s.ends_with(a.bytes)) return a.mark;
    }
    if (s.empty()) return "";
    const char last = s.back();
    if (codeset == MIB_ISO_8859_7 && last == ';') return "?";  // the Greek question mark
    if (codeset == MIB_ISO_8859_6 && last == '\xBF') return "?";  // the Arabic one
    if (last == '.' || last == ':' || last == '?' || last == '!') return s.substr(s.size() - 1);
    return "";
}

long Count(std::string_view s, char c) {
    long n = 0;
    for (char x : s) n += x == c;
    return n;
}

// The escape sequences of a text, each as ESC and the character after it,
// written "\33b". ESC is the byte itself or, in the text's escaped form,
// backslash e, backslash and the octal 33 or 033, backslash x1b.
std::set<std::string> EscapeSequences(std::string_view s) {
    std::set<std::string> out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::size_t after = 0;  // where the character after ESC is, 0: no ESC here
        if (s[i] == '\x1B') {
            after = i + 1;
        } else if (s[i] == '\\' && i + 1 < s.size()) {
            const std::string_view rest = s.substr(i + 1);
            std::size_t octal = 0;
            while (octal < 3 && octal < rest.size() && rest[octal] >= '0' && rest[octal] <= '7') ++octal;
            if (rest[0] == 'e' || rest[0] == 'E') {
                after = i + 2;
            } else if (octal > 0 && (rest.substr(0, octal) == "33" || rest.substr(0, octal) == "033")) {
                after = i + 1 + octal;
            } else if (rest.size() >= 3 && (rest[0] == 'x' || rest[0] == 'X') && rest[1] == '1' &&
                       (rest[2] == 'b' || rest[2] == 'B')) {
                after = i + 4;
            } else {
                ++i;  // an escaped character: never the start of a sequence
                continue;
            }
        }
        if (!after) continue;
        std::string sequence = "\\33";
        if (after < s.size()) sequence += s[after];
        out.insert(sequence);
        i = after < s.size() ? after : s.size();
    }
    return out;
}

std::string Joined(const std::set<std::string> &set) {
    std::string out;
    for (const std::string &s : set) {
        if (!out.empty()) out += ' ';
        out += s;
    }
    return out;
}

std::string LineBreakRule(const TextNode &e, const WarningContext &) {
    const long text = LineBreaks(e.text), translation = LineBreaks(e.translation);
    if (text == translation) return {};
    return Fill(TX(STR_TX_WarnLineBreaks), translation, text);
}

std::string BlankRule(const TextNode &e, const WarningContext &) {
    if (LeadingBlanks(e.text) == LeadingBlanks(e.translation) &&
        TrailingBlanks(e.text) == TrailingBlanks(e.translation))
        return {};
    return TX(STR_TX_WarnBlanks);
}

std::string PunctuationRule(const TextNode &e, const WarningContext &context) {
    const std::string text(EndMark(e.text, context.descriptionCodeset));
    const std::string translation(EndMark(e.translation, context.codeset));
    if (text == translation) return {};
    return Fill(TX(STR_TX_WarnPunctuation), translation.c_str(), text.c_str());
}

std::string HotkeyRule(const TextNode &e, const WarningContext &) {
    const long text = Count(e.text, '_');
    const long translation = Count(e.translation, '_');
    if (text == 0 || text == translation) return {};
    return Fill(TX(STR_TX_WarnHotkey), translation, text);
}

std::string EscapeRule(const TextNode &e, const WarningContext &) {
    if (!std::strpbrk(e.text, "\\\x1B") && !std::strpbrk(e.translation, "\\\x1B")) return {};
    const std::set<std::string> text = EscapeSequences(e.text), translation = EscapeSequences(e.translation);
    if (text == translation) return {};
    return Fill(TX(STR_TX_WarnEscapes), Joined(translation).c_str(), Joined(text).c_str());
}

std::string UntranslatedRule(const TextNode &e, const WarningContext &) {
    const std::size_t length = std::strlen(e.text);
    if (length < UNTRANSLATED_MIN_LENGTH || std::strcmp(e.text, e.translation) != 0) return {};
    // A run of characters without a blank is a name, a path or a code.
    if (!std::strchr(e.text, ' ')) return {};
    return TX(STR_TX_WarnUntranslated);
}

std::string SourceChangedRule(const TextNode &e, const WarningContext &) {
    if (!twCat::sourceChanged(&e)) return {};
    const char *message = TX(STR_TX_PaneSourceChanged);
    return message[0] == '\n' ? message + 1 : message;
}

const WarningRule RULES[] = {
    {"line-breaks", LineBreakRule}, {"blanks", BlankRule},   {"punctuation", PunctuationRule},
    {"hotkey", HotkeyRule},         {"escapes", EscapeRule}, {"untranslated", UntranslatedRule},
    {"source-changed", SourceChangedRule},
};

bool Applies(const TextNode *entry) {
    return !entry->onlyInTranslation && entry->text[0] != '\0' && entry->translation[0] != '\0';
}

}  // namespace

std::span<const WarningRule> WarningRules() { return RULES; }

std::vector<CheckWarning> CheckEntryWarnings(const TextNode *entry, const WarningContext &context) {
    std::vector<CheckWarning> out;
    if (!Applies(entry)) return out;
    for (const std::span<const WarningRule> rules : {WarningRules(), context.extraRules})
        for (const WarningRule &rule : rules)
            if (std::string message = rule.test(*entry, context); !message.empty())
                out.push_back({rule.name, std::move(message)});
    return out;
}

bool HasWarnings(const TextNode *entry, const WarningContext &context) {
    if (!Applies(entry)) return false;
    for (const std::span<const WarningRule> rules : {WarningRules(), context.extraRules})
        for (const WarningRule &rule : rules)
            if (!rule.test(*entry, context).empty()) return true;
    return false;
}

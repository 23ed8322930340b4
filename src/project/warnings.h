// The check's warnings: slips in a translation that often hurt but need not
// (a translator may have a reason), so they are never faults and change no
// exit code. Each rule has a name that scripts, the results pane and its
// filter use; the rules and their names are one table.
#pragma once

#include "platform/codeset.h"
#include "platform/types.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

struct TextNode;
struct WarningContext;

// One rule: its name ("line-breaks", ...) and its test, which gives the
// warning's message (the program's own text, filled in, without a leading
// line feed) when the entry breaks the rule and an empty string otherwise.
// The test sees only entries with a description text and a translation.
struct WarningRule {
    const char *name;
    std::function<std::string(const TextNode &entry, const WarningContext &context)> test;
};

// What the rules may need beyond the entry.
struct WarningContext {
    ULONG codeset = MIB_ISO_8859_1;             // the translations' (platform/codeset.h)
    ULONG descriptionCodeset = MIB_ISO_8859_1;  // the description's texts'
    // Rules of the caller's own, tried after the built-in ones in their order
    // (a spelling check that needs a dictionary the project layer cannot
    // reach).
    std::span<const WarningRule> extraRules;
};

// One warning of an entry.
struct CheckWarning {
    const char *rule;  // the rule's name
    std::string message;
};

// The built-in rules in the order of the report: "line-breaks", "blanks",
// "punctuation", "hotkey", "escapes", "untranslated", "source-changed".
std::span<const WarningRule> WarningRules();

// The entry's warnings in the order of the rules (the built-in ones, then
// the context's). None for an entry without a description text or without
// a translation: the check's faults speak for those.
std::vector<CheckWarning> CheckEntryWarnings(const TextNode *entry, const WarningContext &context = {});
// Whether the entry has any warning; stops at the first.
bool HasWarnings(const TextNode *entry, const WarningContext &context = {});

// The text a translation of `length` characters or more that equals its
// description text is taken as not translated; shorter ones ("OK", a name)
// often are the same in every language.
constexpr std::size_t UNTRANSLATED_MIN_LENGTH = 20;

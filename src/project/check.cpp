// The translation check of one entry: length limits, a missing translation,
// placeholders that do not take the arguments the text passes (platform/format.h), in UTF-8 bytes that are no UTF-8,
// characters a reader found no place for in the codeset, and entries that
// only a translation has. Pure project code;
// the main window and the command-line tool both show its report their own
// way.

#include "project/check.h"

#include "app/textlookup.h"
#include "platform/format.h"
#include "project/cat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t REPORT_BUFFER = 250;
constexpr std::size_t MESSAGE_BUFFER = 100;

// The message of one rule with its leading line feed, as the report has it;
// one with a number in it is formatted on its own (at most 99 characters).
const char *RuleMessage(const TextNode *entry, ULONG rule, ULONG codeset) {
    static char message[MESSAGE_BUFFER];
    switch (rule) {
    case CHECK_TOO_SHORT:
        std::snprintf(message, sizeof(message), TX(STR_TX_TextToShort), static_cast<long>(entry->minLen));
        return message;
    case CHECK_TOO_LONG:
        std::snprintf(message, sizeof(message), TX(STR_TX_TextToLong), static_cast<long>(entry->maxLen));
        return message;
    case CHECK_MISSING:
        return TX(STR_TX_TextMissing);
    case CHECK_PLACEHOLDERS: {
        const FormatVerdict verdict = MatchFormats(entry->text, entry->translation);
        const std::string translation(verdict.translationCode), description(verdict.descriptionCode);
        switch (verdict.fault) {
        case FormatFault::Kind:
            std::snprintf(message, sizeof(message), TX(STR_TX_TextFormatKind), translation.c_str(),
                          description.c_str(), static_cast<long>(verdict.argument));
            return message;
        case FormatFault::Mixed:
            std::snprintf(message, sizeof(message), TX(STR_TX_TextFormatMixed), translation.c_str());
            return message;
        case FormatFault::NoArgument:
            std::snprintf(message, sizeof(message), TX(STR_TX_TextFormatNoArgument), translation.c_str(),
                          static_cast<long>(verdict.argument));
            return message;
        case FormatFault::Unused:
            std::snprintf(message, sizeof(message), TX(STR_TX_TextFormatUnused), static_cast<long>(verdict.argument),
                          description.c_str());
            return message;
        default:
            return TX(STR_TX_TextPlaceholder);
        }
    }
    case CHECK_NOT_UTF8: {
        std::size_t bad = 0;
        ValidInCodeset(codeset, entry->translation, &bad);
        std::snprintf(message, sizeof(message), TX(STR_TX_TextNotUtf8), static_cast<long>(bad + 1));
        return message;
    }
    case CHECK_CODESET:
        return TX(STR_TX_TextCodeset);
    case CHECK_NOT_IN_DESCRIPTION:
        return TX(STR_TX_TextNotInDescription);
    default:
        return "";
    }
}

}  // namespace

LONG zaehlePlatzhalter(const char *text) {
    // Placeholders are few and far between; strchr jumps from one to the next.
    LONG count = 0;
    for (const char *p = std::strchr(text, '%'); p; p = std::strchr(p + 1, '%')) ++count;
    return count;
}

std::size_t TranslationLength(const char *stored, ULONG codeset) {
    // Lengths count the bytes of the stored, escaped translation; in UTF-8,
    // where a character may take several, its characters.
    const std::size_t bytes = std::strlen(stored);
    return codeset == MIB_UTF_8 ? CountCharacters(codeset, {stored, bytes}) : bytes;
}

ULONG CheckEntryFaults(const TextNode *entry, ULONG codeset) {
    const std::size_t bytes = std::strlen(entry->translation);
    const std::size_t length = TranslationLength(entry->translation, codeset);
    ULONG faults = 0;
    if (entry->minLen != 0 && length < entry->minLen) faults |= CHECK_TOO_SHORT;
    if (entry->maxLen != 0 && length > entry->maxLen) faults |= CHECK_TOO_LONG;
    if (length == 0) faults |= CHECK_MISSING;
    // Most texts have no conversions: one pass over each for a "%" tells.
    if ((std::strchr(entry->text, '%') || std::memchr(entry->translation, '%', bytes)) &&
        !MatchFormats(entry->text, {entry->translation, bytes}))
        faults |= CHECK_PLACEHOLDERS;
    if (!ValidInCodeset(codeset, {entry->translation, bytes})) faults |= CHECK_NOT_UTF8;
    if (entry->codesetFault) faults |= CHECK_CODESET;
    if (entry->onlyInTranslation) faults |= CHECK_NOT_IN_DESCRIPTION;
    return faults;
}

const char *CheckFaultMessage(const TextNode *entry, ULONG rule, ULONG codeset) {
    const char *message = RuleMessage(entry, rule, codeset);
    return message[0] == '\n' ? message + 1 : message;
}

const char *CheckFaultName(ULONG rule) {
    switch (rule) {
    case CHECK_TOO_SHORT:
        return "too-short";
    case CHECK_TOO_LONG:
        return "too-long";
    case CHECK_MISSING:
        return "missing";
    case CHECK_PLACEHOLDERS:
        return "placeholders";
    case CHECK_NOT_UTF8:
        return "not-utf8";
    case CHECK_CODESET:
        return "codeset";
    case CHECK_NOT_IN_DESCRIPTION:
        return "not-in-description";
    default:
        return "";
    }
}

bool SourceChanged(const TextNode *entry) { return twCat::sourceChanged(entry); }

const char *CheckEntry(const TextNode *entry, ULONG codeset) {
    static char report[REPORT_BUFFER];
    report[0] = '\0';
    ULONG faults = CheckEntryFaults(entry, codeset);
    if (!faults) return nullptr;
    for (ULONG rule : CHECK_RULES)
        if (faults & rule) Strlcat(report, RuleMessage(entry, rule, codeset), sizeof(report));
    return report;
}

const char *CheckEntryAs(const TextNode *entry, const char *stored, ULONG codeset) {
    // A copy of the record that no list or index sees; only the check reads it.
    TextNode typed = *entry;
    typed.translation = const_cast<char *>(stored);
    typed.codesetFault = false;
    return CheckEntry(&typed, codeset);
}

long PastMaximum(const char *edited, ULONG maxLen, ULONG codeset) {
    if (maxLen == 0) return -1;
    // What each typed byte becomes in the stored form: a quote takes its
    // backslash, a line break is backslash and n unless a backslash before
    // it makes it the continuation of a source line; in UTF-8 only the
    // first byte of a character counts.
    std::size_t length = 0, run = 0;
    for (const char *p = edited; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        std::size_t adds = 1;
        if (c == '"' || (c == '\n' && run % 2 == 0)) adds = 2;
        if (codeset == MIB_UTF_8 && (c & 0xC0) == 0x80) adds = 0;
        if (c == '"') run = 0;
        else run = c == '\\' ? run + 1 : 0;
        if (adds && length + adds > maxLen) return long(p - edited);
        length += adds;
    }
    return -1;
}

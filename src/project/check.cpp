// The translation check of one entry: length limits, a missing translation,
// the number of "%" placeholders and, in UTF-8, bytes that are no UTF-8.
// Pure project code; the main window and the command-line tool both show
// its report their own way.

#include "project/check.h"

#include "app/textlookup.h"
#include "project/cat.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t REPORT_BUFFER = 250;
constexpr std::size_t MESSAGE_BUFFER = 100;

// A message with its limit in it, formatted on its own before it joins the
// report (at most 99 characters).
void AppendLimit(char *report, const char *format, UWORD limit) {
    char message[MESSAGE_BUFFER];
    std::snprintf(message, sizeof(message), format, static_cast<long>(limit));
    Strlcat(report, message, REPORT_BUFFER);
}

}  // namespace

LONG zaehlePlatzhalter(const char *text) {
    // Placeholders are few and far between; strchr jumps from one to the next.
    LONG count = 0;
    for (const char *p = std::strchr(text, '%'); p; p = std::strchr(p + 1, '%')) ++count;
    return count;
}

const char *CheckEntry(const TextNode *entry, ULONG codeset) {
    static char report[REPORT_BUFFER];
    report[0] = '\0';
    // Lengths count the bytes of the stored, escaped translation; in UTF-8,
    // where a character may take several, its characters.
    const std::size_t bytes = std::strlen(entry->translation);
    const std::size_t length =
        codeset == MIB_UTF_8 ? CountCharacters(codeset, {entry->translation, bytes}) : bytes;

    if (entry->minLen != 0 && length < entry->minLen)
        AppendLimit(report, TX(STR_TX_TextToShort), entry->minLen);
    if (entry->maxLen != 0 && length > entry->maxLen)
        AppendLimit(report, TX(STR_TX_TextToLong), entry->maxLen);
    if (length == 0) Strlcat(report, TX(STR_TX_TextMissing), sizeof(report));
    if (zaehlePlatzhalter(entry->text) != zaehlePlatzhalter(entry->translation))
        Strlcat(report, TX(STR_TX_TextPlaceholder), sizeof(report));
    std::size_t bad = 0;
    if (!ValidInCodeset(codeset, {entry->translation, bytes}, &bad)) {
        char message[MESSAGE_BUFFER];
        std::snprintf(message, sizeof(message), TX(STR_TX_TextNotUtf8), static_cast<long>(bad + 1));
        Strlcat(report, message, sizeof(report));
    }

    return report[0] ? report : nullptr;
}

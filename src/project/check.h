// The translation check of one entry, shared by the main window and the
// command-line tool.
#pragma once

#include "platform/codeset.h"
#include "platform/types.h"

#include <cstddef>

struct TextNode;

// The number of "%" characters in text ("%%" counts 2). The check itself
// goes by the arguments each conversion takes (platform/format.h).
LONG zaehlePlatzhalter(const char *text);

// The rules an entry can fail, one bit each, in the order of the report.
enum : ULONG {
    CHECK_TOO_SHORT = 1,
    CHECK_TOO_LONG = 2,
    CHECK_MISSING = 4,
    CHECK_PLACEHOLDERS = 8,  // conversions that do not take the arguments the text passes
    CHECK_NOT_UTF8 = 16,  // a translation in UTF-8 with bytes that are no UTF-8
    CHECK_CODESET = 32,   // a reader put a substitute in for a character the codeset lacks
    // An entry only a translation has: its ID is its place in the .ct and
    // may be another entry's.
    CHECK_NOT_IN_DESCRIPTION = 64,
};
constexpr ULONG CHECK_RULES[] = {CHECK_TOO_SHORT, CHECK_TOO_LONG, CHECK_MISSING,           CHECK_PLACEHOLDERS,
                                 CHECK_NOT_UTF8,  CHECK_CODESET,  CHECK_NOT_IN_DESCRIPTION};

// The rules the entry fails; 0 when it passes them all. `codeset` is the
// project's (platform/codeset.h). Lengths count bytes of the stored, escaped
// form, in UTF-8 its characters.
ULONG CheckEntryFaults(const TextNode *entry, ULONG codeset = MIB_ISO_8859_1);
// The message of one rule (a single bit) for the entry, without its leading
// line feed, with the entry's limit or the place of its first bad byte
// filled in; in a static buffer valid until the next call.
const char *CheckFaultMessage(const TextNode *entry, ULONG rule, ULONG codeset = MIB_ISO_8859_1);
// A short fixed name of one rule for scripts: "too-short", "too-long",
// "missing", "placeholders", "not-utf8", "codeset", "not-in-description".
const char *CheckFaultName(ULONG rule);

// Whether the entry's source text changed since its translation was made
// (a PO message of it is then marked fuzzy): twCat::sourceChanged.
bool SourceChanged(const TextNode *entry);

// The entry's report (one message a line, each beginning with a line feed),
// in a static 250-byte buffer valid until the next call, or null when the
// entry passes all rules of CheckEntryFaults. Without memory for a UTF-8
// translation's characters the check throws std::bad_alloc: a check that
// cannot look at an entry must not pass it.
const char *CheckEntry(const TextNode *entry, ULONG codeset = MIB_ISO_8859_1);

// --- the check while a translation is typed ---
// The length the check counts of a stored translation: its bytes, in UTF-8
// its characters.
std::size_t TranslationLength(const char *stored, ULONG codeset);
// The report of the entry as if its translation were `stored` (the stored
// form of what is typed), as CheckEntry gives it; a reader's substitute is
// no longer in a typed text.
const char *CheckEntryAs(const TextNode *entry, const char *stored, ULONG codeset = MIB_ISO_8859_1);
// The byte of `edited` (the editor's form: real line breaks, quotes without
// their backslash) from which its stored form is longer than `maxLen`; -1
// when it is not, or when there is no maximum.
long PastMaximum(const char *edited, ULONG maxLen, ULONG codeset);

// The translation check of one entry, shared by the main window and the
// command-line tool.
#pragma once

#include "platform/codeset.h"
#include "platform/types.h"

struct TextNode;

// The number of "%" characters in text ("%%" counts 2).
LONG zaehlePlatzhalter(const char *text);
// The entry's report (one message a line, each beginning with a line feed),
// in a static 250-byte buffer valid until the next call, or null when the
// entry passes all rules: minimum length, maximum length, missing
// translation, placeholder count, and for a translation in UTF-8 (`codeset`
// is the project's, platform/codeset.h) that it is valid UTF-8. Lengths
// count bytes of the stored, escaped form, in UTF-8 its characters.
const char *CheckEntry(const TextNode *entry, ULONG codeset = MIB_ISO_8859_1);

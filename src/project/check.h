// The translation check of one entry, shared by the main window and the
// command-line tool.
#pragma once

#include "platform/types.h"

struct TextNode;

// The number of "%" characters in text ("%%" counts 2).
LONG zaehlePlatzhalter(const char *text);
// The entry's report (one message a line, each beginning with a line feed),
// in a static 250-byte buffer valid until the next call, or null when the
// entry passes all four rules: minimum length, maximum length, missing
// translation, placeholder count.
const char *CheckEntry(const TextNode *entry);

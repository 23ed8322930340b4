// A description names each message once: by its ID, which the program asks
// the catalog for, and by its label, which the translations go by. A .cd in
// which two entries share either would lose one of them on the way into the
// project (the second replaces the first under that ID, or takes the
// first's translation on a .ct round trip), so such a file is refused as a
// whole, with the lines of both entries.
#pragma once

#include "platform/types.h"

class twCat;

// Looks at `fileName` in the project's syntax (twCat::compat) before the
// reader merges anything. False, with the message shown, when two entries of
// the file share an ID (an explicit one, or the one an empty or 0 field
// gives) or the same label. A file that cannot be opened is left to the
// reader; a line the reader stops at ends the look.
class FileResult;
bool RefuseRepeatedKeys(twCat &cat, const char *fileName, FileResult &result);

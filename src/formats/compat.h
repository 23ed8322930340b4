// The .cd and .ct readers for files in the syntax of the established catalog
// compiler (twCat::compat). They read into the project exactly as the
// default readers do (merge by ID, translations by label, the same file
// messages and results) and differ only in how they take a line apart.
#pragma once

#include "app/result.h"
#include "platform/types.h"

class twCat;

// `fileName` is the file to read (twCat::FileFor).
UBYTE CompatReadCD(twCat &cat, const char *fileName, FileResult &result);
bool CompatReadCT(twCat &cat, const char *fileName, FileResult &result);

// The names and directories a project can hold. (The file kinds are the
// table of formats/kinds.h.)
#pragma once

#include "project/cat.h"

#include <cstddef>

// A base directory or catalog name longer than the project's field would be
// cut, and so name another file than the one chosen: each says so in
// `result`, which fails, and returns false; true when it fits.
bool PathFits(const char *dir, FileResult &result);
bool NameFits(const char *name, FileResult &result);

// The binary catalog reader over bytes in memory: twCat::readCatalog reads
// the whole file and hands its bytes here; tests and fuzzers feed them
// directly.
#pragma once

#include "app/result.h"
#include "platform/iff.h"

class twCat;

// Merges the strings of the catalog in `file` into the translations of `cat`
// by ID and takes its version, language and codeset, as readCatalog does.
// A file that is no catalog, or whose chunks or strings do not lie whole
// inside it, is refused with the no-catalog message naming `fileName` (in
// `result`) and leaves the project as it was; the answer is then false.
bool ReadCatalogBytes(twCat &cat, ByteSpan file, const char *fileName, FileResult &result);

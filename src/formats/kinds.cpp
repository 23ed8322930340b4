// The readers and writers by file kind, for callers that take any kind of
// file (the window's Open, the command-line tool): the other half of the
// kind table of project/filename.h.

#include "project/cat.h"

bool twCat::readKind(UBYTE kind, const char *file) {
    switch (kind) {
    case FILE_CD:
        return readCD(file) != 0;
    case FILE_CT:
        return readCT(file);
    case FILE_CATALOG:
        return readCatalog(file);
    case FILE_PO:
    case FILE_POT:
        return readPO(kind, file);
    default:
        return false;
    }
}

bool twCat::writeKind(UBYTE kind, const char *file) {
    switch (kind) {
    case FILE_CD:
        return writeCD(file) != 0;
    case FILE_CT:
        return writeCT(file);
    case FILE_CATALOG:
        return writeCatalog(file);
    case FILE_PO:
    case FILE_POT:
        return writePO(kind, file);
    case FILE_HEADER:
        return writeHeader(file);
    default:
        return false;
    }
}

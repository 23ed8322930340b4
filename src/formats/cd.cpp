// The catalog description (.cd): every message with its ID, label, length
// limits and built-in text. Reading merges into the project by ID; writing
// puts out the whole list. Texts pass through in their escaped form.

#include "project/cat.h"

#include "app/debug.h"
#include "app/requester.h"
#include "app/textlookup.h"
#include "formats/compat.h"
#include "formats/fileio.h"
#include "formats/merge.h"
#include "formats/prescan.h"
#include "platform/dos.h"

#include <cstring>

namespace {

// A comment: ";" anywhere, "#" only in the header (before the first line
// that is not a comment), and a line that starts with a NUL byte.
bool IsCdComment(const char *line, bool header) {
    return line[0] == ';' || line[0] == '\0' || (line[0] == '#' && header);
}

}  // namespace

UBYTE twCat::readCD(const char *file) {
    FileNote note(*this, FILE_CD, true);
    const char *fileName = FileFor(FILE_CD, FILENAME_READ, file);
    note.file(fileName);
    // The whole file is looked at first, so that a file the default syntax
    // cannot read in full leaves the project as it was.
    if (!ReadWholeOrRefuse(*this, FILE_CD, fileName)) return 0;
    if (compat) return note.done(CompatReadCD(*this, fileName));
    BPTR fh = FOpen(fileName, MODE_OLDFILE, 0);
    if (!fh) {
        ShowFileError(TX(STR_TX_OpenFile), KIND_NAME_CD, fileName, IoErr());
        return 0;
    }
    FReadLineData *lineData = AllocDosObject(DOS_FREADLINEDATA);
    if (!lineData) {
        FClose(fh);
        return 0;
    }
    // The texts now come from this file: what an earlier one said of its
    // own no longer holds.
    descriptionLanguage[0] = descriptionCodeset[0] = '\0';

    CatEntry scratch;
    std::memset(&scratch, 0, sizeof(scratch));
    bool header = true;
    bool expectLabel = true;
    bool goOn = true;
    ULONG lastId = ULONG(-1);  // the first entry without an ID gets 0
    std::size_t gathered = 0;  // bytes of the text lines of the entry under way
    SourceLine line;
    LONG length = 0;
    long lineNumber = 0, labelLine = 0;

    while (goOn && (length = ReadSourceLine(fh, lineData, line)) > 0) {
        const char *l = line.c_str();
        ++lineNumber;

        if (IsCdComment(l, header)) {
            if (TakeDescriptionCommand(*this, l)) continue;
            TakeVersionComment(*this, l);
            continue;
        }
        header = false;

        if (expectLabel) {
            // A line that is no label line ends the reading; what came before stays.
            if (splitLabelLine(l, &scratch)) {
                expectLabel = false;
                labelLine = lineNumber;
            } else {
                goOn = false;
            }
            continue;
        }

        gathered += line.size();
        if (!getTextLine(l, &scratch)) continue;

        // Said as the compiler's syntax says it: the catalog would otherwise
        // carry a shortened string without a word.
        if (gathered > TEXT_BUFFER)
            DisplayRequester(REQ_KIND_INFO, TX(STR_TX_TextCut), TX(STR_TX_Ok), KIND_NAME_CD, fileName,
                             labelLine, scratch.label, static_cast<long>(TEXT_BUFFER - 1));
        FinishGatheredText(scratch.text, gathered);
        if (scratch.id == 0) {
            scratch.id = lastId + 1;
            lastId = scratch.id;
        }
        expectLabel = true;
        lastId = scratch.id;
        MergeDescription(*this, scratch);
        ClearScratchEntry(&scratch);
        gathered = 0;
    }
    // A text the file ends in, its last line continued, is the entry's text
    // as far as it goes rather than an entry lost without a word.
    if (goOn && length == 0 && !expectLabel && gathered > 0) {
        FinishCutOffText(scratch.text, gathered);
        if (scratch.id == 0) scratch.id = lastId + 1;
        MergeDescription(*this, scratch);
    }

    bool readFailed = length < 0;
    LONG readError = IoErr();
    FreeDosObject(DOS_FREADLINEDATA, lineData);
    FClose(fh);
    // What was merged before a read error stays, but the file was not read
    // to its end and must not pass for read.
    if (readFailed) {
        ShowFileError(TX(STR_TX_ReadFileFailed), KIND_NAME_CD, fileName, readError);
        return 0;
    }
    return note.done(UBYTE(1));
}

UBYTE twCat::writeCD(const char *file) {
    const char *badLine = nullptr;
    if (const TextNode *bad = FindUnwritableEntry(*this, FILE_CD, &badLine)) {
        ShowUnwritable(KIND_NAME_CD, FileFor(FILE_CD, FILENAME_READ, file), bad, badLine);
        return 0;
    }
    FileNote note(*this, FILE_CD, false);
    const char *fileName = FileFor(FILE_CD, FILENAME_WRITE, file);
    if (!fileName) return 0;
    note.file(fileName);
    BPTR fh = Open(fileName, MODE_NEWFILE);
    if (!fh) {
        ShowFileError(TX(STR_TX_OpenFileWrite), KIND_NAME_CD, fileName, IoErr());
        return 0;
    }

    if (versionString[0]) FPrintf(fh, "; %s\n", versionString);
    if (language[0]) FPrintf(fh, "; language %s\n", language);
    if (codeset[0]) FPrintf(fh, "; codeset %s\n", codeset);
    FPuts(fh, ";\n");

    // After a failed write the file is lost anyway; FinishWrite reports it.
    for (const TextNode *e : walkEntries()) {
        if (FileHasError(fh)) break;
        if (e->label[0])
            FPrintf(fh, "%s (%ld/", e->label, AsLong(e->id));
        else
            FPrintf(fh, "MSG_%04ld (%ld/", AsLong(e->id), AsLong(e->id));
        if (e->minLen)
            FPrintf(fh, "%ld/", static_cast<long>(e->minLen));
        else
            FPuts(fh, "/");
        if (e->maxLen)
            FPrintf(fh, "%ld)\n", static_cast<long>(e->maxLen));
        else
            FPuts(fh, ")\n");
        FPrintf(fh, "%s\n", e->text);
        FPuts(fh, ";\n");
    }

    return note.done(UBYTE(FinishWrite(fh, KIND_NAME_CD, fileName) ? 1 : 0));
}

// The catalog description (.cd): every message with its ID, label, length
// limits and built-in text. Reading merges into the project by ID; writing
// puts out the whole list. Texts pass through in their escaped form.

#include "project/cat.h"

#include "app/debug.h"
#include "app/textlookup.h"
#include "formats/compat.h"
#include "formats/fileio.h"
#include "formats/merge.h"
#include "formats/prescan.h"
#include "platform/dos.h"
#include "project/escape.h"
#include "project/notes.h"

#include <cstring>

namespace {

// A comment: ";" anywhere, "#" only in the header (before the first line
// that is not a comment), and a line that starts with a NUL byte.
bool IsCdComment(const char *line, bool header) {
    return line[0] == ';' || line[0] == '\0' || (line[0] == '#' && header);
}

UBYTE ReadDefaultCD(twCat &cat, const char *fileName, FileResult &result) {
    SourceFile file;
    if (!file.open(fileName, KIND_NAME_CD, result)) return 0;
    // The texts now come from this file: what an earlier one said of its
    // own no longer holds.
    cat.descriptionLanguage[0] = cat.descriptionCodeset[0] = '\0';

    CatEntry scratch{};
    bool header = true;
    bool expectLabel = true;
    bool goOn = true;
    ULONG lastId = ULONG(-1);  // the first entry without an ID gets 0
    std::size_t gathered = 0;  // bytes of the text lines of the entry under way
    SourceLine line;
    KeptComments kept(FILE_CD);
    LONG length = 0;
    long lineNumber = 0, labelLine = 0;

    while (goOn && (length = ReadSourceLine(file.fh, file.lineData, line)) > 0) {
        const char *l = line.c_str();
        ++lineNumber;
        if (kept.closes(l)) continue;

        if (IsCdComment(l, header)) {
            if (!TakeDescriptionCommand(cat, l)) TakeVersionComment(cat, l);
            kept.add(l, line.size());
            continue;
        }
        if (header) kept.endHeader(cat);
        header = false;

        if (expectLabel) {
            // A line that is no label line ends the reading; what came before stays.
            if (cat.splitLabelLine(l, &scratch)) {
                expectLabel = false;
                labelLine = lineNumber;
            } else {
                goOn = false;
            }
            continue;
        }

        gathered += line.size();
        if (!cat.getTextLine(l, &scratch)) continue;

        // Said as the compiler's syntax says it: the catalog would otherwise
        // carry a shortened string without a word.
        if (gathered > TEXT_MAX_CHARS + 1)
            result.say(TX(STR_TX_TextCut), KIND_NAME_CD, fileName, labelLine, scratch.label,
                       static_cast<long>(TEXT_MAX_CHARS));
        FinishGatheredText(scratch.text, gathered);
        if (scratch.id == 0) {
            scratch.id = lastId + 1;
            lastId = scratch.id;
        }
        expectLabel = true;
        lastId = scratch.id;
        kept.give(cat, MergeDescription(cat, scratch));
        ClearScratchEntry(&scratch);
        gathered = 0;
    }
    // A text the file ends in, its last line continued, is the entry's text
    // as far as it goes rather than an entry lost without a word; a label
    // line the file ends with is an entry with an empty text.
    if (goOn && length == 0 && !expectLabel) {
        FinishCutOffText(scratch.text, gathered);
        if (scratch.id == 0) scratch.id = lastId + 1;
        kept.give(cat, MergeDescription(cat, scratch));
    }
    if (goOn) kept.finish(cat);

    // What was merged before a read error stays, but the file was not read
    // to its end and must not pass for read.
    return file.close(length, KIND_NAME_CD, fileName, result) ? 1 : 0;
}

// Where the version comment that a reader of the written file takes stands:
// the last comment line whose first "$" starts "$VER:", in one of the kept
// blocks; a null block when there is none.
struct VersionPlace {
    const char *block = nullptr;
    std::size_t dollar = 0, end = 0;  // the "$" and the line feed of that line
};

void FindVersionIn(const char *block, VersionPlace &place) {
    for (const char *line = block; *line;) {
        const char *end = std::strchr(line, '\n');
        if (!end) end = line + std::strlen(line);
        const void *dollar = std::memchr(line, '$', std::size_t(end - line));
        if (dollar && std::strncmp(static_cast<const char *>(dollar), "$VER:", 5) == 0) {
            place.block = block;
            place.dollar = std::size_t(static_cast<const char *>(dollar) - block);
            place.end = std::size_t(end - block);
        }
        line = *end ? end + 1 : end;
    }
}

VersionPlace LastVersionComment(const twCat &cat) {
    VersionPlace place;
    if (!cat.keepsHeader(FILE_CD)) return place;
    FindVersionIn(cat.headerComments(FILE_CD).c_str(), place);
    for (const TextNode *e : cat.walkEntries()) FindVersionIn(twCat::commentsOf(e, FILE_CD), place);
    FindVersionIn(cat.trailingComments(FILE_CD).c_str(), place);
    return place;
}

// A kept block as it was, the version comment in it with the project's
// version from its "$" on.
void PutBlock(BPTR fh, const char *block, const VersionPlace &place, const char *version) {
    if (block != place.block) {
        PutKeptLines(fh, block, std::strlen(block));
        return;
    }
    PutKeptLines(fh, block, place.dollar);
    FPuts(fh, version);
    PutKeptLines(fh, block + place.end, std::strlen(block + place.end));
}

}  // namespace

FileResult twCat::readCD(const char *file, const FilePolicy &policy) {
    FileResult result;
    FileNote note(*this, FILE_CD, true);
    const char *fileName = FileFor(FILE_CD, FILENAME_READ, file);
    note.file(fileName);
    result.setFile(fileName);
    const bool read = note.done(
        EndsWithoutMemory(result, TX(STR_TX_ReadFileFailed), KIND_NAME_CD, fileName, [&]() -> UBYTE {
            // The whole file is looked at first, so that a file the default
            // syntax cannot read in full, or one in which two entries share an
            // ID or a label, leaves the project as it was.
            if (!ReadWholeOrRefuse(*this, FILE_CD, fileName, policy, result)) return 0;
            return compat ? CompatReadCD(*this, fileName, result) : ReadDefaultCD(*this, fileName, result);
        }));
    return std::move(result.finish(read));
}

FileResult twCat::writeCD(const char *file, const FilePolicy &policy) {
    const char *badLine = nullptr;
    if (const TextNode *bad = FindUnwritableEntry(*this, FILE_CD, &badLine)) {
        FileResult refused;
        Unwritable(refused, KIND_NAME_CD, FileFor(FILE_CD, FILENAME_READ, file), bad, badLine);
        return refused;
    }
    return WriteKindFile(*this, FILE_CD, file, policy, true,
                         [&](BPTR fh, const char *fileName, FileResult &result) {
                             // A description read from a file keeps its header as it was, and its
                             // last version comment says the project's version now.
                             const VersionPlace place = LastVersionComment(*this);
                             if (keepsHeader(FILE_CD)) {
                                 if (!place.block && versionString[0]) FPrintf(fh, "; %s\n", versionString);
                                 PutBlock(fh, headerComments(FILE_CD).c_str(), place, versionString);
                             } else {
                                 if (versionString[0]) FPrintf(fh, "; %s\n", versionString);
                                 if (language[0]) FPrintf(fh, "; language %s\n", language);
                                 if (codeset[0]) FPrintf(fh, "; codeset %s\n", codeset);
                                 FPuts(fh, ";\n");
                             }
                             // The comment lines right above the first entry are its own when a
                             // ";" alone parts them from the header.
                             if (Node *first = GetHead(&entries);
                                 first && NeedsNoteSeparator(keepsHeader(FILE_CD) ? headerComments(FILE_CD) : ";\n",
                                                             commentsOf(AsTextNode(first), FILE_CD)))
                                 FPuts(fh, ";\n");

                             std::string spelled;
                             // After a failed write the file is lost anyway; its close reports it.
                             for (const TextNode *e : walkEntries()) {
                                 if (FileHasError(fh)) break;
                                 PutBlock(fh, commentsOf(e, FILE_CD), place, versionString);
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
                                 const char *text = compat ? e->text : SpelledAlike(e->text, spelled);
                                 FPrintf(fh, "%s%s", text, LineEndAfter(text));
                                 FPuts(fh, ";\n");
                             }
                             PutBlock(fh, trailingComments(FILE_CD).c_str(), place, versionString);
                             // The guard takes the temporary file away: the old file stays.
                             return FitsTheReaders(fh, KIND_NAME_CD, fileName, result);
                         });
}

// The catalog translation (.ct): for one language, the translated text of
// every entry under its label, and the version, language and codeset.
// Reading merges the translations into the project by label, with the text
// each was made from; writing puts out the whole project with those texts
// as comments.

#include "project/cat.h"

#include "app/debug.h"
#include "app/requester.h"
#include "app/textlookup.h"
#include "formats/compat.h"
#include "formats/fileio.h"
#include "formats/merge.h"
#include "formats/prescan.h"
#include "platform/dos.h"
#include "project/escape.h"
#include "project/notes.h"

#include <cstring>
#include <vector>

namespace {

enum : long { STATE_LABEL = 0, STATE_TRANSLATION = 1 };

}  // namespace

namespace {

bool ReadDefaultCT(twCat &cat, const char *fileName, FileResult &result) {
    SourceFile file;
    if (!file.open(fileName, KIND_NAME_CT, result)) return false;
    BeginTranslation(cat);

    CatEntry scratch{};
    long lineCount = 0, labelLine = 0;
    bool header = true;
    long state = STATE_LABEL;
    ULONG position = ULONG(-1);  // the n-th translation of the file carries the ID n
    std::size_t gathered = 0;    // bytes of the lines of the translation under way
    SourceLine line;
    SourceComment comment;
    KeptComments kept(FILE_CT);
    LONG length;

    while ((length = ReadSourceLine(file.fh, file.lineData, line)) > 0) {
        const char *l = line.c_str();
        ++lineCount;
        if (gb_Debug & DEBUG_SCANNER) Printf("LINE %ld <%.20s>\n", lineCount, l);
        if (comment.awaited()) {
            // A ";" alone where the source comment would begin says there is
            // none: it is the entry's closing line.
            const bool closing = !comment.started() && IsClosingLine(l);
            if (comment.take(cat, l, line.size())) {
                if (closing) kept.closed();
                continue;
            }
        }
        if (kept.closes(l)) continue;

        // Header lines count anywhere, also inside an entry, and leave the
        // state alone.
        if (TakeCtHeader(cat, l, line.size())) {
            kept.add(l, line.size());
            continue;
        }
        if (l[0] == ';' || l[0] == '\0' || (l[0] == '#' && header)) {
            kept.add(l, line.size());
            continue;
        }
        if (header) kept.endHeader(cat);
        header = false;

        if (state == STATE_LABEL) {
            Strlcpy(scratch.label, l, sizeof(scratch.label));
            std::size_t n = std::strlen(scratch.label);
            if (n > 0 && scratch.label[n - 1] == '\n') scratch.label[n - 1] = '\0';
            state = STATE_TRANSLATION;
            labelLine = lineCount;
            if (gb_Debug & DEBUG_SCANNER) Printf("LABEL: Mode=%ld <%s>\n", state, scratch.label);
            continue;
        }

        gathered += line.size();
        if (!cat.getTextLine(l, &scratch)) continue;

        // Said as the description's reader says it: the catalog would
        // otherwise carry a shortened string without a word.
        if (gathered > TEXT_MAX_CHARS + 1)
            result.say(TX(STR_TX_TextCut), KIND_NAME_CT, fileName, labelLine, scratch.label,
                       static_cast<long>(TEXT_MAX_CHARS));
        FinishGatheredText(scratch.text, gathered);
        state = STATE_LABEL;
        TextNode *node = MergeTranslation(cat, scratch.label, scratch.text, ++position);
        kept.give(cat, node);
        comment.await(cat, node);
        ClearScratchEntry(&scratch);
        gathered = 0;
    }
    // A translation the file ends in, its last line continued, is kept as far
    // as it goes.
    if (length == 0 && state == STATE_TRANSLATION && gathered > 0) {
        FinishCutOffText(scratch.text, gathered);
        kept.give(cat, MergeTranslation(cat, scratch.label, scratch.text, ++position));
    }

    comment.finish(cat);
    kept.finish(cat);
    // What was merged before a read error stays, but the file was not read
    // to its end and must not pass for read.
    return file.close(length, KIND_NAME_CT, fileName, result);
}

const char *const CT_KEYWORDS[3] = {"version", "language", "codeset"};

// The version, language and codeset lines of the kept blocks that a reader
// of the written file takes: the last of each keyword.
struct HeaderLines {
    struct Line {
        const char *block = nullptr;
        std::size_t start = 0, end = 0;  // the line and what follows its line feed
    };
    Line line[3];
    const char *value[3];

    explicit HeaderLines(const twCat &cat) : value{cat.versionString, cat.language, cat.codeset} {
        if (!cat.keepsHeader(FILE_CT)) return;
        find(cat.headerComments(FILE_CT).c_str());
        for (const TextNode *e : cat.walkEntries()) find(twCat::commentsOf(e, FILE_CT));
        find(cat.trailingComments(FILE_CT).c_str());
    }

    void find(const char *block) {
        for (std::size_t at = 0; block[at];) {
            const char *nl = std::strchr(block + at, '\n');
            std::size_t end = nl ? std::size_t(nl - block) + 1 : std::strlen(block);
            if (int k = CtHeaderKeywordOf(block + at); k >= 0) line[k] = {block, at, end};
            at = end;
        }
    }

    // A kept block, each of those lines as it stands while it gives the
    // project's value, otherwise with that value.
    void put(BPTR fh, const char *block) const {
        std::size_t from = 0;
        for (std::size_t at = 0; block[at];) {
            const char *nl = std::strchr(block + at, '\n');
            std::size_t end = nl ? std::size_t(nl - block) + 1 : std::strlen(block);
            for (int k = 0; k < 3; ++k) {
                if (line[k].block != block || line[k].start != at) continue;
                if (CtHeaderLineGives(block + at, end - at, value[k])) break;
                PutKeptLines(fh, block + from, at - from);
                FPrintf(fh, "## %s %s\n", CT_KEYWORDS[k], value[k]);
                from = end;
            }
            at = end;
        }
        PutKeptLines(fh, block + from, std::strlen(block + from));
    }
};

}  // namespace

FileResult twCat::readCT(const char *file, const FilePolicy &policy) {
    FileResult result;
    FileNote note(*this, FILE_CT, true);
    const char *fileName = FileFor(FILE_CT, FILENAME_READ, file);
    note.file(fileName);
    result.setFile(fileName);
    const bool read =
        note.done(EndsWithoutMemory(result, TX(STR_TX_ReadFileFailed), KIND_NAME_CT, fileName, [&] {
            // A line where a label is expected that is none, or a label longer
            // than an entry keeps, refuses the whole file in the default syntax.
            if (!ReadWholeOrRefuse(*this, FILE_CT, fileName, policy, result)) return false;
            return compat ? CompatReadCT(*this, fileName, result) : ReadDefaultCT(*this, fileName, result);
        }));
    return std::move(result.finish(read));
}

FileResult twCat::writeCT(const char *file, const FilePolicy &policy) {
    const char *badLine = nullptr;
    if (const TextNode *bad = FindUnwritableEntry(*this, FILE_CT, &badLine)) {
        FileResult refused;
        Unwritable(refused, KIND_NAME_CT, FileFor(FILE_CT, FILENAME_READ, file), bad, badLine);
        return refused;
    }
    return WriteKindFile(*this, FILE_CT, file, policy, true,
                         [&](BPTR fh, const char *fileName, FileResult &result) {
                             // The header a translation was read with comes back as it was: the
                             // translator's credits, the chunks and whatever it says before the
                             // first entry, its version, language and codeset lines where they
                             // stood. A line that gives another value than the project holds now
                             // says the project's value, and a value without a line gets one at
                             // the top. A new translation gets the three lines and one of its own.
                             const HeaderLines places(*this);
                             for (int k = 0; k < 3; ++k)
                                 if (!places.line[k].block)
                                     FPrintf(fh, "## %s %s\n", CT_KEYWORDS[k], places.value[k]);
                             if (keepsHeader(FILE_CT))
                                 places.put(fh, headerComments(FILE_CT).c_str());
                             else
                                 FPuts(fh, ";\n");
                             // The comment lines right above the first entry are its note when a
                             // ";" alone parts them from the header.
                             if (Node *first = GetHead(&entries);
                                 first && NeedsNoteSeparator(keepsHeader(FILE_CT) ? headerComments(FILE_CT) : ";\n",
                                                             commentsOf(AsTextNode(first), FILE_CT)))
                                 FPuts(fh, ";\n");

                             // The text the translation was made from goes out as comment lines,
                             // "; " before each of them, whatever its length; the buffer grows to
                             // the longest text. A source that changed since is kept, so that the
                             // mark comes back when the file is read.
                             std::vector<char> comment(2 + EscapedRoom(TEXT_BUFFER));
                             comment[0] = ';';
                             comment[1] = ' ';
                             std::string spelled;
                             // After a failed write the file is lost anyway; its close reports it.
                             for (const TextNode *e : walkEntries()) {
                                 if (FileHasError(fh)) break;
                                 const char *source = translatedFrom(e);
                                 std::size_t room = EscapedRoom(std::strlen(source));
                                 if (comment.size() < 2 + room) comment.resize(2 + room);
                                 CommentLines(source, comment.data() + 2, comment.size() - 2);
                                 places.put(fh, commentsOf(e, FILE_CT));
                                 FPrintf(fh, "%s\n", e->label);
                                 const char *translation = compat ? e->translation : SpelledAlike(e->translation, spelled);
                                 FPrintf(fh, "%s%s", translation, LineEndAfter(translation));
                                 FPrintf(fh, "%s%s", comment.data(), LineEndAfter(comment.data()));
                                 FPuts(fh, ";\n");
                             }
                             places.put(fh, trailingComments(FILE_CT).c_str());
                             // The guard takes the temporary file away: the old file stays.
                             return FitsTheReaders(fh, KIND_NAME_CT, fileName, result);
                         });
}

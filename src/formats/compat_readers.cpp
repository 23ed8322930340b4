// Reading .cd and .ct files in the compiler's syntax.
//
// Where a label is expected, blank lines and lines beginning with "#" or ";"
// are passed over anywhere in the file (the compiler's commands among them).
// The line after a label line is always the entry's text, whatever it
// begins with, and so is every line that a final backslash continues. A
// line where a label is expected that is no label line stops the reading
// with a message: the entries after it would otherwise be missing from the
// catalog without a word.

#include "formats/compat.h"

#include "app/debug.h"
#include "app/requester.h"
#include "app/textlookup.h"
#include "formats/fileio.h"
#include "formats/merge.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/compat.h"
#include "project/escape.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

// The next line with exactly one line feed at its end: a carriage return
// before the line feed goes, and a NUL byte becomes the escape \000, which
// no digit after it can lengthen. Returns the length, 0 at the end of the
// file, -1 on a read error.
LONG ReadCompatLine(BPTR fh, FReadLineData *data, std::string &line) {
    LONG n = FReadLine(fh, data);
    if (n <= 0) return n;
    const char *raw = data->frld_Line;
    std::size_t len = data->frld_LineLength;
    if (len > 0 && raw[len - 1] == '\n') --len;
    if (len > 0 && raw[len - 1] == '\r') --len;
    line.clear();
    line.reserve(len + 1);
    for (std::size_t i = 0; i < len; ++i) {
        if (raw[i] == '\0')
            line += "\\000";
        else
            line += raw[i];
    }
    line += '\n';
    return line.size() > std::size_t(INT32_MAX) ? INT32_MAX : LONG(line.size());
}

// Appends one text line, its line end included, to the text gathered in
// `record` (cut at its buffer). The text goes on in the next line when this
// one ends in an odd run of backslashes; an even run is escaped backslashes.
bool AppendTextLine(const std::string &line, CatEntry *record) {
    std::size_t end = line.size() - 1;  // the line feed
    bool continued = TrailingBackslashes(line.c_str(), end) % 2 == 1;
    record->text.append(line.data(), line.size());
    return !continued;
}

// A text longer than an entry holds is cut; a compiled catalog would
// otherwise carry the shortened string without a word.
// `tail` counts the bytes at the end of the gathered lines that are no part
// of the text: the final line end, and the backslash of a continuation that
// the file ended in.
void WarnIfCut(FileResult &result, const char *kindName, const char *fileName, long labelLine,
               const CatEntry &record, std::size_t gathered, std::size_t tail) {
    if (gathered <= TEXT_MAX_CHARS + tail) return;
    result.say(TX(STR_TX_TextCut), kindName, fileName, labelLine, record.label,
               static_cast<long>(TEXT_MAX_CHARS));
}

void BadLine(FileResult &result, const char *kindName, const char *fileName, long lineNumber,
             const std::string &line) {
    std::string shown = line.substr(0, line.size() - 1);
    result.say(TX(STR_TX_BadLabelLine), kindName, fileName, lineNumber, shown.c_str());
    result.fail(0);
    result.setLine(lineNumber);
}

}  // namespace

UBYTE CompatReadCD(twCat &cat, const char *fileName, FileResult &result) {
    SourceFile file;
    if (!file.open(fileName, KIND_NAME_CD, result)) return 0;
    cat.descriptionLanguage[0] = cat.descriptionCodeset[0] = '\0';

    CatEntry scratch{};
    CompatIdCounter ids;
    KeptComments kept(FILE_CD);
    bool expectLabel = true;
    bool idRepeated = false;
    bool badLine = false;
    long lineNumber = 0;
    long labelLine = 0;
    std::size_t gathered = 0;  // bytes of the text lines of the entry under way
    std::string line;
    LONG length;

    while ((length = ReadCompatLine(file.fh, file.lineData, line)) > 0) {
        ++lineNumber;
        if (lineNumber == 1 && StartsWithBom(line.data(), line.size())) line.erase(0, 3);
        if (kept.closes(line.c_str())) continue;
        if (expectLabel) {
            if (CompatIsSkippedLine(line.c_str())) {
                if (!TakeDescriptionCommand(cat, line.c_str())) TakeVersionComment(cat, line.c_str());
                kept.add(line.c_str(), line.size());
                continue;
            }
            kept.endHeader(cat);
            if (!CompatSplitLabelLine(line.c_str(), ids, &scratch)) {
                BadLine(result, KIND_NAME_CD, fileName, lineNumber, line);
                badLine = true;
                break;
            }
            idRepeated = ids.taken(scratch.id);
            ids.take(scratch.id);
            labelLine = lineNumber;
            expectLabel = false;
            continue;
        }

        gathered += line.size();
        if (!AppendTextLine(line, &scratch)) continue;
        WarnIfCut(result, KIND_NAME_CD, fileName, labelLine, scratch, gathered, 1);
        FinishGatheredText(scratch.text, gathered);
        // An ID that an earlier entry of this same file holds stays an entry
        // of its own, so that neither text is lost; one the project holds
        // from another file is updated there.
        kept.give(cat, MergeDescription(cat, scratch, idRepeated));
        scratch.clear();
        gathered = 0;
        expectLabel = true;
    }
    // A text the file ends in is the entry's text as far as it goes, and a
    // label line it ends with an entry with an empty text.
    if (!badLine && !expectLabel) {
        WarnIfCut(result, KIND_NAME_CD, fileName, labelLine, scratch, gathered, 2);
        FinishCutOffText(scratch.text, gathered);
        kept.give(cat, MergeDescription(cat, scratch, idRepeated));
    }
    if (!badLine) kept.finish(cat);

    bool read = file.close(length, KIND_NAME_CD, fileName, result);
    return read && !badLine ? 1 : 0;
}

bool CompatReadCT(twCat &cat, const char *fileName, FileResult &result) {
    SourceFile file;
    if (!file.open(fileName, KIND_NAME_CT, result)) return false;
    BeginTranslation(cat);

    CatEntry scratch{};
    bool expectLabel = true;
    bool badLine = false;
    long lineNumber = 0;
    long labelLine = 0;
    ULONG position = ULONG(-1);  // the n-th translation of the file carries the ID n
    std::size_t gathered = 0;    // bytes of the lines of the translation under way
    std::string line;
    SourceComment comment;
    KeptComments kept(FILE_CT);
    LONG length;

    while ((length = ReadCompatLine(file.fh, file.lineData, line)) > 0) {
        ++lineNumber;
        if (lineNumber == 1 && StartsWithBom(line.data(), line.size())) line.erase(0, 3);
        if (gb_Debug & DEBUG_SCANNER) Printf("LINE %ld <%.20s>\n", lineNumber, line.c_str());
        if (comment.awaited()) {
            const bool closing = !comment.started() && IsClosingLine(line.c_str());
            if (comment.take(cat, line.c_str(), line.size())) {
                if (closing) kept.closed();
                continue;
            }
        }
        if (kept.closes(line.c_str())) continue;
        if (expectLabel) {
            if (TakeCtHeader(cat, line.c_str(), line.size()) || CompatIsSkippedLine(line.c_str())) {
                kept.add(line.c_str(), line.size());
                continue;
            }
            kept.endHeader(cat);
            // The label is the leading run of letters, digits and
            // underscores; blanks or an "(id/min/max)" after it do not count.
            std::size_t run = CompatLabelRun(line.c_str());
            // A label is kept whole or the line is refused.
            if (run == 0 || run > sizeof(scratch.label) - 1) {
                BadLine(result, KIND_NAME_CT, fileName, lineNumber, line);
                badLine = true;
                break;
            }
            std::memcpy(scratch.label, line.data(), run);
            scratch.label[run] = '\0';
            labelLine = lineNumber;
            expectLabel = false;
            if (gb_Debug & DEBUG_SCANNER) Printf("LABEL: Mode=%ld <%s>\n", 1L, scratch.label);
            continue;
        }

        gathered += line.size();
        if (!AppendTextLine(line, &scratch)) continue;
        WarnIfCut(result, KIND_NAME_CT, fileName, labelLine, scratch, gathered, 1);
        FinishGatheredText(scratch.text, gathered);
        if (TextNode *node = MergeTranslation(cat, scratch.label, scratch.text, ++position)) {
            kept.give(cat, node);
            comment.await(cat, node);
        }
        scratch.clear();
        gathered = 0;
        expectLabel = true;
    }
    // A translation the file ends in is taken as far as it goes; a label
    // with no line after it has no translation to give.
    if (!badLine && !expectLabel && gathered > 0) {
        WarnIfCut(result, KIND_NAME_CT, fileName, labelLine, scratch, gathered, 2);
        FinishCutOffText(scratch.text, gathered);
        kept.give(cat, MergeTranslation(cat, scratch.label, scratch.text, ++position));
    }
    comment.finish(cat);
    if (!badLine) kept.finish(cat);

    bool read = file.close(length, KIND_NAME_CT, fileName, result);
    return read && !badLine;
}

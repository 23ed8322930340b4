// Shared pieces of the catalog file readers and writers.

#include "formats/fileio.h"

#include "app/requester.h"
#include "app/result.h"
#include "app/textlookup.h"
#include "formats/merge.h"
#include "formats/prescan.h"
#include "project/cat.h"
#include "project/escape.h"
#include "project/notes.h"

#include <climits>
#include <cstdint>
#include <cstring>

LONG ReadSourceLine(BPTR fh, FReadLineData *data, SourceLine &line) {
    LONG n = FReadLine(fh, data);
    if (n <= 0) return n;

    char *raw = data->frld_Line;
    std::size_t len = data->frld_LineLength;
    if (line.first_) {
        line.first_ = false;
        if (StartsWithBom(raw, len)) {
            raw += 3;
            len -= 3;
        }
    }
    // The line end, in either of its two spellings, is put back below as one
    // line feed; a carriage return is never part of a catalog text.
    bool lineFeed = len > 0 && raw[len - 1] == '\n';
    if (lineFeed) --len;
    if (len > 0 && raw[len - 1] == '\r') --len;

    // A line with its line feed and no NUL byte after the first is used
    // where it was read, its end put right in place.
    if (lineFeed && (len <= 1 || !std::memchr(raw + 1, '\0', len - 1))) {
        raw[len] = '\n';
        raw[len + 1] = '\0';
        line.text_ = raw;
        line.size_ = len + 1;
        return len + 1 > std::size_t(INT32_MAX) ? INT32_MAX : LONG(len + 1);
    }

    // Otherwise the line goes over in runs between NUL bytes; only a NUL
    // after the first byte becomes its escape.
    std::string &out = line.rewritten_;
    out.clear();
    std::size_t from = 0;
    if (len > 0 && raw[0] == '\0') {
        out += '\0';
        from = 1;
    }
    while (from < len) {
        const void *nul = std::memchr(raw + from, '\0', len - from);
        std::size_t upto = nul ? std::size_t(static_cast<const char *>(nul) - raw) : len;
        out.append(raw + from, upto - from);
        if (!nul) break;
        out += "\\0";
        from = upto + 1;
    }
    out += '\n';
    line.text_ = out.c_str();
    line.size_ = out.size();
    return out.size() > std::size_t(INT32_MAX) ? INT32_MAX : LONG(out.size());
}

SourceFile::~SourceFile() {
    FreeDosObject(DOS_FREADLINEDATA, lineData);
    if (fh) FClose(fh);
}

bool SourceFile::open(const char *fileName, const char *kindName, FileResult &result) {
    fh = FOpen(fileName, MODE_OLDFILE, 0);
    if (!fh) {
        FileError(result, TX(STR_TX_OpenFile), kindName, fileName, IoErr());
        return false;
    }
    lineData = AllocDosObject(DOS_FREADLINEDATA);
    if (!lineData) FileError(result, TX(STR_TX_ReadFileFailed), kindName, fileName, ERROR_NO_FREE_STORE);
    return lineData != nullptr;
}

bool SourceFile::close(LONG lastLength, const char *kindName, const char *fileName, FileResult &result) {
    bool readFailed = lastLength < 0;
    LONG readError = IoErr();
    FreeDosObject(DOS_FREADLINEDATA, lineData);
    lineData = nullptr;
    FClose(fh);
    fh = nullptr;
    if (readFailed) FileError(result, TX(STR_TX_ReadFileFailed), kindName, fileName, readError);
    return !readFailed;
}

void FinishGatheredText(EntryText &text, std::size_t gathered) {
    std::size_t len = text.size();
    if (len > 0 && text[len - 1] == '\n') --len;
    if (gathered > TEXT_MAX_CHARS)
        while (len > 0 && text[len - 1] == '\\') --len;
    text.truncate(len);
}

void FinishCutOffText(EntryText &text, std::size_t gathered) {
    FinishGatheredText(text, gathered);
    std::size_t len = text.size();
    if (TrailingBackslashes(text, len) % 2 == 1) text.truncate(len - 1);
}

void ClearScratchEntry(CatEntry *entry) { entry->clear(); }

void SourceComment::await(twCat &cat, TextNode *node) {
    if (node_) finish(cat);
    node_ = node;
    text_.clear();
}

bool SourceComment::take(twCat &cat, const char *line, std::size_t size) {
    if (!node_) return false;
    if (size == 0 || line[0] != ';') {
        finish(cat);
        return false;
    }
    std::size_t from = 1, to = size;
    if (to > from && line[to - 1] == '\n') --to;
    // A ";" alone closes the entry: this translation names no text.
    if (text_.empty() && to == from) {
        node_ = nullptr;
        return true;
    }
    if (to > from && line[from] == ' ') ++from;
    text_.append(line + from, to - from);
    // An odd run of backslashes at the end continues the text in the next
    // comment line, as it would a text line.
    std::size_t run = 0;
    while (run < text_.size() && text_[text_.size() - 1 - run] == '\\') ++run;
    if (run % 2 == 1) {
        text_ += '\n';
        return true;
    }
    finish(cat);
    return true;
}

void SourceComment::finish(twCat &cat) {
    if (!node_) return;
    // A continuation that the comment ended in leads nowhere.
    if (!text_.empty() && text_.back() == '\n') {
        text_.pop_back();
        if (!text_.empty() && text_.back() == '\\') text_.pop_back();
    }
    // An empty comment says nothing: it is what a text that was not known
    // gives when written.
    if (!text_.empty()) {
        TranslationChange how;
        how.namesSource = true;
        how.madeFrom = text_.c_str();
        cat.setTranslation(node_, nullptr, how);
    }
    node_ = nullptr;
    text_.clear();
}

bool BeginTranslation(twCat &cat) {
    if (!cat.translationReplaces || !cat.hasTranslation()) return false;
    cat.clearTranslations();
    return true;
}

bool KeptComments::closes(const char *line) {
    const bool closing = closing_;
    closing_ = false;
    return closing && IsClosingLine(line);
}

void PutKeptLines(BPTR fh, const char *lines, std::size_t size) {
    std::size_t from = 0;
    for (std::size_t at = 0; at + 1 < size; ++at) {
        if (lines[at] != '\r' || lines[at + 1] != '\n') continue;
        Write(fh, lines + from, LONG(at + 1 - from));
        from = at;  // the carriage return once more, then the line feed
    }
    Write(fh, lines + from, LONG(size - from));
}

void KeptComments::add(const char *line, std::size_t size) {
    closing_ = false;
    const std::size_t start = lines_.size();
    lines_.append(line, size);
    if (lines_[start] == '\0') lines_[start] = ';';
    if (lines_.back() != '\n') lines_ += '\n';
}

void KeptComments::endHeader(twCat &cat, bool entryFollows) {
    if (!header_) return;
    header_ = false;
    const std::size_t split = entryFollows ? OwnLinesStart(lines_) : lines_.size();
    cat.setHeaderComments(kind_, lines_.substr(0, split));
    lines_.erase(0, split);
}

void KeptComments::give(twCat &cat, TextNode *node) {
    endHeader(cat);
    if (!node) return;
    if (!cat.setComments(node, kind_, lines_.c_str())) throw std::bad_alloc();
    lines_.clear();
    closing_ = true;
}

void KeptComments::finish(twCat &cat) {
    if (header_) {
        endHeader(cat, false);
        cat.setTrailingComments(kind_, "");
        return;
    }
    cat.setTrailingComments(kind_, std::move(lines_));
    lines_.clear();
}

bool FitsTheReaders(std::size_t size, const char *kindName, const char *fileName, FileResult &result) {
    if (size <= SOURCE_FILE_LIMIT) return true;
    result.say(TX(STR_TX_WriteTooLarge), kindName, fileName, long(SOURCE_FILE_LIMIT >> 20));
    result.fail(0);
    return false;
}

bool FitsTheReaders(BPTR fh, const char *kindName, const char *fileName, FileResult &result) {
    // A write that failed is for the close to report.
    if (FileHasError(fh) || !ChangeFilePosition(fh, 0, OFFSET_END)) return true;
    const std::int64_t size = GetFilePosition(fh);
    return size < 0 || FitsTheReaders(std::size_t(size), kindName, fileName, result);
}

void FileError(FileResult &result, const char *format, const char *kindName, const char *fileName,
               LONG code) {
    result.say(format, kindName, fileName, baueErrorStr(code));
    result.fail(code);
}

void NoCatalog(FileResult &result, const char *fileName) {
    result.say(TX(STR_TX_FileNoCatalog), fileName);
    result.fail(0);
}

bool CloseWritten(BPTR fh, const char *kindName, const char *fileName, FileResult &result) {
    if (Close(fh)) return true;
    FileError(result, TX(STR_TX_WriteFileFailed), kindName, fileName, IoErr());
    return false;
}

namespace {

// Whether a line of a written file that starts at `s` would not come back as
// text, or (label) as a label.
bool ReadsBackAsOther(const char *s, UBYTE kind) {
    if (*s == ';') return true;
    return kind == FILE_CT && StartsWithCtHeader(s);
}

// The first line of a stored text (its lines are joined by a backslash and a
// line end) that would not read back as text.
const char *BadLine(const char *text, UBYTE kind) {
    for (const char *line = text;; ++line) {
        if (ReadsBackAsOther(line, kind)) return line;
        line = std::strchr(line, '\n');
        if (!line) return nullptr;
    }
}

}  // namespace

const TextNode *FindUnwritableEntry(twCat &cat, UBYTE kind, const char **line) {
    // The compatibility syntax reads the line after a label as text whatever
    // it begins with, so only the default syntax has this gap.
    if (cat.compat) return nullptr;
    for (Node *n = GetHead(&cat.entries); n; n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        // A label that begins with "#" is a header comment at the top of a
        // file and a command to the compiler's syntax anywhere, so the
        // reader refuses it; in a .cd a label is what stands before a blank,
        // in a .ct a line with a blank or tab is no label, and a .cd label
        // with a tab is refused for that reason.
        if (ReadsBackAsOther(e->label, kind) || e->label[0] == '#' || std::strpbrk(e->label, " \t")) {
            *line = e->label;
            return e;
        }
        if (const char *bad = BadLine(kind == FILE_CT ? e->translation : e->text, kind)) {
            *line = bad;
            return e;
        }
    }
    return nullptr;
}

void Unwritable(FileResult &result, const char *kindName, const char *fileName, const TextNode *entry,
                const char *line) {
    result.say(TX(STR_TX_NotReadableBack), kindName, fileName, AsLong(entry->id), entry->label, line);
    result.fail(0);
}

bool TakeDescriptionCommand(twCat &cat, const char *line) {
    if (line[0] != '#') return false;
    const char *p = line + 1;
    while (*p == '#' || *p == ' ' || *p == '\t') ++p;
    char *field;
    std::size_t size;
    if (Strnicmp(p, "language", 8) == 0) {
        field = cat.descriptionLanguage;
        size = sizeof cat.descriptionLanguage;
        p += 8;
    } else if (Strnicmp(p, "codeset", 7) == 0) {
        field = cat.descriptionCodeset;
        size = sizeof cat.descriptionCodeset;
        p += 7;
    } else {
        return false;
    }
    if (*p != ' ' && *p != '\t') return false;
    while (*p == ' ' || *p == '\t') ++p;
    std::size_t n = std::strlen(p);
    while (n > 0 && (p[n - 1] == '\n' || p[n - 1] == '\r' || p[n - 1] == ' ' || p[n - 1] == '\t')) --n;
    const std::size_t kept = n < size - 1 ? n : size - 1;
    std::memcpy(field, p, kept);
    field[kept] = '\0';
    return true;
}

FileNote::FileNote(twCat &cat, UBYTE kind, bool reading)
    : cat_(cat), kind_(kind), reading_(reading), marks_(cat.changes()) {}

FileNote::~FileNote() {
    if (reading_)
        cat_.noteRead(kind_, file_, ok_, marks_);
    else
        cat_.noteWritten(kind_, file_, ok_, held(kind_));
}

// What the readers and writers of the three catalog files share: source
// lines in the one form the parsers expect, copies into a node's own
// buffers, and the messages around opening, reading and finishing a file.
#pragma once

#include "app/result.h"
#include "app/textlookup.h"
#include "platform/dos.h"
#include "platform/types.h"

#include "formats/kinds.h"
#include "project/cat.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <string>

struct CatEntry;
class EntryText;

// The short names of the file kinds in the file messages.
inline constexpr const char *KIND_NAME_CD = "CD";
inline constexpr const char *KIND_NAME_CT = "CT";
inline constexpr const char *KIND_NAME_CATALOG = "Catalog";
inline constexpr const char *KIND_NAME_PO = "PO";
inline constexpr const char *KIND_NAME_POT = "POT";
inline constexpr const char *KIND_NAME_HEADER = "Header";

// One line of a .cd or .ct file in the form the line parsers are written
// for (see ReadSourceLine). It is valid until the next line is read.
class SourceLine {
  public:
    const char *c_str() const { return text_; }
    std::size_t size() const { return size_; }

  private:
    friend LONG ReadSourceLine(BPTR fh, FReadLineData *data, SourceLine &line);
    const char *text_ = "";
    std::size_t size_ = 0;
    std::string rewritten_;  // a line that could not be kept where it was read
    bool first_ = true;      // the file's first line is still to come
};

// A UTF-8 byte-order mark, which editors on other systems put in front of a
// file; it is no part of the first line.
inline constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";
inline bool StartsWithBom(const char *s, std::size_t size) {
    return size >= 3 && s[0] == UTF8_BOM[0] && s[1] == UTF8_BOM[1] && s[2] == UTF8_BOM[2];
}

// Reads the next line of a .cd or .ct file into `line`, in the form the line
// parsers are written for: it always ends in exactly one line feed (a last
// line without one gets it, a carriage return before it goes), and a NUL byte
// inside the line is written as the escape backslash-0, so that nothing after
// it is lost to the C string. A NUL as the very first byte stays: such a line
// is a comment. A UTF-8 byte-order mark before the first line is dropped.
// Returns the length of `line`, 0 at the end of the file, -1 on
// a read error (IoErr set). Most lines stay in the line reader's own buffer
// and are not copied again.
LONG ReadSourceLine(BPTR fh, FReadLineData *data, SourceLine &line);

// A .cd or .ct file open for line reading, with its line reader. Whatever
// is still open when it goes is closed, also on the way out of a reader
// that ran out of memory.
class SourceFile {
  public:
    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;
    // Opens the file and gets its line reader. When the file cannot be
    // opened `result` says why; the answer is false then, and also (with
    // the message that memory is missing) when no line reader can be had.
    bool open(const char *fileName, const char *kindName, FileResult &result);
    // Closes the file; a read error (`lastLength` below 0) goes into
    // `result` and makes the answer false.
    bool close(LONG lastLength, const char *kindName, const char *fileName, FileResult &result);
    BPTR fh = nullptr;
    FReadLineData *lineData = nullptr;
};

// Ends a text gathered with getTextLine: takes off its final line end and,
// when the text was cut at its buffer (`gathered` counts the bytes of all its
// lines), the backslashes the cut left at its end, because written back they
// would continue the text into the next line of the file.
void FinishGatheredText(EntryText &text, std::size_t gathered);

// Ends a text the file ended in while it was still continued: the
// continuation leads nowhere, so it goes with the line end.
void FinishCutOffText(EntryText &text, std::size_t gathered);

// Makes a reader's scratch record empty again between two entries: its
// numbers zero and its strings empty; the texts keep their memory for the
// next entry.
void ClearScratchEntry(CatEntry *entry);

// A "#" line of a .cd header that names the description's own language or
// codeset, in the catalog compiler's syntax: "#", any run of "#", blanks and
// tabs, the keyword "language" or "codeset" in any letter case, then the
// value after blanks (trailing blanks and the line end do not count). Such a
// line goes into the project's descriptionLanguage or descriptionCodeset
// and the result is true; any other line changes nothing.
class twCat;
bool TakeDescriptionCommand(twCat &cat, const char *line);
// The comment a .ct file has after each translation: the text the
// translation was made from, every line of it behind ";" and one blank, as
// Tolkwerk's writer and the catalog compiler write it. A reader awaits it
// after each translation and hands it the lines that follow until it lets
// one go; the text is then kept with the entry when it differs from the
// entry's own (twCat::setTranslation).
struct TextNode;
class twCat;
class SourceComment {
  public:
    // A translation went into `node`: what the file says it was made from
    // decides anew, so an earlier file's word on it goes.
    void await(twCat &cat, TextNode *node);
    bool awaited() const { return node_ != nullptr; }
    // Whether a line of the comment was taken.
    bool started() const { return !text_.empty(); }
    // True when `line` (`size` bytes, ending in its line feed) is part of
    // the comment and dealt with. False when it is none of it: the comment
    // is over and the reader takes the line as it would without one.
    bool take(twCat &cat, const char *line, std::size_t size);
    // The file ended: what was gathered is the comment.
    void finish(twCat &cat);

  private:
    TextNode *node_ = nullptr;
    std::string text_;
};

// The comment lines of a .cd or .ct as a reader meets them, kept for the
// writer to put back in their place (twCat::setComments): gathered until the
// entry they stand before is merged, the run before the first entry being
// the file's header block, what is left at the end its trailing block. The
// ";" alone that closes an entry is the writers' own and is written anew, so
// it is not kept.
// A translation file about to be taken, known to be readable: where each
// translation read replaces the project's (twCat::translationReplaces), the
// old one goes now. True when it went.
bool BeginTranslation(twCat &cat);

// The ";" alone (with its line feed) that the writers put after each entry.
inline bool IsClosingLine(const char *line) { return line[0] == ';' && line[1] == '\n' && line[2] == '\0'; }
class KeptComments {
  public:
    explicit KeptComments(UBYTE kind) : kind_(kind) {}
    // Whether `line` is the closing ";" of the entry just merged: one line
    // right after it (or after its source comment) and no later.
    bool closes(const char *line);
    // The source comment took the entry's closing ";" for its own.
    void closed() { closing_ = false; }
    // A comment line with its line feed. A NUL byte before it becomes ";",
    // which keeps it a comment that a C string can hold.
    void add(const char *line, std::size_t size);
    // The first entry begins: what was gathered is the header block, but
    // for the comment lines right above the entry below the header's last
    // blank line or ";" alone, which are the entry's own (OwnLinesStart).
    // Without an entry after it (`entryFollows` false) all of it is.
    void endHeader(twCat &cat, bool entryFollows = true);
    // The gathered lines stood before `node`, which the reader merged; a
    // null node (nothing merged) leaves them for the next entry. The entry's
    // closing line is awaited next. Throws std::bad_alloc without memory.
    void give(twCat &cat, TextNode *node);
    // The file ended.
    void finish(twCat &cat);

  private:
    UBYTE kind_;
    bool header_ = true;
    bool closing_ = false;
    std::string lines_;
};

// The line end after a text written as a line of a .cd or .ct. A reader
// takes a carriage return before the line feed for part of the line end, so
// a text that ends in one gets a second one and reads back whole (a
// backslash before it would otherwise become a continuation that joins the
// lines after it onto the text).
inline const char *LineEndAfter(const char *text) {
    std::size_t n = std::strlen(text);
    return n > 0 && text[n - 1] == '\r' ? "\r\n" : "\n";
}

// `size` bytes of a kept block's lines, as they are but for the same line
// end: a line whose own bytes end in a carriage return gets a second one.
void PutKeptLines(BPTR fh, const char *lines, std::size_t size);

// A .cd, .ct or .po file larger than its readers take (SOURCE_FILE_LIMIT)
// could not be read back: such a write is refused with a message before the
// file is replaced. True when what `fh` holds, or `size` bytes, fit.
bool FitsTheReaders(BPTR fh, const char *kindName, const char *fileName, FileResult &result);
bool FitsTheReaders(std::size_t size, const char *kindName, const char *fileName, FileResult &result);

// The file messages: a format with the kind name, the file name and the text
// of the DOS error `code`; FileError also ends the work as failed for it.
void FileError(FileResult &result, const char *format, const char *kindName, const char *fileName, LONG code);
void NoCatalog(FileResult &result, const char *fileName);

// Closes a file that was written: false, with the message that the file
// could not be written completely (the old file is then left as it was),
// when not everything reached the file.
bool CloseWritten(BPTR fh, const char *kindName, const char *fileName, FileResult &result);

// Runs the body of a reader or writer. Memory that runs out inside it
// (std::bad_alloc, which the merges throw as well when the store has no
// room for an entry) ends it: the body's handles are scoped, so the file is
// closed on the way out, and a file being written is abandoned with the old
// one left as it was. `result` then says with `format`
// (STR_TX_ReadFileFailed or STR_TX_WriteFileFailed) that the file could not
// be read or written completely for want of memory, and the answer is 0: a
// reader keeps what it merged before, but nothing passes for read or written.
template <typename Body>
auto EndsWithoutMemory(FileResult &result, const char *format, const char *kindName, const char *fileName,
                       Body body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::bad_alloc &) {
        FileError(result, format, kindName, fileName, ERROR_NO_FREE_STORE);
        return decltype(body())(0);
    }
}

// A .cd or .ct file holds each text as lines that must read back as text: a
// line that begins with ";" is a comment wherever it stands, and in a .ct a
// line that begins with a header keyword sets the header instead. The
// escaped form has no way to write such a line, so a writer refuses the file
// rather than write one that reads back as other entries. Returns the first
// entry (in list order) with such a label or text line and points `line` at
// that line; null when every entry can be written. `kind` is FILE_CD or
// FILE_CT (the translation is checked for a .ct, the text for a .cd).
const TextNode *FindUnwritableEntry(twCat &cat, UBYTE kind, const char **line);
// Refuses the file with STR_TX_NotReadableBack for that entry and line.
void Unwritable(FileResult &result, const char *kindName, const char *fileName, const TextNode *entry,
                const char *line);

// Tells the project, when a read or a write ends, how it went (see
// twCat::noteRead and noteWritten): made before the file is touched, given
// the result with done() where the reader or writer succeeds.
class FileNote {
  public:
    FileNote(twCat &cat, UBYTE kind, bool reading);
    ~FileNote();
    FileNote(const FileNote &) = delete;
    FileNote &operator=(const FileNote &) = delete;
    // The file worked on; the note keeps the pointer, so it must stay valid.
    void file(const char *name) { file_ = name; }
    template <typename T>
    T done(T result) {
        ok_ = result != T(0);
        return result;
    }

  private:
    // What a written file of the kind holds of the project (twCat::noteWritten).
    static ULONG held(UBYTE kind);
    twCat &cat_;
    UBYTE kind_;
    bool reading_;
    ULONG marks_;
    const char *file_ = nullptr;
    bool ok_ = false;
};

// The one way a file is written, for every writer: the file is `file` or the
// project's composed name, met as `policy` says when it exists; a file that
// tells the project's state (`noted`) is noted on the project when the
// write ends (FileNote); it is opened as a temporary file beside the target,
// `body(fh, fileName, result)` writes it and returns false where it refuses to go on
// (its message in `result`); the close replaces the target only when every
// byte reached the file, and says so otherwise; memory that runs out ends
// the write with its message and the old file as it was. A file written
// says so in the success message.
template <typename Body>
FileResult WriteKindFile(twCat &cat, UBYTE kind, const char *file, const FilePolicy &policy, bool noted,
                         Body body) {
    FileResult result;
    std::optional<FileNote> note;
    if (noted) note.emplace(cat, kind, false);
    const char *fileName = cat.FileFor(kind, FILENAME_WRITE, file, policy, &result);
    if (!fileName) return result;
    if (note) note->file(fileName);
    result.setFile(fileName);
    const char *kindName = KindName(kind);
    const bool written = EndsWithoutMemory(result, TX(STR_TX_WriteFileFailed), kindName, fileName, [&] {
        FileGuard fh(Open(fileName, MODE_NEWFILE));
        if (!fh) {
            FileError(result, TX(STR_TX_OpenFileWrite), kindName, fileName, IoErr());
            return false;
        }
        if (!body(fh.get(), fileName, result)) return false;
        return CloseWritten(fh.release(), kindName, fileName, result);
    });
    if (note) note->done(written);
    if (written) result.say(TX(STR_TX_WriteFileOk), kindName, fileName);
    return std::move(result.finish(written));
}

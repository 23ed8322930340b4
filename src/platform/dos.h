// Our stand-in for the DOS services the program is written against: files
// with a buffered line reader, DOS error codes and their texts, path rules,
// the program's directory, argument parsing and dates.
//
// Every failing call leaves its DOS error code for IoErr(), mapped from errno,
// so that messages read "Fehler 205: object not found" as users expect.
#pragma once

#include "platform/types.h"

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <vector>

// --- return codes of a program, as a shell script tests them -----------------
enum : int { RETURN_OK = 0, RETURN_WARN = 5, RETURN_ERROR = 10, RETURN_FAIL = 20 };

// --- DOS error codes (the ones we map errno onto or raise ourselves) --------
enum : LONG {
    ERROR_NO_FREE_STORE = 103,
    ERROR_BAD_TEMPLATE = 114,
    ERROR_BAD_NUMBER = 115,
    ERROR_REQUIRED_ARG_MISSING = 116,
    ERROR_KEY_NEEDS_ARG = 117,
    ERROR_TOO_MANY_ARGS = 118,
    ERROR_UNMATCHED_QUOTES = 119,
    ERROR_LINE_TOO_LONG = 120,
    ERROR_OBJECT_IN_USE = 202,
    ERROR_OBJECT_EXISTS = 203,
    ERROR_DIR_NOT_FOUND = 204,
    ERROR_OBJECT_NOT_FOUND = 205,
    ERROR_OBJECT_TOO_LARGE = 207,
    ERROR_ACTION_NOT_KNOWN = 209,
    ERROR_INVALID_COMPONENT_NAME = 210,
    ERROR_INVALID_LOCK = 211,
    ERROR_OBJECT_WRONG_TYPE = 212,
    ERROR_DISK_WRITE_PROTECTED = 214,
    ERROR_RENAME_ACROSS_DEVICES = 215,
    ERROR_DIRECTORY_NOT_EMPTY = 216,
    ERROR_TOO_MANY_LEVELS = 217,
    ERROR_DEVICE_NOT_MOUNTED = 218,
    ERROR_SEEK_ERROR = 219,
    ERROR_DISK_FULL = 221,
    ERROR_DELETE_PROTECTED = 222,
    ERROR_WRITE_PROTECTED = 223,
    ERROR_READ_PROTECTED = 224,
    ERROR_NOT_A_DOS_DISK = 225,
    ERROR_NO_DISK = 226,
    ERROR_NOT_IMPLEMENTED = 236,
    // A failure of the medium itself (EIO and the errno values that have no
    // closer DOS meaning); DOS reports these only in its volume requesters.
    ERROR_IO_FAILURE = 250,
    ERROR_BUFFER_OVERFLOW = 303,
    ERROR_BREAK = 304,
};

LONG IoErr();
LONG SetIoErr(LONG code);  // returns the previous code
LONG ErrnoToDos(int err);  // errno -> DOS error code (EACCES as a read: 224)
// The same, for an operation that writes (EACCES and EPERM: 223).
LONG ErrnoToDos(int err, bool writing);

// Writes header, ": " and the text of `code` into buffer (cut to len - 1
// characters, always terminated). With an empty or null header only the text
// is written. Returns the length written.
LONG Fault(LONG code, const char *header, char *buffer, LONG len);
// Prints "<header>: <text>\n" to standard error; returns false when code is 0.
bool PrintFault(LONG code, const char *header);

// --- files ---------------------------------------------------------------
enum : LONG {
    MODE_OLDFILE = 1005,    // open an existing file for reading
    MODE_NEWFILE = 1006,    // create or replace a file for writing
    MODE_READWRITE = 1004,  // open or create a file for reading and writing in place
};
enum : LONG { OFFSET_BEGINNING = -1, OFFSET_CURRENT = 0, OFFSET_END = 1 };

// An open file. MODE_NEWFILE never touches the target until Close: the data
// goes into a temporary file in the same directory, which Close renames over
// the target only when every write, seek and the close itself succeeded. A
// failed or abandoned write thus leaves the old file exactly as it was.
struct DosFile;
using BPTR = DosFile *;

BPTR Open(const char *name, LONG mode);
BPTR FOpen(const char *name, LONG mode, ULONG bufSize);  // buffered; same semantics
// Closes the handle. Returns false (IoErr set) when any earlier write, seek or
// the final flush/rename failed; for MODE_NEWFILE the target is then unchanged.
bool Close(BPTR fh);
bool FClose(BPTR fh);
// Closes a MODE_NEWFILE handle without replacing the target (the temporary
// file is removed). Used when a writer gives up half way.
void AbortFile(BPTR fh);

// SIGINT, SIGTERM and SIGHUP remove the temporary files of the MODE_NEWFILE
// handles open at that moment before the process ends as the signal ends it;
// the targets stay as they were. For programs that let those signals end them
// (the command-line tool). Without `interrupt` SIGINT is left alone: the
// window program keeps it as its break, and a session that ends or a kill
// still takes the temporary file of a save under way with it.
void RemoveTempFilesOnFatalSignals(bool interrupt = true);

// Owns a handle for a scope. A handle still held when the guard goes is
// abandoned (AbortFile), so an early return from a writer never replaces the
// target with half a file; call close() to keep what was written.
class FileGuard {
  public:
    explicit FileGuard(BPTR fh = nullptr) : fh_(fh) {}
    ~FileGuard() { AbortFile(fh_); }
    FileGuard(const FileGuard &) = delete;
    FileGuard &operator=(const FileGuard &) = delete;
    BPTR get() const { return fh_; }
    explicit operator bool() const { return fh_ != nullptr; }
    bool close() {  // Close(); false (IoErr set) as Close reports it
        BPTR fh = fh_;
        fh_ = nullptr;
        return Close(fh);
    }
    BPTR release() {
        BPTR fh = fh_;
        fh_ = nullptr;
        return fh;
    }

  private:
    BPTR fh_;
};

LONG Read(BPTR fh, void *buffer, LONG length);  // bytes read, 0 at end, -1 on error
// Reads an open file from its position to its end into `bytes`, which it
// replaces: the one way the readers that parse a whole file get its bytes.
// False on a read error or when the memory for the bytes is missing (`bytes`
// is then empty); IoErr() gives the DOS error, ERROR_NO_FREE_STORE for memory.
bool ReadWholeFile(BPTR fh, std::vector<UBYTE> &bytes);
LONG Write(BPTR fh, const void *buffer, LONG length);  // bytes written or -1
LONG FPuts(BPTR fh, const char *s);                    // 0 on success, -1 on error
LONG FPrintf(BPTR fh, const char *format, ...) __attribute__((format(printf, 2, 3)));
LONG VFPrintf(BPTR fh, const char *format, va_list args);
std::int64_t GetFilePosition(BPTR fh);  // -1 on error
bool ChangeFilePosition(BPTR fh, std::int64_t position, LONG mode);
// True once any operation on the handle has failed (the first error is kept
// for IoErr at Close).
bool FileHasError(BPTR fh);

// Buffered line reading: each call delivers one line of any length with its
// line feed (the last line of a file may lack it). The line is terminated
// with a NUL after frld_LineLength bytes and may itself contain NUL bytes.
struct FReadLineData {
    char *frld_Line = nullptr;
    ULONG frld_LineLength = 0;
    ULONG frld_Capacity = 0;
};
enum : ULONG { DOS_FREADLINEDATA = 1 };
FReadLineData *AllocDosObject(ULONG type, void *tags = nullptr);
void FreeDosObject(ULONG type, FReadLineData *data);
// Length of the next line (line feed included), 0 at the end of the file,
// -1 on a read error (IoErr set).
LONG FReadLine(BPTR fh, FReadLineData *data);

// --- existence ----------------------------------------------------------
// A lock exists exactly when a file or directory of that name exists.
struct DosLock;
using LOCK = DosLock *;
enum : LONG { SHARED_LOCK = -2, EXCLUSIVE_LOCK = -1 };
LOCK Lock(const char *name, LONG mode);
void UnLock(LOCK lock);

// --- paths --------------------------------------------------------------
// Joins `file` onto the directory in `dir` (capacity `size`): a "/" goes
// between them unless the directory is empty or already ends in ":" or "/";
// an absolute `file` replaces the directory. False (and dir unchanged) when
// the result would not fit.
bool AddPart(char *dir, const char *file, ULONG size);
// The part after the last "/" or ":".
const char *FilePart(const char *path);
const char *PathPart(const char *path);  // points at the separator that ends the directory part

// The directory of the running executable (absolute, no trailing "/"),
// unless a test or the program overrode it with SetProgramDir.
const char *GetProgramDir();
void SetProgramDir(const char *dir);
// The user's own directory for the program's settings: "tolkwerk" in
// $XDG_CONFIG_HOME, or in ~/.config where that is unset, empty or not an
// absolute path (absolute, no trailing "/"), unless a test set another one
// with SetConfigDir (null goes back to the environment's). Empty when the
// user has no home directory at all. It need not exist yet.
const char *GetConfigDir();
void SetConfigDir(const char *dir);
// Makes GetConfigDir() with every directory missing above it, each new one
// open to the user alone (0700) as the freedesktop rules want. False (IoErr
// set) when it cannot be made or a part of it is no directory.
bool MakeConfigDir();
// The executable's name (argv[0] as given at start).
const char *GetProgramName();
void SetProgramName(const char *name);
// Makes `dir` the current directory; the previous one is copied into
// `oldDir` (capacity oldSize) when that is not null. False on failure.
bool CurrentDir(const char *dir, char *oldDir, ULONG oldSize);

// --- arguments ------------------------------------------------------------
// Parses argv[1..argc-1] against a template such as "DEBUG/K,FILES/M":
// keywords are matched without regard to case, a /K keyword takes its value
// as KEY=value or as the next argument. A positional word fills the next free
// item that is neither /K nor /S nor /M, and when none is left the one /M
// item, which takes any number of words. Unknown keywords and positional
// words nothing takes are errors. Results are stored into `array` (one slot
// per template item, a string pointer or null; for the /M item, see
// MultiArg). Returns null on error with the reason in IoErr.
struct RDArgs;
RDArgs *ReadArgs(const char *templ, const char **array, int argc, char **argv);
void FreeArgs(RDArgs *args);
// The words of a /M item: its slot holds a null-terminated array of them,
// as the platform's parser gives it, or null when there were none.
inline const char *const *MultiArg(const char *slot) { return reinterpret_cast<const char *const *>(slot); }

// --- dates ----------------------------------------------------------------
enum : LONG { FORMAT_DOS = 0, FORMAT_INT = 1, FORMAT_USA = 2, FORMAT_CDN = 3, FORMAT_DEF = 4 };
// Today's date in the user's locale as a short numeric date (FORMAT_DEF), or
// in the DOS formats. Writes at most size - 1 characters into buffer.
bool DateToStr(char *buffer, ULONG size, LONG format);
// The same for a given moment instead of now.
bool DateToStrAt(char *buffer, ULONG size, LONG format, std::time_t when);

// --- console ----------------------------------------------------------------
// Console output of the program's own texts and of catalog bytes. Our texts
// are ISO-8859-1; they are converted on the way out into the codeset of the
// session's locale, so that "ü" shows as "ü" on a UTF-8 console and as the
// nearest ASCII ("u") where the locale's codeset lacks it. An ISO-8859-1
// console gets the bytes as they are.
LONG Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
LONG VPrintf(const char *format, va_list args);
void PutStrErr(const char *s);  // the same conversion, to standard error
// Catalog bytes in their codeset (platform/codeset.h): the characters they
// stand for in the console's codeset (a byte that is none as U+FFFD, or
// "?" where that is missing too); on an ISO-8859-1 console the bytes as they
// are. To standard output, or to standard error.
void PutCatalogStr(const char *bytes, ULONG codeset, bool toStderr = false);
// Decides once how the console takes text (from the locale's codeset,
// nl_langinfo(CODESET)).
void InitConsoleCharset();
void SetConsoleUtf8(bool on);  // tests fix the behaviour: UTF-8, or the bytes as they are

#include "platform/dos.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// --- error codes and their texts ----------------------------------------------

static thread_local LONG t_ioErr = 0;

LONG IoErr() { return t_ioErr; }

LONG SetIoErr(LONG code) {
    LONG old = t_ioErr;
    t_ioErr = code;
    return old;
}

LONG ErrnoToDos(int err, bool writing) {
    switch (err) {
    case 0:
        return 0;
    case ENOENT:
        return ERROR_OBJECT_NOT_FOUND;
    case EACCES:
    case EPERM:
        return writing ? ERROR_WRITE_PROTECTED : ERROR_READ_PROTECTED;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EROFS:
        return ERROR_DISK_WRITE_PROTECTED;
    case EISDIR:
        return ERROR_OBJECT_WRONG_TYPE;
    case ENOTDIR:
        return ERROR_DIR_NOT_FOUND;
    case EEXIST:
        return ERROR_OBJECT_EXISTS;
    case ENAMETOOLONG:
    case EINVAL:
        return ERROR_INVALID_COMPONENT_NAME;
    case ENOMEM:
    case EMFILE:
    case ENFILE:
        return ERROR_NO_FREE_STORE;
    case EBUSY:
    case ETXTBSY:
        return ERROR_OBJECT_IN_USE;
    case EXDEV:
        return ERROR_RENAME_ACROSS_DEVICES;
    case ENOTEMPTY:
        return ERROR_DIRECTORY_NOT_EMPTY;
    case ELOOP:
    case EMLINK:
        return ERROR_TOO_MANY_LEVELS;
    case ESPIPE:
        return ERROR_SEEK_ERROR;
    case EBADF:
        return ERROR_INVALID_LOCK;
    case ENODEV:
    case ENXIO:
        return ERROR_DEVICE_NOT_MOUNTED;
    case ENOMEDIUM:
        return ERROR_NO_DISK;
    case ENOSYS:
    case EOPNOTSUPP:
        return ERROR_NOT_IMPLEMENTED;
    case EINTR:
        return ERROR_BREAK;
    default:
        return ERROR_IO_FAILURE;
    }
}

LONG ErrnoToDos(int err) { return ErrnoToDos(err, false); }

struct FaultText {
    LONG code;
    const char *text;
};

static const FaultText FAULT_TEXTS[] = {
    {103, "not enough memory available"},
    {105, "process table full"},
    {114, "bad template"},
    {115, "bad number"},
    {116, "required argument missing"},
    {117, "value after keyword missing"},
    {118, "wrong number of arguments"},
    {119, "unmatched quotes"},
    {120, "argument line invalid or too long"},
    {121, "file is not executable"},
    {122, "invalid resident library"},
    {202, "object is in use"},
    {203, "object already exists"},
    {204, "directory not found"},
    {205, "object not found"},
    {206, "invalid window description"},
    {207, "object too large"},
    {209, "packet request type unknown"},
    {210, "object name invalid"},
    {211, "invalid object lock"},
    {212, "object is not of required type"},
    {213, "disk not validated"},
    {214, "disk is write-protected"},
    {215, "rename across devices attempted"},
    {216, "directory not empty"},
    {217, "too many levels"},
    {218, "device (or volume) is not mounted"},
    {219, "seek error"},
    {220, "comment is too long"},
    {221, "disk is full"},
    {222, "object is protected from deletion"},
    {223, "file is write protected"},
    {224, "file is read protected"},
    {225, "not a valid DOS disk"},
    {226, "no disk in drive"},
    {232, "no more entries in directory"},
    {233, "object is soft link"},
    {234, "object is linked"},
    {235, "bad loadfile hunk"},
    {236, "function not implemented"},
    {240, "record not locked"},
    {241, "lock collision"},
    {242, "lock timeout"},
    {243, "unlock error"},
    {250, "read/write error"},
    {303, "buffer overflow"},
    {304, "***Break"},
    {305, "file not executable"},
};

static const char *FaultTextOf(LONG code, char *scratch, std::size_t size) {
    for (const FaultText &f : FAULT_TEXTS)
        if (f.code == code) return f.text;
    std::snprintf(scratch, size, "unknown error %ld", long(code));
    return scratch;
}

LONG Fault(LONG code, const char *header, char *buffer, LONG len) {
    if (!buffer || len <= 0) return 0;
    char scratch[32];
    const char *text = FaultTextOf(code, scratch, sizeof scratch);
    int n;
    if (header && *header)
        n = std::snprintf(buffer, std::size_t(len), "%s: %s", header, text);
    else
        n = std::snprintf(buffer, std::size_t(len), "%s", text);
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return n < len ? n : len - 1;
}

bool PrintFault(LONG code, const char *header) {
    if (code == 0) return false;
    char line[256];
    Fault(code, header, line, sizeof line - 1);
    Strlcat(line, "\n", sizeof line);
    PutStrErr(line);
    return true;
}

// --- files --------------------------------------------------------------------

namespace {

// A file descriptor that closes itself.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

constexpr std::size_t MIN_BUFFER = 64 * 1024;

// Writing a file past RLIMIT_FSIZE raises SIGXFSZ, whose default action kills
// the process; ignored, the write fails with EFBIG and the user keeps the
// project and gets "disk is full".
struct IgnoreFileSizeSignal {
    IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
};
const IgnoreFileSizeSignal g_ignoreFileSizeSignal;

// The temporary files of MODE_NEWFILE handles that are open now, so that a
// signal that ends the process can take them away: a 20 MB half-written
// catalog left beside the target would stay there for good. The table is
// fixed and its slots are claimed with an atomic flag, because the signal
// handler may only read what is already in place.
struct TempSlot {
    std::atomic<bool> used{false};
    char path[PATH_MAX];
};
constexpr std::size_t TEMP_SLOTS = 16;
TempSlot g_tempSlots[TEMP_SLOTS];

int ClaimTempSlot(const std::string &path) {
    if (path.size() >= PATH_MAX) return -1;
    for (std::size_t i = 0; i < TEMP_SLOTS; ++i) {
        bool expected = false;
        TempSlot &slot = g_tempSlots[i];
        if (slot.used.load() || !slot.used.compare_exchange_strong(expected, true)) continue;
        // Written before the slot counts for the handler.
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        return int(i);
    }
    return -1;
}

void ReleaseTempSlot(int slot) {
    if (slot < 0) return;
    g_tempSlots[slot].path[0] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_tempSlots[slot].used.store(false);
}

void RemoveTempFilesAndDie(int sig) {
    for (TempSlot &slot : g_tempSlots)
        if (slot.used.load() && slot.path[0] != '\0') ::unlink(slot.path);
    // The usual end for that signal, so the caller sees how the run ended.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

mode_t CurrentUmask() {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

std::string DirOf(const std::string &path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows symbolic links so that replacing a file keeps the link and changes
// the file it points to. A dangling link names the file to create.
bool ResolveLinks(const char *name, std::string *out) {
    std::string p = name;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = p;
            return true;
        }
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0) {
            SetIoErr(ErrnoToDos(errno, true));
            return false;
        }
        link.resize(std::size_t(n));
        p = (!link.empty() && link[0] == '/') ? link : DirOf(p) + "/" + link;
    }
    SetIoErr(ERROR_TOO_MANY_LEVELS);
    return false;
}

}  // namespace

struct DosFile {
    UniqueFd fd;
    LONG mode = MODE_OLDFILE;
    std::string target;    // MODE_NEWFILE: the file Close replaces
    std::string tempPath;  // MODE_NEWFILE: where the data goes until then
    int tempSlot = -1;     // its entry in the table a fatal signal clears
    std::unique_ptr<char[]> buf;
    std::size_t cap = 0;
    std::size_t rpos = 0, rlen = 0;  // unread bytes of the last read
    std::size_t wlen = 0;            // bytes not yet written
    LONG error = 0;                  // first failure, reported by Close

    ~DosFile() {
        fd.reset();
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
        ReleaseTempSlot(tempSlot);
    }

    void fail(LONG code) {
        if (error == 0) error = code;
        SetIoErr(code);
    }

    bool writeAll(const char *p, std::size_t n) {
        while (n > 0) {
            ssize_t w = ::write(fd.get(), p, n);
            if (w < 0) {
                if (errno == EINTR) continue;
                fail(ErrnoToDos(errno, true));
                return false;
            }
            p += w;
            n -= std::size_t(w);
        }
        return true;
    }

    bool flushWrites() {
        if (wlen == 0) return true;
        std::size_t n = wlen;
        wlen = 0;
        return writeAll(buf.get(), n);
    }

    // Gives back read-ahead bytes so that the descriptor's position is the
    // caller's position again.
    bool dropReadAhead() {
        if (rpos < rlen && ::lseek(fd.get(), -off_t(rlen - rpos), SEEK_CUR) < 0) {
            rpos = rlen = 0;
            fail(ERROR_SEEK_ERROR);
            return false;
        }
        rpos = rlen = 0;
        return true;
    }

    // 1 when bytes are buffered, 0 at the end, -1 on error.
    int fill() {
        if (rpos < rlen) return 1;
        if (!flushWrites()) return -1;
        for (;;) {
            ssize_t n = ::read(fd.get(), buf.get(), cap);
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(ErrnoToDos(errno, false));
                return -1;
            }
            rpos = 0;
            rlen = std::size_t(n);
            return n > 0 ? 1 : 0;
        }
    }
};

static BPTR OpenFile(const char *name, LONG mode, ULONG bufSize) {
    if (!name) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    auto fh = std::make_unique<DosFile>();
    fh->mode = mode;
    fh->cap = bufSize > MIN_BUFFER ? bufSize : MIN_BUFFER;

    if (mode == MODE_OLDFILE || mode == MODE_READWRITE) {
        bool writing = mode == MODE_READWRITE;
        // O_NONBLOCK so that a FIFO without a writer cannot hang the open; it
        // is refused below anyway, and dropped again for a regular file.
        int fd = ::open(name, (writing ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd < 0) {
            SetIoErr(ErrnoToDos(errno, writing));
            return nullptr;
        }
        fh->fd.reset(fd);
        // Only regular files are read and written: a FIFO, a device such as
        // /dev/urandom or a socket can deliver bytes without end.
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            SetIoErr(ERROR_OBJECT_WRONG_TYPE);
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    } else if (mode == MODE_NEWFILE) {
        if (!ResolveLinks(name, &fh->target)) return nullptr;
        struct stat st;
        bool replacing = ::stat(fh->target.c_str(), &st) == 0;
        // Only a regular file is replaced: renaming over a FIFO, a device node
        // or a socket would swap the thing itself for a plain file.
        if (replacing && !S_ISREG(st.st_mode)) {
            SetIoErr(ERROR_OBJECT_WRONG_TYPE);
            return nullptr;
        }
        // A write-protected file stays as it is, even though the directory
        // would let us rename a new one over it.
        if (replacing && ::access(fh->target.c_str(), W_OK) != 0) {
            SetIoErr(ErrnoToDos(errno, true));
            return nullptr;
        }
        std::string dir = DirOf(fh->target);
        std::string base =
            fh->target.substr(fh->target.rfind('/') == std::string::npos ? 0 : fh->target.rfind('/') + 1);
        // Found out now, not by the rename at Close after all the work.
        if (base.size() > NAME_MAX) {
            SetIoErr(ERROR_INVALID_COMPONENT_NAME);
            return nullptr;
        }
        if (base.size() > 200) base.resize(200);  // the temporary name must fit NAME_MAX too
        std::string tmpl = dir + "/." + base + ".tw-XXXXXX";
        int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd < 0) {
            SetIoErr(ErrnoToDos(errno, true));
            return nullptr;
        }
        fh->fd.reset(fd);
        // Moved, not copied: from here on the handle removes the file when it
        // goes, so nothing that can fail for memory may come between.
        fh->tempPath = std::move(tmpl);
        fh->tempSlot = ClaimTempSlot(fh->tempPath);
        if (replacing) {
            if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
                // Only the owner's rights matter to the user; a foreign group is lost.
            }
            ::fchmod(fd, st.st_mode & 07777);
        } else {
            ::fchmod(fd, 0666 & ~CurrentUmask());
        }
    } else {
        SetIoErr(ERROR_ACTION_NOT_KNOWN);
        return nullptr;
    }
    fh->buf = std::make_unique<char[]>(fh->cap);
    return fh.release();
}

BPTR Open(const char *name, LONG mode) { return OpenFile(name, mode, 0); }
BPTR FOpen(const char *name, LONG mode, ULONG bufSize) { return OpenFile(name, mode, bufSize); }

bool Close(BPTR fh) {
    if (!fh) return true;
    std::unique_ptr<DosFile> f(fh);
    f->flushWrites();
    if (f->mode == MODE_NEWFILE && f->error == 0) {
        // The data must be on the disk before the name points at it.
        if (::fsync(f->fd.get()) != 0) f->fail(ErrnoToDos(errno, true));
    }
    int fd = f->fd.release();
    if (::close(fd) != 0 && f->error == 0 && f->mode != MODE_OLDFILE) f->fail(ErrnoToDos(errno, true));
    if (f->mode == MODE_NEWFILE && f->error == 0) {
        if (::rename(f->tempPath.c_str(), f->target.c_str()) != 0)
            f->fail(ErrnoToDos(errno, true));
        else
            f->tempPath.clear();
    }
    if (f->error != 0) {
        SetIoErr(f->error);
        return false;
    }
    return true;
}

bool FClose(BPTR fh) { return Close(fh); }

void AbortFile(BPTR fh) { delete fh; }

bool FileHasError(BPTR fh) { return fh && fh->error != 0; }

LONG Read(BPTR fh, void *buffer, LONG length) {
    if (!fh || length < 0 || (length > 0 && !buffer)) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return -1;
    }
    char *out = static_cast<char *>(buffer);
    std::size_t want = std::size_t(length), got = 0;
    while (got < want) {
        if (fh->rpos == fh->rlen && want - got >= fh->cap) {
            // Large reads bypass the buffer.
            if (!fh->flushWrites()) return -1;
            ssize_t n = ::read(fh->fd.get(), out + got, want - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                fh->fail(ErrnoToDos(errno, false));
                return -1;
            }
            if (n == 0) break;
            got += std::size_t(n);
            continue;
        }
        int r = fh->fill();
        if (r < 0) return -1;
        if (r == 0) break;
        std::size_t n = fh->rlen - fh->rpos;
        if (n > want - got) n = want - got;
        std::memcpy(out + got, fh->buf.get() + fh->rpos, n);
        fh->rpos += n;
        got += n;
    }
    return LONG(got);
}

bool ReadWholeFile(BPTR fh, std::vector<UBYTE> &bytes) {
    bytes.clear();
    if (!fh) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return false;
    }
    try {
        // The size of a plain file is the first guess at the room, one byte
        // more so that its end is seen without growing; a file that grows
        // meanwhile, or one without a size, is read to its end all the same.
        std::size_t room = MIN_BUFFER;
        struct stat st;
        if (::fstat(fh->fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            room = std::size_t(st.st_size) + 1;
        std::size_t got = 0;
        for (;;) {
            if (got == bytes.size()) bytes.resize(got == 0 ? room : got * 2);
            std::size_t want = bytes.size() - got;
            if (want > std::size_t(INT32_MAX)) want = std::size_t(INT32_MAX);
            LONG n = Read(fh, bytes.data() + got, LONG(want));
            if (n < 0) {
                bytes.clear();
                return false;
            }
            if (n == 0) break;
            got += std::size_t(n);
        }
        bytes.resize(got);
        return true;
    } catch (const std::bad_alloc &) {
        std::vector<UBYTE>().swap(bytes);
        SetIoErr(ERROR_NO_FREE_STORE);
        return false;
    }
}

LONG Write(BPTR fh, const void *buffer, LONG length) {
    if (!fh || length < 0 || (length > 0 && !buffer)) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return -1;
    }
    if (fh->mode == MODE_OLDFILE) {
        fh->fail(ERROR_WRITE_PROTECTED);
        return -1;
    }
    // After a failure the file is lost anyway; don't pretend later writes land.
    if (fh->error != 0) {
        SetIoErr(fh->error);
        return -1;
    }
    if (!fh->dropReadAhead()) return -1;
    const char *p = static_cast<const char *>(buffer);
    std::size_t n = std::size_t(length);
    if (fh->wlen + n > fh->cap) {
        if (!fh->flushWrites()) return -1;
        if (n >= fh->cap) return fh->writeAll(p, n) ? length : -1;
    }
    std::memcpy(fh->buf.get() + fh->wlen, p, n);
    fh->wlen += n;
    return length;
}

LONG FPuts(BPTR fh, const char *s) {
    std::size_t n = s ? std::strlen(s) : 0;
    if (n > std::size_t(INT32_MAX)) {
        SetIoErr(ERROR_OBJECT_TOO_LARGE);
        return -1;
    }
    return Write(fh, s, LONG(n)) < 0 ? -1 : 0;
}

LONG VFPrintf(BPTR fh, const char *format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) {
        SetIoErr(ERROR_BAD_TEMPLATE);
        return -1;
    }
    if (std::size_t(n) < sizeof small) return Write(fh, small, n);
    std::string big(std::size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    return Write(fh, big.data(), n);
}

LONG FPrintf(BPTR fh, const char *format, ...) {
    va_list args;
    va_start(args, format);
    LONG n = VFPrintf(fh, format, args);
    va_end(args);
    return n;
}

std::int64_t GetFilePosition(BPTR fh) {
    if (!fh) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return -1;
    }
    off_t pos = ::lseek(fh->fd.get(), 0, SEEK_CUR);
    if (pos < 0) {
        SetIoErr(ErrnoToDos(errno));
        return -1;
    }
    return std::int64_t(pos) - std::int64_t(fh->rlen - fh->rpos) + std::int64_t(fh->wlen);
}

bool ChangeFilePosition(BPTR fh, std::int64_t position, LONG mode) {
    if (!fh) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return false;
    }
    std::int64_t here = GetFilePosition(fh);
    if (here < 0 || !fh->flushWrites()) {
        fh->fail(IoErr() ? IoErr() : ERROR_SEEK_ERROR);
        return false;
    }
    fh->rpos = fh->rlen = 0;
    off_t target;
    int whence = SEEK_SET;
    switch (mode) {
    case OFFSET_BEGINNING:
        target = off_t(position);
        break;
    case OFFSET_CURRENT:
        target = off_t(here + position);
        break;
    case OFFSET_END:
        target = off_t(position);
        whence = SEEK_END;
        break;
    default:
        fh->fail(ERROR_SEEK_ERROR);
        return false;
    }
    if (whence == SEEK_SET && target < 0) {
        ::lseek(fh->fd.get(), off_t(here), SEEK_SET);
        fh->fail(ERROR_SEEK_ERROR);
        return false;
    }
    if (::lseek(fh->fd.get(), target, whence) < 0) {
        ::lseek(fh->fd.get(), off_t(here), SEEK_SET);
        fh->fail(ERROR_SEEK_ERROR);
        return false;
    }
    return true;
}

// --- line reading --------------------------------------------------------------

FReadLineData *AllocDosObject(ULONG type, void *) {
    if (type != DOS_FREADLINEDATA) {
        SetIoErr(ERROR_ACTION_NOT_KNOWN);
        return nullptr;
    }
    return new FReadLineData;
}

void FreeDosObject(ULONG type, FReadLineData *data) {
    if (!data || type != DOS_FREADLINEDATA) return;
    std::free(data->frld_Line);
    delete data;
}

static bool GrowLine(FReadLineData *d, std::size_t need) {
    if (need <= d->frld_Capacity) return true;
    std::size_t cap = d->frld_Capacity ? d->frld_Capacity : 256;
    while (cap < need) cap *= 2;
    char *p = static_cast<char *>(std::realloc(d->frld_Line, cap));
    if (!p) return false;
    d->frld_Line = p;
    d->frld_Capacity = ULONG(cap);
    return true;
}

LONG FReadLine(BPTR fh, FReadLineData *data) {
    if (!fh || !data) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return -1;
    }
    // Most lines lie whole in the buffer and fit the room of the last one.
    if (fh->rpos < fh->rlen) {
        const char *start = fh->buf.get() + fh->rpos;
        const char *lf = static_cast<const char *>(std::memchr(start, '\n', fh->rlen - fh->rpos));
        std::size_t take = lf ? std::size_t(lf - start) + 1 : 0;
        if (lf && take < data->frld_Capacity && take < std::size_t(INT32_MAX)) {
            std::memcpy(data->frld_Line, start, take);
            data->frld_Line[take] = '\0';
            data->frld_LineLength = ULONG(take);
            fh->rpos += take;
            return LONG(take);
        }
    }
    std::size_t len = 0;
    for (;;) {
        int r = fh->fill();
        if (r < 0) return -1;
        if (r == 0) break;
        const char *start = fh->buf.get() + fh->rpos;
        std::size_t avail = fh->rlen - fh->rpos;
        const char *lf = static_cast<const char *>(std::memchr(start, '\n', avail));
        std::size_t take = lf ? std::size_t(lf - start) + 1 : avail;
        if (len + take >= std::size_t(INT32_MAX)) {
            fh->fail(ERROR_LINE_TOO_LONG);
            return -1;
        }
        if (!GrowLine(data, len + take + 1)) {
            fh->fail(ERROR_NO_FREE_STORE);
            return -1;
        }
        std::memcpy(data->frld_Line + len, start, take);
        len += take;
        fh->rpos += take;
        if (lf) break;
    }
    if (!GrowLine(data, len + 1)) {
        fh->fail(ERROR_NO_FREE_STORE);
        return -1;
    }
    data->frld_Line[len] = '\0';
    data->frld_LineLength = ULONG(len);
    return LONG(len);
}

// --- existence ------------------------------------------------------------------

struct DosLock {
    std::string path;
};

LOCK Lock(const char *name, LONG) {
    struct stat st;
    if (!name || ::stat(name, &st) != 0) {
        SetIoErr(name ? ErrnoToDos(errno) : ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    return new DosLock{name};
}

void UnLock(LOCK lock) { delete lock; }

// --- paths ------------------------------------------------------------------------

bool AddPart(char *dir, const char *file, ULONG size) {
    if (!dir || !file) return false;
    std::size_t flen = std::strlen(file);
    if (file[0] == '/') {
        if (flen + 1 > size) return false;
        std::memmove(dir, file, flen + 1);
        return true;
    }
    std::size_t dlen = std::strlen(dir);
    if (flen == 0) return dlen + 1 <= size;
    bool sep = dlen > 0 && dir[dlen - 1] != '/' && dir[dlen - 1] != ':';
    if (dlen + (sep ? 1 : 0) + flen + 1 > size) return false;
    if (sep) dir[dlen++] = '/';
    std::memcpy(dir + dlen, file, flen + 1);
    return true;
}

const char *FilePart(const char *path) {
    if (!path) return nullptr;
    const char *part = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == ':') part = p + 1;
    return part;
}

const char *PathPart(const char *path) {
    if (!path) return nullptr;
    const char *file = FilePart(path);
    if (file == path) return path;
    // A volume's colon and the root's slash belong to the directory.
    if (file[-1] == ':' || file - 1 == path) return file;
    return file - 1;
}

static std::string &ProgramDirStore() {
    static std::string dir;
    return dir;
}

const char *GetProgramDir() {
    std::string &dir = ProgramDirStore();
    if (dir.empty()) {
        char exe[PATH_MAX + 1];
        ssize_t n = ::readlink("/proc/self/exe", exe, PATH_MAX);
        if (n > 0) {
            exe[n] = '\0';
            dir = DirOf(exe);
        } else {
            char cwd[PATH_MAX];
            dir = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
        }
    }
    return dir.c_str();
}

void SetProgramDir(const char *dir) {
    ProgramDirStore() = dir ? dir : "";
    std::string &d = ProgramDirStore();
    while (d.size() > 1 && d.back() == '/') d.pop_back();
}

namespace {

struct ConfigDirOverride {
    bool set = false;
    std::string dir;
};
ConfigDirOverride &ConfigDirStore() {
    static ConfigDirOverride store;
    return store;
}

// An absolute path without its trailing slashes, or "" for anything else.
std::string AbsoluteOrNothing(const char *path) {
    if (!path || path[0] != '/') return "";
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

const char *GetConfigDir() {
    ConfigDirOverride &store = ConfigDirStore();
    if (store.set) return store.dir.c_str();
    // Read anew each time: the environment is the user's to change.
    static std::string dir;
    std::string base = AbsoluteOrNothing(std::getenv("XDG_CONFIG_HOME"));
    if (base.empty()) {
        std::string home = AbsoluteOrNothing(std::getenv("HOME"));
        if (home.empty()) {
            if (const passwd *pw = ::getpwuid(::getuid())) home = AbsoluteOrNothing(pw->pw_dir);
        }
        if (!home.empty()) base = (home == "/" ? "" : home) + "/.config";
    }
    dir = base.empty() ? "" : base + "/tolkwerk";
    return dir.c_str();
}

void SetConfigDir(const char *dir) {
    ConfigDirOverride &store = ConfigDirStore();
    store.set = dir != nullptr;
    store.dir = dir ? dir : "";
    while (store.dir.size() > 1 && store.dir.back() == '/') store.dir.pop_back();
}

bool MakeConfigDir() {
    const std::string dir = GetConfigDir();
    if (dir.empty()) {
        SetIoErr(ERROR_DIR_NOT_FOUND);
        return false;
    }
    // Each level from the top: existing ones are left as they are.
    for (std::size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
        const std::string part = dir.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            SetIoErr(ErrnoToDos(errno, true));
            return false;
        }
        if (at == std::string::npos) break;
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) {
        SetIoErr(ErrnoToDos(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return false;
    }
    return true;
}

static std::string &ProgramNameStore() {
    static std::string name = program_invocation_name ? program_invocation_name : "Tolkwerk";
    return name;
}

const char *GetProgramName() { return ProgramNameStore().c_str(); }
void SetProgramName(const char *name) { ProgramNameStore() = name ? name : ""; }

bool CurrentDir(const char *dir, char *oldDir, ULONG oldSize) {
    if (oldDir && oldSize > 0) {
        if (!::getcwd(oldDir, oldSize)) {
            SetIoErr(errno == ERANGE ? ERROR_BUFFER_OVERFLOW : ErrnoToDos(errno));
            oldDir[0] = '\0';
            return false;
        }
    }
    if (dir && ::chdir(dir) != 0) {
        SetIoErr(ErrnoToDos(errno));
        return false;
    }
    return true;
}

void RemoveTempFilesOnFatalSignals(bool interrupt) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = RemoveTempFilesAndDie;
    sigemptyset(&sa.sa_mask);
    // One cleanup at a time: the others wait until the first has ended the process.
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaddset(&sa.sa_mask, SIGHUP);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        if (sig != SIGINT || interrupt) ::sigaction(sig, &sa, nullptr);
}

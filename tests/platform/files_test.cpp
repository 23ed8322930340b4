/*
 * Runs the DOS-style file calls against real files in temporary directories: line and whole-file
 * reads, positions, error codes, and new files that reach their target only when Close succeeds.
 * Most tests prepare a file, work on it through a handle and then look at the disk by a separate
 * path, so that buffered data cannot pass for written data. A failed call leaves its reason in
 * IoErr, which several tests set to 0 first so that a stale code is not taken for the new one.
 * Checks that would change or end the process run in a forked child, which reports by exit code or
 * by the signal that killed it.
 */
#include "platform/dos.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

using tw::test::ReadFile;
using tw::test::TempDir;
using tw::test::WriteFile;

namespace {

// Collects lines until FReadLine returns 0 for the end of the file. A negative result would also
// end the loop, which is why n is checked afterwards. A file that cannot be opened fails the test
// and yields no lines.
std::vector<std::string> ReadLines(const std::string &path) {
    std::vector<std::string> lines;
    BPTR fh = FOpen(path.c_str(), MODE_OLDFILE, 0);
    EXPECT_NE(fh, nullptr) << path;
    if (!fh) return lines;
    FReadLineData *d = AllocDosObject(DOS_FREADLINEDATA);
    LONG n;
    while ((n = FReadLine(fh, d)) > 0) {
        EXPECT_EQ(ULONG(n), d->frld_LineLength);
        EXPECT_EQ(d->frld_Line[n], '\0');
        // The explicit length keeps a NUL inside the line; built from the pointer alone, "a\0b\n"
        // would shrink to "a".
        lines.emplace_back(d->frld_Line, std::size_t(n));
    }
    EXPECT_EQ(n, 0);
    FreeDosObject(DOS_FREADLINEDATA, d);
    EXPECT_TRUE(Close(fh));
    return lines;
}

// Directory order is unspecified, so the names are sorted before they are compared. Dot files are
// listed too, so a hidden temporary file left behind would show up.
std::vector<std::string> Listing(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the permission bits without the file type. A missing file gives 0, the same as a file
// without permissions, and a link gives the mode of its target.
mode_t ModeOf(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(FReadLine, DeliversEveryLineWithItsLineEnd) {
    std::string longLine(100 * 1024, 'x');
    std::string withNul("a\0b\n", 4);
    struct Case {
        const char *what;
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty file", "", {}},
        {"no final line end", "one\ntwo", {"one\n", "two"}},
        {"CRLF kept", "one\r\ntwo\r\n", {"one\r\n", "two\r\n"}},
        {"empty lines", "\n\nx\n", {"\n", "\n", "x\n"}},
        {"NUL inside", withNul + "c\n", {withNul, "c\n"}},
        {"100 KB line", "s\n" + longLine + "\nend", {"s\n", longLine + "\n", "end"}},
        {"100 KB without line end", longLine, {longLine}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        std::string path = dir.file("in.txt");
        ASSERT_TRUE(WriteFile(path, c.content));
        EXPECT_EQ(ReadLines(path), c.lines) << c.what;
    }
}

TEST(FReadLine, ReadsALargeFileQuickly) {
    TempDir dir;
    std::string content;
    for (int i = 0; i < 200000; ++i)
        content += "MSG_" + std::to_string(i) + " (" + std::to_string(i) + "//)\n";
    ASSERT_TRUE(WriteFile(dir.file("big.cd"), content));
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> lines = ReadLines(dir.file("big.cd"));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(lines.size(), 200000u);
    EXPECT_EQ(lines[199999], "MSG_199999 (199999//)\n");
    // Generous even for sanitizer builds; a per-byte reader misses it by far.
    EXPECT_LT(seconds, 5.0);
}

TEST(FReadLine, MixesWithRead) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.file("f"), "line\nABCDrest\n"));
    BPTR fh = Open(dir.file("f").c_str(), MODE_OLDFILE);
    ASSERT_NE(fh, nullptr);
    FReadLineData *d = AllocDosObject(DOS_FREADLINEDATA);
    EXPECT_EQ(FReadLine(fh, d), 5);
    char four[4];
    EXPECT_EQ(Read(fh, four, 4), 4);
    EXPECT_EQ(std::string(four, 4), "ABCD");
    // 5 bytes by FReadLine and 4 by Read make 9: the position counts what the caller has taken,
    // not what was read ahead into the buffer.
    EXPECT_EQ(GetFilePosition(fh), 9);
    EXPECT_EQ(FReadLine(fh, d), 5);
    EXPECT_STREQ(d->frld_Line, "rest\n");
    EXPECT_EQ(Read(fh, four, 4), 0);
    FreeDosObject(DOS_FREADLINEDATA, d);
    Close(fh);
}

// The whole-file read: every byte from the handle's position on, whether
// the file has a size (a plain file, also one bigger than the buffer) or
// not (a file of the kernel's, whose size says 0), and a failure with its
// DOS error.
TEST(ReadWholeFile, ReadsEveryByteOrReportsTheError) {
    TempDir dir;
    std::string big;
    // 7 is odd, so the pattern runs through all 256 byte values, NUL included, before it repeats;
    // data shifted by a few bytes would not compare equal.
    for (int i = 0; i < 300000; ++i) big += char(i * 7);
    ASSERT_TRUE(WriteFile(dir.file("big"), big));
    ASSERT_TRUE(WriteFile(dir.file("empty"), ""));
    struct Row {
        std::string path;
        LONG skip;  // bytes taken with Read first
        std::string want;
    };
    const Row rows[] = {
        {dir.file("big"), 0, big},
        {dir.file("big"), 5, big.substr(5)},
        {dir.file("empty"), 0, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.path + " from " + std::to_string(r.skip));
        BPTR fh = Open(r.path.c_str(), MODE_OLDFILE);
        ASSERT_NE(fh, nullptr);
        // One extra byte gives Read a real buffer even when skip is 0.
        std::vector<char> first(std::size_t(r.skip) + 1);
        ASSERT_EQ(Read(fh, first.data(), r.skip), r.skip);
        // Starts with old contents to show that the read replaces them instead of appending.
        std::vector<UBYTE> bytes = {1, 2, 3};
        EXPECT_TRUE(ReadWholeFile(fh, bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), r.want);
        Close(fh);
    }

    BPTR status = Open("/proc/self/status", MODE_OLDFILE);
    ASSERT_NE(status, nullptr);
    std::vector<UBYTE> bytes;
    EXPECT_TRUE(ReadWholeFile(status, bytes));
    Close(status);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).rfind("Name:", 0), 0u);

    // The kernel gives EIO for the first page of a process's memory.
    BPTR mem = Open("/proc/self/mem", MODE_OLDFILE);
    ASSERT_NE(mem, nullptr);
    // The ten stale bytes must be gone after the failure, so a caller never mistakes them for file
    // data.
    bytes.assign(10, 1);
    SetIoErr(0);
    EXPECT_FALSE(ReadWholeFile(mem, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(IoErr(), 0);
    Close(mem);
}

TEST(OpenFile, ReportsWhyItFailed) {
    TempDir dir;
    // A missing directory on the way gives the same error as a missing file. 42 is no open mode,
    // and 300 characters exceed the 255 bytes that common file systems allow for one name.
    struct Case {
        std::string name;
        LONG mode;
        LONG error;
    } cases[] = {
        {dir.file("missing.cd"), MODE_OLDFILE, ERROR_OBJECT_NOT_FOUND},
        {dir.file("nodir/x.cd"), MODE_NEWFILE, ERROR_OBJECT_NOT_FOUND},
        {dir.path(), MODE_OLDFILE, ERROR_OBJECT_WRONG_TYPE},
        {dir.path(), MODE_NEWFILE, ERROR_OBJECT_WRONG_TYPE},
        {dir.file("x.cd"), 42, ERROR_ACTION_NOT_KNOWN},
        {dir.file(std::string(300, 'n')), MODE_NEWFILE, ERROR_INVALID_COMPONENT_NAME},
    };
    for (const Case &c : cases) {
        SetIoErr(0);
        EXPECT_EQ(Open(c.name.c_str(), c.mode), nullptr) << c.name;
        EXPECT_EQ(IoErr(), c.error) << c.name;
    }
    ASSERT_TRUE(WriteFile(dir.file("f"), "x"));
    // Here a plain file stands where a directory is needed, which has its own error, unlike a
    // directory that does not exist.
    EXPECT_EQ(Open((dir.file("f") + "/below").c_str(), MODE_OLDFILE), nullptr);
    EXPECT_EQ(IoErr(), ERROR_DIR_NOT_FOUND);
}

// Returns 0 when every check holds, else the number of the first that failed.
static int PermissionChecks(const TempDir &dir) {
    std::string locked = dir.file("locked");
    if (mkdir(locked.c_str(), 0555) != 0) return 1;
    if (Open((locked + "/x.cd").c_str(), MODE_NEWFILE) || IoErr() != ERROR_WRITE_PROTECTED) return 2;
    if (!WriteFile(dir.file("secret"), "x") || chmod(dir.file("secret").c_str(), 0) != 0) return 3;
    if (Open(dir.file("secret").c_str(), MODE_OLDFILE) || IoErr() != ERROR_READ_PROTECTED) return 4;
    if (!WriteFile(dir.file("ro"), "old") || chmod(dir.file("ro").c_str(), 0444) != 0) return 5;
    // The directory is writable, so a rename over the read-only file would succeed; Open has to
    // look at the permissions of the target itself.
    if (Open(dir.file("ro").c_str(), MODE_NEWFILE) || IoErr() != ERROR_WRITE_PROTECTED) return 6;
    if (ReadFile(dir.file("ro")) != "old") return 7;
    return 0;
}

TEST(OpenFile, PermissionsAreReported) {
    TempDir dir;
    if (geteuid() != 0) {
        EXPECT_EQ(PermissionChecks(dir), 0);
        return;
    }
    // Root passes every permission check: run them as an ordinary user.
    ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since after setuid the process may no longer change it. Exit code
        // 100 lies outside the check numbers 0 to 7, so the parent can turn it into a skip.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        // _exit leaves without running destructors, so the child does not delete the directory
        // that the parent still owns.
        _exit(PermissionChecks(dir));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "cannot become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "first failed check";
}

TEST(NewFile, ReplacesTheTargetOnlyAtClose) {
    TempDir dir;
    std::string path = dir.file("x.ct");
    ASSERT_TRUE(WriteFile(path, "old contents\n"));
    // 0640 differs from the usual 0644, so finding it again after Close shows that the mode was
    // carried over from the old file.
    chmod(path.c_str(), 0640);
    BPTR fh = Open(path.c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, nullptr);
    EXPECT_EQ(FPuts(fh, "new "), 0);
    // The result counts characters written: "line", a space, "2" and the newline make 7.
    EXPECT_EQ(FPrintf(fh, "%s %ld\n", "line", 2L), 7);
    std::string big(200000, 'b');
    EXPECT_EQ(Write(fh, big.data(), LONG(big.size())), LONG(big.size()));
    EXPECT_EQ(ReadFile(path), "old contents\n");
    EXPECT_TRUE(Close(fh));
    EXPECT_EQ(ReadFile(path), "new line 2\n" + big);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"x.ct"});  // no temporary file left
}

TEST(NewFile, NewFilesGetTheUsualPermissions) {
    TempDir dir;
    mode_t old = umask(022);
    BPTR fh = Open(dir.file("fresh").c_str(), MODE_NEWFILE);
    // Restored before the first assertion, because a failing ASSERT returns at once and would
    // leave the changed mask to later tests.
    umask(old);
    ASSERT_NE(fh, nullptr);
    ASSERT_TRUE(Close(fh));
    EXPECT_EQ(ModeOf(dir.file("fresh")), 0644u);
    EXPECT_EQ(ReadFile(dir.file("fresh")), "");
}

TEST(NewFile, ReplacesTheFileALinkPointsTo) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(dir.file("real/x.cd"), "old"));
    // A relative link target is resolved from the link's own directory, so real/x.cd is found
    // whatever the working directory is.
    ASSERT_EQ(symlink("real/x.cd", dir.file("link.cd").c_str()), 0);
    BPTR fh = Open(dir.file("link.cd").c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, nullptr);
    FPuts(fh, "new");
    ASSERT_TRUE(Close(fh));
    struct stat st;
    // lstat looks at the link itself. A rename onto the link's name would have turned it into a
    // plain file and left real/x.cd old.
    ASSERT_EQ(lstat(dir.file("link.cd").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(dir.file("real/x.cd")), "new");
}

TEST(NewFile, AbortOrGuardLeavesTheTargetUnchanged) {
    TempDir dir;
    std::string path = dir.file("x.cd");
    ASSERT_TRUE(WriteFile(path, "keep"));
    BPTR fh = Open(path.c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, nullptr);
    FPuts(fh, "half");
    // Ends the handle and drops what was written; fh must not be used after this.
    AbortFile(fh);
    EXPECT_EQ(ReadFile(path), "keep");
    {
        // The guard leaves its block without close(), which discards the new contents just as
        // AbortFile does. The next guard calls close() and so puts its file in place.
        FileGuard g(Open(path.c_str(), MODE_NEWFILE));
        ASSERT_TRUE(g);
        FPuts(g.get(), "half again");
    }
    EXPECT_EQ(ReadFile(path), "keep");
    {
        FileGuard g(Open(path.c_str(), MODE_NEWFILE));
        FPuts(g.get(), "done");
        EXPECT_TRUE(g.close());
    }
    EXPECT_EQ(ReadFile(path), "done");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"x.cd"});
}

// A write that fails half way (here: the file size limit) must leave the old
// file as it was and be reported by Close as "disk is full".
TEST(NewFile, AFailedWriteKeepsTheOldFileAndCloseReportsIt) {
    TempDir dir;
    std::string path = dir.file("x.catalog");
    ASSERT_TRUE(WriteFile(path, "old catalog"));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set in the child only, so the parent can still write larger files. The loop below offers
        // 300 times 1000 bytes, far beyond 4096.
        struct rlimit lim = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        BPTR fh = Open(path.c_str(), MODE_NEWFILE);
        if (!fh) _exit(1);
        std::string chunk(1000, 'z');
        // The results are ignored on purpose: an error in the middle must be remembered by the
        // handle and still be there at Close.
        for (int i = 0; i < 300; ++i) Write(fh, chunk.data(), LONG(chunk.size()));
        bool failed = FileHasError(fh);
        bool closed = Close(fh);
        // 2 means the handle noticed no error, 3 that Close claimed success, 4 that the reason was
        // a wrong one. IoErr is read only after Close has failed.
        _exit(!failed ? 2 : closed ? 3 : IoErr() == ERROR_DISK_FULL ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Going over the size limit raises SIGXFSZ, which kills a process by default, so a normal exit
    // also shows that the signal did not end the child.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path), "old catalog");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"x.catalog"});
}

TEST(Seek, PositionsAndFlushesPendingWrites) {
    TempDir dir;
    std::string path = dir.file("f");
    BPTR fh = Open(path.c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, nullptr);
    FPuts(fh, "FORM....CTLG");
    EXPECT_EQ(GetFilePosition(fh), 12);
    // The digits replace the four dots at 4 to 7. The jump to the end gives 12 again, "!" makes
    // the file 13 bytes long, and one step back is 12.
    ASSERT_TRUE(ChangeFilePosition(fh, 4, OFFSET_BEGINNING));
    FPuts(fh, "1234");
    ASSERT_TRUE(ChangeFilePosition(fh, 0, OFFSET_END));
    EXPECT_EQ(GetFilePosition(fh), 12);
    FPuts(fh, "!");
    ASSERT_TRUE(ChangeFilePosition(fh, -1, OFFSET_CURRENT));
    EXPECT_EQ(GetFilePosition(fh), 12);
    EXPECT_FALSE(FileHasError(fh));
    ASSERT_TRUE(Close(fh));
    EXPECT_EQ(ReadFile(path), "FORM1234CTLG!");

    fh = Open(path.c_str(), MODE_OLDFILE);
    char c[4];
    ASSERT_TRUE(ChangeFilePosition(fh, 8, OFFSET_BEGINNING));
    EXPECT_EQ(Read(fh, c, 4), 4);
    EXPECT_EQ(std::string(c, 4), "CTLG");
    // The position is 12 after the read at 8, so -8 leads to 4, where the digits start. Counting
    // from the end of the read-ahead would land elsewhere.
    ASSERT_TRUE(ChangeFilePosition(fh, -8, OFFSET_CURRENT));
    EXPECT_EQ(Read(fh, c, 4), 4);
    EXPECT_EQ(std::string(c, 4), "1234");
    Close(fh);
}

TEST(Seek, AFailedSeekIsRememberedUntilClose) {
    TempDir dir;
    std::string path = dir.file("f");
    ASSERT_TRUE(WriteFile(path, "old"));
    BPTR fh = Open(path.c_str(), MODE_NEWFILE);
    FPuts(fh, "abc");
    EXPECT_FALSE(ChangeFilePosition(fh, -10, OFFSET_BEGINNING));
    EXPECT_TRUE(FileHasError(fh));
    // After an error the handle refuses further writes, even ones that would work by themselves.
    EXPECT_EQ(Write(fh, "x", 1), -1);
    // Clears the code left by the failed calls, so the seek error checked below has to come from
    // Close itself.
    SetIoErr(0);
    EXPECT_FALSE(Close(fh));
    EXPECT_EQ(IoErr(), ERROR_SEEK_ERROR);
    EXPECT_EQ(ReadFile(path), "old");
}

TEST(ReadWrite, ChangesAFileInPlace) {
    TempDir dir;
    std::string path = dir.file("f");
    ASSERT_TRUE(WriteFile(path, "0123456789"));
    BPTR fh = Open(path.c_str(), MODE_READWRITE);
    ASSERT_NE(fh, nullptr);
    char two[2];
    EXPECT_EQ(Read(fh, two, 2), 2);
    EXPECT_EQ(Write(fh, "ab", 2), 2);  // lands after what was read, not after the read-ahead
    // Reading goes on behind the two bytes just written: 0 and 1 were read, 2 and 3 overwritten,
    // so 4 and 5 come next.
    EXPECT_EQ(Read(fh, two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "45");
    ASSERT_TRUE(Close(fh));
    EXPECT_EQ(ReadFile(path), "01ab456789");
    BPTR ro = Open(path.c_str(), MODE_OLDFILE);
    // A handle opened with MODE_OLDFILE is for reading only.
    EXPECT_EQ(Write(ro, "x", 1), -1);
    Close(ro);
    EXPECT_EQ(ReadFile(path), "01ab456789");
}

TEST(Lock, TellsWhetherANameExists) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.file("f"), ""));
    LOCK l = Lock(dir.file("f").c_str(), SHARED_LOCK);
    EXPECT_NE(l, nullptr);
    UnLock(l);
    l = Lock(dir.path().c_str(), SHARED_LOCK);
    EXPECT_NE(l, nullptr);
    UnLock(l);
    EXPECT_EQ(Lock(dir.file("g").c_str(), SHARED_LOCK), nullptr);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
}

// Only regular files are read or replaced: a FIFO would hang a read or be
// swapped for a plain file by the rename, a device can deliver bytes for ever.
TEST(OpenFile, SpecialFilesAreNeitherReadNorReplaced) {
    TempDir dir;
    std::string fifo = dir.file("x.catalog");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Opening through the link must judge the FIFO behind it, not the link.
    std::string link = dir.file("link.catalog");
    ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
    struct Case {
        std::string name;
        LONG mode;
    } cases[] = {
        {fifo, MODE_OLDFILE},        {fifo, MODE_NEWFILE},           {link, MODE_NEWFILE},
        {"/dev/null", MODE_NEWFILE}, {"/dev/urandom", MODE_OLDFILE}, {"/dev/zero", MODE_OLDFILE},
    };
    for (const Case &c : cases) {
        SetIoErr(0);
        EXPECT_EQ(Open(c.name.c_str(), c.mode), nullptr) << c.name;
        EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE) << c.name;
    }
    // The type is checked on disk as well, since an error from Open alone would not prove that the
    // FIFO was left in place.
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"link.catalog", "x.catalog"}));
}

// A signal that ends the process in the middle of a write takes the
// temporary file with it and leaves the target as it was.
TEST(NewFile, AFatalSignalRemovesTheTemporaryFile) {
    // The command-line tool's three, and the window program's two (it keeps
    // SIGINT as its break).
    const struct {
        int sig;
        bool interrupt;
    } cases[] = {{SIGINT, true}, {SIGTERM, true}, {SIGHUP, true}, {SIGTERM, false}, {SIGHUP, false}};
    for (const auto [sig, interrupt] : cases) {
        TempDir dir;
        std::string path = dir.file("x.catalog");
        ASSERT_TRUE(WriteFile(path, "old"));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Called in the child, so the test program's own signal handling stays as it was. The
            // argument tells whether SIGINT is covered along with SIGTERM and SIGHUP.
            RemoveTempFilesOnFatalSignals(interrupt);
            BPTR fh = Open(path.c_str(), MODE_NEWFILE);
            if (!fh) _exit(10);
            FPuts(fh, "half a catalog");
            raise(sig);
            _exit(11);  // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << sig << " status " << status;
        if (WIFSIGNALED(status)) {
            // The process must die of the very signal it got, so that a shell or parent sees the
            // true cause; cleaning up and then exiting normally would fail here.
            EXPECT_EQ(WTERMSIG(status), sig);
        }
        EXPECT_EQ(ReadFile(path), "old");
        EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"x.catalog"}) << sig;
    }
}

/*
 * Gives tests a controlled surrounding: requesters answered from a queue, throwaway directories,
 * captured descriptors, child programs with a filtered environment, and catalog bytes to build or
 * take apart. The scripted requester, the directory and the capture change outside state in their
 * constructors and put it back or remove it in their destructors, so scope decides how long they
 * act. CatalogBytes and CatalogStrings are opposites that share the big-endian, padded record
 * layout. RunProgram reads both outputs of its child while it runs and reports timeouts and
 * missing break texts as test failures itself.
 */
#include "support/support.h"

#include "app/requester.h"

#include <cstdint>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char **environ;

namespace tw::test {

// The backend is a plain function without an object pointer, so it finds its queue and record
// through this.
static ScriptedRequester *g_active = nullptr;

// Remembers both the backend and the active object, so that scripted requesters can nest. They
// must end in reverse order of creation, or a restored pointer would name an object already gone.
ScriptedRequester::ScriptedRequester(std::deque<LONG> answers)
    : answers_(std::move(answers)), previous_(reinterpret_cast<void *>(GetRequesterBackend())),
      previousActive_(g_active) {
    g_active = this;
    SetRequesterBackend(&ScriptedRequester::backend);
}

ScriptedRequester::~ScriptedRequester() {
    SetRequesterBackend(reinterpret_cast<RequesterBackend>(previous_));
    g_active = previousActive_;
}

LONG ScriptedRequester::backend(ULONG kind, const char *body, const char *buttons) {
    ScriptedRequester *self = g_active;
    if (!self) return 0;
    // Recorded before the queue is looked at, so a requester that gets the default 0 is still
    // counted. Null texts are kept as empty strings.
    self->shown_.push_back({kind, body ? body : "", buttons ? buttons : ""});
    if (self->answers_.empty()) return 0;
    LONG a = self->answers_.front();
    self->answers_.pop_front();
    return a;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tolkwerk-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer with its
    // own terminating NUL.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Make everything writable again first, tests take rights away.
    for (auto &e : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool FileExists(const std::string &path) { return std::filesystem::exists(path); }

// A variable that is set but empty counts as unset.
static std::string EnvOr(const char *name, const char *fallback) {
    const char *v = std::getenv(name);
    return v && *v ? v : fallback;
}

std::string TestDataDir() { return EnvOr("TOLKWERK_TESTDATA", "tests/data"); }
std::string CorpusDir() {
    std::string d = EnvOr("TOLKWERK_CORPUS", "../shared/corpus");
    return std::filesystem::is_directory(d) ? d : std::string();
}
std::string DrawerDir() { return EnvOr("TOLKWERK_DRAWER", "build/Tolkwerk"); }
std::vector<std::string> Latin1Console() {
    return {"LOCPATH=" + EnvOr("TOLKWERK_TEST_LOCALES", "build/test-locales"), "LC_CTYPE=de_DE.ISO-8859-1"};
}

CaptureFd::CaptureFd(int fd) : fd_(fd) {
    // Text still buffered from before would otherwise be flushed later and land in the capture.
    std::fflush(nullptr);
    char name[] = "/tmp/tolkwerk-capture-XXXXXX";
    int tmp = mkstemp(name);
    if (tmp < 0) std::abort();
    path_ = name;
    saved_ = dup(fd_);
    dup2(tmp, fd_);
    // The duplicate on fd_ keeps the file open; saved_ holds the old target until finish puts it
    // back.
    close(tmp);
}

std::string CaptureFd::finish() {
    if (!done_) {
        // Flushed while the descriptor still points to the file, so that buffered output belongs
        // to the capture and not to the restored target.
        std::fflush(nullptr);
        dup2(saved_, fd_);
        close(saved_);
        done_ = true;
    }
    std::string s = ReadFile(path_);
    // The file goes with the first call, so a later one, such as the destructor's, gives an empty
    // string.
    unlink(path_.c_str());
    return s;
}

CaptureFd::~CaptureFd() { finish(); }

}  // namespace tw::test

namespace tw::test {

static void PutBE32To(std::string &out, ULONG v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

static void PutChunk(std::string &out, const char *id, const std::string &data) {
    out.append(id, 4);
    PutBE32To(out, ULONG(data.size()));
    out += data;
    // The pad byte keeps the next chunk at an even offset and is not part of the size field: 5
    // bytes of data give size 5 and take up 6.
    if (data.size() % 2) out.push_back('\0');
}

std::string CatalogBytes(const std::vector<std::pair<ULONG, std::string>> &strings, const std::string &fver) {
    std::string strs;
    for (const auto &[id, text] : strings) {
        PutBE32To(strs, id);
        // For "Zu" the length is 3 with its NUL, and one more zero fills the record to 4 bytes of
        // text.
        PutBE32To(strs, ULONG(text.size() + 1));
        strs += text;
        strs.push_back('\0');
        while (strs.size() % 4) strs.push_back('\0');
    }
    std::string body = "CTLG";
    PutChunk(body, "FVER", fver + std::string(1, '\0'));
    PutChunk(body, "STRS", strs);
    std::string file = "FORM";
    // The size counts "CTLG" and the chunks, but not the 8 bytes of "FORM" and the size itself.
    PutBE32To(file, ULONG(body.size()));
    return file + body;
}

ProgramRun RunProgram(const std::vector<std::string> &argv, const std::string &dir,
                      const std::vector<std::string> &extraEnv, const std::string &breakWhen, int seconds) {
    // An extra setting replaces the inherited one of its name; a bare name
    // removes it.
    auto named = [](const std::string &setting, const std::string &name) {
        // The '=' test keeps a longer name apart: "FOO" matches "FOO=1" but not "FOOBAR=1".
        return setting.size() > name.size() && setting.compare(0, name.size(), name) == 0 &&
               setting[name.size()] == '=';
    };
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("LANG", 0) == 0 || v.rfind("LC_", 0) == 0) continue;
        bool replaced = false;
        for (const std::string &x : extraEnv) replaced = replaced || named(v, x.substr(0, x.find('=')));
        if (!replaced) env.push_back(v);
    }
    // Added after the filter, so a language setting given here reaches the program although
    // inherited ones are dropped.
    for (const std::string &x : extraEnv)
        if (x.find('=') != std::string::npos) env.push_back(x);
    // These arrays point into argv and env, which must stay unchanged until execve. They are built
    // before the fork, so the child has nothing to allocate.
    std::vector<char *> args, envp;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (std::string &v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    ProgramRun r;
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        // A relative argv[0] is resolved from dir, since the change comes before execve. Failure
        // of either gives exit code 127.
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool broke = false, killed = false;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        // Waits at most 100 ms, so the deadline is noticed even when the program prints nothing.
        if (::poll(fds, 2, 100) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf, std::size_t(n));
            } else {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so one closed output does not disturb reading
                // the other.
                fds[i].fd = -1;
                --open;
            }
        }
        // Searches all output so far, so a text split between two reads is still found.
        if (!breakWhen.empty() && !broke && r.out.find(breakWhen) != std::string::npos) {
            ::kill(pid, SIGINT);
            broke = true;
        }
    }
    for (pollfd &f : fds)
        if (f.fd >= 0) ::close(f.fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_FALSE(killed) << argv[0] << " did not end in time; out: " << r.out << " err: " << r.err;
    if (!breakWhen.empty()) {
        EXPECT_TRUE(broke) << "never printed <" << breakWhen << ">; out: " << r.out;
    }
    return r;
}

namespace {

ULONG BE32(const std::string &b, std::size_t at) {
    // Through unsigned char, because a signed char of 0x80 or more would spread its sign over the
    // higher bytes.
    auto u = [&](std::size_t i) { return ULONG(static_cast<unsigned char>(b[at + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

}  // namespace

std::vector<std::pair<ULONG, std::string>> CatalogStrings(const std::string &b) {
    std::vector<std::pair<ULONG, std::string>> out;
    if (b.size() < 12 || b.compare(0, 4, "FORM") != 0 || b.compare(8, 4, "CTLG") != 0) return out;
    std::size_t p = 12;
    while (p + 8 <= b.size()) {
        std::string id = b.substr(p, 4);
        // 64 bits wide, so that adding the pad to a size of 0xFFFFFFFF does not wrap to 0.
        std::uint64_t size = BE32(b, p + 4);
        p += 8;
        if (id != "STRS") {
            p += std::size_t(size + (size & 1));
            continue;
        }
        while (p + 8 <= b.size()) {
            ULONG sid = BE32(b, p), length = BE32(b, p + 4);
            p += 8;
            // Compared with the bytes left instead of adding to p; a record cut short ends the
            // list and the earlier ones are kept.
            if (length > b.size() - p) break;
            out.emplace_back(sid, b.substr(p, length));
            // Rounds up to a multiple of four: 3 becomes 4, 4 stays 4, 5 becomes 8.
            p += (std::size_t(length) + 3) & ~std::size_t(3);
        }
        break;
    }
    return out;
}

}  // namespace tw::test

// Shared parts of the benchmark programs.

#include "benchsupport.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "platform/exec.h"
#include "project/cat.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TW_HAVE_CALLGRIND_H 1
#else
#define TW_HAVE_CALLGRIND_H 0
#endif

extern char **environ;

namespace fs = std::filesystem;

namespace tw::bench {

namespace {

// The data directory: TOLKWERK_BENCH_DATA when set (kept, so that several
// runs share the generated files), else a temporary one removed at exit.
struct DataRoot {
    std::string path;
    bool temporary = false;
    DataRoot() {
        if (const char *d = std::getenv("TOLKWERK_BENCH_DATA"); d && *d) {
            path = d;
            fs::create_directories(path);
        } else {
            std::string tmpl = (fs::temp_directory_path() / "tolkwerk-bench-XXXXXX").string();
            if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
            path = tmpl;
            temporary = true;
        }
    }
    ~DataRoot() {
        std::error_code ec;
        if (temporary) fs::remove_all(path, ec);
    }
};

DataRoot &Root() {
    static DataRoot root;
    return root;
}

LONG BenchRequester(ULONG, const char *, const char *buttons) {
    return std::strcmp(buttons, TX(STR_TX_FileExistsBut)) == 0 ? 1 : 0;
}

void Enter(twCat &cat, const std::string &dir) {
    cat.setPath(dir.c_str());
    cat.setName("app");
}

// A data directory that is kept between runs remembers which files are
// complete and checked, so that the next process need not make them again.
constexpr const char *STAMP = "app.checked";
constexpr int GENERATION = 1;  // raised whenever the generator's output changes

std::uintmax_t SizeOf(const std::string &path) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    return ec ? std::uintmax_t(-1) : size;
}

bool ReadStamp(CatalogFiles &files) {
    std::FILE *f = std::fopen((files.dir + "/" + STAMP).c_str(), "r");
    if (!f) return false;
    int generation = 0;
    std::size_t entries = 0, untranslated = 0, cd = 0, ct = 0;
    bool read = std::fscanf(f, "%d %zu %zu %zu %zu", &generation, &entries, &untranslated, &cd, &ct) == 5;
    std::fclose(f);
    if (!read || generation != GENERATION || entries != std::stoul(fs::path(files.dir).filename().string()) ||
        SizeOf(files.dir + "/app.cd") != cd || SizeOf(files.dir + "/app.ct") != ct ||
        SizeOf(files.dir + "/app.catalog") == std::uintmax_t(-1))
        return false;
    files.info = GeneratedCatalog{entries, untranslated, cd, ct};
    return true;
}

void WriteStamp(const CatalogFiles &files) {
    if (Root().temporary) return;
    if (std::FILE *f = std::fopen((files.dir + "/" + STAMP).c_str(), "w")) {
        std::fprintf(f, "%d %zu %zu %zu %zu\n", GENERATION, files.info.entries, files.info.untranslated,
                     files.info.cdBytes, files.info.ctBytes);
        std::fclose(f);
    }
}

std::size_t CountUntranslated(twCat &cat) {
    std::size_t n = 0;
    for (Node *node = GetHead(&cat.entries); node; node = GetSucc(node))
        if (!AsTextNode(node)->translation[0]) ++n;
    return n;
}

}  // namespace

void InstallBenchRequester() { SetRequesterBackend(BenchRequester); }

bool LoadProject(twCat &cat, const CatalogFiles &files, bool withCt) {
    Enter(cat, files.dir);
    if (!cat.readCD()) return false;
    return !withCt || bool(cat.readCT());
}

std::size_t NodeBlockBytes(twCat &cat) {
    std::size_t bytes = 0;
    for (Node *node = GetHead(&cat.entries); node; node = GetSucc(node)) {
        const TextNode *e = AsTextNode(node);
        bytes += sizeof(TextNode) + e->textSize + e->translationSize;
    }
    return bytes;
}

const CatalogFiles &FilesFor(std::size_t entries) {
    static std::map<std::size_t, CatalogFiles> made;
    auto found = made.find(entries);
    if (found != made.end()) return found->second;

    InstallBenchRequester();
    CatalogFiles files;
    files.dir = Root().path + "/" + std::to_string(entries);
    if (ReadStamp(files)) return made.emplace(entries, files).first->second;
    fs::create_directories(files.dir);
    std::error_code gone;
    fs::remove(files.dir + "/" + STAMP, gone);
    if (!WriteGeneratedCatalog(entries, files.dir, "app", &files.info))
        throw std::runtime_error("cannot write the generated catalog into " + files.dir);

    // The figures are only worth something when the project reads what was
    // generated: every entry, every translation but the untranslated ones.
    auto cat = std::make_unique<twCat>();
    if (!LoadProject(*cat, files, true)) throw std::runtime_error("the project cannot read " + files.dir);
    if (cat->entryCount() != entries || CountUntranslated(*cat) != files.info.untranslated)
        throw std::runtime_error("the project reads " + std::to_string(cat->entryCount()) + " entries (" +
                                 std::to_string(CountUntranslated(*cat)) + " untranslated) from " + files.dir +
                                 ", generated were " + std::to_string(entries) + " (" +
                                 std::to_string(files.info.untranslated) + ")");
    std::error_code ec;
    fs::remove(files.dir + "/app.catalog", ec);
    if (!cat->writeCatalog(nullptr, FilePolicy{FilePolicy::Replace, {}})) throw std::runtime_error("cannot write " + files.dir + "/app.catalog");
    WriteStamp(files);
    return made.emplace(entries, files).first->second;
}

// Written files go into a directory of this process alone, so that several
// benchmark processes (the script runs callgrind on a few at once) never
// replace or remove each other's files; it goes when the process ends.
struct OutputRoot {
    std::string path;
    OutputRoot() : path(Root().path + "/out-" + std::to_string(::getpid())) {
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::create_directories(path);
    }
    ~OutputRoot() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const std::string &OutputDir() {
    static const OutputRoot root;
    return root.path;
}

namespace {

std::vector<char *> Argv(const std::string &program, const std::vector<std::string> &args) {
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

std::vector<char *> Envp(const std::vector<std::string> &env) {
    std::vector<char *> envp;
    for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
    for (char **e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    return envp;
}

// Starts the program with its standard output going to `outFd` (or
// /dev/null when it is -1) and its standard error to /dev/null.
pid_t Spawn(const std::string &program, const std::vector<std::string> &args, const std::vector<std::string> &env,
            int outFd) {
    std::vector<char *> argv = Argv(program, args);
    std::vector<char *> envp = Envp(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int Reap(pid_t pid, long *peakKb) {
    if (pid < 0) return -1;
    int status = 0;
    struct rusage usage;
    pid_t got;
    while ((got = wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    if (got != pid) return -1;
    if (peakKb) *peakKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunProcess(const std::string &program, const std::vector<std::string> &args,
               const std::vector<std::string> &env) {
    return Reap(Spawn(program, args, env, -1), nullptr);
}

int RunProcessPeak(const std::string &program, const std::vector<std::string> &args,
                   const std::vector<std::string> &env, long *peakKb) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    std::vector<std::string> helperArgs = {"--peak-rss", program};
    helperArgs.insert(helperArgs.end(), args.begin(), args.end());
    pid_t pid = Spawn("/proc/self/exe", helperArgs, env, fds[1]);
    ::close(fds[1]);
    std::string answer;
    char buffer[128];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, std::size_t(n));
    ::close(fds[0]);
    if (Reap(pid, nullptr) != 0) return -1;
    int status = -1;
    long kb = 0;
    if (std::sscanf(answer.c_str(), "%d %ld", &status, &kb) != 2) return -1;
    if (peakKb) *peakKb = kb;
    return status;
}

int PeakRssHelperMain(int argc, char **argv) {
    if (argc < 3 || std::strcmp(argv[1], "--peak-rss") != 0) return -1;
    std::vector<std::string> args(argv + 3, argv + argc);
    long kb = 0;
    // The environment came with this process already.
    int status = Reap(Spawn(argv[2], args, {}, -1), &kb);
    std::printf("%d %ld\n", status, kb);
    return 0;
}

int RunOnce(int argc, char **argv, MeasuredFn (*prepare)(const std::string &op, std::size_t entries)) {
    if (argc == 3 && std::strcmp(argv[2], "--callgrind-options") == 0) {
        std::printf("%s\n", TW_HAVE_CALLGRIND_H ? "--instr-atstart=no" : "--toggle-collect=tw_bench_measured");
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s --once OP ENTRIES\n", argv[0]);
        return 2;
    }
    MeasuredFn fn = nullptr;
    try {
        fn = prepare(argv[2], std::size_t(std::strtoull(argv[3], nullptr, 10)));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 3;
    }
    if (!fn) {
        std::fprintf(stderr, "%s: unknown operation \"%s\"\n", argv[0], argv[2]);
        return 2;
    }
    tw_bench_measured(fn);
    return 0;
}

}  // namespace tw::bench

// Kept out of line, so that callgrind can count exactly what runs inside:
// with the client requests at hand, instrumentation is switched on around
// the operation alone (valgrind --instr-atstart=no), which also makes the
// preparation of a big project many times quicker; without them callgrind
// is told to collect inside this function only (--toggle-collect).
extern "C" __attribute__((noinline)) void tw_bench_measured(tw::bench::MeasuredFn fn) {
#if TW_HAVE_CALLGRIND_H
    CALLGRIND_START_INSTRUMENTATION;
#endif
    fn();
    asm volatile("" ::: "memory");
#if TW_HAVE_CALLGRIND_H
    CALLGRIND_STOP_INSTRUMENTATION;
#endif
}

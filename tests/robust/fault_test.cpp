// The four writers on a disk that fails them: a disk that fills up while the
// file is written, a directory that cannot be written, and a file (or its
// directory) that goes away between the overwrite question and the write.
// In every failure the user gets a clear message, the writer gives false,
// the old file is as it was and the project (or the settings record) is
// unchanged.

#include "support/support.h"
#include "targets/common.h"

#include "app/result.h"
#include "app/requester.h"
#include "app/textlookup.h"
#include "app/prefsfile.h"
#include "platform/dos.h"
#include "project/cat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tw::fuzz::ProjectView;
using tw::fuzz::View;
using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::TempDir;
using tw::test::WriteFile;

namespace fs = std::filesystem;

constexpr int CHILD_SKIPPED = 77;

// What a child found wrong, one line each; an empty list is a pass.
using Problems = std::vector<std::string>;

// Runs `body` in a forked child, so that a file size limit or a mount
// namespace stays there. Returns the child's exit code (0 pass, 77 skipped)
// and what it printed about the problems.
int RunInChild(const std::function<Problems()> &body, std::string *report) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        Problems problems = body();
        std::string text;
        for (const std::string &p : problems) text += p + "\n";
        if (::write(pipeFds[1], text.data(), text.size()) < 0) {
            // Nothing more to report through.
        }
        ::_exit(problems.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) report->append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    *report += "child ended by signal " + std::to_string(WTERMSIG(status));
    return -1;
}

void ExpectChildPasses(const std::function<Problems()> &body, const char *skipReason = nullptr) {
    std::string report;
    int code = RunInChild(body, &report);
    if (code == CHILD_SKIPPED && skipReason) GTEST_SKIP() << skipReason;
    EXPECT_EQ(code, 0) << report;
}

std::string Format(const char *format, const char *a, const char *b, const char *c) {
    char body[1024];
    std::snprintf(body, sizeof body, format, a, b, c);
    return body;
}

std::vector<std::string> Names(const std::string &dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// --- the catalog writers --------------------------------------------------------

struct Writer {
    const char *kindName;
    const char *extension;
    bool (*write)(twCat &);
};

const Writer kWriters[] = {
    {"CD", ".cd", [](twCat &c) { return ShowResult(c.writeCD(nullptr, AskWithRequester())) == 1; }},
    {"CT", ".ct", [](twCat &c) { return ShowResult(c.writeCT(nullptr, AskWithRequester())); }},
    {"Catalog", ".catalog", [](twCat &c) { return ShowResult(c.writeCatalog(nullptr, AskWithRequester())); }},
    {"PO", ".po", [](twCat &c) { return ShowResult(c.writePO(FILE_PO, nullptr, AskWithRequester())); }},
    {"POT", ".pot", [](twCat &c) { return ShowResult(c.writePO(FILE_POT, nullptr, AskWithRequester())); }},
    {"Header", ".h", [](twCat &c) { return ShowResult(c.writeHeader(nullptr, AskWithRequester())); }},
};

void PrintTo(const Writer &w, std::ostream *os) { *os << w.kindName; }

class Writers : public ::testing::TestWithParam<Writer> {};

// A project whose files are a few kilobytes long.
void Fill(twCat &cat, const std::string &dir) {
    cat.setPath(dir.c_str());
    cat.setName("demo");
    cat.setDaten("$VER: demo.catalog 1.0 (01.02.2025)", "deutsch", "106");
    for (ULONG id = 1; id <= 40; ++id) {
        std::string label = "MSG_TEXT_" + std::to_string(id);
        std::string text(100, char('a' + id % 26));
        std::string translation(100, char('A' + id % 26));
        cat.CreateEntry(id, 0, 200, label.c_str(), text.c_str(), translation.c_str());
    }
}

const std::string kOldBytes = "the old file, which must stay\n";

// Checks a failed write: false, exactly the expected last message, the old
// file (when there is one) untouched, nothing else left in the directory,
// the project as it was.
void CheckFailedWrite(Problems &p, bool result, const ScriptedRequester &req, const std::string &wantBody,
                      const std::string &dir, const std::string &file, const ProjectView &before, twCat &cat,
                      bool hadOldFile) {
    if (result) p.push_back("the writer reported success");
    if (req.count() == 0)
        p.push_back("no message");
    else if (req.last().body != wantBody)
        p.push_back("message \"" + req.last().body + "\", wanted \"" + wantBody + "\"");
    if (hadOldFile && ReadFile(file) != kOldBytes) p.push_back("the old file changed");
    std::vector<std::string> want;
    if (hadOldFile) want.push_back(fs::path(file).filename().string());
    if (Names(dir) != want) p.push_back("the directory holds something else than before");
    if (!(View(cat) == before)) p.push_back("the project changed: " + tw::fuzz::FirstDifference(before, View(cat)));
}

TEST_P(Writers, DiskThatFillsUpKeepsTheOldFile) {
    const Writer w = GetParam();
    TempDir dir;
    ExpectChildPasses([&] {
        Problems p;
        twCat cat;
        Fill(cat, dir.path());
        std::string file = dir.file(std::string("demo") + w.extension);
        WriteFile(file, kOldBytes);
        const ProjectView before = View(cat);
        struct rlimit limit = {1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return Problems{"cannot limit the file size"};
        ScriptedRequester req({1});  // overwrite
        bool result = w.write(cat);
        if (req.count() != 2) p.push_back(std::to_string(req.count()) + " messages, wanted the question and the failure");
        CheckFailedWrite(p, result, req,
                         Format(TX(STR_TX_WriteFileFailed), w.kindName, file.c_str(), baueErrorStr(ERROR_DISK_FULL)),
                         dir.path(), file, before, cat, true);
        return p;
    });
}

TEST_P(Writers, DirectoryPathThroughAPlainFile) {
    const Writer w = GetParam();
    TempDir dir;
    std::string plain = dir.file("plain");
    ASSERT_TRUE(WriteFile(plain, kOldBytes));
    twCat cat;
    Fill(cat, plain);
    const ProjectView before = View(cat);
    ScriptedRequester req;
    bool result = w.write(cat);
    std::string file = plain + "/demo" + w.extension;
    EXPECT_FALSE(result);
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body,
              Format(TX(STR_TX_OpenFileWrite), w.kindName, file.c_str(), baueErrorStr(ERROR_DIR_NOT_FOUND)));
    EXPECT_EQ(ReadFile(plain), kOldBytes);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"plain"});
    EXPECT_TRUE(View(cat) == before);
}

// A directory that refuses writing even to root: a read-only bind mount of
// it in a mount namespace of the child's own. An ordinary user gets a
// directory without write permission instead.
Problems MakeReadOnly(const std::string &dir, LONG *code) {
    if (::geteuid() != 0) {
        *code = ERROR_WRITE_PROTECTED;
        if (::chmod(dir.c_str(), 0555) != 0) return {"cannot take the write permission away"};
        return {};
    }
    *code = ERROR_DISK_WRITE_PROTECTED;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        ::_exit(CHILD_SKIPPED);
    return {};
}

constexpr const char *kNoReadOnlyMount =
    "running as root, and no read-only bind mount could be made in a private mount namespace";

TEST_P(Writers, ReadOnlyDirectoryKeepsTheOldFile) {
    const Writer w = GetParam();
    TempDir dir;
    ExpectChildPasses(
        [&] {
            twCat cat;
            Fill(cat, dir.path());
            std::string file = dir.file(std::string("demo") + w.extension);
            WriteFile(file, kOldBytes);
            LONG code = 0;
            Problems p = MakeReadOnly(dir.path(), &code);
            if (!p.empty()) return p;
            const ProjectView before = View(cat);
            ScriptedRequester req({1});
            bool result = w.write(cat);
            CheckFailedWrite(p, result, req, Format(TX(STR_TX_OpenFileWrite), w.kindName, file.c_str(), baueErrorStr(code)),
                             dir.path(), file, before, cat, true);
            return p;
        },
        kNoReadOnlyMount);
}

// The overwrite question is answered while the file, or its whole
// directory, is taken away behind the program's back.
struct Vanishing {
    const char *what;
    LONG answer;          // 1 overwrite, 2 new name
    bool removeDirectory;
};

// Records every message; the overwrite question removes g_removePath and is
// answered with g_answer.
std::string g_removePath;
LONG g_answer = 0;
std::vector<std::string> g_bodies;

LONG RemovingBackend(ULONG kind, const char *body, const char *) {
    g_bodies.push_back(body);
    if (kind != REQ_KIND_QUESTION) return 0;
    std::error_code ec;
    fs::remove_all(g_removePath, ec);
    return g_answer;
}

// A PO file names the minute it was written, which may have turned between
// the reference and the write under test; the rest must be the same.
std::string WithoutWriteTime(std::string bytes) {
    const std::string field = "PO-Revision-Date: ";
    std::size_t at = bytes.find(field);
    if (at == std::string::npos) return bytes;
    std::size_t end = bytes.find("\\n", at);
    if (end == std::string::npos) end = bytes.find('\n', at);
    if (end != std::string::npos) bytes.erase(at + field.size(), end - at - field.size());
    return bytes;
}

TEST_P(Writers, FileThatVanishesBeforeTheWrite) {
    const Writer w = GetParam();
    const Vanishing cases[] = {
        {"file gone, overwrite", 1, false},
        {"file gone, new name", 2, false},
        {"directory gone, overwrite", 1, true},
    };
    for (const Vanishing &v : cases) {
        SCOPED_TRACE(v.what);
        TempDir top;
        std::string dir = top.file("project");
        fs::create_directory(dir);
        std::string file = dir + "/demo" + w.extension;
        ASSERT_TRUE(WriteFile(file, kOldBytes));

        // What the writer makes of this project where nothing is in its way.
        twCat reference;
        Fill(reference, top.file("reference"));
        fs::create_directory(top.file("reference"));
        {
            ScriptedRequester quiet;
            ASSERT_TRUE(w.write(reference));
        }
        std::string wanted = WithoutWriteTime(ReadFile(top.file("reference") + "/demo" + w.extension));

        twCat cat;
        Fill(cat, dir);
        const ProjectView before = View(cat);
        g_removePath = v.removeDirectory ? dir : file;
        g_answer = v.answer;
        g_bodies.clear();
        RequesterBackend previous = GetRequesterBackend();
        SetRequesterBackend(&RemovingBackend);
        bool result = w.write(cat);
        SetRequesterBackend(previous);
        const std::vector<std::string> bodies = g_bodies;

        ASSERT_GE(bodies.size(), 2u);
        EXPECT_TRUE(View(cat) == before) << tw::fuzz::FirstDifference(before, View(cat));
        if (v.removeDirectory) {
            EXPECT_FALSE(result);
            EXPECT_EQ(bodies.back(),
                      Format(TX(STR_TX_OpenFileWrite), w.kindName, file.c_str(), baueErrorStr(ERROR_OBJECT_NOT_FOUND)));
            EXPECT_FALSE(fs::exists(dir));
        } else {
            // The user chose where the file goes; that it was removed in the
            // meantime changes nothing about that.
            std::string target = v.answer == 2 ? dir + "/demo-1" + w.extension : file;
            EXPECT_TRUE(result);
            EXPECT_EQ(bodies.back(), Format(TX(STR_TX_WriteFileOk), w.kindName, target.c_str(), ""));
            EXPECT_EQ(WithoutWriteTime(ReadFile(target)), wanted);
            std::vector<std::string> names = {fs::path(target).filename().string()};
            EXPECT_EQ(Names(dir), names);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, Writers, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer> &info) { return std::string(info.param.kindName); });

// --- the settings file --------------------------------------------------------------

// Runs the settings code in `dir`, where "Tolkwerk.prefs" lives.
struct InDir {
    explicit InDir(const std::string &dir) {
        if (::getcwd(old, sizeof old) == nullptr || ::chdir(dir.c_str()) != 0) std::abort();
        SetConfigDir(dir.c_str());
    }
    ~InDir() {
        SetConfigDir(nullptr);
        if (::chdir(old) != 0) std::abort();
    }
    char old[4096];
};

// An old settings file with one geometry, a record in memory with another.
std::string SaveOldSettings(const std::string &dir) {
    InDir here(dir);
    twPrefsFile old;
    old.setWinData(1, 2, 3, 4);
    ScriptedRequester quiet;
    old.Save();
    return ReadFile(dir + "/Tolkwerk.prefs");
}

Problems CheckFailedSave(const std::string &dir, const std::string &oldBytes, LONG code) {
    Problems p;
    InDir here(dir);
    twPrefsFile prefs;
    prefs.setWinData(10, 20, 640, 480);
    PrefsData before;
    std::memcpy(&before, prefs.GetData(), sizeof before);
    ScriptedRequester req;
    if (prefs.Save()) p.push_back("Save reported success");
    std::string want = Format(TX(STR_TX_Err_PrefsFileCantSave), baueErrorStr(code), "", "");
    if (req.count() != 1 || req.last().body != want) p.push_back("no message, or another one than \"" + want + "\"");
    if (ReadFile(dir + "/Tolkwerk.prefs") != oldBytes) p.push_back("the old settings file changed");
    if (Names(dir) != std::vector<std::string>{"Tolkwerk.prefs"}) p.push_back("the directory holds something else");
    if (std::memcmp(&before, prefs.GetData(), sizeof before) != 0) p.push_back("the record changed");
    return p;
}

TEST(SettingsFaults, DiskThatFillsUpKeepsTheOldFile) {
    TempDir dir;
    std::string oldBytes = SaveOldSettings(dir.path());
    ASSERT_EQ(oldBytes.size(), sizeof(PrefsData));
    ExpectChildPasses([&] {
        struct rlimit limit = {100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return Problems{"cannot limit the file size"};
        return CheckFailedSave(dir.path(), oldBytes, ERROR_DISK_FULL);
    });
}

TEST(SettingsFaults, ReadOnlyDirectoryKeepsTheOldFile) {
    TempDir dir;
    std::string oldBytes = SaveOldSettings(dir.path());
    ExpectChildPasses(
        [&] {
            LONG code = 0;
            Problems p = MakeReadOnly(dir.path(), &code);
            if (!p.empty()) return p;
            return CheckFailedSave(dir.path(), oldBytes, code);
        },
        kNoReadOnlyMount);
}

TEST(SettingsFaults, SuccessfulSaveStillSaysSo) {
    TempDir dir;
    InDir here(dir.path());
    twPrefsFile prefs;
    ScriptedRequester req;
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(req.count(), 0u);
    EXPECT_EQ(ReadFile(dir.file("Tolkwerk.prefs")).size(), sizeof(PrefsData));
}

}  // namespace

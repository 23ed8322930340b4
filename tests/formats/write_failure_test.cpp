// A write that fails half way (here: the file size limit of the process)
// is reported, shows no success, and leaves the old file as it was.

#include "app/result.h"
#include "formats/helpers.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

bool Write(twCat &cat, const std::string &ext) {
    if (ext == ".cd") return ShowResult(cat.writeCD(nullptr, AskWithRequester())) != 0;
    if (ext == ".ct") return ShowResult(cat.writeCT(nullptr, AskWithRequester()));
    return ShowResult(cat.writeCatalog(nullptr, AskWithRequester()));
}

// Runs the writer in a child whose files may not grow past `limit` bytes.
// The child's exit status says what it saw: 0 all as expected, 1 the writer
// reported success, 2 the messages were not the expected ones.
int WriteInChild(twCat &cat, const std::string &ext, const std::string &kind, const std::string &file, rlim_t limit) {
    pid_t pid = ::fork();
    if (pid == 0) {
        struct rlimit small = {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ScriptedRequester req({1});  // overwrite the existing file
        bool ok = Write(cat, ext);
        if (ok) ::_exit(1);
        bool asExpected = req.count() == 2 && req.shown()[0].kind == 1 &&
                          req.last().body.rfind(kind + "-Datei <" + file +
                                                    ">\nkonnte nicht vollst\344ndig geschrieben werden !\n(Fehler 221: disk is full)",
                                                0) == 0;
        ::_exit(asExpected ? 0 : 2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(WriteFailure, OldFileSurvivesAndTheFailureIsShown) {
    struct Row {
        const char *ext, *kind;
    };
    for (const Row &r : {Row{".cd", "CD"}, Row{".ct", "CT"}, Row{".catalog", "Catalog"}}) {
        SCOPED_TRACE(r.ext);
        PlacedProject p;
        for (ULONG id = 1; id <= 2000; ++id)
            p.cat.CreateEntry(id, 0, 0, ("MSG_" + std::to_string(id)).c_str(), "some text to fill the file",
                              "etwas Text, der die Datei fuellt");
        const std::string old = "the file as it was before\n";
        ASSERT_TRUE(WriteFile(p.file(r.ext), old));

        EXPECT_EQ(WriteInChild(p.cat, r.ext, r.kind, p.file(r.ext), 4096), 0);
        EXPECT_EQ(ReadFile(p.file(r.ext)), old);
        // Nothing of the attempt is left in the directory.
        std::size_t files = 0;
        for (const auto &e : std::filesystem::directory_iterator(p.dir.path())) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(files, 1u);
    }
}

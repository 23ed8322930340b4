// The readers, the writers and the check when memory runs out: every
// allocation on their way is made to fail in turn, and each must end its
// work with the message that memory was missing and false (the check: with
// std::bad_alloc, never with a pass), leave an old file as it was and no
// temporary file behind, and leave a project that a second try completes.
// Then tolkwerk-cli itself under a real memory limit, as a shell's
// `ulimit -v` sets it.

#include "support/memory/failing_memory.h"
#include "support/support.h"
#include "targets/common.h"

#include "app/requester.h"
#include "app/result.h"
#include "app/textlookup.h"
#include "formats/kinds.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TW_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_ASAN 1
#endif
#endif

namespace {

using tw::fuzz::FirstDifference;
using tw::fuzz::ProjectView;
using tw::fuzz::View;
using tw::test::FailingAllocation;
using tw::test::ReadFile;
using tw::test::TempDir;
using tw::test::WriteFile;

namespace fs = std::filesystem;

// A description and a translation with a little of everything the readers
// take apart: header commands, a version comment, limits, an escape, a
// continued line, a NUL byte inside a line, a UTF-8 codeset and a label
// only the translation has.
const std::string kCd = std::string(
                            "; $VER: demo.catalog 1.0 (01.02.2025)\n"
                            "#codeset 106\n"
                            ";\n"
                            "MSG_ONE (1/2/40)\n"
                            "Eins mit \\n und %s\n"
                            ";\n"
                            "MSG_TWO (//)\n"
                            "Zwei \\\n"
                            "weiter\n"
                            ";\n"
                            "MSG_NUL (10//)\n"
                            "Null") +
                        '\0' + "Byte\n;\n";
const std::string kCt =
    "## version $VER: demo.catalog 1.1 (02.02.2025)\n"
    "## language deutsch\n"
    "## codeset 106\n"
    ";\n"
    "MSG_ONE\n"
    "Eins \xC3\xBC \\n %s\n"
    ";\n"
    "MSG_TWO\n"
    "Zwei \\\n"
    "weiter\n"
    ";\n"
    "MSG_ONLY_HERE\n"
    "Nur hier\n"
    ";\n";

// Every message shown, without counting what the recording allocates.
std::vector<std::string> g_bodies;
LONG RecordingBackend(ULONG, const char *body, const char *) {
    FailingAllocation::Pause pause;
    g_bodies.emplace_back(body);
    return 0;
}

std::vector<std::string> Names(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every entry can be found again by its ID and its label, and the store
// counts what its list holds.
bool IndexAgrees(twCat &cat) {
    std::size_t listed = 0;
    for (TextNode *e : cat.walkEntries()) {
        ++listed;
        const TextNode *byId = cat.getNodeFromID(e->id);
        const TextNode *byLabel = cat.getNodeFromLabel(e->label);
        if (!byId || byId->id != e->id || !byLabel || Stricmp(byLabel->label, e->label) != 0) return false;
    }
    return listed == cat.entryCount();
}

// The message of a file that could not be read or written for want of
// memory, or that of the first look at a source file, which names the file.
bool SaysNoMemory(const std::string &body) {
    const std::string command = TX(STR_TX_Err_NoMemory);
    return body.find(baueErrorStr(ERROR_NO_FREE_STORE)) != std::string::npos ||
           body.compare(0, command.find("%s"), command, 0, command.find("%s")) == 0;
}

struct Work {
    const char *name;
    bool compat;
    UBYTE kind;  // the file it reads or writes
    bool writes;
    const char *before;  // the kinds read into the project first, as extensions
};

const Work kWork[] = {
    {"ReadCD", false, FILE_CD, false, ""},
    {"ReadCT", false, FILE_CT, false, "cd"},
    {"ReadCatalog", false, FILE_CATALOG, false, "cd"},
    {"ReadCDCompat", true, FILE_CD, false, ""},
    {"ReadCTCompat", true, FILE_CT, false, "cd"},
    {"WriteCD", false, FILE_CD, true, "cd ct"},
    {"WriteCT", false, FILE_CT, true, "cd ct"},
    {"WriteCatalog", false, FILE_CATALOG, true, "cd ct"},
    {"ReadPO", false, FILE_PO, false, "cd"},
    {"WritePO", false, FILE_PO, true, "cd ct"},
    {"WritePOT", false, FILE_POT, true, "cd"},
    {"WriteHeader", false, FILE_HEADER, true, "cd"},
};

const char *Extension(UBYTE kind) { return KindExtension(kind); }

class WithoutMemory : public ::testing::TestWithParam<Work> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFile(in_.file("demo.cd"), kCd));
        ASSERT_TRUE(WriteFile(in_.file("demo.ct"), kCt));
        // The PO file holds what the description and the translation hold.
        {
            twCat both;
            both.setPath(in_.path().c_str());
            both.setName("demo");
            ASSERT_TRUE(ShowResult(both.readCD()) && ShowResult(both.readCT()));
            ASSERT_TRUE(ShowResult(both.writePO(FILE_PO, in_.file("demo.po").c_str())));
        }
        ASSERT_TRUE(WriteFile(in_.file("demo.catalog"),
                              tw::test::CatalogBytes({{1, "Eins"}, {2, "Zwei"}, {7, "Sieben"}})));
        previous_ = GetRequesterBackend();
        SetRequesterBackend(&RecordingBackend);
    }
    void TearDown() override { SetRequesterBackend(previous_); }

    // The project as the work finds it: the files it needs read first.
    void Prepare(twCat &cat) {
        const Work &w = GetParam();
        cat.compat = w.compat;
        cat.setPath(in_.path().c_str());
        cat.setName("demo");
        const std::string before = w.before;
        if (before.find("cd") != std::string::npos) {
            ASSERT_EQ(ShowResult(cat.readCD()), 1);
        }
        if (before.find("ct") != std::string::npos) {
            ASSERT_TRUE(ShowResult(cat.readCT()));
        }
    }

    std::string Target() const { return out_.file(std::string("demo") + Extension(GetParam().kind)); }

    // Nothing here allocates, so that every allocation counted is the work's.
    bool Run(twCat &cat, const std::string &target) {
        const Work &w = GetParam();
        if (w.writes) return ShowResult(cat.writeKind(w.kind, target.c_str()));
        return ShowResult(cat.readKind(w.kind));
    }

    TempDir in_, out_;
    RequesterBackend previous_ = nullptr;
};

const std::string kOldBytes = "the old file, which must stay\n";

TEST_P(WithoutMemory, EveryAllocationFailsCleanly) {
    const Work &w = GetParam();

    // What the work gives where memory does not run out.
    twCat reference;
    Prepare(reference);
    ASSERT_TRUE(Run(reference, Target())) << (g_bodies.empty() ? "" : g_bodies.back());
    const ProjectView wanted = View(reference);
    const std::string wantedBytes = w.writes ? ReadFile(Target()) : "";
    const std::string target = Target();

    long failures = 0;
    for (long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        if (w.writes) {
            ASSERT_TRUE(WriteFile(Target(), kOldBytes));
        }
        twCat cat;
        Prepare(cat);
        const ProjectView before = View(cat);
        g_bodies.clear();
        bool result = false, threw = false, failed = false;
        {
            FailingAllocation fail(n);
            try {
                result = Run(cat, target);
            } catch (const std::bad_alloc &) {
                threw = true;
            }
            failed = fail.failed();
        }
        if (!failed) {
            // Past the last allocation: the work ran as it does with memory.
            EXPECT_TRUE(result);
            EXPECT_TRUE(View(cat) == wanted) << FirstDifference(wanted, View(cat));
            break;
        }
        ++failures;
        ASSERT_FALSE(threw) << "std::bad_alloc came out of the reader or writer";
        if (result) {
            // An allocation that a part of the work can do without.
            EXPECT_TRUE(View(cat) == wanted) << FirstDifference(wanted, View(cat));
            if (w.writes) {
                EXPECT_EQ(ReadFile(Target()), wantedBytes);
            }
            continue;
        }
        ASSERT_FALSE(g_bodies.empty()) << "no message";
        EXPECT_TRUE(SaysNoMemory(g_bodies.back())) << g_bodies.back();
        // Nothing passes for done.
        const std::string worked = w.writes ? Target() : in_.file(std::string("demo") + Extension(w.kind));
        EXPECT_NE(cat.fileOf(w.kind), worked);
        if (w.writes) {
            EXPECT_EQ(ReadFile(Target()), kOldBytes);
            EXPECT_EQ(Names(out_.path()), std::vector<std::string>{fs::path(Target()).filename().string()});
            EXPECT_TRUE(View(cat) == before) << FirstDifference(before, View(cat));
            ASSERT_TRUE(Run(cat, target));
            EXPECT_EQ(ReadFile(Target()), wantedBytes);
        } else {
            EXPECT_TRUE(IndexAgrees(cat));
            // What the failed read left is a project the same read completes.
            ASSERT_TRUE(Run(cat, target));
            EXPECT_TRUE(View(cat) == wanted) << FirstDifference(wanted, View(cat));
        }
    }
    EXPECT_GT(failures, 3);
}

INSTANTIATE_TEST_SUITE_P(Sweep, WithoutMemory, ::testing::ValuesIn(kWork),
                         [](const ::testing::TestParamInfo<Work> &info) {
                             return std::string(info.param.name);
                         });

// The check of a UTF-8 translation needs memory for its characters; without
// it the check ends, and it never lets the entry pass.
TEST(CheckWithoutMemory, NeverPassesAnEntry) {
    twCat cat;
    TextNode *e = cat.CreateEntry(1, 20, 0, "MSG", "%s", "zu kurz \xC3\xBC");
    const std::string wanted = CheckEntry(e, MIB_UTF_8);
    long failures = 0;
    for (long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        const char *report = nullptr;
        bool threw = false, failed = false;
        {
            FailingAllocation fail(n);
            try {
                report = CheckEntry(e, MIB_UTF_8);
            } catch (const std::bad_alloc &) {
                threw = true;
            }
            failed = fail.failed();
        }
        if (threw) {
            ++failures;
            continue;
        }
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report, wanted);
        if (!failed) break;
    }
    EXPECT_GT(failures, 0);
}

// --- tolkwerk-cli under a memory limit -------------------------------------------

// A description and a complete translation of `count` entries, whose
// entries need far more memory than the limit below gives.
void WriteBigCatalog(const TempDir &dir, long count) {
    std::string cd, ct = "## version $VER: big.catalog 1.0 (01.02.2025)\n## language deutsch\n;\n";
    for (long i = 0; i < count; ++i) {
        const std::string label = "MSG_" + std::to_string(i);
        cd += label + " (" + std::to_string(i) + "//)\nText " + std::to_string(i) + "\n";
        ct += label + "\nTexte " + std::to_string(i) + "\n";
    }
    ASSERT_TRUE(WriteFile(dir.file("app.cd"), cd));
    ASSERT_TRUE(WriteFile(dir.file("app.ct"), ct));
}

constexpr long kBigEntries = 200000;
constexpr const char *kLimitKiB = "200000";

// The tool as a shell runs it after `ulimit -v`.
tw::test::ProgramRun RunLimited(const TempDir &dir, std::vector<std::string> args, bool limited) {
    std::vector<std::string> argv = {"/bin/sh", "-c",
                                     limited
                                         ? std::string("ulimit -v ") + kLimitKiB + " && exec \"$0\" \"$@\""
                                         : std::string("exec \"$0\" \"$@\""),
                                     tw::test::DrawerDir() + "/tolkwerk-cli"};
    argv.insert(argv.end(), args.begin(), args.end());
    return tw::test::RunProgram(argv, dir.path(), {}, "", 120);
}

struct LimitedCommand {
    const char *name;
    std::vector<std::string> args;
    const char *output;  // the file it writes, "" for none
};

TEST(CliWithoutMemory, FailsAndWritesNothing) {
#ifdef TW_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    TempDir dir;
    WriteBigCatalog(dir, kBigEntries);
    fs::create_directory(dir.file("out"));
    // With memory the files are fine: every text there and correct.
    const tw::test::ProgramRun free = RunLimited(dir, {"check", "app.cd", "app.ct"}, false);
    ASSERT_EQ(free.exit, 0) << free.err;

    const LimitedCommand commands[] = {
        {"convert to a catalog",
         {"convert", "app.cd", "app.ct", "-o", "out/app.catalog", "--force"},
         "out/app.catalog"},
        {"convert to a translation",
         {"convert", "app.cd", "app.ct", "-o", "out/app.ct", "--force"},
         "out/app.ct"},
        {"check", {"check", "app.cd", "app.ct"}, ""},
        {"show", {"show", "app.cd", "app.ct"}, ""},
    };
    for (const LimitedCommand &c : commands) {
        SCOPED_TRACE(c.name);
        const std::string output = c.output[0] ? dir.file(c.output) : "";
        if (!output.empty()) {
            ASSERT_TRUE(WriteFile(output, kOldBytes));
        }
        const tw::test::ProgramRun r = RunLimited(dir, c.args, true);
        EXPECT_EQ(r.exit, 3) << r.err;
        const bool told = r.err.find("not enough memory available") != std::string::npos ||
                          r.err.find("Nicht genug Speicher") != std::string::npos;
        EXPECT_TRUE(told) << r.err;
        // Nothing passes for done.
        EXPECT_EQ(r.err.find("korrekt gespeichert"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Alle Texte sind vorhanden"), std::string::npos);
        if (c.args[0] == "show") {
            EXPECT_EQ(r.out, "");
        }
        if (!output.empty()) {
            const std::string bytes = ReadFile(output);
            EXPECT_TRUE(bytes == kOldBytes) << "the old file was replaced by " << bytes.size() << " bytes";
            EXPECT_EQ(Names(dir.file("out")), std::vector<std::string>{fs::path(output).filename().string()});
            fs::remove(output);
        }
    }
}

// An allocation that the gettext library asks for itself and does not get,
// each in turn, ends a read or write of a PO file as any other want of
// memory does: "not enough memory", exit 3, the old output kept; or, where
// the library does without, with the very file a run with memory writes.
// The library's own answer (its message and exit 1) never comes, nor a
// crash.
TEST(CliWithoutMemory, InsideTheGettextLibrary) {
#ifndef TW_LIBRARY_FAULT_MODULE
    GTEST_SKIP() << "the sanitizer builds keep the allocator of their own";
#else
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.file("app.cd"), "MSG_OPEN (1//)\nOpen %s\n;\nMSG_QUIT (2//)\nQuit\n"));
    ASSERT_TRUE(WriteFile(dir.file("app.ct"), "## version $VER: app.catalog 1.0 (01.02.2025)\n## language deutsch\n"
                                              "; notes\nMSG_OPEN\n\xD6""ffne %s\n;\nMSG_QUIT\nEnde\n"));
    const std::string cli = tw::test::DrawerDir() + "/tolkwerk-cli";
    ASSERT_EQ(tw::test::RunProgram({cli, "convert", "app.cd", "app.ct", "-o", "app.po"}, dir.path(), {}).exit, 0);
    const std::string mark = dir.file("failed");
    // A PO file says when it was written.
    auto undated = [](std::string bytes) {
        const std::size_t at = bytes.find("\"PO-Revision-Date: ");
        if (at != std::string::npos) bytes.erase(at, bytes.find('\n', at) - at);
        return bytes;
    };
    const LimitedCommand commands[] = {
        {"read", {"convert", "app.cd", "app.po", "-o", "out.ct", "--force"}, "out.ct"},
        {"write", {"convert", "app.cd", "app.ct", "-o", "out.po", "--force"}, "out.po"},
    };
    for (const LimitedCommand &c : commands) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> plain = {cli};
        plain.insert(plain.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(tw::test::RunProgram(plain, dir.path(), {}).exit, 0);
        const std::string whole = undated(ReadFile(dir.file(c.output)));
        long nth = 1, failures = 0;
        for (; nth < 100000; ++nth) {
            SCOPED_TRACE(nth);
            ASSERT_TRUE(WriteFile(dir.file(c.output), kOldBytes));
            std::vector<std::string> argv = {cli};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            const tw::test::ProgramRun r =
                tw::test::RunProgram(argv, dir.path(),
                                     {std::string("LD_PRELOAD=") + TW_LIBRARY_FAULT_MODULE, "TW_FAULT_LIBRARY=libgettextpo",
                                      "TW_FAULT_NTH=" + std::to_string(nth), "TW_FAULT_MARK=" + mark});
            const bool failed = fs::exists(mark);
            fs::remove(mark);
            if (r.exit == 0) {
                EXPECT_EQ(undated(ReadFile(dir.file(c.output))), whole) << r.err;
                if (!failed) break;  // the library asked for fewer: the run is whole
                continue;
            }
            ++failures;
            ASSERT_TRUE(failed) << r.err;
            ASSERT_EQ(r.exit, 3) << r.err;
            EXPECT_TRUE(r.err.find("not enough memory available") != std::string::npos ||
                        r.err.find("Nicht genug Speicher") != std::string::npos)
                << r.err;
            EXPECT_EQ(r.err.find("memory exhausted"), std::string::npos) << r.err;
            EXPECT_EQ(ReadFile(dir.file(c.output)), kOldBytes);
        }
        EXPECT_GT(failures, 0) << "no allocation of the library was reached";
    }
#endif
}

}  // namespace

// The catalogs of real programs, built the way their makefiles build them:
// tolkwerk-cli convert --compat X.cd Y.ct -o Z.catalog for each matched set
// of the corpus (a description, its translations and the catalogs their
// authors shipped). Every string of a shipped catalog must come out with the
// same bytes under the same ID, and the same catalog by way of a PO file. The shipped catalogs leave out the strings
// that equal the description's text, so only the shipped strings count.

#include "support/support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using tw::test::ReadFile;
using tw::test::TempDir;

namespace {

// Runs the tool in `dir` with the built-in texts; its output goes into `log`.
int RunTool(const std::string &dir, const std::vector<std::string> &args, const std::string &log) {
    std::vector<std::string> argv{tw::test::DrawerDir() + "/tolkwerk-cli"};
    argv.insert(argv.end(), args.begin(), args.end());
    tw::test::ProgramRun r = tw::test::RunProgram(argv, dir, tw::test::Latin1Console());
    tw::test::WriteFile(log, r.out + r.err);
    return r.exit;
}

// True when our record holds the shipped string. A length field may count
// the string's terminating NUL or not, in either file, so a string is its
// bytes with at most one final NUL taken for the terminator, in both files
// alike: a text that ends in a NUL of its own must keep it after that.
bool SameString(const std::string &shipped, const std::string &ours) {
    auto visible = [](std::string s) {
        if (!s.empty() && s.back() == '\0') s.pop_back();
        return s;
    };
    return visible(ours) == visible(shipped);
}

struct Translation {
    const char *ct;
    const char *catalog;  // relative to the set's directory
};
struct MatchedSet {
    const char *name;
    const char *dir;  // in the corpus; the .cd and the .ct files are here
    const char *cd;
    std::vector<Translation> translations;
    long reproduced;  // the strings that come out right: fewer is a regression
};

}  // namespace

TEST(CompatCorpus, MatchedSetsGiveTheShippedStrings) {
    const std::string corpus = tw::test::CorpusDir();
    if (corpus.empty() || !std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "the corpus of real catalog files is not there (TOLKWERK_CORPUS)";

    const MatchedSet sets[] = {
        {"ToolManager", "amigazen__ToolManager/Source/locale", "toolmanager.cd",
         {{"deutsch.ct", "Locale/Catalogs/deutsch/toolmanager.catalog"},
          {"eifel.ct", "Locale/Catalogs/eifel/toolmanager.catalog"},
          {"francais.ct", "Locale/Catalogs/francais/toolmanager.catalog"},
          {"italiano.ct", "Locale/Catalogs/italiano/toolmanager.catalog"},
          {"nederlands.ct", "Locale/Catalogs/nederlands/toolmanager.catalog"},
          {"norsk.ct", "Locale/Catalogs/norsk/toolmanager.catalog"},
          {"suomi.ct", "Locale/Catalogs/suomi/toolmanager.catalog"},
          {"svenska.ct", "Locale/Catalogs/svenska/toolmanager.catalog"}},
         924},
        {"Horny", "timoinutilis__midi-sequencer-amigaos/Horny/Locale Kram", "horny.cd",
         {{"deutsch.ct", "../Catalogs/deutsch/Horny.catalog"}, {"italiano.ct", "../Catalogs/italiano/Horny.catalog"}},
         512},
        {"aush", "amigazen__unsui/src/aush/locale", "aush.cd",
         {{"deutsch.ct", "deutsch.catalog"}, {"fran\xC3\xA7" "ais.ct", "fran\xC3\xA7" "ais.catalog"}},
         48},
        {"PasTeX", "amigazen__unsui/src/pastex/driver/util/locale", "localstr.cd",
         {{"localstr_ger.ct", "deutsch/PasTeX.catalog"}, {"localstr_ita.ct", "italiano/PasTeX.catalog"}},
         1152},
        {"unrar", "mplpl__unrar_amiga/locale", "unrar.cd",
         {{"unrar_spanish.ct", "../catalogs/espanol/unrar.catalog"},
          {"unrar_french.ct", "../catalogs/francais/unrar.catalog"},
          {"unrar_italian.ct", "../catalogs/italiano/unrar.catalog"},
          {"unrar_polish.ct", "../catalogs/polski/unrar.catalog"},
          {"unrar_russian.ct", "../catalogs/russian/unrar.catalog"}},
         1861},
    };

    TempDir out;
    long allShipped = 0, allReproduced = 0;
    for (const MatchedSet &set : sets) {
        SCOPED_TRACE(set.name);
        const std::string dir = corpus + "/" + set.dir;
        long shipped = 0, reproduced = 0;
        for (const Translation &t : set.translations) {
            SCOPED_TRACE(t.ct);
            std::string catalogPath = dir + "/" + t.catalog;
            std::vector<std::pair<ULONG, std::string>> want = tw::test::CatalogStrings(ReadFile(catalogPath));
            ASSERT_FALSE(want.empty()) << catalogPath;

            const std::string built = out.file("built.catalog"), log = out.file("log");
            std::filesystem::remove(built);
            int exit = RunTool(dir, {"convert", "--compat", set.cd, t.ct, "-o", built}, log);
            ASSERT_EQ(exit, 0) << ReadFile(log);

            // The first record of an ID is the one a lookup finds.
            std::map<ULONG, std::string> ours;
            for (const auto &[id, bytes] : tw::test::CatalogStrings(ReadFile(built))) ours.emplace(id, bytes);
            std::string differing;
            for (const auto &[id, bytes] : want) {
                ++shipped;
                auto it = ours.find(id);
                if (it != ours.end() && SameString(bytes, it->second))
                    ++reproduced;
                else
                    differing += " " + std::to_string(id);
            }
            EXPECT_EQ(differing, "") << "IDs whose string differs";

            // The same catalog by way of a PO file, which gettext's msgfmt
            // takes unless a translation reads other arguments than its text
            // passes: gettext's check then finds a fault ours finds too
            // (it passes over the fuzzy messages of changed sources).
            const std::string po = out.file("via.po"), viaPo = out.file("via.catalog");
            std::filesystem::remove(po);
            std::filesystem::remove(viaPo);
            RunTool(dir, {"check", "--compat", "--json", set.cd, t.ct}, log);
            const bool placeholderFault = ReadFile(log).find("\"rule\": \"placeholders\"") != std::string::npos;
            ASSERT_EQ(RunTool(dir, {"convert", "--compat", set.cd, t.ct, "-o", po}, log), 0) << ReadFile(log);
            if (std::system(("msgfmt --check-format -o /dev/null '" + po + "' 2>'" + log + "'").c_str()) != 0) {
                EXPECT_TRUE(placeholderFault) << ReadFile(log);
            }
            // A translation made from an older text than the description has
            // is marked fuzzy there; --fuzzy takes it back all the same.
            ASSERT_EQ(RunTool(dir, {"convert", "--compat", "--fuzzy", set.cd, po, "-o", viaPo}, log), 0)
                << ReadFile(log);
            EXPECT_TRUE(tw::test::CatalogStrings(ReadFile(viaPo)) == tw::test::CatalogStrings(ReadFile(built)));
        }
        std::printf("[ compat   ] %-12s %ld of %ld shipped strings reproduced\n", set.name, reproduced, shipped);
        RecordProperty(set.name, std::to_string(reproduced) + "/" + std::to_string(shipped));
        EXPECT_GE(reproduced, set.reproduced);
        allShipped += shipped;
        allReproduced += reproduced;
    }
    std::printf("[ compat   ] all          %ld of %ld shipped strings reproduced\n", allReproduced, allShipped);
    EXPECT_GE(allReproduced, 4497);
}

TEST(CompatCli, ShowAndCheckReadTheCompilersSyntax) {
    TempDir d;
    ASSERT_TRUE(tw::test::WriteFile(d.file("app.cd"), "MSG_A(1//5)\nToo long\n;\nMSG_B\t(//) ; note\nB\n"));
    ASSERT_TRUE(tw::test::WriteFile(d.file("app.ct"), "MSG_A (//)\nzu lang hier\n\nMSG_B\nb\n"));
    ASSERT_TRUE(tw::test::WriteFile(d.file("bad.cd"), "MSG_A (1//)\na\nnonsense\n"));
    const std::string log = d.file("log");

    EXPECT_EQ(RunTool(d.path(), {"show", "--compat", "app.cd"}, log), 0);
    EXPECT_NE(ReadFile(log).find("{\"id\": 2, \"label\": \"MSG_B\""), std::string::npos) << ReadFile(log);
    // Without the switch the first label line is refused with its line, and
    // nothing is shown as if it were the file.
    EXPECT_EQ(RunTool(d.path(), {"show", "app.cd"}, log), 3);
    EXPECT_NE(ReadFile(log).find("Zeile 1: keine Label-Zeile"), std::string::npos) << ReadFile(log);
    EXPECT_EQ(ReadFile(log).find("\"entries\""), std::string::npos) << ReadFile(log);

    EXPECT_EQ(RunTool(d.path(), {"check", "--compat", "app.cd", "app.ct"}, log), 1);
    EXPECT_EQ(ReadFile(log), "Label 1 MSG_A\nText ist zu lang, darf maximal 5 Zeichen haben.\n");

    // A line the compiler's syntax has no place for is a failed read, with its line.
    EXPECT_EQ(RunTool(d.path(), {"convert", "--compat", "bad.cd", "-o", "bad.catalog"}, log), 3);
    EXPECT_NE(ReadFile(log).find("Zeile 3 ist keine"), std::string::npos) << ReadFile(log);
    EXPECT_FALSE(tw::test::FileExists(d.file("bad.catalog")));
}

// tolkwerk-cli with gettext's tools and in a build: PO files both ways
// through convert and msgfmt, the header command, the statistics and the
// check's findings as JSON.

#include "support/support.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

using tw::test::FileExists;
using tw::test::ReadFile;
using tw::test::TempDir;
using tw::test::WriteFile;

namespace {

class Gettext : public ::testing::Test {
  protected:
    // `fixtures` from tests/data/cli (plain names) or tests/data/cli/stats.
    void copy(const std::string &from, const std::vector<std::string> &names) {
        for (const std::string &f : names)
            ASSERT_TRUE(WriteFile(dir_.file(f), ReadFile(tw::test::TestDataDir() + "/cli/" + from + f)));
    }
    std::string file(const std::string &name) const { return dir_.file(name); }

    tw::test::ProgramRun run(const std::vector<std::string> &args) {
        std::vector<std::string> argv{tw::test::DrawerDir() + "/tolkwerk-cli"};
        argv.insert(argv.end(), args.begin(), args.end());
        return tw::test::RunProgram(argv, dir_.path(), tw::test::Latin1Console());
    }

    // What msgfmt says of a file; empty when it accepts it.
    std::string msgfmt(const std::string &name) {
        std::string log = file("msgfmt.log");
        std::string command = "msgfmt --check-format -o /dev/null '" + file(name) + "' > '" + log + "' 2>&1";
        return std::system(command.c_str()) == 0 ? std::string() : "refused: " + ReadFile(log);
    }

    TempDir dir_;
};

}  // namespace

TEST_F(Gettext, PoBothWaysGivesTheSameTranslationAndCatalog) {
    if (std::system("msgfmt --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gettext's msgfmt is not installed";
    copy("", {"app.cd", "deutsch.ct"});
    EXPECT_EQ(run({"convert", "app.cd", "-o", "app.pot"}).exit, 0);
    EXPECT_EQ(run({"convert", "app.cd", "deutsch.ct", "-o", "po/deutsch.po"}).exit, 0);
    EXPECT_EQ(msgfmt("app.pot"), "");
    EXPECT_EQ(msgfmt("po/deutsch.po"), "");

    // Back into a translation and a catalog: the same as from the .ct itself.
    EXPECT_EQ(run({"convert", "app.cd", "po/deutsch.po", "-o", "back.ct"}).exit, 0);
    EXPECT_EQ(ReadFile(file("back.ct")), ReadFile(file("deutsch.ct")));
    EXPECT_EQ(run({"convert", "app.cd", "deutsch.ct", "-o", "direct/app.catalog"}).exit, 0);
    EXPECT_EQ(run({"convert", "app.cd", "po/deutsch.po", "-o", "viapo/app.catalog"}).exit, 0);
    EXPECT_FALSE(ReadFile(file("direct/app.catalog")).empty());
    EXPECT_EQ(ReadFile(file("viapo/app.catalog")), ReadFile(file("direct/app.catalog")));

    // A fuzzy message with the text it was made from comes in as a changed
    // source, which the check warns of, and as settled with --fuzzy.
    std::string po = ReadFile(file("po/deutsch.po"));
    std::size_t at = po.find("msgctxt \"MSG_HELLO\"");
    ASSERT_NE(at, std::string::npos) << po;
    std::size_t flags = po.rfind("#, c-format\n", at);
    ASSERT_NE(flags, std::string::npos) << po;
    po.replace(flags, 12, "#, fuzzy, c-format\n#| msgid \"Hi %s\"\n");
    ASSERT_TRUE(WriteFile(file("fuzzy.po"), po));
    EXPECT_EQ(msgfmt("fuzzy.po"), "");
    for (const bool fuzzy : {false, true}) {
        std::vector<std::string> args{"check", "app.cd", "fuzzy.po"};
        if (fuzzy) args.push_back("--fuzzy");
        tw::test::ProgramRun r = run(args);
        EXPECT_EQ(r.out.find("Label 1 MSG_HELLO") != std::string::npos, !fuzzy) << r.out;
        args = {"convert", "app.cd", "fuzzy.po", "-o", fuzzy ? "with.ct" : "without.ct"};
        if (fuzzy) args.push_back("--fuzzy");
        EXPECT_EQ(run(args).exit, 0);
        const std::string ct = ReadFile(file(fuzzy ? "with.ct" : "without.ct"));
        EXPECT_NE(ct.find("MSG_HELLO\nHallo %s\n"), std::string::npos) << ct;
    }
}

TEST_F(Gettext, HeaderCommandWritesOnceWithoutForce) {
    copy("", {"app.cd"});
    tw::test::ProgramRun r = run({"header", "app.cd", "-o", "include/app_strings.h"});
    EXPECT_EQ(r.exit, 0) << r.err;
    const std::string header = ReadFile(file("include/app_strings.h"));
    EXPECT_NE(header.find("#define MSG_QUIT 2\n"), std::string::npos) << header;
    EXPECT_NE(header.find("#define MSG_QUIT_STR \"Q\\000Quit\"\n"), std::string::npos) << header;
    EXPECT_EQ(run({"header", "app.cd", "-o", "include/app_strings.h"}).exit, 3);
    EXPECT_EQ(run({"header", "--force", "app.cd", "-o", "include/app_strings.h"}).exit, 0);
}

TEST_F(Gettext, StatsCountEachTranslation) {
    copy("stats/", {"app.cd", "deutsch.ct", "francais.po"});
    // deutsch.ct: three translated (two of them faulty), one empty, one
    // missing, one label the description lacks. francais.po: three
    // translated, one of them fuzzy (it waits for the translator) and too
    // long, two missing.
    tw::test::ProgramRun text = run({"stats", "app.cd", "deutsch.ct", "francais.po"});
    EXPECT_EQ(text.exit, 0) << text.err;
    EXPECT_EQ(
        text.out,
        "deutsch: 3/5 \374bersetzt, 2 fehlerhaft, 0 Warnungen, 0 ge\344ndert, 1 fehlen in der \334bersetzung, 1 nicht in "
        "der Beschreibung\n"
        "francais: 3/5 \374bersetzt, 1 fehlerhaft, 0 Warnungen, 0 ge\344ndert, 2 fehlen in der \334bersetzung, 0 nicht in "
        "der Beschreibung\n"
        "Gesamt: 6/10 \374bersetzt, 3 fehlerhaft, 0 Warnungen, 0 ge\344ndert, 3 fehlen in der \334bersetzung, 1 nicht in "
        "der Beschreibung\n");

    tw::test::ProgramRun json = run({"stats", "--json", "app.cd", "deutsch.ct", "francais.po"});
    EXPECT_EQ(json.exit, 0) << json.err;
    EXPECT_EQ(
        json.out,
        "{\"translations\": [\n"
        "  {\"file\": \"deutsch.ct\", \"language\": \"deutsch\", \"translated\": 3, \"total\": 5, \"faulty\": 2, "
        "\"warnings\": 0, \"changed\": 0, \"missing\": 1, \"notInDescription\": 1},\n"
        "  {\"file\": \"francais.po\", \"language\": \"francais\", \"translated\": 3, \"total\": 5, \"faulty\": "
        "1, \"warnings\": 0, \"changed\": 0, \"missing\": 2, \"notInDescription\": 0}\n"
        "], \"sum\": {\"translated\": 6, \"total\": 10, \"faulty\": 3, \"warnings\": 0, \"changed\": 0, \"missing\": 3, "
        "\"notInDescription\": 1}}\n");

    tw::test::ProgramRun broken = run({"stats", "app.cd", "deutsch.ct", "nowhere.ct"});
    EXPECT_EQ(broken.exit, 3);
    EXPECT_EQ(broken.out, "");
}

TEST_F(Gettext, CheckJsonNamesEveryFaultyEntry) {
    copy("stats/", {"app.cd", "deutsch.ct"});
    tw::test::ProgramRun r = run({"check", "--json", "app.cd", "deutsch.ct"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(
        r.out,
        "{\"translations\": [\n"
        "  {\"file\": \"deutsch.ct\", \"language\": \"deutsch\", \"codeset\": \"ISO-8859-1\"}\n"
        "], \"faulty\": [\n"
        "  {\"file\": \"deutsch.ct\", \"id\": 2, \"label\": \"MSG_TWO\", \"reasons\": [{\"rule\": \"placeholders\", \"message\": "
        "\"Anzahl % Platzhalter sind nicht identisch.\"}]},\n"
        "  {\"file\": \"deutsch.ct\", \"id\": 3, \"label\": \"MSG_THREE\", \"reasons\": [{\"rule\": \"too-long\", \"message\": \"Text ist "
        "zu lang, darf maximal 4 Zeichen haben.\"}]},\n"
        "  {\"file\": \"deutsch.ct\", \"id\": 4, \"label\": \"MSG_FOUR\", \"reasons\": [{\"rule\": \"missing\", \"message\": "
        "\"\xC3\x9C"
        "bersetzter Text fehlt.\"}]},\n"
        "  {\"file\": \"deutsch.ct\", \"id\": 5, \"label\": \"MSG_FIVE\", \"reasons\": [{\"rule\": \"missing\", \"message\": "
        "\"\xC3\x9C"
        "bersetzter Text fehlt.\"}]},\n"
        // The .ct's label the description lacks, at its place 4 in the .ct.
        "  {\"file\": \"deutsch.ct\", \"id\": 4, \"label\": \"MSG_GONE\", \"reasons\": [{\"rule\": \"not-in-description\", \"message\": "
        "\"Der Eintrag steht nicht in der Beschreibung (CD), seine Id ist nur seine Stelle in der CT-Datei.\"}]}\n"
        "], \"count\": 5, \"warnings\": []}\n");

    ASSERT_TRUE(
        WriteFile(file("good.ct"), "MSG_ONE\n1\nMSG_TWO\n%s\nMSG_THREE\n3\nMSG_FOUR\n4\nMSG_FIVE\n5\n"));
    tw::test::ProgramRun good = run({"check", "--json", "app.cd", "good.ct"});
    EXPECT_EQ(good.exit, 0);
    EXPECT_EQ(good.out, "{\"translations\": [\n  {\"file\": \"good.ct\", \"language\": \"\", \"codeset\": "
                        "\"ISO-8859-1\"}\n], \"faulty\": [], \"count\": 0, \"warnings\": []}\n");
}

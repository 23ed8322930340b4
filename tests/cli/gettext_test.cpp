// tolkwerk-cli with gettext's tools and in a build: PO files both ways
// through convert and msgfmt, the header command, the statistics and the
// check's findings as JSON.

#include "support/support.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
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

// A translation that reads a number where its text passes a string keeps
// the c-format mark in the export, so msgfmt refuses it as the check does;
// convert --strict writes nothing.
TEST_F(Gettext, SwappedConversionsAreRefusedByMsgfmtToo) {
    if (std::system("msgfmt --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gettext's msgfmt is not installed";
    ASSERT_TRUE(WriteFile(file("app.cd"), "MSG_SIZE (1//)\nFile %s has %ld bytes\nMSG_OK (2//)\nSize %ld of %s\n"));
    ASSERT_TRUE(WriteFile(file("swapped.ct"), "MSG_SIZE\nDatei %ld hat %s Bytes\nMSG_OK\nGr\366\337e %ld von %s\n"));
    ASSERT_TRUE(WriteFile(file("moved.ct"), "MSG_SIZE\n%2$ld Bytes hat die Datei %1$s\nMSG_OK\nGr\366\337e %ld von %s\n"));

    tw::test::ProgramRun r = run({"convert", "app.cd", "swapped.ct", "-o", "swapped.po"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.err.find("Label 1 MSG_SIZE"), std::string::npos) << r.err;
    const std::string po = ReadFile(file("swapped.po"));
    EXPECT_NE(po.find("#, c-format\nmsgctxt \"MSG_SIZE\""), std::string::npos) << po;
    EXPECT_NE(msgfmt("swapped.po"), "");
    EXPECT_EQ(run({"convert", "--strict", "app.cd", "swapped.ct", "-o", "strict.po"}).exit, 1);
    EXPECT_FALSE(FileExists(file("strict.po")));

    // Reordered with positions, as gettext knows them too: both accept it.
    EXPECT_EQ(run({"convert", "--strict", "app.cd", "moved.ct", "-o", "moved.po"}).exit, 0);
    EXPECT_EQ(msgfmt("moved.po"), "");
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

namespace {

bool HaveGettextTools() { return std::system("msgmerge --version >/dev/null 2>&1") == 0; }

// The file's bytes with the codeset number of its CSET chunk set to 0: a
// catalog read back from a PO editor's file names its language's codeset
// where the .ct may have left it to the language.
std::string WithoutCodesetNumber(std::string catalog) {
    std::size_t at = catalog.find("CSET");
    if (at != std::string::npos && at + 12 <= catalog.size()) catalog.replace(at + 8, 4, 4, '\0');
    return catalog;
}

}  // namespace

// What a PO editor does when it saves: the file in UTF-8, the language as its
// ISO code, the fields it does not know gone. The translations come back as
// the .ct has them, in their codeset, and so does the language's name.
TEST_F(Gettext, AnEditorsRewriteOfTheHeaderKeepsEveryTranslation) {
    const std::string corpus = tw::test::CorpusDir();
    if (corpus.empty() || !std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "the corpus of real catalog files is not there (TOLKWERK_CORPUS)";
    const struct {
        const char *cd, *ct, *iso, *language, *script;
        bool compat;  // the sources need the compiler's syntax
    } rows[] = {
        {"jens-maus__yam/locale/YAM.cd", "jens-maus__yam/locale/greek.ct", "el", "greek", "ISO-8859-7", true},
        {"jens-maus__yam/locale/YAM.cd", "jens-maus__yam/locale/turkish.ct", "TR_tr", "t\xC3\xBCrk\xC3\xA7" "e",
         "ISO-8859-9", true},
        {"amiga-mui__texteditor/mcp/locale/TextEditor_mcp.cd", "amiga-mui__texteditor/mcp/locale/russian.ct",
         "ru-RU", "russian", "Amiga-1251", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.ct);
        const std::string cd = corpus + "/" + row.cd, ct = corpus + "/" + row.ct;
        std::vector<std::string> mode;
        if (row.compat) mode.push_back("--compat");
        auto args = [&](std::vector<std::string> a) {
            a.insert(a.begin() + 1, mode.begin(), mode.end());
            return a;
        };
        ASSERT_EQ(run(args({"convert", cd, ct, "-o", "out.po", "--force"})).exit, 0);
        std::string po = ReadFile(file("out.po"));
        const std::size_t charset = po.find("charset=");
        ASSERT_NE(charset, std::string::npos);
        ASSERT_EQ(po.compare(charset, 13, "charset=UTF-8"), 0) << po.substr(0, 600);
        // The rewrite: our fields out, the ISO code as the editor's own spelling.
        std::string edited;
        for (std::size_t at = 0; at < po.size();) {
            std::size_t end = po.find('\n', at);
            end = end == std::string::npos ? po.size() : end + 1;
            const std::string line = po.substr(at, end - at);
            if (line.rfind("\"X-Catalog-", 0) == 0) {
            } else if (line.rfind("\"Language: ", 0) == 0) {
                edited += "\"Language: " + std::string(row.iso) + "\\n\"\n";
            } else {
                edited += line;
            }
            at = end;
        }
        ASSERT_EQ(edited.find("X-Catalog"), std::string::npos);
        ASSERT_TRUE(WriteFile(file("edited.po"), edited));

        ASSERT_EQ(run(args({"convert", cd, ct, "-o", "direct.catalog", "--force"})).exit, 0);
        const tw::test::ProgramRun back = run(args({"convert", cd, "edited.po", "-o", "back.catalog", "--force"}));
        ASSERT_EQ(back.exit, 0) << back.err;
        EXPECT_EQ(WithoutCodesetNumber(ReadFile(file("back.catalog"))),
                  WithoutCodesetNumber(ReadFile(file("direct.catalog"))));
        const tw::test::ProgramRun shown = run(args({"show", cd, "edited.po"}));
        EXPECT_NE(shown.out.find("\"language\": \"" + std::string(row.language) + "\""), std::string::npos)
            << shown.out.substr(0, 300);
        EXPECT_NE(shown.out.find("\"script\": \"" + std::string(row.script) + "\""), std::string::npos)
            << shown.out.substr(0, 300);
    }
}

// A translation brought up to date with gettext's msgmerge against the
// template of a newer description: exactly the messages whose text changed
// come back as changed sources, with the text each was made from.
TEST_F(Gettext, MsgmergePreviousMarksExactlyTheChangedTexts) {
    if (!HaveGettextTools()) GTEST_SKIP() << "gettext's msgmerge is not installed";
    ASSERT_TRUE(WriteFile(file("old.cd"),
                          "MSG_OPEN (1//)\nOpen the file\n;\nMSG_SAVE (2//)\nSave the file\n;\n"
                          "MSG_QUIT (3//)\nQuit the program\n;\n"));
    ASSERT_TRUE(WriteFile(file("new.cd"),
                          "MSG_OPEN (1//)\nOpen the file\n;\nMSG_SAVE (2//)\nSave the file now\n;\n"
                          "MSG_QUIT (3//)\nQuit the whole program\n;\nMSG_HELP (4//)\nHelp\n;\n"));
    ASSERT_TRUE(WriteFile(file("deutsch.ct"),
                          "## language deutsch\nMSG_OPEN\nDatei \xF6" "ffnen\n; Open the file\n;\n"
                          "MSG_SAVE\nDatei speichern\n; Save the file\n;\n"
                          "MSG_QUIT\nProgramm beenden\n; Quit the program\n;\n"));
    ASSERT_EQ(run({"convert", "old.cd", "deutsch.ct", "-o", "deutsch.po"}).exit, 0);
    ASSERT_EQ(run({"convert", "new.cd", "-o", "new.pot"}).exit, 0);
    ASSERT_EQ(std::system(("cd '" + dir_.path() + "' && msgmerge --quiet --previous -o merged.po deutsch.po new.pot")
                              .c_str()),
              0);
    const std::string merged = ReadFile(file("merged.po"));
    EXPECT_NE(merged.find("#| msgid \"Save the file\"\nmsgctxt \"MSG_SAVE\""), std::string::npos) << merged;

    const tw::test::ProgramRun check = run({"check", "new.cd", "merged.po"});
    EXPECT_EQ(check.out.find("MSG_OPEN"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("Warnung: Label 2 MSG_SAVE"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("Warnung: Label 3 MSG_QUIT"), std::string::npos) << check.out;
    ASSERT_EQ(run({"convert", "new.cd", "merged.po", "-o", "merged.ct"}).exit, 0);
    const std::string ct = ReadFile(file("merged.ct"));
    EXPECT_NE(ct.find("MSG_OPEN\nDatei \xF6" "ffnen\n; Open the file\n"), std::string::npos) << ct;
    EXPECT_NE(ct.find("MSG_SAVE\nDatei speichern\n; Save the file\n"), std::string::npos) << ct;
    EXPECT_NE(ct.find("MSG_QUIT\nProgramm beenden\n; Quit the program\n"), std::string::npos) << ct;
    // Settled with --fuzzy, they are translations of the texts as they are now.
    ASSERT_EQ(run({"convert", "new.cd", "merged.po", "--fuzzy", "-o", "settled.ct"}).exit, 0);
    EXPECT_NE(ReadFile(file("settled.ct")).find("MSG_SAVE\nDatei speichern\n; Save the file now\n"),
              std::string::npos);
}

// msgfmt's checks of a header find nothing to say of a translation's PO file.
TEST_F(Gettext, MsgfmtCheckHasNoWarningForOurFiles) {
    if (!HaveGettextTools()) GTEST_SKIP() << "gettext's msgfmt is not installed";
    copy("", {"app.cd", "deutsch.ct"});
    ASSERT_EQ(run({"convert", "app.cd", "deutsch.ct", "-o", "deutsch.po"}).exit, 0);
    const std::string log = file("check.log");
    EXPECT_EQ(std::system(("msgfmt --check -o /dev/null '" + file("deutsch.po") + "' > '" + log + "' 2>&1").c_str()), 0);
    EXPECT_EQ(ReadFile(log), "");
}

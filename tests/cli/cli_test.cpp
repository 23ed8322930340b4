// tolkwerk-cli as a build script sees it: the built binary, run in a
// directory of its own, its output and its exit code.

#include "support/support.h"
#include "tolkwerk_version.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using tw::test::FileExists;
using tw::test::ReadFile;
using tw::test::TempDir;
using tw::test::WriteFile;

namespace {

using Outcome = tw::test::ProgramRun;

// The fixtures of tests/data/cli, copied into a fresh directory in which the
// tool runs; file names on its command line are relative to it.
class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *f : {"app.cd", "deutsch.ct", "ok.ct", "deutsch.catalog"})
            ASSERT_TRUE(WriteFile(dir_.file(f), ReadFile(Fixture(f))));
    }

    static std::string Fixture(const char *name) { return tw::test::TestDataDir() + "/cli/" + name; }
    std::string file(const std::string &name) const { return dir_.file(name); }

    // The tool with the built-in texts, byte for byte: a fixed language and a
    // plain console.
    Outcome run(const std::vector<std::string> &args) {
        std::vector<std::string> argv{tw::test::DrawerDir() + "/tolkwerk-cli"};
        argv.insert(argv.end(), args.begin(), args.end());
        return tw::test::RunProgram(argv, dir_.path(), tw::test::Latin1Console());
    }

    // The settings of Latin1Console for a shell line.
    static std::string Console() {
        std::string settings;
        for (const std::string &s : tw::test::Latin1Console()) settings += (settings.empty() ? "" : " ") + s;
        return settings;
    }

    // A shell line in the directory, the tool as "$T", its temporary files
    // in tmp/ there.
    Outcome shell(const std::string &line) {
        std::filesystem::create_directories(file("tmp"));
        const std::string tool = tw::test::DrawerDir() + "/tolkwerk-cli";
        const std::string command = "cd '" + dir_.path() + "' && T='" + tool + "' TMPDIR='" + file("tmp") +
                                    "' " + Console() + "; export LOCPATH LC_CTYPE TMPDIR; (" + line + ") > stdout.txt 2> stderr.txt";
        const int status = std::system(command.c_str());
        Outcome r;
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFile(file("stdout.txt"));
        r.err = ReadFile(file("stderr.txt"));
        return r;
    }

    static bool Has(const std::string &text, const std::string &part) {
        return text.find(part) != std::string::npos;
    }

    TempDir dir_;
};

const std::string USAGE =
    "Aufruf: tolkwerk-cli show DATEI... [--bytes] | convert EINGABE... -o AUSGABE [--force] [--strict]"
    " | check DATEI... [--json] | header CD -o AUSGABE [--template VORLAGE] | stats CD \334BERSETZUNG... [--json]"
    " | pretranslate CD [CT] --memory VERZEICHNIS... -o AUSGABE | --help | --version\n  --compat --fuzzy --quiet --from ART --to ART; - steht f\374r die Standardeingabe oder"
    " Standardausgabe\n";
const std::string LONG_FAULT = "Label 3 MSG_LONG\nText ist zu lang, darf maximal 5 Zeichen haben.\n";

}  // namespace

TEST_F(Cli, WrongUsage) {
    struct Row {
        std::vector<std::string> args;
        std::string message;  // printed before the usage line
        bool usage;
    };
    const Row rows[] = {
        {{}, "", true},
        {{"bogus", "app.cd"}, "Unbekannter Befehl <bogus>\n", true},
        {{"show", "--nope", "app.cd"}, "Unbekannte Option <--nope>\n", true},
        {{"show", "-x", "app.cd"}, "Unbekannte Option <-x>\n", true},
        {{"show"}, "Es wurde keine Datei angegeben\n", true},
        {{"show", "--force", "app.cd"}, "Die Option <--force> gilt nicht f\374r <show>\n", true},
        {{"check", "app.cd", "-o", "x.ct"}, "Die Option <-o> gilt nicht f\374r <check>\n", true},
        {{"check", "app.cd", "--bytes"}, "Die Option <--bytes> gilt nicht f\374r <check>\n", true},
        {{"convert", "app.cd"}, "Es wurde keine Ausgabedatei angegeben (-o AUSGABE)\n", true},
        {{"convert", "app.cd", "-o"}, "Die Option <-o> braucht einen Wert\n", true},
        {{"convert", "app.cd", "-o", "a.ct", "-o", "b.ct"},
         "Es darf nur eine Ausgabedatei angegeben werden\n",
         true},
        {{"show", "app.txt"},
         "Datei <app.txt>: unbekannte Dateiart, erwartet wird .cd, .ct, .catalog, .po oder .pot\n",
         false},
        {{"show", "APP.CD"},
         "Datei <APP.CD>: unbekannte Dateiart, erwartet wird .cd, .ct, .catalog, .po oder .pot\n",
         false},
        {{"convert", "app.cd", "-o", "dir/.ct"},
         "Datei <dir/.ct>: unbekannte Dateiart, erwartet wird .cd, .ct, .catalog, .po oder .pot\n",
         false},
        {{"check", "deutsch.ct"}, "Es muss zuerst eine CD-Datei geladen werden !\n", false},
        {{"header", "app.cd"}, "Es wurde keine Ausgabedatei angegeben (-o AUSGABE)\n", true},
        {{"header", "app.cd", "-o", "app.txt"}, "Die Ausgabe von header muss eine .h-Datei sein: <app.txt>\n", false},
        {{"convert", "app.cd", "-o", "app.h"},
         "Datei <app.h>: unbekannte Dateiart, erwartet wird .cd, .ct, .catalog, .po oder .pot\n",
         false},
        {{"header", "deutsch.ct", "-o", "app.h"}, "Es muss zuerst eine CD-Datei geladen werden !\n", false},
        {{"stats", "deutsch.ct", "app.cd"}, "Es muss zuerst eine CD-Datei geladen werden !\n", false},
        {{"show", "--json", "app.cd"}, "Die Option <--json> gilt nicht f\374r <show>\n", true},
    };
    for (const Row &row : rows) {
        std::string line;
        for (const std::string &a : row.args) line += a + " ";
        SCOPED_TRACE(line);
        Outcome r = run(row.args);
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, row.message + (row.usage ? USAGE : ""));
    }
}

TEST_F(Cli, HelpAndVersion) {
    Outcome help = run({"--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(Has(help.out, "  convert EINGABE... -o AUSGABE [--force] [--strict]\n"));
    // The help names every command and option, as a word of its own.
    auto names = [&](const std::string &word) {
        auto edge = [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-'; };
        for (std::size_t at = help.out.find(word); at != std::string::npos; at = help.out.find(word, at + 1))
            if ((at == 0 || edge(help.out[at - 1])) &&
                (at + word.size() == help.out.size() || edge(help.out[at + word.size()])))
                return true;
        return false;
    };
    for (const char *word : {"show", "convert", "check", "header", "stats", "-o", "--compat", "--json", "--fuzzy",
                             "--strict", "--force", "--bytes", "--quiet", "--template", "--to", "--from", "-h",
                             "--help", "-V", "--version"})
        EXPECT_TRUE(names(word)) << word;
    EXPECT_EQ(run({"show", "app.cd", "--help"}).out, help.out);
    EXPECT_EQ(run({"-h"}).out, help.out);
    const std::string version = std::string("tolkwerk-cli ") + TOLKWERK_VERSION + " (" + TOLKWERK_DATE + ")\n";
    for (const char *option : {"--version", "-V"}) {
        Outcome r = run({option});
        EXPECT_EQ(r.exit, 0);
        EXPECT_EQ(r.out, version);
        EXPECT_EQ(r.err, "");
    }
}

// Standard input and output in a pipe: "-" as an input with --from, "-o -"
// with --to; the bytes are those of the same files on disk.
TEST_F(Cli, PipesBothWays) {
    ASSERT_EQ(run({"convert", "app.cd", "deutsch.ct", "-o", "ref.catalog"}).exit, 0);
    ASSERT_EQ(run({"header", "app.cd", "-o", "app.h"}).exit, 0);
    const struct {
        std::string line;
        std::string expected;  // the file standard output must equal
    } rows[] = {
        {"cat deutsch.ct | \"$T\" convert app.cd - --from ct -o - --to catalog", "ref.catalog"},
        {"\"$T\" convert --from cd - deutsch.ct -o - --to catalog < app.cd", "ref.catalog"},
        {"\"$T\" header app.cd -o -", "app.h"},
        {"\"$T\" show app.cd - --from ct < deutsch.ct", "show.json"},
    };
    ASSERT_TRUE(WriteFile(file("show.json"), ReadFile(Fixture("show.json"))));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        Outcome r = shell(row.line);
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.out, ReadFile(file(row.expected)));
        EXPECT_FALSE(Has(r.err, "gespeichert")) << r.err;  // no file was saved
    }
    // A file whose name tells no kind takes the one --from and --to name.
    ASSERT_TRUE(WriteFile(file("translation.txt"), ReadFile(file("deutsch.ct"))));
    Outcome r = run({"convert", "app.cd", "translation.txt", "--from", "ct", "-o", "out.bin", "--to", "catalog"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(ReadFile(file("out.bin")), ReadFile(file("ref.catalog")));
}

TEST_F(Cli, PipesRefuseWhatTheyCannotDo) {
    const struct {
        std::string line;
        int exit;
        std::string err;
    } rows[] = {
        {"\"$T\" show - < app.cd", 2,
         "Bei <-> sagt keine Endung die Dateiart: sie wird mit --from ART angegeben\n"},
        {"\"$T\" convert app.cd deutsch.ct -o - < /dev/null", 2,
         "Bei <-> sagt keine Endung die Dateiart: sie wird mit --to ART angegeben\n"},
        {"\"$T\" show - - --from ct < deutsch.ct", 2, "Die Standardeingabe (-) kann nur einmal gelesen werden\n"},
        {"\"$T\" show - --from txt < app.cd", 2,
         "Unbekannte Dateiart <txt> bei <--from>, erwartet wird cd, ct, catalog, po, pot, h\n" + USAGE},
        {"\"$T\" convert app.cd -o - --to h < /dev/null", 2,
         "Datei <->: unbekannte Dateiart, erwartet wird .cd, .ct, .catalog, .po oder .pot\n"},
        // A file read from standard input is named as the user named it.
        {"printf 'MSG_A 1//\\nx\\n' | \"$T\" show - --from cd", 3,
         "CD-Datei <->\nZeile 1: keine Label-Zeile der Form LABEL (ID/MIN/MAX)\n<MSG_A 1//>\nDie Datei wurde "
         "nicht gelesen. In der Syntax des Catalog-Compilers\nliest sie tolkwerk-cli mit --compat.\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        Outcome r = shell(row.line);
        EXPECT_EQ(r.exit, row.exit);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, row.err);
    }
    // A write that fails puts nothing on standard output.
    ASSERT_TRUE(WriteFile(file("dash.cd"), "MSG-A (1//)\nx\n"));
    Outcome r = shell("\"$T\" header dash.cd -o -");
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Has(r.err, "Header-Datei <->")) << r.err;
    // Nothing of the stand-in files is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(file("tmp")));
}

// The messages in the codeset of the session's locale, with the nearest
// ASCII where it has no umlauts; JSON stays UTF-8 whatever the locale.
TEST_F(Cli, MessagesInTheTerminalsCharset) {
    const struct {
        const char *locale;
        std::string opened;
    } rows[] = {
        {"LC_ALL=C", "kann nicht geoffnet werden !"},
        {"LC_ALL=POSIX", "kann nicht geoffnet werden !"},
        {"LC_ALL=C.UTF-8", "kann nicht ge\xC3\xB6" "ffnet werden !"},
        {"LANG=C.UTF-8", "kann nicht ge\xC3\xB6" "ffnet werden !"},
        // A locale the machine lacks still names the terminal's codeset.
        {"LC_ALL=xx_YY.UTF-8", "kann nicht ge\xC3\xB6" "ffnet werden !"},
    };
    const std::string tool = tw::test::DrawerDir() + "/tolkwerk-cli";
    for (const auto &row : rows) {
        SCOPED_TRACE(row.locale);
        Outcome r = tw::test::RunProgram({tool, "show", "missing.cd"}, dir_.path(), {row.locale});
        EXPECT_EQ(r.exit, 3);
        EXPECT_EQ(r.err, "CD-Datei <missing.cd>\n" + row.opened + "\n(Fehler 205: object not found)\n");
        r = tw::test::RunProgram({tool, "show", "app.cd", "deutsch.ct"}, dir_.path(), {row.locale});
        EXPECT_EQ(r.out, ReadFile(Fixture("show.json")));
    }
}

TEST_F(Cli, QuietPrintsOnlyErrors) {
    Outcome r = run({"convert", "app.cd", "ok.ct", "-o", "a.catalog", "--quiet"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out + r.err, "");
    r = run({"convert", "app.cd", "ok.ct", "-o", "b.catalog"});
    EXPECT_EQ(r.err, "Catalog-Datei <b.catalog>\nwurde korrekt gespeichert.\n");
    r = run({"check", "app.cd", "ok.ct", "--quiet"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out + r.err, "");
    // Faults and failures are still told.
    r = run({"convert", "app.cd", "deutsch.ct", "-o", "a.catalog", "--quiet"});
    EXPECT_EQ(r.exit, 3);
    EXPECT_TRUE(Has(r.err, LONG_FAULT));
    EXPECT_TRUE(Has(r.err, "existiert bereits"));
    r = run({"check", "app.cd", "deutsch.ct", "--quiet"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(Has(r.out, LONG_FAULT));
}

TEST_F(Cli, HeaderFromATemplate) {
    ASSERT_TRUE(WriteFile(file("t.sd"), "/* %b: %n strings */\n#define %i %d\nconst char *%i_STR = %s;\n"));
    const std::string expected =
        "/* app: 3 strings */\n#define MSG_HELLO 1\n#define MSG_QUIT 2\n#define MSG_LONG 3\n"
        "const char *MSG_HELLO_STR = \"Hello %s\";\nconst char *MSG_QUIT_STR = \"Q\\000Quit\";\n"
        "const char *MSG_LONG_STR = \"Long\\t\\\"x\\\"\";\n";
    Outcome r = run({"header", "--template", "t.sd", "app.cd", "-o", "gen/app_strings.c"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(ReadFile(file("gen/app_strings.c")), expected);
    r = shell("\"$T\" header app.cd --template t.sd -o -");
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    // A faulty template writes nothing and says where.
    ASSERT_TRUE(WriteFile(file("bad.sd"), "%i%(,\n"));
    r = run({"header", "--template", "bad.sd", "app.cd", "-o", "gen/app_strings.c"});
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.err, "Vorlage <bad.sd>\nZeile 1: nach %( fehlt die schlie\337ende Klammer\n");
    EXPECT_EQ(ReadFile(file("gen/app_strings.c")), expected);
    r = run({"header", "--template", "none.sd", "app.cd", "-o", "x.c"});
    EXPECT_EQ(r.exit, 3);
    EXPECT_TRUE(Has(r.err, "Vorlage <none.sd>\nkann nicht gelesen werden")) << r.err;
    r = run({"convert", "--template", "t.sd", "app.cd", "-o", "x.ct"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_TRUE(Has(r.err, "Die Option <--template> gilt nicht f\374r <convert>\n"));
}

TEST_F(Cli, ShowPrintsTheProjectAsJson) {
    Outcome r = run({"show", "app.cd", "deutsch.ct"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, ReadFile(Fixture("show.json")));
    EXPECT_EQ(r.err, "");
    // The raw form, as scripts that take the characters' numbers for the
    // bytes read it.
    r = run({"show", "--bytes", "app.cd", "deutsch.ct"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, ReadFile(Fixture("show-bytes.json")));
    // Files in other directories and without entries.
    std::filesystem::create_directories(file("sub/dir"));
    ASSERT_TRUE(WriteFile(file("sub/dir/empty.ct"), "## language x\n"));
    r = run({"show", "sub/dir/empty.ct"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out,
              "{\"version\": \"\", \"language\": \"x\", \"codeset\": \"\", \"script\": \"ISO-8859-1\", "
              "\"descriptionScript\": \"ISO-8859-1\", \"entries\": []}\n");
}

// One small translation per codeset: `show` gives the characters the bytes
// stand for there and names the codeset; --bytes keeps the bytes' numbers.
TEST_F(Cli, ShowGivesTheCharactersOfTheCodeset) {
    struct Row {
        const char *header;
        const char *translation;  // bytes
        const char *script;
        const char *shown;  // the JSON string, UTF-8
    };
    const Row rows[] = {
        {"## language polski\n## codeset 5\n",
         "Wygl\xB1"
         "d i dzia\xB3"
         "anie",
         "ISO-8859-2", "Wygląd i działanie"},
        {"## language polski\n## codeset 0\n",
         "Wygl\xB1"
         "d",
         "ISO-8859-2", "Wygląd"},  // by its language
        {"## language greek\n## codeset 10\n", "\xC5\xEC\xF6\xDC\xED\xE9\xF3\xE7", "ISO-8859-7", "Εμφάνιση"},
        {"## language russian\n## codeset 2104\n", "\xC2\xED\xE5\xF8\xED\xE8\xE9 \xE2\xE8\xE4 \xB8",
         "Amiga-1251", "Внешний вид ё"},
        {"## language fran\xE7"
         "ais\n## codeset 111\n",
         "\xA4 \xE7", "ISO-8859-15", "€ ç"},
        {"## codeset 106\n",
         "Wygl\xC4\x85"
         "d",
         "UTF-8", "Wygląd"},
        {"## codeset 106\n", "B\xF6rse", "UTF-8", "B\\udcf6rse"},  // no UTF-8: the byte kept as an escape
        {"## codeset 4\n", "\xB1", "ISO-8859-1", "±"},
    };
    ASSERT_TRUE(WriteFile(file("look.cd"), "MSG_LOOK (1//)\nLook and feel\n"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.shown);
        ASSERT_TRUE(
            WriteFile(file("look.ct"), std::string(row.header) + "MSG_LOOK\n" + row.translation + "\n"));
        Outcome r = run({"show", "look.cd", "look.ct"});
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_TRUE(Has(
            r.out, std::string("\"script\": \"") + row.script + "\", \"descriptionScript\": \"ISO-8859-1\""))
            << r.out;
        EXPECT_TRUE(Has(r.out, std::string("\"translation\": \"") + row.shown + "\"")) << r.out;

        // The raw form: each byte the character of its number.
        r = run({"show", "--bytes", "look.cd", "look.ct"});
        std::string raw;
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(row.translation); *p; ++p) {
            if (*p < 0x80) {
                raw += char(*p);
            } else {
                raw += char(0xC0 | (*p >> 6));
                raw += char(0x80 | (*p & 0x3F));
            }
        }
        EXPECT_TRUE(Has(r.out, "\"translation\": \"" + raw + "\"")) << r.out;
        EXPECT_FALSE(Has(r.out, "\"script\""));
    }
    // A description names its own codeset in its header.
    ASSERT_TRUE(WriteFile(file("look.cd"),
                          "#language polski\nMSG_LOOK (1//)\nWygl\xB1"
                          "d\n"));
    Outcome r = run({"show", "look.cd"});
    EXPECT_TRUE(Has(r.out, "\"descriptionScript\": \"ISO-8859-2\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"text\": \"Wygląd\"")) << r.out;
}

// In UTF-8 the limits count characters, and bytes that are no UTF-8 are a fault.
TEST_F(Cli, CheckKnowsUtf8) {
    ASSERT_TRUE(WriteFile(file("look.cd"), "MSG_LOOK (1//6)\nLook\n"));
    ASSERT_TRUE(WriteFile(file("look.ct"),
                          "## codeset 106\nMSG_LOOK\nWygl\xC4\x85"
                          "d\n"));
    Outcome r = run({"check", "look.cd", "look.ct"});
    EXPECT_EQ(r.exit, 0) << r.out;  // six characters in seven bytes
    ASSERT_TRUE(WriteFile(file("look.ct"),
                          "## codeset 5\nMSG_LOOK\nWygl\xB1"
                          "dy\n"));
    r = run({"check", "look.cd", "look.ct"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "Label 1 MSG_LOOK\nText ist zu lang, darf maximal 6 Zeichen haben.\n");
    ASSERT_TRUE(WriteFile(file("look.ct"), "## codeset 106\nMSG_LOOK\nB\xF6rse\n"));
    r = run({"check", "look.cd", "look.ct"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "Label 1 MSG_LOOK\n\334bersetzter Text ist kein g\374ltiges UTF-8 (ab Byte 2).\n");
}

TEST_F(Cli, ConvertCompilesAndRecovers) {
    // The output's drawer is made when it is missing, as a build script expects.
    Outcome r = run({"convert", "app.cd", "ok.ct", "-o", "Catalogs/deutsch/app.catalog"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "Catalog-Datei <Catalogs/deutsch/app.catalog>\nwurde korrekt gespeichert.\n");

    // A translation recovered from a binary catalog and its description.
    r = run({"convert", "deutsch.catalog", "app.cd", "-o", "recovered.ct"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(ReadFile(file("recovered.ct")),
              "## version $VER: app.catalog 1.0 (01.01.2026)\n## language deutsch\n"
              "## codeset 4\n;\nMSG_HELLO\nHallo %s\n; Hello %s\n;\n"
              "MSG_QUIT\nB\\0Beenden\n; Q\\0Quit\n;\n"
              "MSG_LONG\nL\344nger\n; Long\t\\\"x\\\"\n;\n");
    // ... compiled again, it is the catalog it came from.
    r = run({"convert", "app.cd", "recovered.ct", "-o", "again.catalog"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(ReadFile(file("again.catalog")), ReadFile(file("deutsch.catalog")));
    // A description written back from itself.
    r = run({"convert", "app.cd", "-o", "copy.cd"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(ReadFile(file("copy.cd")), ReadFile(file("app.cd")));
}

TEST_F(Cli, ConvertChecksTranslations) {
    Outcome r = run({"convert", "app.cd", "deutsch.ct", "-o", "lax.catalog"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err, LONG_FAULT + "Catalog-Datei <lax.catalog>\nwurde korrekt gespeichert.\n");
    EXPECT_TRUE(FileExists(file("lax.catalog")));

    r = run({"convert", "app.cd", "deutsch.ct", "-o", "strict.catalog", "--strict"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err,
              LONG_FAULT + "Fehlerhafte Eintr\344ge gefunden: <strict.catalog> wurde nicht geschrieben\n");
    EXPECT_FALSE(FileExists(file("strict.catalog")));

    // A description is written without the check.
    r = run({"convert", "app.cd", "deutsch.ct", "-o", "desc.cd", "--strict"});
    EXPECT_EQ(r.exit, 0);
    // Without the description there is nothing to check against.
    r = run({"convert", "deutsch.ct", "-o", "bare.catalog", "--strict"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err, "Es muss zuerst eine CD-Datei geladen werden !\n");
    EXPECT_FALSE(FileExists(file("bare.catalog")));
}

TEST_F(Cli, ConvertOverwritesOnlyWithForce) {
    ASSERT_TRUE(WriteFile(file("out.ct"), "old\n"));
    Outcome r = run({"convert", "app.cd", "ok.ct", "-o", "out.ct"});
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.err, "Die Datei <out.ct> existiert bereits; mit --force wird sie \374berschrieben\n");
    EXPECT_EQ(ReadFile(file("out.ct")), "old\n");

    r = run({"convert", "app.cd", "ok.ct", "-o", "out.ct", "--force"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(ReadFile(file("out.ct")), ReadFile(file("ok.ct")));
}

TEST_F(Cli, CheckReportsFaultyEntries) {
    Outcome r = run({"check", "app.cd", "deutsch.ct"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, LONG_FAULT);
    r = run({"check", "app.cd", "ok.ct"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, "Alle Texte sind vorhanden und korrekt.\n");
    // Without any translation every entry is reported.
    r = run({"check", "app.cd"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(
        r.out,
        "Label 1 MSG_HELLO\nText ist zu kurz, muss mindestens 2 Zeichen haben.\n\334bersetzter Text fehlt.\n"
        "Anzahl % Platzhalter sind nicht identisch.\n"
        "Label 2 MSG_QUIT\n\334bersetzter Text fehlt.\n"
        "Label 3 MSG_LONG\n\334bersetzter Text fehlt.\n");
}

// A translation made from another text than the description has now is a
// warning: it is listed with both texts, and the exit code stays what the
// faults make it.
TEST_F(Cli, CheckWarnsOfChangedSources) {
    std::string ct = ReadFile(file("ok.ct"));
    ct.replace(ct.find("; Hello %s"), 10, "; Hi %s");
    ASSERT_TRUE(WriteFile(file("changed.ct"), ct));
    const std::string warning = "Warnung: Label 1 MSG_HELLO\nDer Originaltext wurde ge\344ndert, seit \374bersetzt wurde.\n"
                                "  \374bersetzt aus: <Hi %s>\n"
                                "  jetzt:         <Hello %s>\n";
    Outcome r = run({"check", "app.cd", "changed.ct"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, warning + "Alle Texte sind vorhanden und korrekt.\n");
    ct.replace(ct.find("L\344ng\n"), 5, "L\344nger\n");
    ASSERT_TRUE(WriteFile(file("changed.ct"), ct));
    r = run({"check", "app.cd", "changed.ct"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, LONG_FAULT + warning);
}

// A translation with labels its description lacks (tests/data/formats/orphans):
// MSG_OLD takes its place 1 in the .ct as its ID, which is MSG_B's.
TEST_F(Cli, EntriesOnlyTheTranslationHasAreFaulty) {
    for (const char *f : {"app.cd", "app.ct"})
        ASSERT_TRUE(WriteFile(file(std::string("orphans") + (f + 3)),
                              ReadFile(tw::test::TestDataDir() + "/formats/orphans/" + f)));
    const std::string notInDescription =
        "Der Eintrag steht nicht in der Beschreibung (CD), seine Id ist nur seine Stelle in der CT-Datei.\n";
    const std::string faults =
        "Label 1 MSG_OLD\n" + notInDescription + "Label 4 MSG_NEW\n" + notInDescription;
    const std::string leftOut =
        "Catalog-Datei <lax.catalog>:\nDie Id dieser Eintr\344ge hat schon ein fr\374herer "
        "Eintrag;\nihre \334bersetzungen (1) wurden nicht geschrieben:\nLabel 1 MSG_OLD\n\n";
    struct Row {
        std::vector<std::string> args;
        int exit;
        std::string out, err;
        const char *written;  // the file that must exist afterwards, or the one that must not
        bool exists;
    };
    const Row rows[] = {
        {{"check", "orphans.cd", "orphans.ct"}, 1, faults, "", "", false},
        {{"check", "--compat", "orphans.cd", "orphans.ct"}, 1, faults, "", "", false},
        {{"convert", "orphans.cd", "orphans.ct", "-o", "strict.catalog", "--strict"},
         1,
         "",
         faults + "Fehlerhafte Eintr\344ge gefunden: <strict.catalog> wurde nicht geschrieben\n",
         "strict.catalog",
         false},
        {{"convert", "orphans.cd", "orphans.ct", "-o", "lax.catalog"},
         0,
         "",
         faults + leftOut + "Catalog-Datei <lax.catalog>\nwurde korrekt gespeichert.\n",
         "lax.catalog",
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args[1] + " ... " + row.args.back());
        Outcome r = run(row.args);
        EXPECT_EQ(r.exit, row.exit);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, row.err);
        if (row.written[0]) {
            EXPECT_EQ(FileExists(file(row.written)), row.exists);
        }
    }
}

TEST_F(Cli, FilesThatCannotBeUsed) {
    struct Row {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string dir120(120, 'd'), name30(30, 'n');
    std::filesystem::create_directories(file(dir120));
    ASSERT_TRUE(WriteFile(file(dir120 + "/app.cd"), ReadFile(Fixture("app.cd"))));
    ASSERT_TRUE(WriteFile(file("broken.catalog"), std::string("FORM\0\0\0\4CTLX", 12)));
    const Row rows[] = {
        {{"show", "missing.cd"},
         "CD-Datei <missing.cd>\nkann nicht ge\366ffnet werden !\n(Fehler 205: object not found)\n"},
        {{"show", "broken.catalog"}, "Datei <broken.catalog> ist kein Catalog !\n"},
        {{"show", dir120 + "/app.cd"},
         "Das Verzeichnis <" + dir120 + ">\nist zu lang, es darf h\366chstens 119 Zeichen haben !\n"},
        {{"show", name30 + ".cd"},
         "Der Catalog-Name <" + name30 + ">\nist zu lang, er darf h\366chstens 29 Zeichen haben !\n"},
        // A drawer that cannot be made, because a file stands in its place.
        {{"convert", "app.cd", "-o", "app.cd/copy.cd"},
         "CD-Datei <app.cd/copy.cd>\nkann nicht ge\366ffnet werden zum Schreiben !\n(Fehler 204: directory not found)\n"},
        {{"convert", "app.cd", "-o", name30 + ".ct"},
         "Der Catalog-Name <" + name30 + ">\nist zu lang, er darf h\366chstens 29 Zeichen haben !\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.args.back());
        Outcome r = run(row.args);
        EXPECT_EQ(r.exit, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, row.err);
    }
    EXPECT_FALSE(FileExists(file(name30 + ".ct")));
    // 119 characters of directory and 29 of name are fine.
    const std::string dir119(119, 'e'), name29(29, 'm');
    std::filesystem::create_directories(file(dir119));
    ASSERT_TRUE(WriteFile(file(dir119 + "/" + name29 + ".cd"), ReadFile(Fixture("app.cd"))));
    EXPECT_EQ(run({"show", dir119 + "/" + name29 + ".cd"}).exit, 0);
}

// Output that does not arrive, and targets that are no regular files: each a
// failure with exit code 3 and a message, never "done".
TEST_F(Cli, OutputThatCannotBeWrittenFails) {
    const std::string tool = tw::test::DrawerDir() + "/tolkwerk-cli";
    for (const char *command : {"check", "show"}) {
        SCOPED_TRACE(command);
        std::string line = "cd '" + dir_.path() + "' && " + Console() + " '" + tool + "' " + command +
                           " app.cd deutsch.ct >/dev/full 2>err.txt";
        int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_TRUE(Has(ReadFile(file("err.txt")), "disk is full")) << ReadFile(file("err.txt"));
    }
    ASSERT_EQ(mkfifo(file("x.catalog").c_str(), 0644), 0);
    Outcome r = run({"convert", "app.cd", "deutsch.ct", "-o", "x.catalog", "--force"});
    EXPECT_EQ(r.exit, 3);
    EXPECT_TRUE(Has(r.err, "Fehler 212")) << r.err;
    struct stat st;
    ASSERT_EQ(lstat(file("x.catalog").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Several translations are checked each on its own against the description:
// one file's faults and warnings stay under its name, and an entry of one
// file never stands in for another's.
TEST_F(Cli, CheckOfSeveralTranslationsReportsEachFile) {
    // polski.ct lacks MSG_LONG and reads a number where the text passes a string.
    ASSERT_TRUE(WriteFile(file("polski.ct"),
                          "## language polski\n## codeset 5\nMSG_HELLO\nWitaj %ld\nMSG_QUIT\nK\\0Koniec.\n"));
    Outcome r = run({"check", "app.cd", "ok.ct", "polski.ct"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out,
              "\334bersetzung <ok.ct>:\nAlle Texte sind vorhanden und korrekt.\n"
              "\334bersetzung <polski.ct>:\n"
              "Label 1 MSG_HELLO\nPlatzhalter %ld passt nicht zu %s im Originaltext (Argument 1).\n"
              "Label 3 MSG_LONG\n\334bersetzter Text fehlt.\n"
              "Warnung: Label 2 MSG_QUIT\nDas Satzzeichen am Ende ist <.>, im Originaltext <>.\n");

    r = run({"check", "--json", "app.cd", "polski.ct", "ok.ct"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out,
              "{\"translations\": [\n"
              "  {\"file\": \"polski.ct\", \"language\": \"polski\", \"codeset\": \"ISO-8859-2\"},\n"
              "  {\"file\": \"ok.ct\", \"language\": \"deutsch\", \"codeset\": \"ISO-8859-1\"}\n"
              "], \"faulty\": [\n"
              "  {\"file\": \"polski.ct\", \"id\": 1, \"label\": \"MSG_HELLO\", \"reasons\": [{\"rule\": "
              "\"placeholders\", \"message\": \"Platzhalter %ld passt nicht zu %s im Originaltext (Argument 1).\"}]},\n"
              "  {\"file\": \"polski.ct\", \"id\": 3, \"label\": \"MSG_LONG\", \"reasons\": [{\"rule\": \"missing\", "
              "\"message\": \"\xC3\x9c"
              "bersetzter Text fehlt.\"}]}\n"
              "], \"count\": 2, \"warnings\": [\n"
              "  {\"file\": \"polski.ct\", \"id\": 2, \"label\": \"MSG_QUIT\", \"rule\": \"punctuation\", \"message\": "
              "\"Das Satzzeichen am Ende ist <.>, im Originaltext <>.\"}\n"
              "]}\n");
}

// A script that reads the findings must not take a file that could not be
// read for one without faults: it gets an object with the error instead.
TEST_F(Cli, CheckJsonOfAnUnreadableFileIsAnError) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"check", "--json", "app.cd", "nowhere.ct"},
          std::vector<std::string>{"check", "--json", "app.cd", "ok.ct", "nowhere.ct"}}) {
        Outcome r = run(args);
        EXPECT_EQ(r.exit, 3);
        EXPECT_TRUE(r.out.starts_with("{\"error\": \"CT-Datei <nowhere.ct>")) << r.out;
        EXPECT_TRUE(r.out.ends_with("\", \"file\": \"nowhere.ct\"}\n")) << r.out;
        EXPECT_TRUE(Has(r.err, "nowhere.ct")) << r.err;
    }
}

// Several translations go into one project in their order, a later file's
// entries over an earlier one's; the tool says where that replaced one.
TEST_F(Cli, ALaterTranslationThatReplacesAnEarlierOnesEntriesSaysSo) {
    ASSERT_TRUE(WriteFile(file("later.ct"), "## language deutsch\nMSG_HELLO\nHallo %s\n; Hello %s\n;\n"
                                            "MSG_QUIT\nE\\0Ende\n; Q\\0Quit\n;\n"));
    Outcome r = run({"convert", "app.cd", "ok.ct", "later.ct", "-o", "out.ct"});
    EXPECT_EQ(r.exit, 0) << r.err;
    // The same text is no replacement.
    EXPECT_TRUE(Has(r.err, "later.ct: 1 \334bersetzungen fr\374herer Dateien ersetzt, die sp\344tere Datei gilt"
                           " (zuerst MSG_QUIT).\n"))
        << r.err;
    EXPECT_TRUE(Has(ReadFile(file("out.ct")), "MSG_QUIT\nE\\0Ende\n"));
    // One translation alone, or the description after it, replaces nothing.
    r = run({"convert", "ok.ct", "app.cd", "-o", "again.ct"});
    EXPECT_FALSE(Has(r.err, "Dateien ersetzt")) << r.err;
}

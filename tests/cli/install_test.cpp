// Tolkwerk as it is installed and started: the check of its own catalog,
// `cmake --install` into a prefix of its own, the installed commands in the
// user's language, and the program started from the desktop with the
// tooltypes of its icon file.
#include "support/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;
using tw::test::FileExists;
using tw::test::ReadFile;
using tw::test::TempDir;
using tw::test::WriteFile;

namespace {

using Outcome = tw::test::ProgramRun;
using tw::test::RunProgram;

std::string SourceDir() {
    const char *s = std::getenv("TOLKWERK_SOURCE");
    return s ? s : "";
}
std::string BuildDir() { return fs::path(tw::test::DrawerDir()).parent_path().string(); }

bool IsExecutable(const std::string &path) { return ::access(path.c_str(), X_OK) == 0; }

// Width and height from a PNG file's header, or 0/0 when it is none.
std::pair<unsigned, unsigned> PngSize(const std::string &path) {
    const std::string b = ReadFile(path);
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// Lines of a desktop entry's group as key=value, in order.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
std::string Key(const std::string &entry, const std::string &key) {
    for (const std::string &l : Lines(entry))
        if (l.rfind(key + "=", 0) == 0) return l.substr(key.size() + 1);
    return "<none>";
}

const std::string ENGLISH = "LANG=en_GB.UTF-8";
const std::string GERMAN = "LANG=de_DE.UTF-8";

// A prefix of its own with Tolkwerk installed into it by `cmake --install`.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        Install(prefix());
        // A translation without its description: the tool reads it and refuses
        // to check it, in the user's language.
        ASSERT_TRUE(WriteFile(root_.file("x.ct"), "## language english\n;\nMSG_A\nA\n;\n"));
    }

    void Install(const std::string &prefix) {
        ASSERT_TRUE(FileExists(tw::test::DrawerDir() + "/Tolkwerk")) << "build everything before the tests";
        const std::string cmake = FindCmake();
        ASSERT_FALSE(cmake.empty()) << "cmake is not on PATH";
        Outcome r = RunProgram({cmake, "--install", BuildDir(), "--prefix", prefix}, root_.path(), {});
        ASSERT_EQ(r.exit, 0) << r.out << r.err;
    }
    static std::string FindCmake() {
        const char *path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin";
        std::size_t start = 0;
        for (;;) {
            const std::size_t colon = dirs.find(':', start);
            const std::string candidate = dirs.substr(start, colon - start) + "/cmake";
            if (IsExecutable(candidate)) return candidate;
            if (colon == std::string::npos) return "";
            start = colon + 1;
        }
    }

    std::string prefix() const { return root_.file("prefix"); }
    std::string drawer() const { return prefix() + "/lib/tolkwerk"; }
    std::string bin(const char *command) const { return prefix() + "/bin/" + command; }

    // The installed icon file with the given tooltype lines under its picture.
    void SetToolTypes(const std::string &lines) {
        ASSERT_TRUE(WriteFile(drawer() + "/Tolkwerk.info", "@IMAGE Tolkwerk.png\n" + lines));
    }

    TempDir root_;
};

}  // namespace

TEST(OwnCatalog, CheckOfTheEnglishTranslationPasses) {
    Outcome r = RunProgram({tw::test::DrawerDir() + "/tolkwerk-cli", "check", "catalogs/Tolkwerk.cd",
                     "catalogs/english/Tolkwerk.ct"},
                    SourceDir(), {"LC_ALL=C"});
    EXPECT_EQ(r.exit, 0) << r.out << r.err;
    // No faults; warnings (a line break the English text does without) may be.
    EXPECT_TRUE(r.out.ends_with("Alle Texte sind vorhanden und korrekt.\n")) << r.out;
    EXPECT_EQ(("\n" + r.out).find("\nLabel "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST_F(Installed, DrawerCommandsDesktopEntryAndIcons) {
    const std::string built = tw::test::DrawerDir();
    for (const char *program : {"Tolkwerk", "tolkwerk-cli"}) EXPECT_TRUE(IsExecutable(drawer() + "/" + program)) << program;
    EXPECT_EQ(ReadFile(drawer() + "/Tolkwerk.info"), ReadFile(SourceDir() + "/desktop/Tolkwerk.info"));
    EXPECT_EQ(PngSize(drawer() + "/Tolkwerk.png"), std::make_pair(64u, 64u));
    const std::string catalog = ReadFile(drawer() + "/Catalogs/english/Tolkwerk.catalog");
    EXPECT_FALSE(catalog.empty());
    EXPECT_EQ(catalog, ReadFile(built + "/Catalogs/english/Tolkwerk.catalog"));

    // The commands lead to the drawer's programs, where these find their files.
    const struct {
        const char *command, *program;
    } links[] = {{"tolkwerk", "Tolkwerk"}, {"tolkwerk-cli", "tolkwerk-cli"}};
    for (const auto &l : links) {
        SCOPED_TRACE(l.command);
        EXPECT_TRUE(IsExecutable(bin(l.command)));
        EXPECT_EQ(fs::canonical(bin(l.command)), fs::canonical(drawer() + "/" + l.program));
    }

    const std::string entry = ReadFile(prefix() + "/share/applications/tolkwerk.desktop");
    ASSERT_FALSE(entry.empty());
    EXPECT_EQ(Lines(entry).front(), "[Desktop Entry]");
    EXPECT_EQ(Key(entry, "Type"), "Application");
    EXPECT_EQ(Key(entry, "Name"), "Tolkwerk");
    EXPECT_EQ(Key(entry, "Exec"), bin("tolkwerk") + " --desktop %F") << "the files opened with it come after";
    EXPECT_EQ(Key(entry, "Icon"), "tolkwerk");
    EXPECT_EQ(Key(entry, "Terminal"), "false");
    EXPECT_EQ(Key(entry, "StartupWMClass"), "tolkwerk") << "the window of the command bin/tolkwerk";

    for (unsigned size : {16u, 32u, 48u, 64u, 128u, 256u}) {
        const std::string icon = prefix() + "/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                 "/apps/tolkwerk.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }

    // The manual pages and the package's documents go with them.
    for (const char *page : {"tolkwerk.1.gz", "tolkwerk-cli.1.gz"}) {
        const std::string installed = ReadFile(prefix() + "/share/man/man1/" + page);
        EXPECT_FALSE(installed.empty()) << page;
        EXPECT_EQ(installed, ReadFile(BuildDir() + "/man/" + page)) << page;
    }
    EXPECT_EQ(ReadFile(prefix() + "/share/doc/tolkwerk/copyright"), ReadFile(SourceDir() + "/packaging/copyright"));
}

// The three catalog kinds are file types of the desktop: the package file
// names each with its extension, and where the database tool is there the
// install has entered them, so a file manager tells them apart.
TEST_F(Installed, FileTypesOfTheThreeKinds) {
    const std::string package = ReadFile(prefix() + "/share/mime/packages/tolkwerk.xml");
    ASSERT_EQ(package, ReadFile(SourceDir() + "/desktop/tolkwerk-mime.xml"));
    const struct {
        const char *type, *glob;
    } kinds[] = {{"text/x-amiga-catalog-description", "*.cd"},
                 {"text/x-amiga-catalog-translation", "*.ct"},
                 {"application/x-amiga-catalog", "*.catalog"}};
    const std::string entry = ReadFile(prefix() + "/share/applications/tolkwerk.desktop");
    const std::string types = Key(entry, "MimeType");
    // gettext's translations and templates, whose types the desktop's own
    // database defines, are opened too.
    for (const char *type : {"text/x-gettext-translation;", "text/x-gettext-translation-template;"})
        EXPECT_NE(types.find(type), std::string::npos) << "the entry opens " << type;
    for (const auto &k : kinds) {
        EXPECT_NE(types.find(std::string(k.type) + ";"), std::string::npos) << "the entry opens " << k.type;
        EXPECT_NE(package.find(std::string("<mime-type type=\"") + k.type + "\">"), std::string::npos) << k.type;
        EXPECT_NE(package.find(std::string("<glob pattern=\"") + k.glob + "\"/>"), std::string::npos) << k.glob;
    }
    if (!IsExecutable("/usr/bin/update-mime-database"))
        GTEST_SKIP() << "update-mime-database is not installed (Debian: shared-mime-info)";
    const std::string globs = ReadFile(prefix() + "/share/mime/globs2");
    for (const auto &k : kinds)
        EXPECT_NE(globs.find(std::string(k.type) + ":" + k.glob + "\n"), std::string::npos) << k.type;
}

// The freedesktop validator, where the machine has it, finds nothing to
// complain about in the installed entry.
TEST_F(Installed, DesktopEntryPassesTheValidator) {
    const std::string validator = "/usr/bin/desktop-file-validate";
    if (!IsExecutable(validator)) GTEST_SKIP() << validator << " is not installed (Debian: desktop-file-utils)";
    Outcome r = RunProgram({validator, prefix() + "/share/applications/tolkwerk.desktop"}, root_.path(), {});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out + r.err, "");
}

// A desktop entry's command line gives blanks, quotes, "$" and "%" meanings of
// their own; the path to the program must come through as it is.
TEST_F(Installed, DesktopEntryQuotesAPrefixWithSpecialCharacters) {
    const std::string odd = root_.file("my \"tools\" $HOME 100%");
    Install(odd);
    const std::string entry = ReadFile(odd + "/share/applications/tolkwerk.desktop");
    const std::string want = "\"" + root_.path() + "/my \\\\\"tools\\\\\" \\\\$HOME 100%%/bin/tolkwerk\" --desktop %F";
    EXPECT_EQ(Key(entry, "Exec"), want);
    EXPECT_TRUE(IsExecutable(odd + "/bin/tolkwerk"));
}

// The folder completions are tried in: files of every kind a place may take
// or not, and a folder to walk into.
std::string CompletionWork(const TempDir &root) {
    const std::string work = root.file("work");
    fs::create_directories(work + "/sub");
    for (const char *f : {"app.cd", "de.ct", "de.po", "app.catalog", "notes.txt", "C_h.sd"})
        EXPECT_TRUE(WriteFile(work + "/" + f, ""));
    return work;
}

// The command lines each shell's completion is tried with: the commands,
// the description of a command, the files after it, a template, the kinds
// of --to and a command's options.
const char *const COMPLETED[] = {
    "tolkwerk-cli ",           "tolkwerk-cli header ",     "tolkwerk-cli stats app.cd ",
    "tolkwerk-cli header app.cd --template ", "tolkwerk-cli convert --to ", "tolkwerk-cli check --",
};

// The completions lie where each shell looks for a packaged command's, and
// bash, started as a user starts it, loads tolkwerk-cli's on demand and
// offers the commands, the options of a command and the files of the kinds
// each place takes.
TEST_F(Installed, ShellCompletions) {
    for (const char *file : {"/share/bash-completion/completions/tolkwerk-cli",
                             "/share/zsh/vendor-completions/_tolkwerk-cli",
                             "/share/fish/vendor_completions.d/tolkwerk-cli.fish"})
        EXPECT_TRUE(FileExists(prefix() + file)) << file;

    const std::string loader = "/usr/share/bash-completion/bash_completion";
    if (!FileExists(loader) || !IsExecutable("/bin/bash")) GTEST_SKIP() << "no bash with bash-completion";
    const std::string work = CompletionWork(root_);
    // Each line: the words before the cursor and the word being completed.
    std::string tries;
    for (const char *line : COMPLETED) {
        std::string words = line;
        if (words.back() == ' ') words += "''";
        tries += "try " + words + "\n";
    }
    const std::string rc = root_.file("bashrc");
    ASSERT_TRUE(WriteFile(rc, "source " + loader + "\n" +
                                  "cd '" + work + "'\n"
                                  "try() {\n"
                                  "  COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                  "  COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()\n"
                                  "  $(complete -p tolkwerk-cli | sed 's/.*-F \\([^ ]*\\) .*/\\1/') tolkwerk-cli "
                                  "\"${COMP_WORDS[-1]}\" \"${COMP_WORDS[-2]}\"\n"
                                  "  printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '; echo\n"
                                  "}\n"
                                  "__load_completion tolkwerk-cli || echo not loaded\n" +
                                  tries + "exit\n"));
    Outcome r = RunProgram({"/bin/bash", "--rcfile", rc, "-i"}, work,
                           {"HOME=" + root_.path(), "PATH=" + prefix() + "/bin:/usr/bin:/bin",
                            "XDG_DATA_DIRS=" + prefix() + "/share", "BASH_COMPLETION_USER_DIR=" + root_.file("none")});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out,
              "--help --version -V -h check convert header pretranslate show stats \n"
              "app.cd sub \n"
              "app.catalog de.ct de.po sub \n"
              "C_h.sd sub \n"
              "catalog cd ct h po pot \n"
              "--compat --from --fuzzy --help --json --quiet --version \n");
}

// zsh's completion system, as a user's Tab runs it with the installed
// completion in its function path, offers the same.
TEST_F(Installed, ZshCompletion) {
    if (!IsExecutable("/usr/bin/zsh")) GTEST_SKIP() << "no zsh (Debian: zsh)";
    const std::string work = CompletionWork(root_);
    const std::string expected[] = {
        "--help --quiet --version -V -h check convert header pretranslate show stats ",
        "app.cd sub ",
        "app.catalog app.cd de.ct de.po sub ",
        "C_h.sd sub ",
        "catalog cd ct h po pot ",
        "--compat --from --fuzzy --help --json --quiet --version ",
    };
    for (std::size_t i = 0; i < std::size(COMPLETED); ++i) {
        SCOPED_TRACE(COMPLETED[i]);
        const std::string out = root_.file("zsh" + std::to_string(i));
        Outcome r = RunProgram({"/usr/bin/zsh", "-f", tw::test::TestDataDir() + "/cli/complete.zsh", COMPLETED[i],
                                prefix() + "/share/zsh/vendor-completions", out},
                               work, {"HOME=" + root_.path(), "PATH=/usr/bin:/bin", "TERM=dumb"});
        EXPECT_EQ(r.exit, 0) << r.err;
        std::set<std::string> words;
        std::istringstream lines(ReadFile(out));
        bool ended = false;
        for (std::string w; std::getline(lines, w);) {
            if (w == "-END-") ended = true;
            else if (!w.empty()) words.insert(w);
        }
        EXPECT_TRUE(ended) << "the completion did not end";
        std::string got;
        for (const std::string &w : words) got += w + " ";
        EXPECT_EQ(got, expected[i]);
    }
}

// fish, with the installed completion read, offers the same (folders with
// the slash fish shows them with).
TEST_F(Installed, FishCompletion) {
    if (!IsExecutable("/usr/bin/fish")) GTEST_SKIP() << "no fish (Debian: fish)";
    const std::string work = CompletionWork(root_);
    const std::string expected[] = {
        "check convert header pretranslate show stats\n",
        "app.cd sub/\n",
        "app.catalog de.ct de.po sub/\n",
        "C_h.sd sub/\n",
        "catalog cd ct h po pot\n",
        "--compat --from --fuzzy --help --json --quiet --version\n",
    };
    for (std::size_t i = 0; i < std::size(COMPLETED); ++i) {
        SCOPED_TRACE(COMPLETED[i]);
        Outcome r = RunProgram({"/usr/bin/fish", "--no-config", "-c",
                                "source $argv[1]; complete -C $argv[2] | cut -f1 | sort | string join ' '",
                                prefix() + "/share/fish/vendor_completions.d/tolkwerk-cli.fish", COMPLETED[i]},
                               work, {"HOME=" + root_.path(), "PATH=/usr/bin:/bin"});
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.out, expected[i]);
    }
}

// The installed tool picks its catalog by the user's language; a catalog of
// another version is ignored like a missing one.
TEST_F(Installed, CommandsSpeakTheUsersLanguage) {
    const std::string english = "Please read a CD file first!\n", german = "Es muss zuerst eine CD-Datei geladen werden !\n";
    const struct {
        std::vector<std::string> env;
        const std::string &message;
    } rows[] = {
        {{ENGLISH}, english},
        {{"LANG=en_US.UTF-8"}, english},
        {{"LANGUAGE=en", GERMAN}, english},
        {{"LANGUAGE=fr:en", "LANG=fr_FR.UTF-8"}, english},
        {{"LC_ALL=en_GB.UTF-8", GERMAN}, english},
        {{GERMAN}, german},
        {{"LANGUAGE=de:en", ENGLISH}, german},  // German first: the built-in texts
        {{"LANG=fr_FR.UTF-8"}, german},
        {{"LC_ALL=C"}, german},
        {{}, german},
    };
    for (const auto &row : rows) {
        std::string trace;
        for (const std::string &v : row.env) trace += v + " ";
        SCOPED_TRACE(trace);
        Outcome r = RunProgram({bin("tolkwerk-cli"), "check", "x.ct"}, root_.path(), row.env);
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.err, row.message);
    }

    const std::string catalog = drawer() + "/Catalogs/english/Tolkwerk.catalog";
    const struct {
        const char *fver;
        const char *message;
    } versions[] = {
        {"$VER: Tolkwerk.catalog 1.1 (20.12.2026)", "Read the description first.\n"},
        {"$VER: Tolkwerk.catalog 2.0 (20.12.2026)", "Es muss zuerst eine CD-Datei geladen werden !\n"},
    };
    for (const auto &v : versions) {
        SCOPED_TRACE(v.fver);
        ASSERT_TRUE(WriteFile(catalog, tw::test::CatalogBytes({{1018, "Read the description first."}}, v.fver)));
        Outcome r = RunProgram({bin("tolkwerk-cli"), "check", "x.ct"}, root_.path(), {ENGLISH});
        EXPECT_EQ(r.err, v.message);
    }
}

// Started from the desktop, the program reads DEBUG and APPICONPOS from the
// icon file beside it (values cut to 19 and 9 characters, the position split
// at its comma) and hands the position to its application icon; started
// from a shell, it takes DEBUG from its arguments and leaves the icon alone.
TEST_F(Installed, DesktopStartTakesTheToolTypesOfItsIcon) {
    const std::string apart = "use appicon pos from tooltype: ";
    const std::string placed = "overwrite appicon pos from icon file: ";
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string toolTypes;
        std::string env;
        std::string out;  // what the start prints before its window waits
    } rows[] = {
        {"desktop, both tooltypes", {"--desktop"}, "DEBUG=GUI\nAPPICONPOS=10000,2000\n", ENGLISH, apart + "10000 , 200\n"},
        {"desktop, DEBUG of 19 characters", {"--desktop"}, "DEBUG=" + std::string(16, '.') + "GUI\nAPPICONPOS=0,50\n",
         ENGLISH, apart + "0 , 50\n"},
        {"desktop, position without comma", {"--desktop"}, "DEBUG=gui\nAPPICONPOS=120\n", ENGLISH,
         "ERROR: ToolType APPICONPOS is wrong, it must be: X,Y\n" + placed},
        {"desktop, position without comma, German", {"--desktop"}, "DEBUG=gui\nAPPICONPOS=120\n", GERMAN,
         "ERROR: ToolType APPICONPOS wrong, must be: X,Y\n" + placed},
        {"desktop, switched off", {"--desktop"}, "(DEBUG=SAVER)\n(APPICONPOS=1,2)\nDEBUG=GUI\n", ENGLISH, placed},
        {"shell", {"DEBUG=GUI"}, "DEBUG=SCANNER\nAPPICONPOS=10,20\n", ENGLISH, placed},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        SetToolTypes(row.toolTypes);
        const std::string settings = root_.file("config/tolkwerk/Tolkwerk.prefs");
        fs::remove(settings);
        std::vector<std::string> argv{bin("tolkwerk")};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        Outcome r = RunProgram(argv, root_.path(),
                               {row.env, "QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + root_.file("config")}, row.out);
        EXPECT_EQ(r.out.substr(0, row.out.size()), row.out);
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_TRUE(FileExists(settings)) << "the settings are the user's own";
        EXPECT_FALSE(FileExists(drawer() + "/Tolkwerk.prefs"));
    }
}

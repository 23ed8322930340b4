/*
 * Runs the program's start from argument or icon to the window phase, with RunGui in place of the
 * real window. The small parsers for version, debug words and icon position are checked directly;
 * the rest goes through TolkwerkMain, called by Shell or Desktop of the fixture. RunGui notes in
 * g_run what the window would find, because the program clears or restores much of it before it
 * returns. A test that starts the program more than once therefore has to empty g_run in between.
 */
#include "app/startup.h"

#include "app/textlookup.h"
#include "platform/dos.h"
#include "platform/locale.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(Startup, VersionStringAndTitles) {
    // The string begins with a zero byte, so the text starts at version + 1. The title lies 6
    // characters further on, behind "$VER: ", which makes version + 7; the check below compares
    // addresses, so the title must be a part of this string and no copy.
    EXPECT_EQ(version[0], '\0');
    std::string ver = version + 1;
    EXPECT_EQ(ver, std::string("$VER: Tolkwerk ") + VersionNumber() + " (" + VersionDate() + ")");
    EXPECT_TRUE(std::regex_match(ver, std::regex(R"(\$VER: Tolkwerk \d+\.\d+ \(\d\d\.\d\d\.\d\d\d\d\))"))) << ver;
    EXPECT_EQ(VersionTitle(), version + 7);
    EXPECT_EQ(std::string(VersionTitle()), ver.substr(6));
    EXPECT_STREQ(gb_ArgTemplate, "DEBUG/K,FILES/M");
}

TEST(Startup, DebugWordsAreCaseSensitiveSubstrings) {
    struct Case {
        const char *words;
        ULONG bits;
    };
    // The bits of all the words found are joined by OR. SCANDATA contains DATA, so it gives 2 + 8
    // = 10; the four words run together give 1 + 4 + 8 + 16 = 29, and a repeated word adds
    // nothing. A word counts in all capitals or all small letters, not mixed.
    const Case cases[] = {
        {"", 0},          {"SCANNER", 1},      {"scanner", 1},          {"SCANDATA", 10},
        {"scandata", 10}, {"SAVER", 4},        {"DATA", 8},             {"gui", 16},
        {"Gui", 0},       {"Scanner", 0},      {"SCANNER,GUI", 17},     {"scannersaverDATAgui", 29},
        {"SCANNERscanner", 1},
    };
    for (const Case &c : cases) EXPECT_EQ(DebugBitsFromWords(c.words), c.bits) << c.words;
    EXPECT_EQ(DebugBitsFromWords(nullptr), 0u);
}

TEST(Startup, AppIconPosSplitsAtTheComma) {
    SetConsoleUtf8(false);
    struct Case {
        const char *value;
        LONG x, y;
        bool error;
    };
    // The comma decides: with one, a side that has no number reads as 0, so "," gives 0,0. Without
    // one, both values keep what the caller put in, here -1, and the error line is printed.
    const Case cases[] = {
        {"120,45", 120, 45, false}, {" -5,+7", -5, 7, false}, {",", 0, 0, false},
        {"x1,y2", 0, 0, false},     {"120", -1, -1, true},    {"", -1, -1, true},
    };
    for (const Case &c : cases) {
        LONG x = -1, y = -1;
        tw::test::CaptureFd out(1);
        ParseAppIconPos(c.value, &x, &y);
        std::string text = out.finish();
        EXPECT_EQ(x, c.x) << c.value;
        EXPECT_EQ(y, c.y) << c.value;
        EXPECT_EQ(text, c.error ? "ERROR: ToolType APPICONPOS wrong, must be: X,Y\n" : "") << c.value;
    }
}

// What the window phase saw, for the main-loop tests.
struct RunLog {
    std::vector<BYTE> results;  // what rungui returns, in turn
    int calls = 0;
    std::string cwd;
    ULONG debug = 0;
    LONG x = 0, y = 0;
    bool catalogOpen = false;
    std::string okText;
    std::vector<std::string> files;
};
// Global because RunGui is handed over as a plain function without arguments.
RunLog g_run;

// Copies the state while the window phase lasts. Afterwards the catalog is closed, the list of
// files is empty and the old directory is back, so a look from the test would come too late.
BYTE RunGui() {
    char cwd[PATH_MAX];
    g_run.cwd = getcwd(cwd, sizeof(cwd)) ? cwd : "";
    g_run.debug = gb_Debug;
    g_run.x = gb_AppIconPosX;
    g_run.y = gb_AppIconPosY;
    g_run.catalogOpen = gb_Catalog != nullptr;
    g_run.okText = TX(STR_TX_Ok);
    g_run.files = gb_StartFiles;
    // Past the end of the list the answer is 0, so the main loop ends even when a test gives no
    // results.
    BYTE r = g_run.calls < int(g_run.results.size()) ? g_run.results[std::size_t(g_run.calls)] : 0;
    ++g_run.calls;
    return r;
}

// Runs main in a program drawer of its own, as a shell or a desktop start.
class StartupMain : public ::testing::Test {
protected:
    // Clears what an earlier test left, then notes the directory, the program's names and LANGUAGE
    // before it changes them. LANGUAGE is set to "en" so that the catalog looked for does not
    // depend on the user's own setting.
    void SetUp() override {
        SetConsoleUtf8(false);
        ResetStartupState();
        g_run = RunLog{};
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        startDir_ = cwd;
        savedDir_ = GetProgramDir();
        savedName_ = GetProgramName();
        SetProgramDir(drawer_.path().c_str());
        SetProgramName((drawer_.path() + "/Tolkwerk").c_str());
        const char *lang = std::getenv("LANGUAGE");
        savedLanguage_ = lang ? lang : "";
        // Kept beside the text, because an empty LANGUAGE and an unset one look the same in
        // savedLanguage_ but are put back differently.
        hadLanguage_ = lang != nullptr;
        setenv("LANGUAGE", "en", 1);
    }
    void TearDown() override {
        SetProgramDir(savedDir_.c_str());
        SetProgramName(savedName_.c_str());
        if (hadLanguage_)
            setenv("LANGUAGE", savedLanguage_.c_str(), 1);
        else
            unsetenv("LANGUAGE");
        ResetStartupState();
    }

    // Takes its own copy of the arguments, as argv wants writable strings. The program name has to
    // go in before the pointers are gathered, since the insertion moves the strings; the closing
    // nullptr is not counted in argc.
    int Shell(std::vector<std::string> args) {
        args.insert(args.begin(), "Tolkwerk");
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return TolkwerkMain(int(args.size()), argv.data(), nullptr, RunGui);
    }
    // A desktop start has no arguments: argc is 0, and the names come in the startup message, in a
    // list that ends with nullptr. The lines are written as the program's icon file in the drawer,
    // where the tooltypes are read from.
    int Desktop(const std::string &iconLines, const char *const *files = nullptr) {
        EXPECT_TRUE(tw::test::WriteFile(drawer_.file("Tolkwerk.info"), iconLines));
        WBStartup startup{"Tolkwerk", files};
        return TolkwerkMain(0, nullptr, &startup, RunGui);
    }

    tw::test::TempDir drawer_;
    std::string startDir_;

private:
    std::string savedDir_, savedName_, savedLanguage_;
    bool hadLanguage_ = false;
};

TEST_F(StartupMain, ShellStartRunsTheWindowInTheProgramDirectory) {
    EXPECT_EQ(Shell({}), 0);
    EXPECT_EQ(g_run.calls, 1);
    EXPECT_EQ(g_run.debug, 0u);
    EXPECT_EQ(g_run.x, -1);
    EXPECT_EQ(g_run.y, -1);
    // Both sides are resolved first, because getcwd gives the real path while the temporary
    // directory may be named through a symbolic link.
    EXPECT_EQ(std::filesystem::canonical(g_run.cwd), std::filesystem::canonical(drawer_.path()));
    char cwd[PATH_MAX];
    EXPECT_EQ(std::string(getcwd(cwd, sizeof(cwd))), startDir_);  // restored afterwards
    EXPECT_FALSE(g_run.catalogOpen);
    EXPECT_EQ(g_run.okText, "_Ok");
}

// Started from a directory that no longer exists, the program still works
// in its own, where its relative names are.
TEST_F(StartupMain, AStartFromADeletedDirectoryStillRunsInTheProgramDirectory) {
    {
        // Removed at the end of the block while it is still the working directory, so that the
        // start cannot find out where it came from.
        tw::test::TempDir gone;
        ASSERT_EQ(chdir(gone.path().c_str()), 0);
    }
    EXPECT_EQ(Shell({}), 0);
    EXPECT_EQ(g_run.calls, 1);
    EXPECT_EQ(std::filesystem::canonical(g_run.cwd), std::filesystem::canonical(drawer_.path()));
    // The program had no directory to return to, so the test goes back itself; SetUp of the next
    // test needs a working directory that exists.
    ASSERT_EQ(chdir(startDir_.c_str()), 0);
}

TEST_F(StartupMain, DebugArgumentSetsItsBits) {
    struct Case {
        std::vector<std::string> args;
        ULONG bits;
    };
    const Case cases[] = {
        {{"DEBUG=SCANDATA"}, 10},
        {{"debug", "gui"}, 16},
        {{"DEBUG", "Gui"}, 0},
        {{"DEBUG=SCANNER,GUI"}, 17},
    };
    for (const Case &c : cases) {
        ResetStartupState();
        g_run = RunLog{};
        EXPECT_EQ(Shell(c.args), 0);
        EXPECT_EQ(g_run.calls, 1);
        EXPECT_EQ(g_run.debug, c.bits) << c.args[0];
    }
}

TEST_F(StartupMain, BadArgumentsPrintTheFaultAndNeverOpenTheWindow) {
    std::string longName(60, 'n');
    SetProgramName(("/some/where/" + longName).c_str());
    // DEBUG without its value, DEBUG given twice, and FILES without a name. Each must stop the
    // start before the window phase, with return code 10.
    const std::vector<std::string> bad[] = {{"DEBUG"}, {"DEBUG=x", "DEBUG=y"}, {"app.cd", "FILES"}};
    for (const auto &args : bad) {
        tw::test::CaptureFd err(2);
        int rc = Shell(args);
        std::string text = err.finish();
        EXPECT_EQ(rc, 10) << args[0];
        EXPECT_EQ(g_run.calls, 0) << args[0];
        // The program's file part, cut to 49 characters, then the DOS text.
        char expected[256];
        // Asks for the text of the error that the failed start left in IoErr, so the expected line
        // follows from that code. The 60 characters of the name are cut to 49, and its directory
        // is left out.
        Fault(IoErr(), std::string(49, 'n').c_str(), expected, sizeof(expected));
        EXPECT_EQ(text, std::string(expected) + "\n") << args[0];
        EXPECT_EQ(gb_Catalog, nullptr);
    }
    char cwd[PATH_MAX];
    EXPECT_EQ(std::string(getcwd(cwd, sizeof(cwd))), startDir_);
}

// Files are named from where the program was started, and the window
// finds them from its own directory: each is made absolute against the
// shell's directory (or the desktop's), in the order given.
TEST_F(StartupMain, FilesOfTheStartReachTheWindowAbsolute) {
    // DEBUG=GUI stands between the files and must neither end the list nor land in it. A name that
    // is already absolute stays as it is.
    EXPECT_EQ(Shell({"app.cd", "DEBUG=GUI", "locale/german.ct", "FILES=/abs/x.catalog"}), 0);
    EXPECT_EQ(g_run.debug, ULONG(DEBUG_GUI));
    EXPECT_EQ(g_run.files, (std::vector<std::string>{startDir_ + "/app.cd", startDir_ + "/locale/german.ct",
                                                     "/abs/x.catalog"}));
    EXPECT_TRUE(gb_StartFiles.empty()) << "they are for one start";

    g_run = RunLog{};
    const char *const files[] = {"/home/u/app.cd", "rel.ct", nullptr};
    EXPECT_EQ(Desktop("@IMAGE Tolkwerk.png\n", files), 0);
    EXPECT_EQ(g_run.files, (std::vector<std::string>{"/home/u/app.cd", startDir_ + "/rel.ct"}));

    // No reset of the startup state comes before this start, so files left over from the one
    // before would show here.
    g_run = RunLog{};
    EXPECT_EQ(Shell({}), 0);
    EXPECT_TRUE(g_run.files.empty());
}

TEST_F(StartupMain, WindowRunsAgainWhileItAsksForARebuild) {
    // A negative result asks for another run, whatever its value: -1 and -2 each bring one, and 0
    // ends the loop after three calls. A positive result ends it too, as the second half shows.
    g_run.results = {-1, -2, 0};
    EXPECT_EQ(Shell({}), 0);
    EXPECT_EQ(g_run.calls, 3);

    // A window that cannot be built still ends the program normally.
    g_run = RunLog{};
    g_run.results = {1};
    EXPECT_EQ(Shell({}), 0);
    EXPECT_EQ(g_run.calls, 1);
}

TEST_F(StartupMain, OwnCatalogIsOpenForTheWindowPhase) {
    std::filesystem::create_directories(drawer_.file("Catalogs/english"));
    // "_OK" differs from the built-in "_Ok" in one letter, which is enough to show that the text
    // came from this catalog. LANGUAGE, set to "en" by the fixture, leads to the drawer "english".
    ASSERT_TRUE(tw::test::WriteFile(drawer_.file("Catalogs/english/Tolkwerk.catalog"),
                                    tw::test::CatalogBytes({{1001, "_OK"}})));
    EXPECT_EQ(Shell({}), 0);
    EXPECT_TRUE(g_run.catalogOpen);
    EXPECT_EQ(g_run.okText, "_OK");
    EXPECT_EQ(gb_Catalog, nullptr);  // closed at the end
}

TEST_F(StartupMain, DesktopStartReadsTheIconsToolTypes) {
    struct Case {
        std::string icon;
        ULONG bits;
        LONG x, y;
        bool error;
    };
    // Values are cut before they are read: "10000,2000" keeps 9 characters and becomes
    // "10000,200". 16 filler characters and GUI fill the 19 of the debug words exactly; with 17
    // just "GU" is left and no bit is set. An entry in brackets is switched off.
    const Case cases[] = {
        {"DEBUG=SCANNER\nAPPICONPOS=120,45\n", 1, 120, 45, false},
        {"APPICONPOS=120\n", 0, -1, -1, true},
        {"APPICONPOS=10000,2000\n", 0, 10000, 200, false},  // cut to 9 characters first
        {"DEBUG=" + std::string(16, 'x') + "GUI\n", 16, -1, -1, false},
        {"DEBUG=" + std::string(17, 'x') + "GUI\n", 0, -1, -1, false},  // beyond the 19 characters
        {"(DEBUG=GUI)\n# a comment\n", 0, -1, -1, false},
        {"", 0, -1, -1, false},
    };
    for (const Case &c : cases) {
        // The debug bits and the icon position are globals, so a case that expects the defaults
        // needs them cleared after the case before it.
        ResetStartupState();
        g_run = RunLog{};
        tw::test::CaptureFd out(1);
        EXPECT_EQ(Desktop(c.icon), 0);
        std::string text = out.finish();
        EXPECT_EQ(g_run.calls, 1) << c.icon;
        EXPECT_EQ(g_run.debug, c.bits) << c.icon;
        EXPECT_EQ(g_run.x, c.x) << c.icon;
        EXPECT_EQ(g_run.y, c.y) << c.icon;
        EXPECT_EQ(text, c.error ? "ERROR: ToolType APPICONPOS wrong, must be: X,Y\n" : "") << c.icon;
    }

    // No icon at all: no tooltypes, the window still runs.
    std::filesystem::remove(drawer_.file("Tolkwerk.info"));
    ResetStartupState();
    g_run = RunLog{};
    // The list of files is left out and thus nullptr, which has to count as an empty list.
    WBStartup startup{"Tolkwerk"};
    EXPECT_EQ(TolkwerkMain(0, nullptr, &startup, RunGui), 0);
    EXPECT_EQ(g_run.calls, 1);
    EXPECT_EQ(g_run.debug, 0u);
}

}  // namespace

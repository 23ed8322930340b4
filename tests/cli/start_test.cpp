// The window program started where it cannot show a window, and started in a
// session that has no runtime directory: what the person at the console reads
// and the code a script gets.
#include "support/support.h"
#include "tolkwerk_version.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using tw::test::RunProgram;
using tw::test::TempDir;

const std::vector<std::string> NO_DISPLAY = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

std::vector<std::string> Env(std::vector<std::string> base, const std::vector<std::string> &more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// An X display number with no server behind it.
std::string UnusedDisplay() {
    for (int n = 90; n < 200; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (::access(socket.c_str(), F_OK) != 0 && ::access(lock.c_str(), F_OK) != 0)
            return ":" + std::to_string(n);
    }
    return ":199";
}

}  // namespace

TEST(ProgramStart, WithoutADisplayOneLineAndTheFailureCode) {
    const std::string program = tw::test::DrawerDir() + "/Tolkwerk";
    ASSERT_EQ(::access(program.c_str(), X_OK), 0) << "build everything before the tests";
    TempDir home;
    const std::string display = UnusedDisplay();
    const struct {
        std::vector<std::string> env;
        std::string lastLine;
        bool alone;  // nothing is printed before the line
    } rows[] = {
        {Env(NO_DISPLAY, {}),
         "Tolkwerk: Keine Anzeige f\xFCr Fenster (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt); ohne Fenster "
         "arbeitet tolkwerk-cli.\n",
         true},
        {Env(NO_DISPLAY, {"LANGUAGE=en"}),
         "Tolkwerk: no display for windows (neither DISPLAY nor WAYLAND_DISPLAY is set); without a window, use "
         "tolkwerk-cli.\n",
         true},
        // A display that is given but does not answer: the window system says
        // why first, the last line is ours.
        {Env(NO_DISPLAY, {"LANGUAGE=en", "DISPLAY=" + display}),
         "Tolkwerk: the display for windows cannot be opened (DISPLAY=" + display +
             "); without a window, use tolkwerk-cli.\n",
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.lastLine);
        const auto r =
            RunProgram({program}, home.path(),
                       Env(Env(row.env, tw::test::Latin1Console()),
                           {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.file("config")}));
        EXPECT_EQ(r.exit, 20) << r.err;
        EXPECT_EQ(r.out, "");
        ASSERT_GE(r.err.size(), row.lastLine.size());
        EXPECT_EQ(r.err.substr(r.err.size() - row.lastLine.size()), row.lastLine) << r.err;
        if (row.alone) {
            EXPECT_EQ(r.err, row.lastLine);
        }
    }
}

// --help and --version answer on standard output without a window, so
// without a display too.
TEST(ProgramStart, HelpAndVersionWithoutADisplay) {
    const std::string program = tw::test::DrawerDir() + "/Tolkwerk";
    TempDir home;
    const struct {
        const char *option;
        std::string begins;
    } rows[] = {
        {"--help", "Aufruf: Tolkwerk [DEBUG=W\xD6RTER] [DATEI...]\n"},
        {"--version", std::string("Tolkwerk ") + TOLKWERK_VERSION + " (" + TOLKWERK_DATE + ")\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.option);
        const auto r = RunProgram({program, row.option}, home.path(),
                                  Env(Env(NO_DISPLAY, tw::test::Latin1Console()), {"HOME=" + home.path()}));
        EXPECT_EQ(r.exit, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.substr(0, row.begins.size()), row.begins);
    }
}

// A session without XDG_RUNTIME_DIR (su, ssh without a login session) starts
// as quietly as any other, whether the window system is named by the
// environment or by its own option.
TEST(ProgramStart, NoWarningWithoutARuntimeDirectory) {
    const std::string program = tw::test::DrawerDir() + "/Tolkwerk";
    TempDir home;
    const std::vector<std::string> session = {"XDG_RUNTIME_DIR", "TMPDIR=" + home.path(),
                                              "HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.file("config"),
                                              "TOLKWERK_QUIT_WHEN_OPEN=1"};
    const struct {
        std::vector<std::string> argv, env;
    } rows[] = {
        {{program}, Env(session, {"QT_QPA_PLATFORM=offscreen"})},
        {{program, "-platform", "offscreen"}, Env(session, NO_DISPLAY)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.argv.size());
        const auto r = RunProgram(row.argv, home.path(), row.env);
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
    }
    // The window system got a directory of the user's own: the session's,
    // or a private one among the temporary files.
    struct stat st;
    const std::string session_dir = "/run/user/" + std::to_string(::geteuid());
    if (::lstat(session_dir.c_str(), &st) != 0) {
        const passwd *pw = ::getpwuid(::geteuid());
        ASSERT_NE(pw, nullptr);
        const std::string made = home.file(std::string("runtime-") + pw->pw_name);
        ASSERT_EQ(::lstat(made.c_str(), &st), 0) << made;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

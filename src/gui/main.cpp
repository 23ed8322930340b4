// The program: the window system comes up first, so that every requester and
// every wait of the run goes through it, then the run itself.
//
// A start from the desktop entry passes the argument "--desktop" first, and
// after it the files the user opened with the program; it counts as a
// desktop start, whose tooltypes come from the program's icon file next to
// the program (Tolkwerk.info). Any other start is a shell start whose
// arguments follow the template "DEBUG/K,FILES/M".
#include "app/requester.h"
#include "app/startup.h"
#include "app/textlookup.h"
#include "app/toolkit.h"
#include "gui/globals.h"
#include "platform/dos.h"
#include "platform/exec.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

BYTE RunMainWindow() { return gb_GUI.rungui(); }

// --help and --version of a shell start are answered on standard output,
// before any window or display is asked for, as shells, package tools and
// scripts expect of a program. Returns true when one was given.
bool AnsweredInfoOption(int argc, char **argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--desktop") == 0) return false;
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0;
        if (!help && std::strcmp(argv[i], "--version") != 0) continue;
        OpenOwnCatalog();
        if (help)
            Printf("%s", TX(STR_TX_Gui_Help));
        else
            Printf(TX(STR_TX_Gui_Version), VersionNumber(), VersionDate());
        CloseOwnCatalog();
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    SetProgramName(argc > 0 ? argv[0] : "Tolkwerk");
    // Console lines are ISO-8859-1 like all our texts; a UTF-8 terminal gets
    // them converted so that umlauts show as umlauts.
    InitConsoleCharset();
    // A save under way when the session ends (SIGHUP) or the program is
    // killed (SIGTERM) leaves no temporary file beside its target.
    RemoveTempFilesOnFatalSignals(false);
    if (AnsweredInfoOption(argc, argv)) return RETURN_OK;
    if (!ToolkitOpen(&argc, argv, PrintNoDisplay)) return RETURN_FAIL;
    SetRequesterBackend(ToolkitRequester);
    SetWaitPump(ToolkitWaitPump);

    // Before the run makes the program's own directory the current one.
    std::error_code ec;
    gb_GUI.startDirectory = std::filesystem::current_path(ec).string();

    int rc;
    if (argc >= 2 && std::strcmp(argv[1], "--desktop") == 0) {
        char icon[1024];
        Strlcpy(icon, GetProgramDir(), sizeof icon);
        AddPart(icon, "Tolkwerk", sizeof icon);
        std::vector<const char *> files(argv + 2, argv + argc);
        files.push_back(nullptr);
        const WBStartup startup{icon, files.data()};
        rc = TolkwerkMain(0, argv, &startup, RunMainWindow);
    } else {
        rc = TolkwerkMain(argc, argv, nullptr, RunMainWindow);
    }

    // The globals outlive main; their windows lose their window-system parts
    // here, while the application can still take them.
    SetWaitPump(nullptr);
    SetRequesterBackend(nullptr);
    ToolkitClose();
    return rc;
}

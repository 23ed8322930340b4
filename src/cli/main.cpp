// tolkwerk-cli: the catalog readers and writers of the editor without its
// window. Every file goes through the project's own readers and writers, so
// the tool reads and writes exactly what the editor does; their messages,
// which the editor shows in requesters, go to standard error.

#include "cli/cli.h"

#include "app/requester.h"
#include "app/startup.h"
#include "app/textlookup.h"
#include "platform/dos.h"
#include "platform/locale.h"
#include "project/cat.h"
#include "project/check.h"
#include "project/filename.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <utility>

namespace {

// --- the requester on the console ---------------------------------------------

bool g_forceOverwrite = false;
bool g_overwriteRefused = false;

// The only question the readers and writers ask is whether to overwrite a
// file; it is answered from the command line. Every other requester only
// tells something and is printed.
LONG ConsoleRequester(ULONG kind, const char *body, const char *buttons) {
    if (kind == REQ_KIND_QUESTION) {
        if (g_forceOverwrite) return 1;  // "Überschreiben"
        g_overwriteRefused = true;
        return 0;  // "Abbrechen": the writer writes nothing
    }
    PrintErr(std::string(body) + "\n");
    return 0;
}

void Enter(twCat &cat, const Place &place) {
    cat.setPath(place.path.c_str());
    cat.setName(place.name.c_str());
}

}  // namespace

namespace {
std::string g_lastMessage;
}

void PrintErr(const std::string &text) {
    g_lastMessage = text;
    PutStrErr(text.c_str());
}

std::string TakeLastMessage() { return std::exchange(g_lastMessage, std::string()); }

bool PrintJson(const std::string &json) {
    if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0) {
        PrintErr(std::string(baueErrorStr(ErrnoToDos(errno))) + "\n");
        return false;
    }
    return true;
}

// --- files ---------------------------------------------------------------------

int MakePlace(const std::string &file, Place *place, bool header) {
    std::size_t slash = file.rfind('/');
    std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    // The kind by the extension exactly as the readers and writers append it.
    std::size_t extensionLength = 0;
    place->file = file;
    place->kind = KindOfName(file.c_str() + baseStart, false, &extensionLength);
    // A header is only written, and only by the header command.
    if ((place->kind == FILE_HEADER) != header) place->kind = 0;
    if (!place->kind) {
        PrintErr(Format(header ? TX(STR_TX_Cli_HeaderKind) : TX(STR_TX_Cli_UnknownKind), file.c_str()));
        return CLI_USAGE;
    }
    place->path = slash == std::string::npos ? std::string() : file.substr(0, slash == 0 ? 1 : slash);
    place->name = file.substr(baseStart, file.size() - baseStart - extensionLength);
    if (!PathFits(place->path.c_str()) || !NameFits(place->name.c_str())) return CLI_FILE_FAILED;
    return -1;
}

bool ReadFile(twCat &cat, const Place &place) {
    Enter(cat, place);
    return cat.readKind(place.kind);
}

bool WriteFile(twCat &cat, const Place &place) {
    Enter(cat, place);
    return cat.writeKind(place.kind);
}

// --- the commands ---------------------------------------------------------------

int ReadInputs(CliJob &job, bool withOutput, bool header) {
    job.inputs.resize(job.options.files.size());
    for (std::size_t i = 0; i < job.options.files.size(); ++i)
        if (int rc = MakePlace(job.options.files[i], &job.inputs[i]); rc >= 0) return rc;
    if (withOutput)
        if (int rc = MakePlace(job.options.output, &job.output, header); rc >= 0) return rc;

    job.cat.compat = job.options.compat;
    job.cat.useFuzzy = job.options.fuzzy;
    for (const Place &input : job.inputs) {
        if (!ReadFile(job.cat, input)) return CLI_FILE_FAILED;
        if (input.kind == FILE_CD) job.descriptionRead = true;
    }
    return -1;
}

int WriteOutput(CliJob &job) {
    g_forceOverwrite = job.options.force;
    g_overwriteRefused = false;
    // A build script names the file's place (Catalogs/deutsch/app.catalog)
    // before that drawer exists; make it. If that fails, the writer's own
    // message says why the file cannot be opened.
    if (!job.output.path.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(job.output.path, ec);
    }
    if (WriteFile(job.cat, job.output)) return CLI_DONE;
    if (g_overwriteRefused) PrintErr(Format(TX(STR_TX_Cli_FileExists), job.output.file.c_str()));
    return CLI_FILE_FAILED;
}

namespace {

int Help(CliJob &) {
    Printf("%s", TX(STR_TX_Cli_Help));
    Printf("%s", TX(STR_TX_Cli_HelpCompat));
    Printf("%s", TX(STR_TX_Cli_HelpBridges));
    Printf("%s", TX(STR_TX_Cli_HelpMemory));
    return CLI_DONE;
}

int Version(CliJob &) {
    Printf(TX(STR_TX_Cli_Version), VersionNumber(), VersionDate());
    return CLI_DONE;
}

int Show(CliJob &job) {
    if (int rc = ReadInputs(job, false); rc >= 0) return rc;
    std::string json = ProjectToJson(job.cat, job.options.bytes);
    if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0) {
        PrintErr(std::string(baueErrorStr(ErrnoToDos(errno))) + "\n");
        return CLI_FILE_FAILED;
    }
    return CLI_DONE;
}

int Convert(CliJob &job) {
    if (int rc = ReadInputs(job, true); rc >= 0) return rc;
    const CliOptions &options = job.options;
    const Place &output = job.output;
    // A description and a template carry no translations to check.
    if (output.kind != FILE_CD && output.kind != FILE_POT) {
        if (job.descriptionRead) {
            if (CheckAll(job.cat, stderr) > 0 && options.strict) {
                PrintErr(Format(TX(STR_TX_Cli_NotWritten), output.file.c_str()));
                return CLI_FAULTY;
            }
        } else if (options.strict) {
            // --strict promises a checked file, which needs the description.
            PrintErr(std::string(TX(STR_TX_FirstLoadCD)) + "\n");
            return CLI_USAGE;
        }
    }
    return WriteOutput(job);
}

}  // namespace

const CliCommandDef CLI_COMMANDS[] = {
    {"show", CliCommand::Show, Show},        {"convert", CliCommand::Convert, Convert},
    {"check", CliCommand::Check, Check},     {"header", CliCommand::Header, Header},
    {"stats", CliCommand::Stats, Stats},     {"pretranslate", CliCommand::Pretranslate, Pretranslate},
    {nullptr, CliCommand::Help, Help},
    {nullptr, CliCommand::Version, Version},
};
const std::size_t CLI_COMMAND_COUNT = std::size(CLI_COMMANDS);

int main(int argc, char **argv) {
    InitConsoleCharset();
    RemoveTempFilesOnFatalSignals();
    SetRequesterBackend(ConsoleRequester);
    OpenOwnCatalog();

    int result;
    {
        CliOptions options;
        result = ParseCliOptions(argc, argv, &options);
        if (result < 0) {
            twCat cat;
            CliJob job{options, cat, {}, {}, false};
            const CliCommandDef *command = FindCliCommand(options.command);
            // An allocation the store does not check itself (a string, a
            // table) ends the command as a failure, like one it does check:
            // nothing half done is reported as done, and a file being
            // written is left as it was (its temporary file goes with the
            // handle).
            try {
                result = command ? command->run(job) : CLI_USAGE;
            } catch (const std::bad_alloc &) {
                PrintErr(Format(TX(STR_TX_Err_NoMemory), command ? command->name : "tolkwerk-cli"));
                result = CLI_FILE_FAILED;
            }
        }
    }
    // What went to standard output counts only if it got there: `check >
    // /dev/full` must not end as if the findings had been written.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && (result == CLI_DONE || result == CLI_FAULTY)) {
        PrintErr(Format(TX(STR_TX_Cli_OutputFailed), baueErrorStr(ErrnoToDos(errno ? errno : EIO))));
        result = CLI_FILE_FAILED;
    }

    CloseOwnCatalog();
    return result;
}

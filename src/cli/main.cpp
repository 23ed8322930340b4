// tolkwerk-cli: the catalog readers and writers of the editor without its
// window. Every file goes through the project's own readers and writers, so
// the tool reads and writes exactly what the editor does; the messages of
// their results, which the editor shows in requesters, go to standard error.

#include "cli/cli.h"

#include "formats/sd.h"

#include "app/requester.h"
#include "app/startup.h"
#include "app/textlookup.h"
#include "platform/dos.h"
#include "platform/locale.h"
#include "project/cat.h"
#include "project/check.h"
#include "formats/kinds.h"
#include "project/filename.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace {

// --- the messages of the readers and writers ---------------------------------
// No word of a file written: --quiet, and a write to standard output, whose
// file is only the way there.
bool g_quiet = false;
bool g_writingToStdout = false;
// The files that stand in for standard input and output: the messages name
// them as the user did, "-".
std::vector<std::string> g_stdioFiles;

// Whether `text` is what printf makes of `format` with strings for its
// "%s": the message that a file was written, whatever its kind and name.
bool MadeFrom(const std::string &text, const char *format) {
    std::vector<std::string> parts;
    std::string f = format;
    for (std::size_t start = 0;;) {
        std::size_t at = f.find("%s", start);
        parts.push_back(f.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 2;
    }
    if (text.compare(0, parts.front().size(), parts.front()) != 0) return false;
    std::size_t place = parts.front().size();
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        place = text.find(parts[i], place);
        if (place == std::string::npos) return false;
        place += parts[i].size();
    }
    const std::string &last = parts.back();
    return text.size() >= place + last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0;
}

// One message of a reader or writer, as the window would show it.
void PrintMessage(std::string text) {
    if ((g_quiet || g_writingToStdout) && MadeFrom(text, TX(STR_TX_WriteFileOk))) return;
    for (const std::string &file : g_stdioFiles)
        for (std::size_t at; (at = text.find(file)) != std::string::npos;) text.replace(at, file.size(), STDIO_NAME);
    PrintErr(text + "\n");
}

// The directory of the files for standard input and output.
bool MakeScratchDir(CliJob &job) {
    if (!job.scratchDir.empty()) return true;
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolkwerk-cli-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        PrintErr(Formatted(TX(STR_TX_Cli_StdinFailed), baueErrorStr(ErrnoToDos(errno))));
        return false;
    }
    job.scratchDir = pattern;
    return true;
}

// Standard input into a file of the scratch directory with the extension
// of `kind`, for the readers. A file the readers would refuse for its size
// needs no more than one byte past that limit to be refused.
bool TakeStdin(CliJob &job, Place *place) {
    if (!MakeScratchDir(job)) return false;
    const std::string file = job.scratchDir + "/stdin" + KindExtension(place->kind);
    std::FILE *out = std::fopen(file.c_str(), "wb");
    if (!out) {
        PrintErr(Formatted(TX(STR_TX_Cli_StdinFailed), baueErrorStr(ErrnoToDos(errno))));
        return false;
    }
    constexpr std::size_t LIMIT = (std::size_t(64) << 20) + 1;
    std::vector<char> buffer(1 << 16);
    std::size_t total = 0;
    bool ok = true;
    while (total < LIMIT) {
        std::size_t n = std::fread(buffer.data(), 1, std::min(buffer.size(), LIMIT - total), stdin);
        if (n == 0) break;
        ok = std::fwrite(buffer.data(), 1, n, out) == n;
        if (!ok) break;
        total += n;
    }
    const int readError = std::ferror(stdin) ? errno : 0;
    if (std::fclose(out) != 0) ok = false;
    if (!ok || readError) {
        PrintErr(
            Formatted(TX(STR_TX_Cli_StdinFailed), baueErrorStr(ErrnoToDos(readError ? readError : errno))));
        return false;
    }
    g_stdioFiles.push_back(file);
    place->file = file;
    place->path = job.scratchDir;
    place->name = "stdin";
    return true;
}

// A file written for standard output goes there.
bool CopyToStdout(const std::string &file) {
    std::FILE *in = std::fopen(file.c_str(), "rb");
    if (!in) return false;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (std::size_t n; ok && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
        ok = std::fwrite(buffer.data(), 1, n, stdout) == n;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    return ok && std::fflush(stdout) == 0;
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

bool PrintResult(const FileResult &result) {
    for (const std::string &message : result.messages) PrintMessage(message);
    // A failure whose message found no memory still says why.
    if (result.status == FileResult::Failed && result.messages.empty() && result.code)
        PrintErr(std::string(baueErrorStr(result.code)) + "\n");
    return bool(result);
}

bool PrintJson(const std::string &json) {
    if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0) {
        PrintErr(std::string(baueErrorStr(ErrnoToDos(errno))) + "\n");
        return false;
    }
    return true;
}

// --- files ---------------------------------------------------------------------

int MakePlace(const std::string &file, Place *place, bool header, UBYTE kind, bool output) {
    place->file = file;
    if (file == STDIO_NAME) {
        // Nothing tells the kind but the option; the place is made when the
        // stream is taken.
        place->kind = kind;
        if (!kind) {
            PrintErr(Formatted(TX(STR_TX_Cli_StdioNeedsKind), output ? "--to" : "--from"));
            return CLI_USAGE;
        }
        if ((kind == FILE_HEADER) != header) {
            PrintErr(
                Formatted(header ? TX(STR_TX_Cli_HeaderKind) : TX(STR_TX_Cli_UnknownKind), file.c_str()));
            return CLI_USAGE;
        }
        return -1;
    }
    std::size_t slash = file.rfind('/');
    std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    // The kind by the extension exactly as the readers and writers append it.
    std::size_t extensionLength = 0;
    place->kind = KindOfName(file.c_str() + baseStart, false, &extensionLength);
    if (kind && place->kind != kind) {
        // The kind the option names, for a name that tells another or none.
        place->kind = kind;
        const std::size_t dot = file.rfind('.');
        extensionLength = dot != std::string::npos && dot > baseStart ? file.size() - dot : 0;
        place->named = true;
    }
    // A header is only written, and only by the header command.
    if ((place->kind == FILE_HEADER) != header) place->kind = 0;
    if (!place->kind) {
        PrintErr(Formatted(header ? TX(STR_TX_Cli_HeaderKind) : TX(STR_TX_Cli_UnknownKind), file.c_str()));
        return CLI_USAGE;
    }
    place->path = slash == std::string::npos ? std::string() : file.substr(0, slash == 0 ? 1 : slash);
    place->name = file.substr(baseStart, file.size() - baseStart - extensionLength);
    FileResult fits;
    if (!PathFits(place->path.c_str(), fits) || !NameFits(place->name.c_str(), fits)) {
        PrintResult(fits);
        return CLI_FILE_FAILED;
    }
    return -1;
}

bool ReadFile(twCat &cat, const Place &place) {
    Enter(cat, place);
    return PrintResult(cat.readKind(place.kind, place.named ? place.file.c_str() : nullptr));
}

FileResult WriteFile(twCat &cat, const Place &place, const FilePolicy &policy) {
    Enter(cat, place);
    if (!place.named) return cat.writeKind(place.kind, nullptr, policy);
    // A writer given its file asks nothing before it overwrites it; the
    // tool's answer is the same as for a composed name.
    std::error_code ec;
    if (policy.overwrite != FilePolicy::Replace && std::filesystem::exists(place.file, ec)) {
        FileResult refused;
        refused.cancel(ERROR_OBJECT_EXISTS);
        return refused;
    }
    return cat.writeKind(place.kind, place.file.c_str(), policy);
}

// --- the commands ---------------------------------------------------------------

int MakeInputPlace(CliJob &job, std::size_t i) {
    const std::string &file = job.options.files[i];
    // --from names the kind of the inputs whose names tell none.
    UBYTE from = 0;
    if (file == STDIO_NAME) {
        for (std::size_t j = 0; j < i; ++j) {
            if (job.options.files[j] == STDIO_NAME) {
                PrintErr(TX(STR_TX_Cli_StdinTwice));
                return CLI_USAGE;
            }
        }
        from = job.options.fromKind;
    } else {
        const std::size_t slash = file.rfind('/');
        std::size_t extensionLength = 0;
        if (!KindOfName(file.c_str() + (slash == std::string::npos ? 0 : slash + 1), false, &extensionLength))
            from = job.options.fromKind;
    }
    return MakePlace(file, &job.inputs[i], false, from);
}

bool TakeStdinInputs(CliJob &job) {
    for (Place &input : job.inputs)
        if (input.file == STDIO_NAME && !TakeStdin(job, &input)) return false;
    return true;
}

int ReadInputs(CliJob &job, bool withOutput, bool header) {
    job.inputs.resize(job.options.files.size());
    for (std::size_t i = 0; i < job.options.files.size(); ++i)
        if (int rc = MakeInputPlace(job, i); rc >= 0) return rc;
    if (withOutput) {
        // A header is a header whatever its name; standard output takes it too.
        const UBYTE to = header && job.options.output == STDIO_NAME ? UBYTE(FILE_HEADER) : job.options.toKind;
        if (int rc = MakePlace(job.options.output, &job.output, header, to, true); rc >= 0) return rc;
    }

    if (!TakeStdinInputs(job)) return CLI_FILE_FAILED;
    job.cat.compat = job.options.compat;
    job.cat.useFuzzy = job.options.fuzzy;
    job.cat.usePluralFirst = job.options.pluralFirst;
    // The files go into one project in their order, a later translation's
    // entries over an earlier one's; where that replaces a translation, it
    // is said.
    bool translationRead = false;
    for (Place &input : job.inputs) {
        const bool translation = input.kind == FILE_CT || input.kind == FILE_CATALOG || input.kind == FILE_PO;
        std::vector<std::pair<const TextNode *, std::string>> earlier;
        if (translation && translationRead)
            for (const TextNode *e : job.cat.walkEntries())
                if (e->translation[0]) earlier.emplace_back(e, e->translation);
        if (!ReadFile(job.cat, input)) return CLI_FILE_FAILED;
        if (input.kind == FILE_CD) job.descriptionRead = true;
        translationRead |= translation;
        long replaced = 0;
        const TextNode *first = nullptr;
        for (const auto &[e, before] : earlier) {
            if (before == e->translation) continue;
            if (!first) first = e;
            ++replaced;
        }
        if (replaced && !g_quiet)
            PrintErr(
                Formatted(TX(STR_TX_Cli_TranslationsOverridden), input.file.c_str(), replaced, first->label) +
                "\n");
    }
    return -1;
}

int WriteOutput(CliJob &job) {
    // Nobody is there to ask: an existing file is replaced with --force only.
    FilePolicy policy;
    policy.overwrite = job.options.force ? FilePolicy::Replace : FilePolicy::Refuse;
    if (job.output.file == STDIO_NAME) {
        // Written into a file of its own, which then goes to standard output
        // whole: a writer that fails leaves nothing half written there.
        if (!MakeScratchDir(job)) return CLI_FILE_FAILED;
        // The name is the project's, which a header takes for its guard.
        Place place = job.output;
        place.file = job.scratchDir + "/" + (job.cat.name[0] ? job.cat.name : "stdout") + KindExtension(place.kind);
        place.path = job.scratchDir;
        place.name = job.cat.name[0] ? job.cat.name : "stdout";
        g_stdioFiles.push_back(place.file);
        g_writingToStdout = true;
        const bool written = PrintResult(WriteFile(job.cat, place, policy));
        g_writingToStdout = false;
        if (!written) return CLI_FILE_FAILED;
        if (!CopyToStdout(place.file)) {
            PrintErr(Formatted(TX(STR_TX_Cli_OutputFailed), baueErrorStr(ErrnoToDos(errno ? errno : EIO))));
            return CLI_FILE_FAILED;
        }
        return CLI_DONE;
    }
    // A build script names the file's place (Catalogs/deutsch/app.catalog)
    // before that drawer exists; make it. If that fails, the writer's own
    // message says why the file cannot be opened.
    if (!job.output.path.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(job.output.path, ec);
    }
    const FileResult written = WriteFile(job.cat, job.output, policy);
    if (PrintResult(written)) return CLI_DONE;
    if (written.cancelled() && written.code == ERROR_OBJECT_EXISTS)
        PrintErr(Formatted(TX(STR_TX_Cli_FileExists), job.output.file.c_str()));
    return CLI_FILE_FAILED;
}

int WriteTemplateOutput(CliJob &job) {
    const CliOptions &options = job.options;
    SourceTemplateNames names;
    // The texts are those of the description read last, and so are its names.
    for (std::size_t i = 0; i < job.inputs.size(); ++i) {
        if (job.inputs[i].kind != FILE_CD) continue;
        names.description = options.files[i];
        names.version = DescriptionVersion(job.inputs[i].file.c_str());
    }
    names.output = options.output;
    names.tool = std::string("tolkwerk-cli ") + VersionNumber();

    const bool toStdout = options.output == STDIO_NAME;
    std::string target = options.output;
    if (toStdout) {
        if (!MakeScratchDir(job)) return CLI_FILE_FAILED;
        target = job.scratchDir + "/stdout";
    } else if (const std::size_t slash = target.rfind('/'); slash != std::string::npos && slash > 0) {
        std::error_code ec;
        std::filesystem::create_directories(target.substr(0, slash), ec);
    }
    std::string message;
    if (!WriteFromTemplate(job.cat, options.templateFile.c_str(), names, target.c_str(), &message)) {
        if (toStdout)
            for (std::size_t at; (at = message.find(target)) != std::string::npos;)
                message.replace(at, target.size(), STDIO_NAME);
        PrintErr(message + "\n");
        return CLI_FILE_FAILED;
    }
    if (toStdout && !CopyToStdout(target)) {
        PrintErr(Formatted(TX(STR_TX_Cli_OutputFailed), baueErrorStr(ErrnoToDos(errno ? errno : EIO))));
        return CLI_FILE_FAILED;
    }
    return CLI_DONE;
}

namespace {

int Help(CliJob &) {
    Printf("%s", TX(STR_TX_Cli_Help));
    Printf("%s", TX(STR_TX_Cli_HelpCompat));
    Printf("%s", TX(STR_TX_Cli_HelpBridges));
    Printf("%s", TX(STR_TX_Cli_HelpMemory));
    Printf("%s", TX(STR_TX_Cli_HelpSpell));
    Printf("%s", TX(STR_TX_Cli_HelpPipes));
    Printf("%s", TX(STR_TX_Cli_HelpPo));
    return CLI_DONE;
}

int Version(CliJob &) {
    Printf(TX(STR_TX_Cli_Version), VersionNumber(), VersionDate());
    return CLI_DONE;
}

int Show(CliJob &job) {
    if (int rc = ReadInputs(job, false); rc >= 0) return rc;
    if (!WriteProjectJson(job.cat, job.options.bytes, stdout)) {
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
                PrintErr(Formatted(TX(STR_TX_Cli_NotWritten), output.file.c_str()));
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
    OpenOwnCatalog();

    int result;
    {
        CliOptions options;
        result = ParseCliOptions(argc, argv, &options);
        g_quiet = options.quiet;
        if (result < 0) {
            twCat cat;
            CliJob job{options, cat, {}, {}, false, {}};
            // The stand-ins of standard input and output go with the job.
            struct ScratchRemover {
                const std::string &dir;
                ~ScratchRemover() {
                    std::error_code ec;
                    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
                }
            } remover{job.scratchDir};
            const CliCommandDef *command = FindCliCommand(options.command);
            // An allocation the store does not check itself (a string, a
            // table) ends the command as a failure, like one it does check:
            // nothing half done is reported as done, and a file being
            // written is left as it was (its temporary file goes with the
            // handle).
            try {
                result = command ? command->run(job) : CLI_USAGE;
            } catch (const std::bad_alloc &) {
                PrintErr(Formatted(TX(STR_TX_Err_NoMemory), command ? command->name : "tolkwerk-cli"));
                result = CLI_FILE_FAILED;
            }
        }
    }
    // What went to standard output counts only if it got there: `check >
    // /dev/full` must not end as if the findings had been written.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && (result == CLI_DONE || result == CLI_FAULTY)) {
        PrintErr(Formatted(TX(STR_TX_Cli_OutputFailed), baueErrorStr(ErrnoToDos(errno ? errno : EIO))));
        result = CLI_FILE_FAILED;
    }

    CloseOwnCatalog();
    return result;
}

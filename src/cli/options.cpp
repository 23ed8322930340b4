// The command line of tolkwerk-cli, parsed in this one place: a command
// word, the files, and the options of the table below.

#include "cli/cli.h"

#include "app/textlookup.h"
#include "platform/dos.h"
#include "formats/kinds.h"
#include "project/filename.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Two spellings may share a value, as --help and -h do. The switch in ParseCliOptions has no
// default, so a new value needs a case there as well as a row in OPTIONS.
enum class OptionId { Output, Force, Strict, Compat, Bytes, Fuzzy, PluralFirst, Json, Quiet, Template, To, From, Help, Version, Memory, Spell };

// Turns a command into its own bit, so that one mask can name several: the enumerator with value 3
// gives 8. The values must stay below the number of bits in an unsigned.
constexpr unsigned Bit(CliCommand c) { return 1u << static_cast<unsigned>(c); }
constexpr unsigned ANY_COMMAND = ~0u;

// One spelling of an option. With takesValue set, the parser makes sure that another argument
// follows before its case reads it.
struct OptionDef {
    const char *name;
    OptionId id;
    bool takesValue;
    unsigned commands;  // the commands it may be given with
};
// A command missing from a row's mask refuses that option, so a new command has to be added to the
// row of each option it accepts.
const OptionDef OPTIONS[] = {
    {"-o", OptionId::Output, true, Bit(CliCommand::Convert) | Bit(CliCommand::Header) | Bit(CliCommand::Pretranslate)},
    {"--force", OptionId::Force, false,
     Bit(CliCommand::Convert) | Bit(CliCommand::Header) | Bit(CliCommand::Pretranslate)},
    {"--strict", OptionId::Strict, false, Bit(CliCommand::Convert)},
    {"--compat", OptionId::Compat, false,
     Bit(CliCommand::Show) | Bit(CliCommand::Convert) | Bit(CliCommand::Check) | Bit(CliCommand::Header) |
         Bit(CliCommand::Stats) | Bit(CliCommand::Pretranslate)},
    {"--bytes", OptionId::Bytes, false, Bit(CliCommand::Show)},
    {"--fuzzy", OptionId::Fuzzy, false,
     Bit(CliCommand::Show) | Bit(CliCommand::Convert) | Bit(CliCommand::Check) | Bit(CliCommand::Stats)},
    {"--plural-first", OptionId::PluralFirst, false,
     Bit(CliCommand::Show) | Bit(CliCommand::Convert) | Bit(CliCommand::Check) | Bit(CliCommand::Stats)},
    {"--json", OptionId::Json, false, Bit(CliCommand::Check) | Bit(CliCommand::Stats)},
    {"--memory", OptionId::Memory, true, Bit(CliCommand::Pretranslate)},
    {"--spell", OptionId::Spell, false, Bit(CliCommand::Check)},
    {"--quiet", OptionId::Quiet, false, ANY_COMMAND},
    {"--template", OptionId::Template, true, Bit(CliCommand::Header)},
    {"--to", OptionId::To, true, Bit(CliCommand::Convert) | Bit(CliCommand::Header)},
    {"--from", OptionId::From, true,
     Bit(CliCommand::Show) | Bit(CliCommand::Convert) | Bit(CliCommand::Check) | Bit(CliCommand::Header) |
         Bit(CliCommand::Stats)},
    {"--help", OptionId::Help, false, ANY_COMMAND},
    {"-h", OptionId::Help, false, ANY_COMMAND},
    {"--version", OptionId::Version, false, ANY_COMMAND},
    {"-V", OptionId::Version, false, ANY_COMMAND},
};

// Only the whole argument matches, so "-ofile" and "--to=ct" are unknown options. The result
// points into the static table and may be kept.
const OptionDef *FindOption(const char *arg) {
    for (const OptionDef &o : OPTIONS)
        if (std::strcmp(arg, o.name) == 0) return &o;
    return nullptr;
}

// The rows of Help and Version have a null name; they give an empty string here, which is fit for
// a "%s".
const char *CommandWord(CliCommand command) {
    const CliCommandDef *c = FindCliCommand(command);
    return c && c->name ? c->name : "";
}

// Formats into a fixed buffer, cutting the text after 1023 bytes. It bypasses PrintErr, so the
// message kept for TakeLastMessage stays as it was.
void PrintError(const char *format, ...) {
    va_list args;
    va_start(args, format);
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    PutStrErr(text);
}

// Called after the specific message, so the usage text follows it; the code is returned for the
// caller to pass on.
int UsageError() {
    PrintUsage();
    return CLI_USAGE;
}

}  // namespace

// Searches by command, not by word, and so finds the nameless rows too. A command without a row
// gives nullptr.
const CliCommandDef *FindCliCommand(CliCommand command) {
    for (std::size_t i = 0; i < CLI_COMMAND_COUNT; ++i)
        if (CLI_COMMANDS[i].command == command) return &CLI_COMMANDS[i];
    return nullptr;
}

void PrintUsage() { PutStrErr(TX(STR_TX_Cli_Usage)); }

// Compares with each extension less its first character, ignoring case: "CT" matches ".ct". Zero
// means that no kind fits.
UBYTE KindOfWord(const char *word) {
    for (const FileKindDef &k : ALL_FILE_KINDS)
        if (Stricmp(word, k.extension + 1) == 0) return k.kind;
    return 0;
}

std::string KindWords() {
    std::string words;
    for (const FileKindDef &k : ALL_FILE_KINDS) words += std::string(words.empty() ? "" : ", ") + (k.extension + 1);
    return words;
}

// Returns -1 when the command is to run, otherwise the exit code. The loop only collects; whatever
// depends on the command is checked after it, since options may stand before the command word.
int ParseCliOptions(int argc, char **argv, CliOptions *options) {
    bool help = false, version = false;
    bool optionsEnd = false;
    const char *commandWord = nullptr;
    // Kept in the order given, to be held against the command once it is known: in "--json check"
    // the option comes first.
    std::vector<const OptionDef *> given;

    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // Only the first "--" is dropped. After it even "-x" is a plain word, and so is another
        // "--".
        if (!optionsEnd && std::strcmp(arg, "--") == 0) {
            optionsEnd = true;
            continue;
        }
        // A lone "-" is no option but falls through to the words, where it can name standard
        // input.
        if (!optionsEnd && arg[0] == '-' && arg[1] != '\0') {
            const OptionDef *option = FindOption(arg);
            if (!option) {
                PrintError(TX(STR_TX_Cli_UnknownOption), arg);
                return UsageError();
            }
            given.push_back(option);
            // The value is taken as it stands, even with a leading dash: "-o --force" names a file
            // "--force" and forces nothing.
            if (option->takesValue && i + 1 >= argc) {
                PrintError(TX(STR_TX_Cli_OptionNeedsValue), arg);
                return UsageError();
            }
            switch (option->id) {
            case OptionId::Output:
                // The flag, not the text, tells that -o was given, so an empty name counts too.
                if (options->haveOutput) {
                    PrintError(TX(STR_TX_Cli_TwoOutputs));
                    return UsageError();
                }
                options->output = argv[++i];
                options->haveOutput = true;
                break;
            case OptionId::Spell:
                options->spell = true;
                break;
            case OptionId::Memory:
                if (i + 1 >= argc) {
                    PrintError(TX(STR_TX_Cli_OptionNeedsValue), arg);
                    return UsageError();
                }
                // Each --memory adds a place, whereas a repeated --template, --to or --from
                // replaces the earlier value.
                options->memory.push_back(argv[++i]);
                break;
            case OptionId::Force:
                options->force = true;
                break;
            case OptionId::Strict:
                options->strict = true;
                break;
            case OptionId::Compat:
                options->compat = true;
                break;
            case OptionId::Fuzzy:
                options->fuzzy = true;
                break;
            case OptionId::PluralFirst:
                options->pluralFirst = true;
                break;
            case OptionId::Json:
                options->json = true;
                break;
            case OptionId::Bytes:
                options->bytes = true;
                break;
            case OptionId::Quiet:
                options->quiet = true;
                break;
            case OptionId::Template:
                options->templateFile = argv[++i];
                break;
            case OptionId::To:
            case OptionId::From: {
                const char *word = argv[++i];
                const UBYTE kind = KindOfWord(word);
                if (!kind) {
                    PrintError(TX(STR_TX_Cli_UnknownKindWord), word, arg, KindWords().c_str());
                    return UsageError();
                }
                (option->id == OptionId::To ? options->toKind : options->fromKind) = kind;
                break;
            }
            case OptionId::Help:
                help = true;
                break;
            case OptionId::Version:
                version = true;
                break;
            }
            continue;
        }
        // Option values are already consumed here: in "-o x.ct convert a.cd" the command is
        // "convert" and the only file "a.cd".
        if (!commandWord) {
            commandWord = arg;
            continue;
        }
        options->files.push_back(arg);
    }

    // Comes before the checks of command and files, so "--help" works alone. It wins over
    // --version, but an option error met in the loop has already ended the parse.
    if (help || version) {
        options->command = help ? CliCommand::Help : CliCommand::Version;
        return -1;
    }
    if (!commandWord) return UsageError();
    // Rows without a name are skipped, as strcmp must not get a null pointer; Help and Version are
    // thus reached by their options only.
    for (std::size_t i = 0; i < CLI_COMMAND_COUNT; ++i)
        if (CLI_COMMANDS[i].name && std::strcmp(commandWord, CLI_COMMANDS[i].name) == 0)
            options->command = CLI_COMMANDS[i].command;
    if (options->command == CliCommand::None) {
        PrintError(TX(STR_TX_Cli_UnknownCommand), commandWord);
        return UsageError();
    }
    // The first misplaced option is the one reported: "stats --bytes" fails because that row holds
    // only the bit of Show.
    for (const OptionDef *option : given) {
        if (!(option->commands & Bit(options->command))) {
            PrintError(TX(STR_TX_Cli_OptionNotHere), option->name, CommandWord(options->command));
            return UsageError();
        }
    }
    if (options->files.empty()) {
        PrintError(TX(STR_TX_Cli_NoFiles));
        return UsageError();
    }
    // These commands write a file and have no default place for it; "-o -" satisfies the check.
    if ((options->command == CliCommand::Convert || options->command == CliCommand::Header ||
         options->command == CliCommand::Pretranslate) &&
        !options->haveOutput) {
        PrintError(TX(STR_TX_Cli_NoOutput));
        return UsageError();
    }
    if (options->command == CliCommand::Pretranslate && options->memory.empty()) {
        PrintError(TX(STR_TX_Cli_NeedMemory));
        return UsageError();
    }
    return -1;
}

// tolkwerk-cli, the command-line tool: reads catalog files into one project
// and shows, converts or checks it, for build scripts and for checking files
// without a window.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <string>
#include <vector>

class twCat;

// The exit codes of the tool.
enum : int {
    CLI_DONE = 0,         // done
    CLI_FAULTY = 1,       // faulty entries (check, convert --strict)
    CLI_USAGE = 2,        // wrong usage
    CLI_FILE_FAILED = 3,  // a file could not be read or written
};

enum class CliCommand { None, Show, Convert, Check, Help, Version };

// One command of the tool: the word that names it on the command line (null
// for --help and --version, which are given as options), and the function
// that carries it out and returns the exit code.
struct CliJob;
struct CliCommandDef {
    const char *name;
    CliCommand command;
    int (*run)(CliJob &job);
};
extern const CliCommandDef CLI_COMMANDS[];
extern const std::size_t CLI_COMMAND_COUNT;

// The table's row of a command; null for None.
const CliCommandDef *FindCliCommand(CliCommand command);

// Everything the command line asks for.
struct CliOptions {
    CliCommand command = CliCommand::None;
    std::vector<std::string> files;  // the inputs, in the order given
    std::string output;              // convert: the file to write
    bool haveOutput = false;
    bool force = false;   // answer the overwrite question with "overwrite"
    bool strict = false;  // faulty entries: write nothing, exit 1
    bool compat = false;  // read and convert in the syntax of the established catalog compiler
    bool bytes = false;   // show: every byte as the character of its number, whatever the codeset
};

// Parses argv into *options. Returns -1 when the tool can go on, otherwise
// the exit code (the message and the usage line are already printed).
int ParseCliOptions(int argc, char **argv, CliOptions *options);

// Prints the usage line to standard error.
void PrintUsage();

// The project as one JSON object: header fields and every entry in list
// order, the strings in their stored escaped form, control bytes as JSON
// escapes, the output UTF-8. The texts and labels are the characters of the
// description's codeset, the translations, version and language those of
// the project's codeset, and the two codesets are named ("script",
// "descriptionScript"); a byte that is no character there comes out as the
// escape \udcXX of its value XX. With `bytes`, every byte 0x80-0xFF is the
// character U+0080-U+00FF instead and no codeset is named.
std::string ProjectToJson(twCat &cat, bool bytes = false);

// printf into a string.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));

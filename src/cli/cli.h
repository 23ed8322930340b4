// tolkwerk-cli, the command-line tool: reads catalog files into one project
// and shows, converts or checks it, for build scripts and for checking files
// without a window.
#pragma once

#include "app/result.h"
#include "platform/format.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdio>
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

enum class CliCommand { None, Show, Convert, Check, Header, Stats, Help, Version, Pretranslate };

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
    bool fuzzy = false;   // take the translations of fuzzy PO messages as settled
    bool pluralFirst = false;  // take the first form of a PO message with plural forms
    bool json = false;    // check, stats: the findings as JSON on standard output
    std::vector<std::string> memory;  // pretranslate: the folders of the translation memory
    bool spell = false;               // check: warn of words the language's dictionary does not know
    bool quiet = false;   // nothing but errors: no word of files written, no "all texts ok"
    std::string templateFile;  // header: the source template the output is made from
    UBYTE toKind = 0;     // the output's kind where its name tells none (-o -)
    UBYTE fromKind = 0;   // the kind of inputs whose names tell none (-)
};

// One file of the command line split the way the project composes names:
// its directory as base directory ("" for the current one) and its name
// without the extension as catalog name.
struct Place {
    std::string file;
    UBYTE kind = 0;
    std::string path;
    std::string name;
    // The file is not path/name and the kind's extension (its name ends in
    // another): the readers and writers are given it as it is.
    bool named = false;
};

// What a command works on: the command line, and for the commands that take
// files the project they were read into, with the places of the inputs and
// of the output.
struct CliJob {
    const CliOptions &options;
    twCat &cat;
    std::vector<Place> inputs;
    Place output;
    bool descriptionRead = false;
    // Where standard input and output go through files of their own (the
    // readers and writers work on files); made when first needed, removed
    // with everything in it by the tool at its end.
    std::string scratchDir;
};

// The standard input or output, as a file name on the command line.
inline constexpr const char *STDIO_NAME = "-";

// Splits the file, whose extension must be that of a kind the tool reads
// (or, with `header`, ".h"); `kind`, where given, is the kind of a file whose
// name tells none ("-" or an unknown extension). On failure the message is
// printed and the exit code returned, otherwise -1.
int MakePlace(const std::string &file, Place *place, bool header = false, UBYTE kind = 0, bool output = false);
// Splits input `i` of the command line into job.inputs[i] as MakePlace does,
// with the kind of --from for a name that tells none; "-" may be named once.
int MakeInputPlace(CliJob &job, std::size_t i);
// Takes standard input for the input named "-", whose place then names the
// file that holds it; false (the message printed) when it cannot be read.
bool TakeStdinInputs(CliJob &job);
// The kind a word of --to or --from names ("cd", "ct", "catalog", ...); 0
// for none.
UBYTE KindOfWord(const char *word);
// The words of every kind, for messages: "cd, ct, catalog, po, pot, h".
std::string KindWords();
// Prints the messages of a result to standard error, one a line; true when
// the work was done.
bool PrintResult(const FileResult &result);
// Reads the file of `place` through the project's own reader, its messages
// printed; or writes it with the writer, the existing file met as `policy`
// says, and returns the result unprinted.
bool ReadFile(twCat &cat, const Place &place);
FileResult WriteFile(twCat &cat, const Place &place, const FilePolicy &policy);
// Looks at every file before the first one is read, then reads the inputs
// in their order into the project; the output (when asked for) must be a
// header with `header`. Returns -1 when the command can go on, otherwise the
// exit code (the message is printed).
int ReadInputs(CliJob &job, bool withOutput, bool header = false);
// Writes the output with the overwrite answer of --force, making its drawer
// when missing; returns the exit code.
int WriteOutput(CliJob &job);
// Writes the output from the source template of --template; returns the
// exit code.
int WriteTemplateOutput(CliJob &job);
// Prints to standard error.
void PrintErr(const std::string &text);
// The last message printed to standard error (by PrintErr or PrintResult)
// since the last call, for a report that carries it (check --json).
std::string TakeLastMessage();
// Writes all of `json` to standard output; false (with the message printed)
// when it could not.
bool PrintJson(const std::string &json);

// The commands of stats.cpp: the C header and the statistics of each
// translation.
int Header(CliJob &job);
int Stats(CliJob &job);
// The command of memory.cpp: fills empty translations from the memory.
int Pretranslate(CliJob &job);

// The translation check (check.cpp): every faulty entry, then the warnings,
// for each translation on its own, as lines or with --json as one object.
int Check(CliJob &job);
// Prints every faulty entry of the project ("Label", ID and label, then one
// message a line) to `out` (stdout or stderr); returns how many there were.
long CheckAll(twCat &cat, std::FILE *out);

// A JSON string of the bytes as the characters of the codeset, in UTF-8.
void AppendJsonText(std::string &out, const char *s, ULONG codeset);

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
// Written to `to` in pieces; false when a write failed (errno says why).
bool WriteProjectJson(twCat &cat, bool bytes, std::FILE *to);

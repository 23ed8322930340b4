// A look at a whole .cd or .ct file before anything of it goes into the
// project, so that a file is either read in full or refused with the place
// where it cannot be read, and the project keeps what it had:
// - a file larger than SOURCE_FILE_LIMIT is refused (real catalog sources
//   are a few hundred kilobytes; reading a runaway file would fill memory);
// - a UTF-16 file is refused (read as bytes it would give an empty project);
// - in the default syntax, every line where a label is expected must be a
//   label line "LABEL (ID/MIN/MAX)" whose fields are empty or decimal numbers
//   (a leading minus allowed) within their ranges. The compiler's syntax
//   writes IDs such as "+1", "$1F" or "0x10", which the default syntax would
//   take for other numbers, so that later entries overwrite earlier ones;
// - in the default syntax, nothing of a text may read otherwise in the
//   compiler's syntax: an escape other than \n, \\, \", \0 and a final
//   backslash (the compiler's \t, \033, \e, \x1B and a backslash before
//   any other character), a \0 before an octal digit (the compiler's octal
//   escape takes the digit), and a comment or .ct header line where a text
//   or its continuation stands (the compiler takes it for the text). A
//   catalog built from such a file would differ between the two without a
//   word.
#pragma once

#include "app/result.h"
#include "platform/types.h"

#include <cstddef>
#include <string>

class twCat;

inline constexpr std::size_t SOURCE_FILE_LIMIT = std::size_t(64) << 20;  // 64 MiB

// Why a source line cannot be read in the default syntax.
enum class SyntaxFault {
    None,
    NoLabelLine,   // no "LABEL (ID/MIN/MAX)" where a label is expected
    NoCtLabel,     // a .ct line where a label is expected with a blank in it
    NotANumber,    // an ID, minimum or maximum that is no decimal number
    OutOfRange,    // a number beyond its field (IDs 32 bits, limits 16 bits)
    LabelTooLong,  // a label longer than an entry keeps (LABEL_MAX_CHARS)
    OtherEscape,     // a text's escape that the compiler's syntax reads otherwise
    CommentForText,  // a comment or header line where the text stands
    HashLabel,       // a label that begins with "#", a command to the compiler's syntax
};

// The fault of one text line (`length` bytes without its line end, as the
// file holds it) in the default syntax: an escape the compiler's syntax
// reads otherwise; None when both read it the same.
SyntaxFault CheckTextLine(const char *line, std::size_t length);

// The fault of one label line in the default syntax; None when it is one.
SyntaxFault CheckLabelLine(const char *line);

struct PrescanResult {
    enum Status {
        Fine,        // read the file
        Refused,     // the message is shown; the file is not read
        SyntaxStop,  // the default syntax cannot read line `lineNumber`
    } status = Fine;
    long lineNumber = 0;
    std::string line;  // that line, without its line end
    SyntaxFault fault = SyntaxFault::None;
};

// Looks at `fileName` of kind FILE_CD or FILE_CT. `syntax` asks for the
// default syntax's label and text lines to be checked too (a default-mode
// read). A file that cannot be opened is left to the reader, which says so.
// A refusal's message goes into `report`. With `keys` (a .cd, the default
// syntax), the entries' IDs and labels are noted on the way as the reader
// takes them from the label lines of `cat`'s syntax, until a label line it
// cannot split.
class RepeatedKeys;
PrescanResult PrescanSource(UBYTE kind, const char *fileName, bool syntax, FileResult &report,
                            twCat *cat = nullptr, RepeatedKeys *keys = nullptr);

// The text of a syntax fault, in the user's language.
const char *SyntaxFaultText(SyntaxFault fault);

// The first look of the .cd and .ct readers: false when the file is refused
// (its message in `result`), a description also when two of its entries
// share an ID or a label (RefuseRepeatedKeys). Where the user chose to read a file the default
// syntax cannot read in the compiler's syntax instead, the project keeps that
// syntax (cat.compat): its translations and its catalog go with its
// description.
bool ReadWholeOrRefuse(twCat &cat, UBYTE kind, const char *fileName, const FilePolicy &policy,
                       FileResult &result);

// The syntax stop of a default-mode source. Where the policy can ask (the
// window), it is a question whether to read the file in the compiler's
// syntax instead; true when the user said yes, and a "no" cancels the read.
// Elsewhere it is a message that names the option for that syntax, and the
// answer is false.
bool AskSyntaxStop(const char *kindName, const char *fileName, const PrescanResult &stop,
                   const FilePolicy &policy, FileResult &result);

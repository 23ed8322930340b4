// Source files made from a description by a source template (.sd): the
// header, the string table and the catalog-opening code of a program, in
// whatever language its template is written for. Amiga projects keep such
// templates beside their .cd, so a build can regenerate its sources from the
// description instead of keeping hand-written copies in step with it.
//
// A template is text, read line by line. A line beginning with "##" is a
// command ("##stringtype C|Oberon|E|Assembler|None", "##shortstrings");
// every other line is written with its "%" codes replaced and a line feed.
// A line with a code of a string (%i %e %d %x %c %a %t %z %( %s) is written
// once for every entry, in list order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class twCat;

// The names a template can put into its output.
struct SourceTemplateNames {
    std::string description;  // the description as the user named it (%f)
    std::string output;       // the file written, as named (%o)
    std::string tool;         // the tool's name and version (%fv)
    unsigned long version = 0;  // the number of the description's "#version" line (%v)
};

// Expands `templateText` (named `templateFile` in messages) for the
// project's entries and hands the output on in pieces to `sink`, which
// returns false to stop. False when the template is faulty or the sink
// stopped; for a faulty template *message says what and where (the
// program's own text, ISO-8859-1), for a stopped sink it stays empty.
bool ExpandSourceTemplate(twCat &cat, const std::string &templateText, const char *templateFile,
                          const SourceTemplateNames &names,
                          const std::function<bool(const char *, std::size_t)> &sink, std::string *message);

// The number of the "#version" line in the header of a description file,
// 0 when it has none or cannot be read.
unsigned long DescriptionVersion(const char *descriptionFile);

// Reads the template, expands it and writes `outputFile` whole or not at
// all (an old file stays as it was when anything fails). False with
// *message set when something failed.
bool WriteFromTemplate(twCat &cat, const char *templateFile, const SourceTemplateNames &names,
                       const char *outputFile, std::string *message);

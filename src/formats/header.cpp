// The C header a program includes to use its catalog: the entries' numbers
// and built-in strings, in the layout Amiga programs' code is written
// against. CATCOMP_NUMBERS gives "#define LABEL ID", CATCOMP_STRINGS
// "#define LABEL_STR "text"", CATCOMP_ARRAY (with both) the array of ID and
// string pairs, CATCOMP_BLOCK the block of records, each a 4-byte ID, a
// 2-byte length (the string with its NUL, rounded up to even; both
// big-endian), the string, its NUL and a pad byte where the length was
// rounded. Besides LONG and STRPTR the program needs nothing for it.

#include "project/cat.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "formats/fileio.h"
#include "platform/dos.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

bool IsCName(const char *s) {
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(s[0])) return false;
    for (const char *p = s + 1; *p; ++p)
        if (!alpha(*p) && !(*p >= '0' && *p <= '9')) return false;
    return true;
}

// The include guard of a header named `name`.h: its letters in capitals,
// every other character an underscore.
std::string GuardOf(const char *name) {
    std::string guard;
    for (const char *p = name; *p; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        guard += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    }
    if (guard.empty() || (guard[0] >= '0' && guard[0] <= '9')) guard = "H_" + guard;
    return guard + "_H";
}

// Bytes as a C string literal. Octal escapes always take three digits, so
// a digit after one stays a digit; a "?" after a "?" is escaped, so that no
// trigraph forms.
std::string CLiteral(const std::string &bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '?':
            out += i > 0 && bytes[i - 1] == '?' ? "\\?" : "?";
            break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\%03o", unsigned(c));
                out += escape;
            } else {
                out += char(c);
            }
            break;
        }
    }
    return out + "\"";
}

// Bytes as a C string literal of octal escapes only: the fixed-size fields
// of a block record.
std::string OctalLiteral(const std::string &bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        char escape[8];
        std::snprintf(escape, sizeof(escape), "\\%03o", unsigned(static_cast<unsigned char>(c)));
        out += escape;
    }
    return out + "\"";
}

std::string NumberOf(ULONG id) {
    char number[24];
    std::snprintf(number, sizeof(number), id > 0x7FFFFFFFul ? "%luUL" : "%lu",
                  static_cast<unsigned long>(id));
    return number;
}

}  // namespace

bool twCat::writeHeader(const char *file) {
    // Every label becomes a C name, once.
    std::unordered_set<std::string> labels;
    for (Node *n = GetHead(&entries); n; n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        const char *problem = nullptr;
        if (!IsCName(e->label))
            problem = TX(STR_TX_NotCName);
        else if (!labels.insert(e->label).second)
            problem = TX(STR_TX_DuplicateLabel);
        if (problem) {
            DisplayRequester(REQ_KIND_INFO, problem, TX(STR_TX_Ok), KIND_NAME_HEADER,
                             FileFor(FILE_HEADER, FILENAME_READ, file), e->label,
                             static_cast<long>(static_cast<LONG>(e->id)));
            return false;
        }
    }

    std::string guard = GuardOf(name);
    std::string numbers, strings, array, block;
    std::string binary;
    for (Node *n = GetHead(&entries); n; n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        // The strings are the bytes the catalog writer makes of the text.
        binary.assign(std::strlen(e->text) + 1, '\0');
        binary.resize(std::size_t(ChangeToWrite(e->text, binary.data())));
        std::string label = e->label;
        numbers += "#define " + label + " " + NumberOf(e->id) + "\n";
        strings += "#define " + label + "_STR " + CLiteral(binary) + "\n";
        array += "    {(LONG)" + label + ", (STRPTR)" + label + "_STR},\n";

        ULONG size = ULONG(binary.size()) + 1;
        ULONG padded = size + size % 2;
        std::string record;
        for (int shift = 24; shift >= 0; shift -= 8) record += char((e->id >> shift) & 0xFF);
        record += char((padded >> 8) & 0xFF);
        record += char(padded & 0xFF);
        std::string tail(padded - size + 1, '\0');  // the NUL and the pad byte
        block +=
            "    " + OctalLiteral(record) + "\n    " + CLiteral(binary) + " " + OctalLiteral(tail) + "\n";
    }

    // The header is made from the description and saves nothing of the
    // project, so the project's marks of unsaved changes stay as they are.
    const char *fileName = FileFor(FILE_HEADER, FILENAME_WRITE, file);
    if (!fileName) return false;
    // Held by a guard: memory that runs out while the text is put together
    // abandons the file, and the old one stays as it was.
    FileGuard fh(Open(fileName, MODE_NEWFILE));
    if (!fh) {
        ShowFileError(TX(STR_TX_OpenFileWrite), KIND_NAME_HEADER, fileName, IoErr());
        return false;
    }

    std::string out;
    out +=
        "/* The numbers and built-in strings of a catalog, written by Tolkwerk\n"
        "   from the catalog description; changes here are lost. */\n\n";
    out += "#ifndef " + guard + "\n#define " + guard + "\n\n";
    out +=
        "#ifdef CATCOMP_ARRAY\n#ifndef CATCOMP_NUMBERS\n#define CATCOMP_NUMBERS\n#endif\n"
        "#ifndef CATCOMP_STRINGS\n#define CATCOMP_STRINGS\n#endif\n#endif\n\n";
    out += "#ifdef CATCOMP_NUMBERS\n\n" + numbers + "\n#endif /* CATCOMP_NUMBERS */\n\n";
    out += "#ifdef CATCOMP_STRINGS\n\n" + strings + "\n#endif /* CATCOMP_STRINGS */\n\n";
    out +=
        "#ifdef CATCOMP_ARRAY\n\nstruct CatCompArrayType\n{\n    LONG   cca_ID;\n    STRPTR cca_Str;\n};\n\n";
    // C allows no empty initializer list: a description without entries
    // has no array.
    if (!array.empty()) out += "static const struct CatCompArrayType CatCompArray[] =\n{\n" + array + "};\n";
    out += "\n#endif /* CATCOMP_ARRAY */\n\n";
    out += "#ifdef CATCOMP_BLOCK\n\nstatic const char CatCompBlock[] =\n{\n" +
           (block.empty() ? std::string("    \"\"\n") : block) + "};\n\n#endif /* CATCOMP_BLOCK */\n\n";
    out += "#endif /* " + guard + " */\n";

    Write(fh.get(), out.data(), LONG(out.size()));
    return FinishWrite(fh.release(), KIND_NAME_HEADER, fileName);
}

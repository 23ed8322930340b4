// The C header a program includes to use its catalog: the entries' numbers
// and built-in strings, in the layout Amiga programs' code is written
// against. CATCOMP_NUMBERS gives "#define LABEL ID", CATCOMP_STRINGS
// "#define LABEL_STR "text"", CATCOMP_ARRAY (with both) the array of ID and
// string pairs, CATCOMP_BLOCK the block of records, each a 4-byte ID, a
// 2-byte length (the string with its NUL, rounded up to even; both
// big-endian), the string, its NUL and a pad byte where the length was
// rounded. Besides LONG and STRPTR the program needs nothing for it.

#include "project/cat.h"

#include "app/textlookup.h"
#include "formats/fileio.h"
#include "platform/dos.h"
#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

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

// Octal escapes always take three digits, so a digit after one stays a
// digit.
void AppendOctal(std::string &out, unsigned char c) {
    const char escape[4] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7))};
    out.append(escape, 4);
}

// Bytes as a C string literal; a "?" after a "?" is escaped, so that no
// trigraph forms.
void AppendCLiteral(std::string &out, const char *bytes, std::size_t size) {
    out += '"';
    for (std::size_t i = 0; i < size;) {
        // Most of a text needs no escape and goes over in one piece.
        std::size_t plain = i;
        while (plain < size) {
            const unsigned char c = static_cast<unsigned char>(bytes[plain]);
            if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\' || c == '?') break;
            ++plain;
        }
        out.append(bytes + i, plain - i);
        if (plain == size) break;
        i = plain;
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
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
            AppendOctal(out, c);
            break;
        }
        ++i;
    }
    out += '"';
}

// Bytes as a C string literal of octal escapes only: the fixed-size fields
// of a block record.
void AppendOctalLiteral(std::string &out, const char *bytes, std::size_t size) {
    out += '"';
    for (std::size_t i = 0; i < size; ++i) AppendOctal(out, static_cast<unsigned char>(bytes[i]));
    out += '"';
}

void AppendNumberOf(std::string &out, ULONG id) {
    char number[24];
    const auto end = std::to_chars(number, number + sizeof number, static_cast<unsigned long>(id)).ptr;
    out.append(number, std::size_t(end - number));
    if (id > 0x7FFFFFFFul) out += "UL";
}

bool IsCKeyword(const char *s) {
    // Every keyword begins with a small letter or an underscore; the labels
    // of real descriptions, in capitals, are passed at the first byte.
    if (!((s[0] >= 'a' && s[0] <= 'z') || s[0] == '_')) return false;
    static const char *const KEYWORDS[] = {
        "auto",       "break",      "case",           "char",
        "const",      "continue",   "default",        "do",
        "double",     "else",       "enum",           "extern",
        "float",      "for",        "goto",           "if",
        "inline",     "int",        "long",           "register",
        "restrict",   "return",     "short",          "signed",
        "sizeof",     "static",     "struct",         "switch",
        "typedef",    "union",      "unsigned",       "void",
        "volatile",   "while",      "_Alignas",       "_Alignof",
        "_Atomic",    "_Bool",      "_Complex",       "_Generic",
        "_Imaginary", "_Noreturn",  "_Static_assert", "_Thread_local",
        "alignas",    "alignof",    "bool",           "constexpr",
        "false",      "nullptr",    "static_assert",  "thread_local",
        "true",       "typeof",     "typeof_unqual",  "_BitInt",
        "_Decimal32", "_Decimal64", "_Decimal128",
    };
    for (const char *k : KEYWORDS)
        if (std::strcmp(s, k) == 0) return true;
    return false;
}

// The line of the description on which `label` stands as a label for the
// `occurrence`th time (1 the first), 0 when it cannot be told.
long LabelLine(const char *descriptionFile, const char *label, int occurrence) {
    if (!descriptionFile || !descriptionFile[0]) return 0;
    std::FILE *in = std::fopen(descriptionFile, "rb");
    if (!in) return 0;
    const std::size_t n = std::strlen(label);
    std::string line;
    long number = 0, found = 0;
    for (int c = 0; c != EOF;) {
        line.clear();
        while ((c = std::fgetc(in)) != EOF && c != '\n') line += char(c);
        if (c == EOF && line.empty()) break;
        ++number;
        if (line.compare(0, n, label) != 0 || line.size() == n) continue;
        const char after = line[n];
        if ((after == ' ' || after == '\t' || after == '(') && line.find('(', n) != std::string::npos &&
            ++found == occurrence) {
            std::fclose(in);
            return number;
        }
    }
    std::fclose(in);
    return 0;
}

// The output in pieces: a description of any size is written without its
// whole header in memory.
class HeaderOut {
  public:
    explicit HeaderOut(BPTR fh) : fh_(fh) { text_.reserve(LIMIT + 4096); }
    std::string &text() { return text_; }
    void piece() {
        if (text_.size() >= LIMIT) flush();
    }
    void flush() {
        if (!text_.empty()) Write(fh_, text_.data(), LONG(text_.size()));
        text_.clear();
    }

  private:
    static constexpr std::size_t LIMIT = 1 << 16;
    BPTR fh_;
    std::string text_;
};

}  // namespace

FileResult twCat::writeHeader(const char *file, const FilePolicy &policy) {
    // Every label becomes a name of its own in C, and the header compiles:
    // a label is a C name but no keyword and no name the header gives
    // itself, and each ID has one label.
    const std::string guard = GuardOf(name);
    FileResult refused;
    const bool compiles = EndsWithoutMemory(
        refused, TX(STR_TX_WriteFileFailed), KIND_NAME_HEADER, FileFor(FILE_HEADER, FILENAME_READ, file),
        [&] {
            const char *const OWN_NAMES[] = {guard.c_str(),
                                             "CATCOMP_NUMBERS",
                                             "CATCOMP_STRINGS",
                                             "CATCOMP_ARRAY",
                                             "CATCOMP_BLOCK",
                                             "CatCompArrayType",
                                             "CatCompArray",
                                             "CatCompBlock",
                                             "cca_ID",
                                             "cca_Str",
                                             "LONG",
                                             "STRPTR"};
            // The project's index answers which entry has a label or an ID first.
            auto firstWithLabel = [&](const char *label) -> const TextNode * {
                const TextNode *first = getNodeFromLabel(label);
                return first && std::strcmp(first->label, label) == 0 ? first : nullptr;
            };
            for (TextNode *e : walkEntries()) {
                std::string problem;
                const std::size_t length = std::strlen(e->label);
                if (!IsCName(e->label)) {
                    problem = TX(STR_TX_Header_NotCName);
                } else if (IsCKeyword(e->label)) {
                    problem = TX(STR_TX_Header_Keyword);
                } else if (std::any_of(std::begin(OWN_NAMES), std::end(OWN_NAMES),
                                       [&](const char *own) { return std::strcmp(own, e->label) == 0; })) {
                    problem = TX(STR_TX_Header_OwnName);
                } else if (firstWithLabel(e->label) != e) {
                    problem = TX(STR_TX_Header_Twice);
                } else if (length > 4 && std::strcmp(e->label + length - 4, "_STR") == 0 &&
                           firstWithLabel(std::string(e->label, length - 4).c_str())) {
                    problem = Formatted(TX(STR_TX_Header_StrName), std::string(e->label, length - 4).c_str());
                } else if (const TextNode *first = getNodeFromID(e->id); first && first != e) {
                    problem = Formatted(TX(STR_TX_Header_SameId), AsLong(e->id), first->label);
                }
                if (problem.empty()) continue;
                // Where it stands: the how-manieth time the label does, in the file.
                int occurrence = 0;
                for (const TextNode *o : walkEntries()) {
                    if (std::strcmp(o->label, e->label) == 0) ++occurrence;
                    if (o == e) break;
                }
                const long line = LabelLine(fileOf(FILE_CD), e->label, occurrence);
                const std::string where =
                    line > 0 ? Formatted(TX(STR_TX_Header_Line), line, fileOf(FILE_CD)) : "";
                refused.say(TX(STR_TX_Header_Refused), KIND_NAME_HEADER,
                            FileFor(FILE_HEADER, FILENAME_READ, file), e->label, where.c_str(),
                            problem.c_str());
                return false;
            }
            return true;
        });
    if (!compiles) return refused;

    // The header is made from the description and saves nothing of the
    // project, so the project's marks of unsaved changes stay as they are.
    // Memory that runs out while the text is put together abandons the
    // file, and the old one stays as it was.
    return WriteKindFile(*this, FILE_HEADER, file, policy, false, [&](BPTR fh, const char *, FileResult &) {
        HeaderOut header(fh);
        std::string &out = header.text();
        out +=
            "/* The numbers and built-in strings of a catalog, written by Tolkwerk\n"
            "   from the catalog description; changes here are lost. */\n\n";
        out += "#ifndef " + guard + "\n#define " + guard + "\n\n";
        out +=
            "#ifdef CATCOMP_ARRAY\n#ifndef CATCOMP_NUMBERS\n#define CATCOMP_NUMBERS\n#endif\n"
            "#ifndef CATCOMP_STRINGS\n#define CATCOMP_STRINGS\n#endif\n#endif\n\n";

        out += "#ifdef CATCOMP_NUMBERS\n\n";
        for (const TextNode *e : walkEntries()) {
            out += "#define ";
            out += e->label;
            out += ' ';
            AppendNumberOf(out, e->id);
            out += '\n';
            header.piece();
        }
        out += "\n#endif /* CATCOMP_NUMBERS */\n\n";

        // The strings are the bytes the catalog writer makes of the text; the
        // block needs them once more.
        std::vector<char> binary;
        auto resolve = [&](const TextNode *e) {
            binary.resize(std::strlen(e->text) + 1);
            return std::size_t(ChangeToWrite(e->text, binary.data()));
        };
        out += "#ifdef CATCOMP_STRINGS\n\n";
        for (const TextNode *e : walkEntries()) {
            const std::size_t size = resolve(e);
            out += "#define ";
            out += e->label;
            out += "_STR ";
            AppendCLiteral(out, binary.data(), size);
            out += '\n';
            header.piece();
        }
        out += "\n#endif /* CATCOMP_STRINGS */\n\n";

        out +=
            "#ifdef CATCOMP_ARRAY\n\nstruct CatCompArrayType\n{\n    LONG   cca_ID;\n    STRPTR cca_Str;\n};\n\n";
        // C allows no empty initializer list: a description without entries
        // has no array.
        if (entryCount() > 0) {
            out += "static const struct CatCompArrayType CatCompArray[] =\n{\n";
            for (const TextNode *e : walkEntries()) {
                out += "    {(LONG)";
                out += e->label;
                out += ", (STRPTR)";
                out += e->label;
                out += "_STR},\n";
                header.piece();
            }
            out += "};\n";
        }
        out += "\n#endif /* CATCOMP_ARRAY */\n\n";

        out += "#ifdef CATCOMP_BLOCK\n\nstatic const char CatCompBlock[] =\n{\n";
        if (entryCount() == 0) out += "    \"\"\n";
        for (const TextNode *e : walkEntries()) {
            const std::size_t length = resolve(e);
            const ULONG size = ULONG(length) + 1;
            const ULONG padded = size + size % 2;
            const char record[6] = {char((e->id >> 24) & 0xFF), char((e->id >> 16) & 0xFF),
                                    char((e->id >> 8) & 0xFF),  char(e->id & 0xFF),
                                    char((padded >> 8) & 0xFF), char(padded & 0xFF)};
            const char tail[2] = {0, 0};  // the NUL and the pad byte
            out += "    ";
            AppendOctalLiteral(out, record, sizeof record);
            out += "\n    ";
            AppendCLiteral(out, binary.data(), length);
            out += ' ';
            AppendOctalLiteral(out, tail, padded - size + 1);
            out += '\n';
            header.piece();
        }
        out += "};\n\n#endif /* CATCOMP_BLOCK */\n\n";
        out += "#endif /* " + guard + " */\n";
        header.flush();
        return true;
    });
}

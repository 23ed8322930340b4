// The source templates (.sd): see sd.h for what a template is. The strings
// come out as the catalog writer makes them of the stored texts, so a
// program's built-in strings are the very bytes of its catalogs; each string
// type then writes them in the literal syntax of its language.

#include "formats/sd.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "formats/fileio.h"
#include "platform/dos.h"
#include "platform/format.h"
#include "project/cat.h"
#include "project/compat.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

enum class StringType { None, C, Oberon, E, Assembler };

// The widest number or byte run a code may ask for: anything wider is a
// slip of the pen (a "%1000d"), not a layout.
constexpr unsigned MAX_WIDTH = 64;

constexpr char HEX_LOWER[] = "0123456789abcdef";
constexpr char HEX_UPPER[] = "0123456789ABCDEF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a template line holds, once taken apart: runs of literal bytes (their
// backslash sequences already resolved) and codes.
struct Piece {
    enum Kind { Literal, Code } kind;
    std::string text;   // Literal: the bytes; Code: the list separator of %(
    char code = 0;      // the letter: b v l n f o i e d x c a t z ( s
    char variant = 0;   // %f and %o: 'v' or the digit
    unsigned width = 0;
    bool hasWidth = false;
};

bool IsStringCode(char code) { return std::strchr("iedxcatz(s", code) != nullptr; }

// Backslash sequences as in a compiler-syntax text. A NUL byte of the
// template stays a byte of the output like any other; the conversion ends
// at one, so the runs between them are converted one by one.
std::string Resolve(const std::string &text) {
    std::string resolved;
    std::vector<char> out(text.size() + 1);
    for (std::size_t start = 0;;) {
        const std::size_t nul = text.find('\0', start);
        const std::string run = text.substr(start, nul == std::string::npos ? std::string::npos : nul - start);
        LONG n = CompatChangeToWrite(run.c_str(), out.data());
        resolved.append(out.data(), std::size_t(n));
        if (nul == std::string::npos) return resolved;
        resolved += '\0';
        start = nul + 1;
    }
}

// A byte that every string type can write as it is.
bool Printable(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || c >= 0xA0; }

// The resolved bytes of a stored text, one piece for each source line it was
// continued over (a raw line end in the stored text follows the backslash
// that continued the line).
std::vector<std::string> StringPieces(twCat &cat, const char *text) {
    std::vector<std::string> pieces;
    std::vector<char> buffer;
    const char *p = text;
    for (;;) {
        const char *end = std::strchr(p, '\n');
        std::string source = end ? std::string(p, std::size_t(end - p + 1)) : std::string(p);
        buffer.resize(source.size() + 1);
        LONG n = cat.ChangeToWrite(source.c_str(), buffer.data());
        pieces.emplace_back(buffer.data(), std::size_t(n));
        if (!end) break;
        p = end + 1;
    }
    return pieces;
}

void AppendOctal(std::string &out, unsigned char c) {
    out += '\\';
    out += char('0' + ((c >> 6) & 7));
    out += char('0' + ((c >> 3) & 7));
    out += char('0' + (c & 7));
}

// One piece of a string in C's literal syntax (also Oberon's and E's, which
// differ in quotes and a few escapes). A backslash is doubled: written alone
// it would escape the byte after it and change the string. A "?" after a "?"
// is escaped so that no trigraph forms.
void AppendCLike(std::string &out, const std::string &bytes, StringType type) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (type == StringType::E && c == '\'') {
            out += "''";
        } else if (type != StringType::E && c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (type == StringType::C && c == '?' && i > 0 && bytes[i - 1] == '?') {
            out += "\\?";
        } else if (Printable(c)) {
            out += char(c);
        } else {
            switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\f':
                out += "\\f";
                break;
            case 0x1B:
                if (type == StringType::E) {
                    out += "\\e";
                    break;
                }
                [[fallthrough]];
            default:
                AppendOctal(out, c);
                break;
            }
        }
    }
}

// One piece as assembler data: printable runs in single quotes, every other
// byte (the quote among them) as $hh, separated by commas.
void AppendAssembler(std::string &out, const std::string &bytes) {
    if (bytes.empty()) return;
    out += "\tdc.b\t";
    bool inQuotes = false, first = true;
    for (unsigned char c : bytes) {
        if (Printable(c) && c != '\'') {
            if (!inQuotes) {
                if (!first) out += ',';
                out += '\'';
                inQuotes = true;
            }
            out += char(c);
        } else {
            if (inQuotes) {
                out += '\'';
                inQuotes = false;
            }
            if (!first) out += ',';
            out += '$';
            out += HEX_LOWER[c >> 4];
            out += HEX_LOWER[c & 15];
        }
        first = false;
    }
    if (inQuotes) out += '\'';
}

// A whole string in the string type; pieces are joined unless `split`.
// False for a byte that the type None cannot write.
bool AppendString(std::string &out, const std::vector<std::string> &pieces, StringType type, bool split) {
    std::vector<std::string> joined;
    const std::vector<std::string> *parts = &pieces;
    if (!split && pieces.size() > 1) {
        std::string all;
        for (const std::string &p : pieces) all += p;
        joined.push_back(std::move(all));
        parts = &joined;
    }
    switch (type) {
    case StringType::None:
        for (const std::string &p : *parts)
            for (unsigned char c : p)
                if (!Printable(c)) return false;
        for (const std::string &p : *parts) out += p;
        return true;
    case StringType::Assembler: {
        bool first = true;
        for (const std::string &p : *parts) {
            if (p.empty()) continue;
            if (!first) out += '\n';
            AppendAssembler(out, p);
            first = false;
        }
        return true;
    }
    case StringType::C:
    case StringType::Oberon:
    case StringType::E: {
        const char quote = type == StringType::E ? '\'' : '"';
        out += quote;
        for (std::size_t i = 0; i < parts->size(); ++i) {
            if (i > 0) {
                out += quote;
                out += type == StringType::C ? "\\\n\t" : type == StringType::E ? " +\n\t" : "\n\t";
                out += quote;
            }
            AppendCLike(out, (*parts)[i], type);
        }
        out += quote;
        return true;
    }
    }
    return true;
}

// A number in the given base, padded with zeros to `width`.
void AppendNumber(std::string &out, unsigned long value, unsigned base, unsigned width) {
    char digits[32];
    int n = 0;
    do {
        digits[n++] = HEX_LOWER[value % base];
        value /= base;
    } while (value);
    for (unsigned i = unsigned(n); i < width; ++i) out += '0';
    while (n > 0) out += digits[--n];
}

// `count` bytes of the value, most significant first, each as \xHH.
void AppendBytes(std::string &out, unsigned long value, unsigned count) {
    for (unsigned i = count; i-- > 0;) {
        const unsigned byte = i < sizeof(value) ? unsigned((value >> (8 * i)) & 0xFF) : 0;
        out += "\\x";
        out += HEX_UPPER[byte >> 4];
        out += HEX_UPPER[byte & 15];
    }
}

// A file name as given, without its extension (bit 0) and its folder (bit 1).
std::string NamePart(const std::string &name, unsigned bits) {
    std::string result = name;
    if (bits & 2) {
        std::size_t folder = result.find_last_of("/:");
        if (folder != std::string::npos) result.erase(0, folder + 1);
    }
    if (bits & 1) {
        std::size_t dot = result.rfind('.');
        std::size_t folder = result.find_last_of("/:");
        if (dot != std::string::npos && (folder == std::string::npos || dot > folder + 1)) result.erase(dot);
    }
    return result;
}

class Expander {
  public:
    Expander(twCat &cat, const char *templateFile, const SourceTemplateNames &names,
             const std::function<bool(const char *, std::size_t)> &sink, std::string *message)
        : cat_(cat), templateFile_(templateFile), names_(names), sink_(sink), message_(message) {}

    bool run(const std::string &text) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            std::size_t next = end == std::string::npos ? text.size() : end + 1;
            if (end == std::string::npos) end = text.size();
            if (end > start && text[end - 1] == '\r') --end;  // a line end written on another system
            ++line_;
            if (!line(text.substr(start, end - start))) return false;
            start = next;
        }
        return flush();
    }

  private:
    bool fail(const std::string &text) {
        *message_ = text;
        return false;
    }

    bool line(const std::string &l) {
        if (l.compare(0, 2, "##") == 0) return command(l);
        std::vector<Piece> pieces;
        if (!parse(l, &pieces)) return false;
        bool perString = false;
        for (const Piece &p : pieces) perString = perString || (p.kind == Piece::Code && IsStringCode(p.code));
        if (!perString) {
            if (!expand(pieces, nullptr, 0, false)) return false;
            return emit();
        }
        const std::size_t count = cat_.entryCount();
        std::size_t index = 0;
        for (const TextNode *e : cat_.walkEntries()) {
            if (!expand(pieces, e, index, index + 1 == count)) return false;
            if (!emit()) return false;
            ++index;
        }
        return true;
    }

    bool command(const std::string &l) {
        std::string word, value;
        std::istringstream in(l.substr(2));
        in >> word >> value;
        if (Stricmp(word.c_str(), "stringtype") == 0) {
            static const struct {
                const char *name;
                StringType type;
            } TYPES[] = {{"none", StringType::None},
                         {"c", StringType::C},
                         {"oberon", StringType::Oberon},
                         {"e", StringType::E},
                         {"assembler", StringType::Assembler}};
            for (const auto &t : TYPES) {
                if (Stricmp(value.c_str(), t.name) == 0) {
                    type_ = t.type;
                    return true;
                }
            }
            return fail(Formatted(TX(STR_TX_Sd_UnknownStringType), templateFile_, line_, value.c_str()));
        }
        if (Stricmp(word.c_str(), "shortstrings") == 0) short_ = true;
        // Other commands of the template language say nothing about the
        // output; they are passed over.
        return true;
    }

    // Takes the line apart into literal runs and codes.
    bool parse(const std::string &l, std::vector<Piece> *pieces) {
        std::string literal;
        auto endLiteral = [&] {
            if (literal.empty()) return;
            pieces->push_back({Piece::Literal, Resolve(literal)});
            literal.clear();
        };
        for (std::size_t i = 0; i < l.size();) {
            const char c = l[i];
            if (c == '\\' && i + 1 < l.size()) {
                // The escaped byte is the escape's, even a "%".
                literal += l.substr(i, 2);
                i += 2;
                continue;
            }
            if (c != '%') {
                literal += c;
                ++i;
                continue;
            }
            if (i + 1 >= l.size()) {
                literal += '%';
                break;
            }
            Piece code{Piece::Code, ""};
            std::size_t j = i + 1;
            while (j < l.size() && IsDigit(l[j])) {
                code.hasWidth = true;
                code.width = code.width * 10 + unsigned(l[j] - '0');
                if (code.width > MAX_WIDTH)
                    return fail(Formatted(TX(STR_TX_Sd_TooWide), templateFile_, line_, long(MAX_WIDTH)));
                ++j;
            }
            const char letter = j < l.size() ? l[j] : '\0';
            const bool widthTaken = std::strchr("dxcat", letter) != nullptr && letter != '\0';
            if (code.hasWidth && !widthTaken) {
                // "%" and anything it does not know write that thing.
                literal += l.substr(i + 1, j - i - 1);
                i = j;
                continue;
            }
            switch (letter) {
            case 'b':
            case 'v':
            case 'l':
            case 'n':
            case 'i':
            case 'e':
            case 'd':
            case 'x':
            case 'c':
            case 'a':
            case 't':
            case 'z':
            case 's':
                code.code = letter;
                i = j + 1;
                break;
            case 'f':
            case 'o':
                if (j + 1 < l.size() && (IsDigit(l[j + 1]) || (letter == 'f' && l[j + 1] == 'v'))) {
                    code.code = letter;
                    code.variant = l[j + 1];
                    i = j + 2;
                } else {
                    literal += letter;
                    i = j + 1;
                    continue;
                }
                break;
            case '(': {
                // The separator ends at the first ")" that no backslash escapes.
                std::size_t k = j + 1;
                std::string separator;
                while (k < l.size() && l[k] != ')') {
                    if (l[k] == '\\' && k + 1 < l.size()) separator += l[k++];
                    separator += l[k++];
                }
                if (k >= l.size()) return fail(Formatted(TX(STR_TX_Sd_OpenList), templateFile_, line_));
                code.code = '(';
                code.text = Resolve(separator);
                i = k + 1;
                break;
            }
            default:
                literal += letter;  // "%%" among them
                i = j + 1;
                continue;
            }
            endLiteral();
            pieces->push_back(code);
        }
        endLiteral();
        return true;
    }

    bool expand(const std::vector<Piece> &pieces, const TextNode *e, std::size_t index, bool last) {
        std::vector<std::string> strings;
        std::size_t length = 0;
        if (e) {
            strings = StringPieces(cat_, e->text);
            for (const std::string &p : strings) length += p.size();
        }
        // The length a block record gives its string: the bytes and their
        // NUL, rounded down to even.
        const unsigned long evenLength = (length + 1) & ~std::size_t(1);
        for (const Piece &p : pieces) {
            if (p.kind == Piece::Literal) {
                out_ += p.text;
                continue;
            }
            switch (p.code) {
            case 'b':
                out_ += NamePart(names_.description, 3);
                break;
            case 'v':
                AppendNumber(out_, names_.version, 10, 0);
                break;
            case 'l': {
                const char *language = cat_.descriptionLanguage[0] ? cat_.descriptionLanguage : "english";
                AppendString(out_, {language}, type_, false);
                break;
            }
            case 'n':
                AppendNumber(out_, cat_.entryCount(), 10, 0);
                break;
            case 'f':
                out_ += p.variant == 'v' ? names_.tool : NamePart(names_.description, unsigned(p.variant - '0'));
                break;
            case 'o':
                out_ += NamePart(names_.output, unsigned(p.variant - '0'));
                break;
            case 'i':
                out_ += e->label;
                break;
            case 'e':
                AppendNumber(out_, index, 10, 0);
                break;
            case 'd':
                AppendNumber(out_, e->id, 10, p.width);
                break;
            case 'x':
                AppendNumber(out_, e->id, 16, p.width);
                break;
            case 'c':
                AppendNumber(out_, e->id, 8, p.width);
                break;
            case 'a':
                AppendBytes(out_, e->id, p.hasWidth ? p.width : 4);
                break;
            case 't':
                AppendBytes(out_, evenLength, p.hasWidth ? p.width : 4);
                break;
            case 'z':
                for (std::size_t k = length; k < evenLength; ++k) out_ += "\\x00";
                break;
            case '(':
                if (!last) out_ += p.text;
                break;
            case 's':
                if (!AppendString(out_, strings, type_, short_))
                    return fail(Formatted(TX(STR_TX_Sd_NotPrintable), templateFile_, line_, e->label));
                break;
            default:
                break;
            }
        }
        return true;
    }

    // Ends the line; the output goes on in pieces of a size that keeps the
    // memory of a big description small.
    bool emit() {
        out_ += '\n';
        return out_.size() < (64u << 10) || flush();
    }

    bool flush() {
        if (out_.empty()) return true;
        const bool ok = sink_(out_.data(), out_.size());
        out_.clear();
        return ok;
    }

    twCat &cat_;
    const char *templateFile_;
    const SourceTemplateNames &names_;
    const std::function<bool(const char *, std::size_t)> &sink_;
    std::string *message_;
    long line_ = 0;
    StringType type_ = StringType::C;
    bool short_ = false;
    std::string out_;
};

}  // namespace

bool ExpandSourceTemplate(twCat &cat, const std::string &templateText, const char *templateFile,
                          const SourceTemplateNames &names,
                          const std::function<bool(const char *, std::size_t)> &sink, std::string *message) {
    message->clear();
    return Expander(cat, templateFile, names, sink, message).run(templateText);
}

unsigned long DescriptionVersion(const char *descriptionFile) {
    std::ifstream in(descriptionFile, std::ios::binary);
    std::string l;
    // The header is the run of comment and blank lines before the first entry.
    while (std::getline(in, l)) {
        if (l.empty() || l[0] == ';') continue;
        if (l[0] != '#') break;
        std::size_t p = 1;
        while (p < l.size() && (l[p] == '#' || l[p] == ' ' || l[p] == '\t')) ++p;
        if (Strnicmp(l.c_str() + p, "version", 7) != 0) continue;
        p += 7;
        if (p >= l.size() || (l[p] != ' ' && l[p] != '\t')) continue;
        while (p < l.size() && (l[p] == ' ' || l[p] == '\t')) ++p;
        unsigned long value = 0;
        while (p < l.size() && IsDigit(l[p]) && value < 100000000ul) value = value * 10 + unsigned(l[p++] - '0');
        return value;
    }
    return 0;
}

bool WriteFromTemplate(twCat &cat, const char *templateFile, const SourceTemplateNames &names,
                       const char *outputFile, std::string *message) {
    std::ifstream in(templateFile, std::ios::binary);
    if (!in) {
        *message = Formatted(TX(STR_TX_Sd_CantRead), templateFile, baueErrorStr(ErrnoToDos(errno)));
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        *message =
            Formatted(TX(STR_TX_Sd_CantRead), templateFile, baueErrorStr(ErrnoToDos(errno ? errno : EIO)));
        return false;
    }

    // Held by a guard: a faulty template or a failed write leaves the old
    // file as it was.
    FileGuard fh(Open(outputFile, MODE_NEWFILE));
    if (!fh) {
        *message = Formatted(TX(STR_TX_Sd_CantWrite), outputFile, baueErrorStr(IoErr()));
        return false;
    }
    bool writeFailed = false;
    auto sink = [&](const char *data, std::size_t size) {
        if (Write(fh.get(), data, LONG(size)) != LONG(size)) writeFailed = true;
        return !writeFailed;
    };
    if (!ExpandSourceTemplate(cat, text, templateFile, names, sink, message)) {
        if (writeFailed) *message = Formatted(TX(STR_TX_Sd_CantWrite), outputFile, baueErrorStr(IoErr()));
        return false;
    }
    if (!fh.close()) {
        *message = Formatted(TX(STR_TX_Sd_CantWrite), outputFile, baueErrorStr(IoErr()));
        return false;
    }
    return true;
}

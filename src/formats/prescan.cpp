#include "formats/prescan.h"

#include "app/textlookup.h"
#include "formats/fileio.h"
#include "formats/merge.h"
#include "formats/repeats.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/escape.h"
#include "project/filename.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One number field of a label line between its delimiters: empty (blanks
// only) or a decimal number with an optional leading minus, blanks around.
// `low` and `high` bound the value.
SyntaxFault CheckField(const char *from, const char *to, std::int64_t low, std::int64_t high) {
    while (from < to && IsBlank(*from)) ++from;
    while (to > from && IsBlank(to[-1])) --to;
    if (from == to) return SyntaxFault::None;
    bool negative = *from == '-';
    if (negative) ++from;
    if (from == to) return SyntaxFault::NotANumber;
    std::int64_t value = 0;
    for (const char *p = from; p < to; ++p) {
        if (*p < '0' || *p > '9') return SyntaxFault::NotANumber;
        // Past any field's range already; the rest need not be read.
        if (value > (std::int64_t(1) << 33)) return SyntaxFault::OutOfRange;
        value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    return value < low || value > high ? SyntaxFault::OutOfRange : SyntaxFault::None;
}

void Refuse(FileResult &result, const char *format, const char *kindName, const char *fileName,
            long number = 0) {
    result.say(format, kindName, fileName, number);
    result.fail(0);
}

bool IsUtf16(const UBYTE *b, std::size_t size) {
    if (size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) return true;
    // Without a byte-order mark: ASCII text in UTF-16 has a NUL beside every
    // character; a source file of ours never starts with two such pairs.
    return size >= 4 && ((b[0] != 0 && b[1] == 0 && b[2] != 0 && b[3] == 0) ||
                         (b[0] == 0 && b[1] != 0 && b[2] == 0 && b[3] != 0));
}

// A .ct label is the whole line. A blank in it means the line is no label:
// a translation where a label is expected, after a translation that began
// with ";" and so was taken for a comment (the compiler's syntax reads the
// line after a label as its text whatever it begins with).
SyntaxFault CheckCtLabelLine(const char *line, std::size_t length) {
    if (std::memchr(line, ' ', length) || std::memchr(line, '\t', length)) return SyntaxFault::NoCtLabel;
    return length > LABEL_MAX_CHARS ? SyntaxFault::LabelTooLong : SyntaxFault::None;
}

// A file's lines, read a piece at a time into a window that grows only for a
// line longer than it.
class LineWindow {
  public:
    explicit LineWindow(BPTR fh) : fh_(fh), bytes_(PIECE) {}
    // Reads until `want` bytes are at hand or the file ends; false on a read
    // error.
    bool fill(std::size_t want) {
        while (available() < want && !eof_)
            if (!more() && failed_) return false;
        return true;
    }
    const char *data() const { return bytes_.data() + begin_; }
    std::size_t available() const { return end_ - begin_; }
    void skip(std::size_t n) { begin_ += std::min(n, available()); }
    // The next line without its line feed, valid until the next call; false
    // at the end of the file or on a read error (failed()).
    bool next(const char **line, std::size_t *length) {
        std::size_t scanned = 0;
        for (;;) {
            const char *from = bytes_.data() + begin_;
            if (const void *nl = std::memchr(from + scanned, '\n', available() - scanned)) {
                *line = from;
                *length = std::size_t(static_cast<const char *>(nl) - from);
                begin_ += *length + 1;
                return true;
            }
            scanned = available();
            if (eof_) {
                if (!scanned) return false;
                *line = from;
                *length = scanned;
                begin_ = end_;
                return true;
            }
            if (!more() && failed_) return false;
        }
    }
    bool failed() const { return failed_; }

  private:
    static constexpr std::size_t PIECE = std::size_t(1) << 20;
    // Reads more after what is at hand, moved to the front first; the window
    // doubles when a line fills it.
    bool more() {
        if (begin_ > 0) {
            std::memmove(bytes_.data(), bytes_.data() + begin_, available());
            end_ -= begin_;
            begin_ = 0;
        }
        if (end_ == bytes_.size()) bytes_.resize(bytes_.size() * 2);
        const std::size_t room = std::min<std::size_t>(bytes_.size() - end_, 1u << 30);
        const LONG n = Read(fh_, bytes_.data() + end_, LONG(room));
        if (n < 0) failed_ = true;
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        end_ += std::size_t(n);
        return true;
    }

    BPTR fh_;
    std::vector<char> bytes_;
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false, failed_ = false;
};

}  // namespace

SyntaxFault CheckLabelLine(const char *line) {
    // LABEL (ID/MIN/MAX); only a blank ends the label.
    const char *blank = std::strchr(line, ' ');
    if (!blank || blank == line) return SyntaxFault::NoLabelLine;
    // A tab in a label makes it one that no .ct can name.
    if (std::memchr(line, '\t', std::size_t(blank - line))) return SyntaxFault::NoLabelLine;
    const char *open = std::strchr(blank, '(');
    if (!open) return SyntaxFault::NoLabelLine;
    const char *idEnd = std::strchr(open + 1, '/');
    if (!idEnd) return SyntaxFault::NoLabelLine;
    const char *minEnd = std::strchr(idEnd + 1, '/');
    if (!minEnd) return SyntaxFault::NoLabelLine;
    const char *maxEnd = std::strchr(minEnd + 1, ')');
    if (!maxEnd) return SyntaxFault::NoLabelLine;
    if (std::size_t(blank - line) > LABEL_MAX_CHARS) return SyntaxFault::LabelTooLong;
    // IDs are 32 bits; one of 2^31 and above may be written as the negative
    // number "%ld" gives for it, as our writer does.
    const SyntaxFault faults[] = {
        CheckField(open + 1, idEnd, -(std::int64_t(1) << 31), 0xFFFFFFFFll),
        CheckField(idEnd + 1, minEnd, 0, 0xFFFF),
        CheckField(minEnd + 1, maxEnd, 0, 0xFFFF),
    };
    for (SyntaxFault f : faults)
        if (f != SyntaxFault::None) return f;
    return SyntaxFault::None;
}

SyntaxFault CheckTextLine(const char *line, std::size_t length) {
    // A NUL byte is kept as the escape \0: before an octal digit that is an
    // octal escape to the compiler once the text is written back.
    for (const char *p = line, *end = line + length;
         (p = static_cast<const char *>(std::memchr(p, '\0', std::size_t(end - p)))); ++p)
        if (p + 1 < end && p[1] >= '0' && p[1] <= '7') return SyntaxFault::OtherEscape;
    for (const char *p = line, *end = line + length;;) {
        p = static_cast<const char *>(std::memchr(p, '\\', std::size_t(end - p)));
        // A backslash at the line's end continues the text in both.
        if (!p || p + 1 >= end) return SyntaxFault::None;
        switch (p[1]) {
        case 'n':
        case '\\':
        case '"':
            break;
        case '0':
            // The compiler's octal escape goes on with up to two more digits.
            if (p + 2 < end && p[2] >= '0' && p[2] <= '7') return SyntaxFault::OtherEscape;
            break;
        default:
            return SyntaxFault::OtherEscape;
        }
        p += 2;
    }
}

PrescanResult PrescanSource(UBYTE kind, const char *fileName, bool syntax, FileResult &report, twCat *cat,
                            RepeatedKeys *keys) {
    PrescanResult result;
    const char *kindName = kind == FILE_CD ? KIND_NAME_CD : KIND_NAME_CT;
    BPTR fh = Open(fileName, MODE_OLDFILE);
    if (!fh) return result;  // the reader opens it again and says why it cannot
    std::int64_t size = -1;
    if (ChangeFilePosition(fh, 0, OFFSET_END)) size = GetFilePosition(fh);
    if (size > std::int64_t(SOURCE_FILE_LIMIT)) {
        Close(fh);
        Refuse(report, TX(STR_TX_FileTooLarge), kindName, fileName, long(SOURCE_FILE_LIMIT >> 20));
        result.status = PrescanResult::Refused;
        return result;
    }
    // The file is looked at a piece at a time: held whole it would cost its
    // size on top of the project, whose description is in memory while its
    // translation is looked at.
    struct Closer {
        BPTR fh;
        ~Closer() { Close(fh); }
    } closer{fh};
    LineWindow lines(fh);
    bool read = ChangeFilePosition(fh, 0, OFFSET_BEGINNING) && lines.fill(4);
    if (!read) {
        const LONG error = IoErr();
        FileError(report, TX(STR_TX_ReadFileFailed), kindName, fileName, error);
        result.status = PrescanResult::Refused;
        return result;
    }
    if (IsUtf16(reinterpret_cast<const UBYTE *>(lines.data()), lines.available())) {
        Refuse(report, TX(STR_TX_FileIsUtf16), kindName, fileName);
        result.status = PrescanResult::Refused;
        return result;
    }
    if (!syntax) return result;

    // The .cd reader's walk through the lines, with only what decides
    // whether a line is a label line: the header, comments, and texts with
    // their continuation lines.
    if (lines.available() >= 3 && std::memcmp(lines.data(), "\xEF\xBB\xBF", 3) == 0) lines.skip(3);
    bool header = true, expectLabel = true;
    long number = 0;
    std::string line;
    // The keys as the reader takes them: an entry without an ID gets the one
    // after its predecessor's, the first 0.
    CatEntry scratch{};
    ULONG lastId = ULONG(-1);
    bool noting = keys && cat;
    // An entry of a description takes some hundred bytes and more.
    if (noting && size > 0) keys->expect(std::size_t(size) / 128);
    auto stop = [&](SyntaxFault fault, const char *raw, std::size_t len) {
        result.status = PrescanResult::SyntaxStop;
        result.lineNumber = number;
        // Shown as the reader would take it, a NUL byte as its escape.
        result.line.clear();
        for (std::size_t i = 0; i < len; ++i) {
            if (raw[i] == '\0')
                result.line += "\\0";
            else
                result.line += raw[i];
        }
        result.fault = fault;
    };
    const char *raw = nullptr;
    std::size_t len = 0;
    while (lines.next(&raw, &len)) {
        ++number;
        if (len > 0 && raw[len - 1] == '\r') --len;
        // Comments and header lines are told by their first bytes; only label
        // lines are looked at as the parsers see them.
        // The default syntax takes them anywhere, also where the text of an
        // entry stands; the compiler's takes that line for the text.
        if (kind == FILE_CT && len >= 2 && raw[0] == '#' && raw[1] == '#') {
            line.assign(raw, std::min<std::size_t>(len, 16));
            if (StartsWithCtHeader(line.c_str())) {
                if (expectLabel) continue;
                stop(SyntaxFault::CommentForText, raw, len);
                return result;
            }
        }
        if (len > 0 && (raw[0] == ';' || raw[0] == '\0' || (raw[0] == '#' && header))) {
            if (expectLabel) continue;
            stop(SyntaxFault::CommentForText, raw, len);
            return result;
        }
        header = false;
        if (expectLabel) {
            // The line as the reader hands it to the parsers: a NUL after the
            // first byte as its escape, one line feed at its end.
            line.clear();
            for (const char *q = raw, *stop = raw + len; q < stop;) {
                const char *nul = static_cast<const char *>(std::memchr(q, '\0', std::size_t(stop - q)));
                line.append(q, nul ? nul : stop);
                if (!nul) break;
                line += "\\0";
                q = nul + 1;
            }
            line += '\n';
            const char *l = line.c_str();
            // After the header the default syntax takes a "#" line for a
            // label; the compiler's skips it as a command, and no file of
            // ours can begin its list with such a label.
            SyntaxFault fault = l[0] == '#'      ? SyntaxFault::HashLabel
                                : kind == FILE_CD ? CheckLabelLine(l)
                                                  : CheckCtLabelLine(l, line.size() - 1);
            if (fault != SyntaxFault::None) {
                result.status = PrescanResult::SyntaxStop;
                result.lineNumber = number;
                result.line = line.substr(0, line.size() - 1);
                result.fault = fault;
                return result;
            }
            if (noting) {
                scratch.clear();
                if (cat->splitLabelLine(l, &scratch)) {
                    if (scratch.id == 0) scratch.id = lastId + 1;
                    lastId = scratch.id;
                    noting = keys->note(scratch.id, scratch.label, number);
                } else {
                    noting = false;
                }
            }
            expectLabel = false;
            continue;
        }
        if (SyntaxFault fault = CheckTextLine(raw, len); fault != SyntaxFault::None) {
            stop(fault, raw, len);
            return result;
        }
        // A NUL byte is no backslash, in its escape as in itself.
        if (TrailingBackslashes(raw, len) % 2 == 0) expectLabel = true;
    }
    if (lines.failed()) {
        FileError(report, TX(STR_TX_ReadFileFailed), kindName, fileName, IoErr());
        result.status = PrescanResult::Refused;
    }
    return result;
}

const char *SyntaxFaultText(SyntaxFault fault) {
    switch (fault) {
    case SyntaxFault::NoLabelLine:
        return TX(STR_TX_Fault_NoLabelLine);
    case SyntaxFault::NoCtLabel:
        return TX(STR_TX_Fault_NoCtLabel);
    case SyntaxFault::NotANumber:
        return TX(STR_TX_Fault_NotANumber);
    case SyntaxFault::OutOfRange:
        return TX(STR_TX_Fault_OutOfRange);
    case SyntaxFault::OtherEscape:
        return TX(STR_TX_Fault_OtherEscape);
    case SyntaxFault::CommentForText:
        return TX(STR_TX_Fault_CommentForText);
    case SyntaxFault::HashLabel:
        return TX(STR_TX_Fault_HashLabel);
    case SyntaxFault::LabelTooLong:
    case SyntaxFault::None:
        break;
    }
    return "";
}

bool AskSyntaxStop(const char *kindName, const char *fileName, const PrescanResult &stop,
                   const FilePolicy &policy, FileResult &result) {
    result.setLine(stop.lineNumber);
    // No syntax keeps a label that long, so there is nothing to offer.
    if (stop.fault == SyntaxFault::LabelTooLong) {
        result.say(TX(STR_TX_LabelTooLongLine), kindName, fileName, stop.lineNumber, long(LABEL_MAX_CHARS),
                   stop.line.c_str());
        result.fail(0);
        return false;
    }
    const char *reason = SyntaxFaultText(stop.fault);
    if (policy.ask) {
        FileResult question;
        question.say(TX(STR_TX_NotDefaultSyntaxAsk), kindName, fileName, stop.lineNumber, reason,
                     stop.line.c_str());
        if (!question.messages.empty() &&
            policy.ask(question.messages.front().c_str(), TX(STR_TX_NotDefaultSyntaxBut)) == 1)
            return true;
        // "Nein": the file is not read, and the user knows why.
        result.cancel();
        return false;
    }
    result.say(TX(STR_TX_NotDefaultSyntax), kindName, fileName, stop.lineNumber, reason, stop.line.c_str());
    result.fail(0);
    return false;
}

bool ReadWholeOrRefuse(twCat &cat, UBYTE kind, const char *fileName, const FilePolicy &policy,
                       FileResult &result) {
    // A description's repeated keys are looked for on the same way through
    // the file where the default syntax reads it; in the compiler's syntax,
    // whose lines that walk does not follow, in a look of their own.
    RepeatedKeys keys;
    const bool walked = kind == FILE_CD && !cat.compat;
    PrescanResult scan = PrescanSource(kind, fileName, !cat.compat, result, &cat, walked ? &keys : nullptr);
    if (scan.status == PrescanResult::Refused) return false;
    if (scan.status == PrescanResult::SyntaxStop) {
        if (!AskSyntaxStop(kind == FILE_CD ? KIND_NAME_CD : KIND_NAME_CT, fileName, scan, policy, result))
            return false;
        cat.compat = true;
    }
    if (kind != FILE_CD) return true;
    if (cat.compat) return RefuseRepeatedKeys(cat, fileName, result);
    if (keys.found()) {
        keys.refuse(fileName, result);
        return false;
    }
    return true;
}

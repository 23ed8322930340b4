#include "formats/prescan.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "formats/fileio.h"
#include "formats/merge.h"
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

void ShowRefusal(const char *format, const char *kindName, const char *fileName, long number = 0) {
    DisplayRequester(REQ_KIND_INFO, format, TX(STR_TX_Ok), kindName, fileName, number);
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

PrescanResult PrescanSource(UBYTE kind, const char *fileName, bool syntax) {
    PrescanResult result;
    const char *kindName = kind == FILE_CD ? KIND_NAME_CD : KIND_NAME_CT;
    BPTR fh = Open(fileName, MODE_OLDFILE);
    if (!fh) return result;  // the reader opens it again and says why it cannot
    std::int64_t size = -1;
    if (ChangeFilePosition(fh, 0, OFFSET_END)) size = GetFilePosition(fh);
    if (size > std::int64_t(SOURCE_FILE_LIMIT)) {
        Close(fh);
        ShowRefusal(TX(STR_TX_FileTooLarge), kindName, fileName, long(SOURCE_FILE_LIMIT >> 20));
        result.status = PrescanResult::Refused;
        return result;
    }
    // The bytes go into a buffer that is not cleared first: the file fills
    // it, and clearing tens of megabytes would cost as much as reading them.
    const std::size_t room = size > 0 ? std::size_t(size) : 0;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[room + 1]);
    std::size_t got = 0;
    bool read = buffer && ChangeFilePosition(fh, 0, OFFSET_BEGINNING);
    while (read && got < room) {
        // Only the beginning is needed where the syntax is not looked at.
        const std::size_t want = syntax ? room - got : std::min<std::size_t>(room - got, 4);
        LONG n = Read(fh, buffer.get() + got, LONG(std::min<std::size_t>(want, 1u << 30)));
        if (n < 0) read = false;
        if (n <= 0) break;
        got += std::size_t(n);
        if (!syntax && got >= 4) break;
    }
    LONG error = buffer ? IoErr() : ERROR_NO_FREE_STORE;
    Close(fh);
    if (!read) {
        // Without memory for the bytes this says "not enough memory" as the
        // readers do.
        ShowFileError(TX(STR_TX_ReadFileFailed), kindName, fileName, error);
        result.status = PrescanResult::Refused;
        return result;
    }
    if (IsUtf16(reinterpret_cast<const UBYTE *>(buffer.get()), got)) {
        ShowRefusal(TX(STR_TX_FileIsUtf16), kindName, fileName);
        result.status = PrescanResult::Refused;
        return result;
    }
    if (!syntax) return result;

    // The .cd reader's walk through the lines, with only what decides
    // whether a line is a label line: the header, comments, and texts with
    // their continuation lines.
    const char *p = buffer.get();
    const char *end = p + got;
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    bool header = true, expectLabel = true;
    long number = 0;
    std::string line;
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
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        const char *lineEnd = nl ? nl : end;
        ++number;
        std::size_t len = std::size_t(lineEnd - p);
        if (len > 0 && p[len - 1] == '\r') --len;
        const char *raw = p;
        p = nl ? nl + 1 : end;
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

bool ShowSyntaxStop(const twCat &cat, const char *kindName, const char *fileName, const PrescanResult &stop) {
    // No syntax keeps a label that long, so there is nothing to offer.
    if (stop.fault == SyntaxFault::LabelTooLong) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_LabelTooLongLine), TX(STR_TX_Ok), kindName, fileName,
                         stop.lineNumber, long(LABEL_MAX_CHARS), stop.line.c_str());
        return false;
    }
    const char *reason = SyntaxFaultText(stop.fault);
    if (cat.askForCompatSyntax)
        return DisplayRequester(REQ_KIND_QUESTION, TX(STR_TX_NotDefaultSyntaxAsk),
                                TX(STR_TX_NotDefaultSyntaxBut), kindName, fileName, stop.lineNumber, reason,
                                stop.line.c_str()) == 1;
    DisplayRequester(REQ_KIND_INFO, TX(STR_TX_NotDefaultSyntax), TX(STR_TX_Ok), kindName, fileName,
                     stop.lineNumber, reason, stop.line.c_str());
    return false;
}

bool ReadWholeOrRefuse(twCat &cat, UBYTE kind, const char *fileName) {
    PrescanResult scan = PrescanSource(kind, fileName, !cat.compat);
    if (scan.status == PrescanResult::Refused) return false;
    if (scan.status == PrescanResult::SyntaxStop) {
        if (!ShowSyntaxStop(cat, kind == FILE_CD ? KIND_NAME_CD : KIND_NAME_CT, fileName, scan)) return false;
        cat.compat = true;
    }
    return true;
}

// A source template (.sd) from anywhere, expanded for a small project of
// every kind of text; and the same input read as a description, whose
// strings are then written by a template of each string type.
//
// What must hold for the template. It expands, or fails with a message that
// says why; the same template gives the same output again. A sink that
// takes nothing stops the expansion without a message (unless the template
// was found faulty first), and is asked only when there is output. A
// template without codes, backslashes or commands is its own output, each
// line ended by a line feed.
//
// What must hold for the description's strings: each string type writes a
// string as a literal of its language (C, Oberon, E, assembler data) that
// gives back the very bytes the catalog writer makes of the text.

#include "targets/common.h"
#include "targets/fuzz_targets.h"

#include "app/debug.h"
#include "app/result.h"
#include "formats/sd.h"
#include "project/cat.h"

#include <cstring>
#include <string>
#include <vector>

namespace tw::fuzz {

namespace {

const char *const T = "expandTemplate";

// Texts of every kind a string code writes: escapes, a NUL byte, an ESC
// sequence, quotes and backslashes, trigraph marks, Latin-1 letters, a
// continued line, an empty text.
void MakeProject(twCat &cat) {
    cat.CreateEntry(1, 0, 0, "MSG_OPEN", "Open %s\\n", "");
    cat.CreateEntry(2, 1, 30, "MSG_QUIT", "Q\\0Quit", "");
    cat.CreateEntry(3, 0, 0, "MSG_QUOTE", "say \\\"it\\\" 'now' \\\\ done?" "?=?" "?/", "");
    cat.CreateEntry(4, 0, 0, "MSG_STYLE", "\\033[1mbold\\033[0m\t\\r", "");
    cat.CreateEntry(0x7FFFFFFF, 0, 0, "MSG_WIDE", "\xC4\xD6\xDC \xDF \xA0 \x7F", "");
    cat.CreateEntry(0xFFFFFFFF, 0, 0, "MSG_LONG", "one\\\ntwo\\\nthree", "");
    cat.CreateEntry(6, 0, 0, "MSG_EMPTY", "", "");
}

SourceTemplateNames Names() {
    SourceTemplateNames names;
    names.description = "src/app.cd";
    names.output = "src/app_strings.h";
    names.tool = "Tolkwerk 1.0";
    names.version = 3;
    return names;
}

struct Expansion {
    bool done = false;
    std::string output, message;
    int calls = 0;
};

Expansion Expand(twCat &cat, const std::string &text, bool stop) {
    Expansion e;
    auto sink = [&](const char *data, std::size_t size) {
        ++e.calls;
        if (size == 0) Fail(T, "the sink was handed nothing");
        if (stop) return false;
        e.output.append(data, size);
        return true;
    };
    e.done = ExpandSourceTemplate(cat, text, "fuzz.sd", Names(), sink, &e.message);
    return e;
}

void CheckTemplate(const std::string &text) {
    twCat cat;
    MakeProject(cat);
    const Expansion first = Expand(cat, text, false);
    if (first.done != first.message.empty())
        Fail(T, "an expansion that %s says %s", first.done ? "was done" : "failed", Shown(first.message).c_str());
    const Expansion second = Expand(cat, text, false);
    if (second.done != first.done || second.output != first.output || second.message != first.message)
        Fail(T, "the same template expanded otherwise the second time");
    const Expansion stopped = Expand(cat, text, true);
    if (stopped.done) {
        if (stopped.calls != 0 || !first.output.empty()) Fail(T, "a sink that took nothing did not stop it");
    } else if (stopped.message.empty()) {
        if (stopped.calls != 1) Fail(T, "a stopped sink was asked %d times", stopped.calls);
    } else if (stopped.message != first.message) {
        Fail(T, "a stopped sink changed the template's fault");
    }

    if (text.find_first_of("%\\") != std::string::npos) return;
    std::string literal;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        if (end > start && text[end - 1] == '\r') --end;
        if (text.compare(start, 2, "##") == 0) return;
        literal.append(text, start, end - start);
        literal += '\n';
        start = next;
    }
    if (!first.done || first.output != literal)
        Fail(T, "a template of plain lines came out as %s", Shown(first.output).c_str());
}

// The bytes of one string literal as a template of the string type wrote
// it; false where the line is no such literal.
bool Decode(const std::string &type, const std::string &line, std::string *bytes) {
    bytes->clear();
    if (type == "assembler") {
        if (line.empty()) return true;
        const std::string lead = "\tdc.b\t";
        if (line.compare(0, lead.size(), lead) != 0) return false;
        for (std::size_t i = lead.size(); i < line.size();) {
            if (i > lead.size()) {
                if (line[i] != ',') return false;
                ++i;
            }
            if (i < line.size() && line[i] == '\'') {
                const std::size_t close = line.find('\'', i + 1);
                if (close == std::string::npos || close == i + 1) return false;
                bytes->append(line, i + 1, close - i - 1);
                i = close + 1;
            } else if (i + 2 < line.size() && line[i] == '$') {
                *bytes += char(std::stoi(line.substr(i + 1, 2), nullptr, 16));
                i += 3;
            } else {
                return false;
            }
        }
        return true;
    }
    const char quote = type == "e" ? '\'' : '"';
    if (line.size() < 2 || line.front() != quote || line.back() != quote) return false;
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        const char c = line[i];
        if (c == quote) {
            if (type != "e" || line[i + 1] != '\'' || i + 2 >= line.size()) return false;
            *bytes += '\'';
            ++i;
            continue;
        }
        if (c != '\\') {
            *bytes += c;
            continue;
        }
        if (i + 2 >= line.size()) return false;
        const char e = line[++i];
        const char *plain = std::strchr("\\\"?", e);
        if (plain && e) {
            *bytes += e;
        } else if (e >= '0' && e <= '7') {
            if (i + 3 >= line.size() || line[i + 1] < '0' || line[i + 1] > '7' || line[i + 2] < '0' || line[i + 2] > '7')
                return false;
            *bytes += char(((e - '0') << 6) | ((line[i + 1] - '0') << 3) | (line[i + 2] - '0'));
            i += 2;
        } else {
            const char *from = "bnrtfe", *to = "\b\n\r\t\f\033";
            const char *at = std::strchr(from, e);
            if (!at || !e || (e == 'e' && type != "e")) return false;
            *bytes += to[at - from];
        }
    }
    return true;
}

void CheckStrings(const std::uint8_t *data, std::size_t size) {
    std::string in = WorkSub("sd-in");
    PutFile(T, in + "/fuzz.cd", data, size);
    twCat cat;
    cat.setPath(in.c_str());
    cat.setName("fuzz");
    if (ShowResult(cat.readCD()) != 1 || cat.entryCount() == 0) return;
    for (const char *name : {"c", "oberon", "e", "assembler"}) {
        const std::string type = name;
        const Expansion e = Expand(cat, "##stringtype " + type + "\n%s\n", false);
        if (!e.done) Fail(T, "a string of type %s was not written: %s", type.c_str(), Shown(e.message).c_str());
        std::size_t start = 0;
        for (const TextNode *entry : cat.walkEntries()) {
            const std::size_t end = e.output.find('\n', start);
            if (end == std::string::npos) Fail(T, "type %s wrote fewer lines than strings", type.c_str());
            const std::string line = e.output.substr(start, end - start);
            start = end + 1;
            std::string bytes;
            const std::string want = BinaryOf(cat, entry->text);
            if (!Decode(type, line, &bytes) || bytes != want)
                Fail(T, "type %s wrote %s as %s", type.c_str(), Shown(want).c_str(), Shown(line).c_str());
        }
        if (start != e.output.size()) Fail(T, "type %s wrote more lines than strings", type.c_str());
    }
}

}  // namespace

int SourceTemplate(const std::uint8_t *data, std::size_t size) {
    QuietRequester requester;
    gb_Debug = DebugBitsFor(data, size);
    CheckTemplate(std::string(reinterpret_cast<const char *>(data), size));
    CheckStrings(data, size);
    gb_Debug = 0;
    return 0;
}

}  // namespace tw::fuzz

// Translator notes in a .ct's comment lines.
#include "project/notes.h"

#include <cstring>
#include <vector>

namespace {

// The lines of a block, each with its line end.
std::vector<std::string> LinesOf(const char *block) {
    std::vector<std::string> lines;
    for (const char *at = block ? block : ""; *at;) {
        const char *nl = std::strchr(at, '\n');
        const std::size_t n = nl ? std::size_t(nl - at) + 1 : std::strlen(at);
        lines.emplace_back(at, n);
        at += n;
    }
    return lines;
}

// What a comment line says as a line of the note.
std::string NoteText(const std::string &line) {
    std::size_t from = 1, to = line.size();
    if (to > from && line[to - 1] == '\n') --to;
    if (to > from && line[to - 1] == '\r') --to;
    if (to > from && line[from] == ' ') ++from;
    return line.substr(from, to - from);
}

}  // namespace

bool IsNoteLine(const char *line) {
    if (line[0] != ';') return false;
    const char *rest = line + 1;
    if (rest[0] == '\r') ++rest;
    return rest[0] != '\n' && rest[0] != '\0';
}

std::size_t OwnLinesStart(const std::string &lines) {
    const std::size_t none = lines.size();
    // From the last line back: note lines, then the line that parts them
    // from the header.
    std::size_t end = lines.size();
    while (end > 0) {
        const std::size_t previous = end >= 2 ? lines.rfind('\n', end - 2) : std::string::npos;
        const std::size_t at = previous == std::string::npos ? 0 : previous + 1;
        const char *line = lines.c_str() + at;
        if (!IsNoteLine(line)) {
            const bool parts = line[0] == '\n' || line[0] == '\r' || line[0] == ';';
            return parts && end < none ? end : none;
        }
        end = at;
    }
    return none;
}

bool NeedsNoteSeparator(const std::string &header, const char *block) {
    const std::string joined = header + (block ? block : "");
    const std::size_t start = OwnLinesStart(joined);
    return NoteOfComments(joined.c_str() + start) != NoteOfComments(block) || start < header.size();
}

std::string NoteOfComments(const char *block) {
    std::string note;
    bool first = true;
    for (const std::string &line : LinesOf(block)) {
        if (line[0] != ';') continue;
        if (!first) note += '\n';
        note += NoteText(line);
        first = false;
    }
    return note;
}

std::string CommentsWithNote(const char *block, const std::string &note) {
    std::vector<std::string> typed;
    for (std::size_t at = 0; at <= note.size();) {
        std::size_t end = note.find_first_of("\r\n", at);
        if (end == std::string::npos) end = note.size();
        typed.push_back(note.substr(at, end - at));
        // A carriage return and a line feed after it end one line.
        if (end + 1 < note.size() && note[end] == '\r' && note[end + 1] == '\n') ++end;
        at = end + 1;
    }
    std::string before, after;
    std::vector<std::string> old;
    for (const std::string &line : LinesOf(block)) {
        if (line[0] == ';')
            old.push_back(line);
        else
            (old.empty() ? before : after) += line;
    }
    // Empty lines at the end go, but for those the block had at their place:
    // the note as read gives the block as it was.
    while (!typed.empty() && typed.back().empty() &&
           (typed.size() > old.size() || !NoteText(old[typed.size() - 1]).empty()))
        typed.pop_back();
    std::string out = before;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (i < old.size() && NoteText(old[i]) == typed[i]) {
            out += old[i];
            if (out.back() != '\n') out += '\n';
        } else {
            out += "; " + typed[i] + "\n";
        }
    }
    return out + after;
}

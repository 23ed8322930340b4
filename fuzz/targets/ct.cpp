// A .ct file from anywhere: read it into a fresh project, write it back as
// .ct and as .catalog, and read both again.
//
// What must survive. The .ct written from the project reads back into a fresh
// project as the same entries in the same order, each with the same label and
// translation and the same text the translation was made from (the comment
// after it), and with the same version, language and codeset, and every
// comment line stays in its block: the header's, an entry's, or the one
// after the last entry (the version, language and codeset lines aside: the
// writer adds one at the top for a value that had none). A reader takes
// only a run of note lines right above the first entry for that entry's
// own, so a first entry's block with other lines in it (a ";" alone, which
// a later entry of the same label can bring) is compared as one with the
// header's; and the ";" alone that the writer puts between the header and
// that entry's notes is the header's once read, so the header's are not
// compared. Without entries, all comment lines are the header's once read.
// The .catalog
// written from the project gives every non-empty translation back under the
// entry's ID, as the binary text the writer made of it, escaped again.
//
// Where the files cannot carry what the project holds, the check says so
// instead of failing:
// - a .ct file has no IDs: an entry that a translation creates takes the
//   translation's place in the file as its ID, so the IDs are not compared;
// - a carriage return at the end of a label or a header value is read back
//   as part of a CRLF line end (for a label that may make two entries one, so
//   such a project is not compared entry by entry); a translation or the text
//   it was made from keeps it (the writer puts a second one after it);
// - a binary catalog holds only non-empty translations, in binary form: an
//   escape the writer does not know stays as its characters, a continued
//   line is joined, and a final NUL byte of the string stays (the writer
//   counts a terminator after it). An entry holds at most TEXT_MAX_CHARS
//   characters of escaped text, so a longer one comes back cut there.
//
// The same file is also read in the syntax of the established catalog
// compiler and its project written and read back that way (CompatRoundTrip).

#include "targets/common.h"
#include "targets/fuzz_targets.h"

#include "app/debug.h"
#include "app/result.h"
#include "formats/merge.h"
#include "project/notes.h"
#include "project/cat.h"

#include <cstring>
#include <string>
#include <vector>

namespace tw::fuzz {

namespace {

const char *const T = "readCT";

bool AnyLabelEndsInCR(const ProjectView &v) {
    for (const EntryView &e : v.entries)
        if (!e.label.empty() && e.label.back() == '\r') return true;
    return false;
}

// A kept block without its version, language and codeset lines: the writer
// puts such a line at the top for a value that had none, and the values are
// compared by themselves.
std::string WithoutHeaderLines(const std::string &block) {
    std::string out;
    for (std::size_t at = 0; at < block.size();) {
        std::size_t end = block.find('\n', at);
        end = end == std::string::npos ? block.size() : end + 1;
        const std::string line = block.substr(at, end - at);
        if (CtHeaderKeywordOf(line.c_str()) < 0) out += line;
        at = end;
    }
    return out;
}

// Whether a reader of the written file can tell the first entry's block
// from the header's: it takes only a run of note lines right above the
// entry for the entry's own.
bool FirstBlockStandsApart(twCat &cat) {
    Node *first = GetHead(&cat.entries);
    if (!first) return true;
    const char *block = twCat::commentsOf(AsTextNode(first), FILE_CT);
    for (const char *line = block; *line;) {
        if (!IsNoteLine(line)) return false;
        const char *nl = std::strchr(line, '\n');
        line = nl ? nl + 1 : line + std::strlen(line);
    }
    return true;
}

// The block without the ";" lines alone that part a header from a note.
std::string WithoutPartingLines(const std::string &block) {
    std::string out;
    for (std::size_t at = 0; at < block.size();) {
        std::size_t end = block.find('\n', at);
        end = end == std::string::npos ? block.size() : end + 1;
        if (block.compare(at, end - at, ";\n") != 0) out.append(block, at, end - at);
        at = end;
    }
    return out;
}

// The translation's comment lines where they stand: the header's block,
// each entry's block in list order, the block after the last entry. The
// header's ";" lines alone are left out: the writer parts the header from
// the first entry's notes by one, which the header keeps when it is read.
// Where the first entry's block holds other lines than notes (a ";" alone,
// a command), the header and it are one block; without entries, the header
// and the trailing block are.
std::vector<std::string> CommentBlocks(twCat &cat, bool firstApart) {
    std::vector<std::string> blocks{WithoutPartingLines(WithoutHeaderLines(cat.headerComments(FILE_CT)))};
    for (const TextNode *e : cat.walkEntries()) blocks.push_back(WithoutHeaderLines(twCat::commentsOf(e, FILE_CT)));
    blocks.push_back(WithoutHeaderLines(cat.trailingComments(FILE_CT)));
    if (!firstApart || blocks.size() == 2) {
        blocks[0] = WithoutPartingLines(blocks[0] + blocks[1]);
        blocks.erase(blocks.begin() + 1);
    }
    return blocks;
}

}  // namespace

int ReadCT(const std::uint8_t *data, std::size_t size) {
    QuietRequester requester;
    gb_Debug = DebugBitsFor(data, size);
    std::string in = WorkSub("ct-in"), out = WorkSub("ct-out");
    PutFile(T, in + "/fuzz.ct", data, size);

    twCat project;
    project.setPath(in.c_str());
    project.setName("fuzz");
    // A UTF-16 file is refused with one message and changes nothing.
    const ProjectView before = View(project);
    if (!ShowResult(project.readCT())) {
        if (requester.count() != 1) Fail(T, "a refused file gave %d requesters", requester.count());
        if (!(View(project) == before))
            Fail(T, "a refused file changed the project: %s", FirstDifference(before, View(project)).c_str());
        gb_Debug = 0;
        return 0;
    }
    if (requester.count() != 0) Fail(T, "reading showed a requester: %s", requester.lastBody().c_str());
    const ProjectView read = View(project);
    const bool firstApart = FirstBlockStandsApart(project);
    const std::vector<std::string> comments = CommentBlocks(project, firstApart);

    project.setPath(out.c_str());
    if (!ShowResult(project.writeCT(nullptr, AskWithRequester())))
        Fail(T, "writeCT failed: %s", requester.lastBody().c_str());
    if (!ShowResult(project.writeCatalog(nullptr, AskWithRequester())))
        Fail(T, "writeCatalog failed: %s", requester.lastBody().c_str());
    if (!(View(project) == read))
        Fail(T, "writing changed the project: %s", FirstDifference(read, View(project)).c_str());

    twCat again;
    again.setPath(out.c_str());
    again.setName("fuzz");
    if (!ShowResult(again.readCT()))
        Fail(T, "the written .ct was not read: %s", requester.lastBody().c_str());
    ProjectView back = View(again);
    ProjectView want;
    want.version = WithoutFinalCR(read.version);
    want.language = WithoutFinalCR(read.language);
    want.codeset = WithoutFinalCR(read.codeset);
    if (!AnyLabelEndsInCR(read)) {
        for (std::size_t i = 0; i < read.entries.size(); ++i) {
            EntryView w = read.entries[i];
            w.id = back.entries.size() > i ? back.entries[i].id : w.id;
            want.entries.push_back(w);
        }
    } else {
        back.entries.clear();
    }
    if (!(back == want)) Fail(T, "the .ct round trip lost data: %s", FirstDifference(want, back).c_str());
    if (!AnyLabelEndsInCR(read)) {
        const std::vector<std::string> kept = CommentBlocks(again, firstApart);
        for (std::size_t i = 0; i < comments.size() || i < kept.size(); ++i) {
            const std::string was = i < comments.size() ? comments[i] : "(none)";
            const std::string is = i < kept.size() ? kept[i] : "(none)";
            if (was != is)
                Fail(T, "the .ct round trip moved comment lines: block %zu was %s, is %s", i,
                     Shown(was).c_str(), Shown(is).c_str());
        }
    }

    twCat binary;
    binary.setPath(out.c_str());
    binary.setName("fuzz");
    if (!ShowResult(binary.readCatalog()))
        Fail(T, "the written .catalog was not read: %s", requester.lastBody().c_str());
    ProjectView fromCatalog = View(binary);
    std::size_t k = 0;
    for (const EntryView &e : read.entries) {
        if (e.translation.empty()) continue;
        if (k >= fromCatalog.entries.size()) Fail(T, "the .catalog lacks the string of ID %u", e.id);
        const EntryView &got = fromCatalog.entries[k++];
        std::string bytes = BinaryOf(binary, e.translation.c_str());
        std::string escaped = EscapeBinary(bytes);
        bool whole = got.translation == escaped;
        bool cut = got.translation.size() >= TEXT_MAX_CHARS - 1 &&
                   escaped.compare(0, got.translation.size(), got.translation) == 0;
        if (got.id != e.id || !(whole || cut) || !got.label.empty() || !got.text.empty())
            Fail(T, "the .catalog round trip lost the string of ID %u", e.id);
    }
    if (k != fromCatalog.entries.size()) Fail(T, "the .catalog holds strings the project did not have");
    CompatRoundTrip(T, [&](twCat &compat) {
        compat.setPath(in.c_str());
        ShowResult(compat.readCT());
    });
    gb_Debug = 0;
    return 0;
}

}  // namespace tw::fuzz

// A .ct file from anywhere: read it into a fresh project, write it back as
// .ct and as .catalog, and read both again.
//
// What must survive. The .ct written from the project reads back into a fresh
// project as the same entries in the same order, each with the same label and
// translation and the same text the translation was made from (the comment
// after it), and with the same version, language and codeset. The .catalog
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
#include "project/cat.h"

#include <string>

namespace tw::fuzz {

namespace {

const char *const T = "readCT";

bool AnyLabelEndsInCR(const ProjectView &v) {
    for (const EntryView &e : v.entries)
        if (!e.label.empty() && e.label.back() == '\r') return true;
    return false;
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

// A .cd file from anywhere: read it, write it back as .cd and as .ct, and
// read both again.
//
// A file the default syntax cannot read whole (a line where a label is
// expected that is no label line, a number field that is no decimal number
// in its range) is refused with one message and changes nothing.
//
// What must survive. The .cd written from the project reads back into a fresh
// project as the same entries in the same order, each with the same ID,
// label, limits and text, and with the same version string. The .ct written
// from the project, read back into it, changes nothing: every label finds
// its own entry, and no line of an untranslated text in its comment form is
// taken for a label or a translation.
//
// Where the .cd file cannot carry what the project holds, the check says so
// instead of failing:
// - an entry without a label is written under the label MSG_<id>;
// - a carriage return at the end of the version string is read back as part
//   of a CRLF line end (a text keeps its own: the writer puts a second one
//   after it);
// - an ID of 0 means "the previous ID plus 1" to the reader, so an entry with
//   ID 0 comes back as itself only at the top of the list or after the ID
//   0xFFFFFFFF; a project with such an entry anywhere else is not compared
//   entry by entry (a later entry may merge into the renumbered one);
// - a first entry whose label starts with "#" is read back as a header
//   comment (a later entry with the same ID can give the first one such a
//   label), so such a project is not compared entry by entry either;
// - in a .ct file a first label that starts with "#" is a header comment as
//   well, and a label that ends in a carriage return loses it; the .ct check
//   is left out for such a project.
//
// The same file is also read in the syntax of the established catalog
// compiler and its project written and read back that way (CompatRoundTrip).

#include "targets/common.h"
#include "targets/fuzz_targets.h"

#include "app/debug.h"
#include "app/result.h"
#include "project/cat.h"

#include <cstdio>
#include <string>

namespace tw::fuzz {

namespace {

const char *const T = "readCD";

// False when the .cd file cannot give the entries back one by one.
bool CdCarriesEntries(const ProjectView &v) {
    for (std::size_t i = 0; i < v.entries.size(); ++i) {
        const EntryView &e = v.entries[i];
        if (i == 0 && !e.label.empty() && e.label[0] == '#') return false;
        if (e.id == 0 && i > 0 && v.entries[i - 1].id != 0xFFFFFFFFu) return false;
    }
    return true;
}

// The project as it must come back from its own .cd file.
ProjectView ExpectedFromCd(const ProjectView &read) {
    ProjectView want;
    want.version = WithoutFinalCR(read.version);
    for (const EntryView &e : read.entries) {
        EntryView w = e;
        if (w.label.empty()) {
            char generated[32];
            std::snprintf(generated, sizeof generated, "MSG_%04ld", long(LONG(e.id)));
            w.label = generated;
        }
        w.translation.clear();  // a .cd file has no translations
        want.entries.push_back(w);
    }
    return want;
}

// False when a .ct file cannot give every label back as its line: a first
// label that starts with "#" is a header comment there, and a label that ends
// in a carriage return loses it.
bool CtCarriesLabels(const ProjectView &v) {
    if (!v.entries.empty() && !v.entries[0].label.empty() && v.entries[0].label[0] == '#') return false;
    for (const EntryView &e : v.entries)
        if (!e.label.empty() && e.label.back() == '\r') return false;
    return true;
}

}  // namespace

int ReadCD(const std::uint8_t *data, std::size_t size) {
    QuietRequester requester;
    gb_Debug = DebugBitsFor(data, size);
    std::string in = WorkSub("cd-in"), out = WorkSub("cd-out");
    PutFile(T, in + "/fuzz.cd", data, size);

    twCat project;
    project.setPath(in.c_str());
    project.setName("fuzz");
    // A file the default syntax cannot read whole is refused with one
    // message, and the project stays as it was.
    const ProjectView before = View(project);
    if (ShowResult(project.readCD()) != 1) {
        if (requester.count() != 1) Fail(T, "a refused file gave %d requesters", requester.count());
        if (!(View(project) == before))
            Fail(T, "a refused file changed the project: %s", FirstDifference(before, View(project)).c_str());
        CompatRoundTrip(T, [&](twCat &compat) {
            compat.setPath(in.c_str());
            ShowResult(compat.readCD());
        });
        gb_Debug = 0;
        return 0;
    }
    // Only a text cut to what an entry holds is worth a word.
    if (requester.count() != requester.cuts())
        Fail(T, "reading showed a requester: %s", requester.lastBody().c_str());
    const ProjectView read = View(project);

    project.setPath(out.c_str());
    if (ShowResult(project.writeCD(nullptr, AskWithRequester())) != 1)
        Fail(T, "writeCD failed: %s", requester.lastBody().c_str());
    if (!ShowResult(project.writeCT(nullptr, AskWithRequester())))
        Fail(T, "writeCT failed: %s", requester.lastBody().c_str());
    if (!(View(project) == read))
        Fail(T, "writing changed the project: %s", FirstDifference(read, View(project)).c_str());

    twCat again;
    again.setPath(out.c_str());
    again.setName("fuzz");
    if (ShowResult(again.readCD()) != 1)
        Fail(T, "the written .cd was not read: %s", requester.lastBody().c_str());
    ProjectView back = View(again);
    ProjectView want = ExpectedFromCd(read);
    if (!CdCarriesEntries(read)) {
        back.entries.clear();
        want.entries.clear();
    }
    if (!(back == want)) Fail(T, "the .cd round trip lost data: %s", FirstDifference(want, back).c_str());

    if (CtCarriesLabels(read)) {
        if (!ShowResult(project.readCT()))
            Fail(T, "the written .ct was not read: %s", requester.lastBody().c_str());
        ProjectView merged = View(project);
        ProjectView same = read;
        same.version = WithoutFinalCR(read.version);
        if (!(merged == same))
            Fail(T, "reading its own .ct changed the project: %s", FirstDifference(same, merged).c_str());
    }
    CompatRoundTrip(T, [&](twCat &compat) {
        compat.setPath(in.c_str());
        ShowResult(compat.readCD());
    });
    gb_Debug = 0;
    return 0;
}

}  // namespace tw::fuzz

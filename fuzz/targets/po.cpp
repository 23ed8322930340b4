// A .po file from anywhere, read into a project that holds a small
// description (as `convert app.cd x.po` does), written back as .po and read
// again into the same description.
//
// What must survive. A file the reader refuses leaves the project as it was
// and says why. A file it takes gives a project that, written as .po and read
// into a fresh copy of the description, comes back the same: every entry
// with its ID, label, limits, text and translation, in the same order, and
// the same version, language and codeset.
//
// Where the files cannot carry what the project holds, the writer refuses
// with a message instead, and the check ends there:
// - one label on two entries (a PO tool would take them for one message);
// - bytes the codeset does not have (a text cut at its TEXT_MAX_CHARS in
//   the middle of a UTF-8 character, in a project whose codeset is UTF-8).
//
// The same file is also read in the syntax of the established catalog
// compiler, where it must take and give back the same way.

#include "targets/common.h"
#include "targets/fuzz_targets.h"

#include "app/debug.h"
#include "app/result.h"
#include "project/cat.h"

#include <string>

namespace tw::fuzz {

namespace {

const char *const T = "readPO";

// The description every input is read against: a C format, a menu text with
// its NUL, an escape of each syntax and an entry without text.
void Described(twCat &cat, bool compat) {
    cat.compat = compat;
    cat.CreateEntry(1, 2, 40, "MSG_HELLO", "Hello %s", "");
    cat.CreateEntry(2, 0, 0, "MSG_QUIT", "Q\\0Quit", "");
    cat.CreateEntry(3, 0, 0, "MSG_STYLE", compat ? "\\033bBold\\033n\\t" : "Line\\nTwo \\\"q\\\" \\\\", "");
    cat.CreateEntry(4, 0, 0, "MSG_EMPTY", "", "");
}

void RoundTrip(const std::string &in, bool compat) {
    const std::string out = WorkSub(compat ? "po-out-compat" : "po-out");
    QuietRequester requester;
    twCat project;
    Described(project, compat);
    project.setPath(in.c_str());
    project.setName("fuzz");
    const ProjectView before = View(project);
    if (!ShowResult(project.readPO())) {
        if (requester.count() == 0) Fail(T, "a refused file said nothing");
        if (!(View(project) == before))
            Fail(T, "a refused file changed the project: %s", FirstDifference(before, View(project)).c_str());
        return;
    }
    const ProjectView read = View(project);

    project.setPath(out.c_str());
    int shown = requester.count();
    if (!ShowResult(project.writePO(FILE_PO, nullptr, AskWithRequester()))) {
        if (requester.count() == shown) Fail(T, "writePO failed without a message");
        return;
    }
    if (!(View(project) == read))
        Fail(T, "writing changed the project: %s", FirstDifference(read, View(project)).c_str());

    twCat again;
    Described(again, compat);
    again.setPath(out.c_str());
    again.setName("fuzz");
    if (!ShowResult(again.readPO()))
        Fail(T, "the written .po was not read: %s", requester.lastBody().c_str());
    if (!(View(again) == read))
        Fail(T, "the written .po differs: %s", FirstDifference(read, View(again)).c_str());
}

}  // namespace

int ReadPO(const std::uint8_t *data, std::size_t size) {
    gb_Debug = DebugBitsFor(data, size);
    std::string in = WorkSub("po-in");
    PutFile(T, in + "/fuzz.po", data, size);
    RoundTrip(in, false);
    RoundTrip(in, true);
    gb_Debug = 0;
    return 0;
}

}  // namespace tw::fuzz

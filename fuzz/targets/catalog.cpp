// A binary catalog from anywhere: read it into a fresh project, write it back
// and read that again.
//
// What must hold. A file that is refused gets a message and leaves the
// project exactly as it was. A file that is read gives, when written and read
// again, the same version and language, the same codeset (a project without
// one is written with the codeset 0) and every entry with a non-empty
// translation under the same ID with the same translation, in the same
// order. An entry whose string was empty is not written at all (the locale
// system falls back to the built-in text); a translation whose binary form
// ends in a NUL byte keeps it, since the writer counts a terminator after it.
//
// The same file is also read in the syntax of the established catalog
// compiler and its project written and read back that way (CompatRoundTrip).

#include "targets/common.h"
#include "targets/fuzz_targets.h"

#include "app/debug.h"
#include "app/result.h"
#include "app/textlookup.h"
#include "app/texts.h"
#include "platform/format.h"
#include "formats/catalog.h"
#include "project/cat.h"

#include <string>

namespace tw::fuzz {

namespace {

const char *const T = "ReadCatalogBytes";

}  // namespace

int ReadCatalog(const std::uint8_t *data, std::size_t size) {
    QuietRequester requester;
    gb_Debug = DebugBitsFor(data, size);
    const ByteSpan input(data, size);
    std::string out = WorkSub("catalog-out");

    // The file is read into a project that already holds something, as it
    // is in the program, so that a refused file can be seen to leave it alone.
    twCat project;
    project.setName("fuzz");
    project.setDaten("$VER: before 1.0", "before", "7");
    project.CreateEntry(1, 0, 10, "MSG_BEFORE", "text", "translation");
    const ProjectView before = View(project);
    FileResult result;
    bool ok = ReadCatalogBytes(project, input, "fuzz.catalog", result);
    ShowResult(result);
    const ProjectView read = View(project);
    if (!ok) {
        if (requester.count() != 1) Fail(T, "a refused file gave %d requesters", requester.count());
        if (!(read == before))
            Fail(T, "a refused file changed the project: %s", FirstDifference(before, read).c_str());
        gb_Debug = 0;
        return 0;
    }
    // The one message a read that was done may give: chunks of other kinds
    // whose data no chunk line can hold.
    const std::string notKept = Formatted(TX(STR_TX_ChunkNotKept), "fuzz.catalog", "");
    if (requester.count() > 1 ||
        (requester.count() == 1 && requester.lastBody().compare(0, notKept.size(), notKept) != 0))
        Fail(T, "reading showed a requester: %s", requester.lastBody().c_str());

    project.setPath(out.c_str());
    if (!ShowResult(project.writeCatalog(nullptr, AskWithRequester())))
        Fail(T, "writeCatalog failed: %s", requester.lastBody().c_str());
    if (!(View(project) == read))
        Fail(T, "writing changed the project: %s", FirstDifference(read, View(project)).c_str());

    twCat again;
    again.setPath(out.c_str());
    again.setName("fuzz");
    if (!ShowResult(again.readCatalog()))
        Fail(T, "the written .catalog was not read: %s", requester.lastBody().c_str());
    ProjectView back = View(again);
    ProjectView want;
    want.version = read.version;
    want.language = read.language;
    want.codeset = read.codeset.empty() ? "0" : read.codeset;
    for (const EntryView &e : read.entries) {
        if (e.translation.empty()) continue;
        std::string bytes = BinaryOf(again, e.translation.c_str());
        want.entries.push_back({e.id, "", 0, 0, "", EscapeBinary(bytes), ""});
    }
    if (!(back == want))
        Fail(T, "the .catalog round trip lost data: %s", FirstDifference(want, back).c_str());
    // The chunks it kept as chunk lines are in the written catalog again.
    if (again.headerComments(FILE_CT) != project.headerComments(FILE_CT))
        Fail(T, "the .catalog round trip lost chunks: <%s> became <%s>", project.headerComments(FILE_CT).c_str(),
             again.headerComments(FILE_CT).c_str());
    CompatRoundTrip(T, [&](twCat &compat) {
        FileResult read;
        ReadCatalogBytes(compat, input, "fuzz.catalog", read);
        ShowResult(read);
    });
    gb_Debug = 0;
    return 0;
}

}  // namespace tw::fuzz

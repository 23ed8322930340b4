#include "formats/repeats.h"

#include "app/result.h"
#include "app/textlookup.h"
#include "formats/fileio.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/compat.h"
#include "project/escape.h"

#include <string>
#include <unordered_map>

namespace {

// Where each ID and each label of the file was first seen.
struct FirstSeen {
    std::unordered_map<ULONG, long> ids;
    std::unordered_map<std::string, long> labels;
};

// False, with the message shown, when the entry at `line` repeats a key.
bool Note(FirstSeen &seen, ULONG id, const char *label, long line, const char *fileName, FileResult &result) {
    if (auto [at, fresh] = seen.ids.emplace(id, line); !fresh) {
        result.say(TX(STR_TX_IdUsedTwice), KIND_NAME_CD, fileName, AsLong(id), at->second, line);
    } else if (auto [at2, fresh2] = seen.labels.emplace(label, line); !fresh2) {
        result.say(TX(STR_TX_LabelUsedTwice), KIND_NAME_CD, fileName, label, at2->second, line);
    } else {
        return true;
    }
    result.setLine(line);
    result.fail(0);
    return false;
}

}  // namespace

bool RefuseRepeatedKeys(twCat &cat, const char *fileName, FileResult &result) {
    // Closed on every way out, also when memory runs out on the way.
    struct Handles {
        BPTR fh = nullptr;
        FReadLineData *data = nullptr;
        ~Handles() {
            FreeDosObject(DOS_FREADLINEDATA, data);
            if (fh) Close(fh);
        }
    } handles;
    handles.fh = Open(fileName, MODE_OLDFILE);
    if (!handles.fh) return true;  // the reader says why it cannot open it
    handles.data = AllocDosObject(DOS_FREADLINEDATA);
    if (!handles.data) return true;
    BPTR fh = handles.fh;
    FReadLineData *data = handles.data;

    // The walk of each reader through the lines, with only what gives an
    // entry its ID and label: comments, label lines, and the text lines that
    // a final backslash continues.
    FirstSeen seen;
    CatEntry scratch{};
    CompatIdCounter ids;
    ULONG lastId = ULONG(-1);  // the default syntax's first entry without an ID gets 0
    bool header = true, expectLabel = true, fine = true;
    long number = 0;
    SourceLine line;
    while (fine && ReadSourceLine(fh, data, line) > 0) {
        const char *l = line.c_str();
        ++number;
        if (!expectLabel) {
            // The default syntax takes a comment line inside a text for a
            // comment; the compiler's syntax, for text.
            if (!cat.compat && (l[0] == ';' || l[0] == '\0')) continue;
            if (TrailingBackslashes(l, line.size() - 1) % 2 == 0) expectLabel = true;
            continue;
        }
        if (cat.compat) {
            if (CompatIsSkippedLine(l)) continue;
            scratch.clear();
            if (!CompatSplitLabelLine(l, ids, &scratch)) break;
            // An ID that an earlier entry holds was given explicitly: an
            // empty field skips the IDs in use.
            fine = Note(seen, scratch.id, scratch.label, number, fileName, result);
            ids.take(scratch.id);
        } else {
            if (l[0] == ';' || l[0] == '\0' || (l[0] == '#' && header)) continue;
            header = false;
            scratch.clear();
            if (!cat.splitLabelLine(l, &scratch)) break;
            if (scratch.id == 0) scratch.id = lastId + 1;
            lastId = scratch.id;
            fine = Note(seen, scratch.id, scratch.label, number, fileName, result);
        }
        expectLabel = false;
    }
    return fine;
}

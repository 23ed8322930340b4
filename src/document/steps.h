// The undo steps of the document: what one edit of the project changed, as
// the whole states of the entries and of the header before and after it,
// with their places in the list, so that a step can be taken back and done
// again whatever the entries' records are by then.
#pragma once

#include "project/cat.h"

#include <string>
#include <vector>

// What a step did, for its name in the window.
enum class StepKind : UBYTE {
    Translation,   // a translation stored
    Confirm,       // a translation confirmed for its changed source
    NewEntry,
    DeleteEntry,
    EditEntry,     // the entry editor: ID, label, limits, text, translation
    PreTranslate,  // every empty translation the memory knows, at once
    Version,
    Language,
    Codeset,
    Header,        // more than one header value at once
    Comments,      // an entry's comment lines
};

// One entry a step changed. A place is the entry's number in list order,
// -1 where the entry is not in the list (before it was made, after it was
// deleted).
struct EntryChange {
    long before = -1, after = -1;
    EntryState was, now;
};

struct UndoStep {
    StepKind kind = StepKind::Translation;
    std::string label;  // of the entry the step is about; "" for none
    std::vector<EntryChange> entries;
    bool header = false;  // whether the header's state below changed
    HeaderState headerWas, headerNow;
    // The unsaved-changes marks (CHANGED_*) of what the step changed: done
    // or taken back, the project differs from its files in that.
    ULONG marks = 0;
};

// A description names each message once: by its ID, which the program asks
// the catalog for, and by its label, which the translations go by. A .cd in
// which two entries share either would lose one of them on the way into the
// project (the second replaces the first under that ID, or takes the
// first's translation on a .ct round trip), so such a file is refused as a
// whole, with the lines of both entries.
#pragma once

#include "platform/types.h"

class twCat;

#include <cstdint>
#include <string>
#include <vector>

class FileResult;

// Where each ID and each label of a description was first seen, and the
// first entry that repeats one of an earlier entry. Kept in two flat tables
// (the labels side by side in one string), as a big description has a few
// hundred thousand of each.
class RepeatedKeys {
  public:
    // Room for about that many entries at once, so that the tables of a big
    // file are not copied on their way up.
    void expect(std::size_t entries);
    // False when the entry at `line` repeats the ID or the label of an
    // earlier one: the first such entry is kept, and nothing more is noted.
    bool note(ULONG id, const char *label, long line);
    bool found() const { return repeatLine_ != 0; }
    // The message of the repeat into `result`, which fails.
    void refuse(const char *fileName, FileResult &result) const;

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0, length = 0;  // of the label in labels_; of an ID: the ID
        long line = 0;                         // 0: free
    };
    // The slot of the key, free or holding it.
    template <typename Same>
    Slot &find(std::vector<Slot> &table, std::uint64_t hash, Same same);
    void grow(std::vector<Slot> &table, std::size_t &used);

    std::vector<Slot> ids_, labels_;
    std::size_t idsUsed_ = 0, labelsUsed_ = 0;
    std::string labelBytes_;
    // The repeat: what it repeats, where it was first seen and where again.
    bool repeatIsId_ = false;
    ULONG repeatId_ = 0;
    std::string repeatLabel_;
    long firstLine_ = 0, repeatLine_ = 0;
};

// Looks at `fileName` in the project's syntax (twCat::compat) before the
// reader merges anything, in a read of its own; the first look of a
// default-syntax read does it on its way through the file already
// (ReadWholeOrRefuse). False, with the message shown, when two entries of
// the file share an ID (an explicit one, or the one an empty or 0 field
// gives) or the same label. A file that cannot be opened is left to the
// reader; a line the reader stops at ends the look.
bool RefuseRepeatedKeys(twCat &cat, const char *fileName, FileResult &result);

#include "formats/repeats.h"

#include "app/result.h"
#include "app/textlookup.h"
#include "formats/fileio.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/compat.h"
#include "project/escape.h"

#include <functional>
#include <string>
#include <string_view>

namespace {

std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t HashOf(std::string_view label) { return std::hash<std::string_view>()(label); }

}  // namespace

template <typename Same>
RepeatedKeys::Slot &RepeatedKeys::find(std::vector<Slot> &table, std::uint64_t hash, Same same) {
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask)
        if (!table[i].line || (table[i].hash == hash && same(table[i]))) return table[i];
}

void RepeatedKeys::expect(std::size_t entries) {
    std::size_t size = 1024;
    while (size < entries * 2) size *= 2;
    if (ids_.empty()) ids_.resize(size);
    if (labels_.empty()) labels_.resize(size);
}

void RepeatedKeys::grow(std::vector<Slot> &table, std::size_t &used) {
    // At most half full, so that a search ends soon at a free slot.
    if ((used + 1) * 2 <= table.size()) return;
    std::vector<Slot> old(table.empty() ? 1024 : table.size() * 2);
    old.swap(table);
    const std::size_t mask = table.size() - 1;
    for (const Slot &s : old) {
        if (!s.line) continue;
        std::size_t i = std::size_t(s.hash) & mask;
        while (table[i].line) i = (i + 1) & mask;
        table[i] = s;
    }
}

bool RepeatedKeys::note(ULONG id, const char *label, long line) {
    if (found()) return false;
    grow(ids_, idsUsed_);
    Slot &at = find(ids_, Mix(id), [&](const Slot &s) { return s.offset == id; });
    if (at.line) {
        repeatIsId_ = true;
        repeatId_ = id;
        firstLine_ = at.line;
        repeatLine_ = line;
        return false;
    }
    const std::string_view name(label);
    const std::uint64_t hash = HashOf(name);
    grow(labels_, labelsUsed_);
    Slot &same = find(labels_, hash, [&](const Slot &s) {
        return std::string_view(labelBytes_).substr(s.offset, s.length) == name;
    });
    if (same.line) {
        repeatLabel_ = name;
        firstLine_ = same.line;
        repeatLine_ = line;
        return false;
    }
    at.hash = Mix(id);
    at.offset = id;
    at.line = line;
    ++idsUsed_;
    same.hash = hash;
    same.offset = std::uint32_t(labelBytes_.size());
    same.length = std::uint32_t(name.size());
    same.line = line;
    ++labelsUsed_;
    labelBytes_ += name;
    return true;
}

void RepeatedKeys::refuse(const char *fileName, FileResult &result) const {
    if (repeatIsId_)
        result.say(TX(STR_TX_IdUsedTwice), KIND_NAME_CD, fileName, AsLong(repeatId_), firstLine_, repeatLine_);
    else
        result.say(TX(STR_TX_LabelUsedTwice), KIND_NAME_CD, fileName, repeatLabel_.c_str(), firstLine_, repeatLine_);
    result.setLine(repeatLine_);
    result.fail(0);
}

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
    RepeatedKeys seen;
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
            fine = seen.note(scratch.id, scratch.label, number);
            ids.take(scratch.id);
        } else {
            if (l[0] == ';' || l[0] == '\0' || (l[0] == '#' && header)) continue;
            header = false;
            scratch.clear();
            if (!cat.splitLabelLine(l, &scratch)) break;
            if (scratch.id == 0) scratch.id = lastId + 1;
            lastId = scratch.id;
            fine = seen.note(scratch.id, scratch.label, number);
        }
        expectLabel = false;
    }
    if (!fine) seen.refuse(fileName, result);
    return fine;
}

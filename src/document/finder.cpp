// The find index: what the search and the filter look at, gathered from the
// project's entries in list order, and kept in step entry by entry.
#include "document/finder.h"

#include "document/document.h"
#include "platform/codeset.h"
#include "project/cat.h"
#include "project/check.h"
#include "project/warnings.h"

#include <algorithm>
#include <cstring>

namespace {

// Letter case folded as label lookups fold it, for the codesets whose upper
// half is that of ISO-8859-1; in the others only ASCII letters have a case
// here. Tables, since every byte of every entry may go through one on each
// key.
struct FoldTable {
    unsigned char lower[256];
    explicit FoldTable(bool latin1) {
        for (int c = 0; c < 256; ++c) {
            const auto b = static_cast<unsigned char>(c);
            lower[c] = latin1 || c < 0x80 ? ToLower8(b) : b;
        }
    }
};
const FoldTable FOLD_LATIN1(true);
const FoldTable FOLD_ASCII(false);

const unsigned char *FoldOf(ULONG codeset) {
    return codeset == MIB_ISO_8859_1 || codeset == MIB_ISO_8859_15 || codeset == MIB_WINDOWS_1252
               ? FOLD_LATIN1.lower
               : FOLD_ASCII.lower;
}

// Whether the folded needle `n` of `length` bytes stands at `p` (whose first
// byte is known to fold to the needle's first), before `end`.
bool MatchesFoldedAt(const char *p, const char *end, const unsigned char *n, std::size_t length,
                     const unsigned char *fold) {
    if (std::size_t(end - p) < length) return false;
    const auto *t = reinterpret_cast<const unsigned char *>(p);
    for (std::size_t i = 1; i < length; ++i)
        if (fold[t[i]] != n[i]) return false;
    return true;
}

// Calls `at(p)` for every place from `from` on, before `end`, where a byte of
// `firsts` (not empty) stands, in order, until it answers where to go on
// (null: stop). The places are found by the C library's scans for those
// bytes (almost always one or two: a letter and its capital), which look at
// many bytes a step.
template <typename At>
void ForEachFirst(const char *from, const char *end, const std::string &firsts, At at) {
    auto next = [end](const char *p, char c) {
        return p < end ? static_cast<const char *>(std::memchr(p, c, std::size_t(end - p))) : nullptr;
    };
    if (firsts.size() > 2) {
        bool isFirst[256] = {};
        for (char c : firsts) isFirst[static_cast<unsigned char>(c)] = true;
        for (const char *p = from; p && p < end;) {
            while (p < end && !isFirst[static_cast<unsigned char>(*p)]) ++p;
            if (p >= end) return;
            p = at(p);
        }
        return;
    }
    const char *a = next(from, firsts[0]);
    const char *b = firsts.size() > 1 ? next(from, firsts[1]) : nullptr;
    while (a || b) {
        const char *p = a && (!b || a < b) ? a : b;
        const char *resume = at(p);
        if (!resume) return;
        if (a && a < resume) a = next(resume, firsts[0]);
        if (b && b < resume) b = next(resume, firsts[1]);
    }
}

// Whether `needle` (folded) stands in `text`, letter case aside.
bool ContainsFolded(const char *text, const std::string &folded, const std::string &firsts,
                    const unsigned char *fold) {
    if (folded.empty() || firsts.empty()) return false;
    const auto *n = reinterpret_cast<const unsigned char *>(folded.data());
    const char *end = text + std::strlen(text);
    bool hit = false;
    ForEachFirst(text, end, firsts, [&](const char *p) -> const char * {
        hit = MatchesFoldedAt(p, end, n, folded.size(), fold);
        return hit ? nullptr : p + 1;
    });
    return hit;
}

bool Finds(const SearchNeedle &needle, const char *text) {
    if (needle.none) return false;
    if (ContainsFolded(text, needle.plain, needle.firsts, needle.fold)) return true;
    return needle.escaped != needle.plain &&
           ContainsFolded(text, needle.escaped, needle.escapedFirsts, needle.fold);
}

// Every byte that folds to the first of `folded`: where a match may begin.
std::string FoldsTo(const std::string &folded, const unsigned char *fold) {
    std::string bytes;
    if (!folded.empty())
        for (int b = 1; b < 256; ++b)
            if (fold[b] == static_cast<unsigned char>(folded[0])) bytes += char(b);
    return bytes;
}

// The search text as the bytes of a codeset.
SearchNeedle NeedleFor(const std::string &utf8, ULONG codeset) {
    SearchNeedle needle;
    needle.fold = FoldOf(codeset);
    std::string bytes;
    if (!Utf8ToCodeset(codeset, utf8, &bytes)) {
        needle.none = true;
        return needle;
    }
    for (char c : bytes) needle.plain += char(needle.fold[static_cast<unsigned char>(c)]);

    // The store keeps a quote with a backslash before it, as the files do;
    // a quote typed in the search means that one too.
    for (char c : needle.plain) {
        if (c == '"') needle.escaped += '\\';
        needle.escaped += c;
    }
    needle.firsts = FoldsTo(needle.plain, needle.fold);
    needle.escapedFirsts = FoldsTo(needle.escaped, needle.fold);
    return needle;
}

bool SameNeedle(const SearchNeedle &a, const SearchNeedle &b) {
    return a.plain == b.plain && a.none == b.none && a.fold == b.fold;
}

// The one rule of what is shown: found by the search, and with the mark the
// filter asks for.
bool Admits(UBYTE marks, bool found, ULONG filter) {
    const UBYTE want = filter == FILTER_UNTRANSLATED ? FIND_UNTRANSLATED
                       : filter == FILTER_FAULTY     ? FIND_FAULTY
                       : filter == FILTER_CHANGED    ? FIND_CHANGED
                       : filter == FILTER_MEMORY     ? FIND_MEMORY
                                                     : 0;
    return found && (!want || (marks & want));
}

}  // namespace

// --- the blobs -------------------------------------------------------------------

void twFinder::Blob::clear() {
    bytes.clear();
    partAt.clear();
    partRow.clear();
    dead = 0;
}

ULONG twFinder::Blob::append(ULONG row, const char *a, const char *b) {
    partAt.push_back(ULONG(bytes.size()));
    partRow.push_back(row);
    bytes.append(a).push_back('\0');
    if (b) bytes.append(b).push_back('\0');
    return ULONG(partAt.size() - 1);
}

void twFinder::Blob::release(ULONG part) {
    const std::size_t end = part + 1 < partAt.size() ? partAt[part + 1] : bytes.size();
    dead += end - partAt[part];
    partRow[part] = NO_ROW;
}

// Marks in `found` every row whose part has the needle in it, letter case
// aside. One run through contiguous memory; a part that no row owns any more
// is passed over.
void twFinder::Blob::markFound(const SearchNeedle &needle, std::vector<UBYTE> &found) const {
    if (needle.none || partAt.empty()) return;
    const char *base = bytes.data();
    const char *end = base + bytes.size();
    for (const auto &[folded, firsts] : {std::pair{&needle.plain, &needle.firsts},
                                         std::pair{&needle.escaped, &needle.escapedFirsts}}) {
        if (folded->empty() || firsts->empty()) continue;
        if (folded == &needle.escaped && needle.escaped == needle.plain) continue;
        const auto *n = reinterpret_cast<const unsigned char *>(folded->data());
        // A plain copy for the lambda: clang 14 cannot capture a structured binding.
        const std::size_t length = folded->size();
        ForEachFirst(base, end, *firsts, [&](const char *p) -> const char * {
            if (!MatchesFoldedAt(p, end, n, length, needle.fold)) return p + 1;
            // The row it is in counts once; the search goes on in the next part.
            const std::size_t offset = std::size_t(p - base);
            const std::size_t part =
                std::size_t(std::upper_bound(partAt.begin(), partAt.end(), offset) - partAt.begin()) - 1;
            if (partRow[part] != NO_ROW) found[partRow[part]] = 1;
            return part + 1 < partAt.size() ? base + partAt[part + 1] : end;
        });
    }
}

// --- the finder ------------------------------------------------------------------

twFinder::twFinder(const twCat &project, const ULONG &loadedFiles)
    : project_(project), loadedFiles_(loadedFiles) {}

bool twFinder::setSearch(const char *utf8) {
    search_ = utf8 ? utf8 : "";
    const SearchNeedle inTexts = NeedleFor(search_, project_.descriptionTextCodeset());
    const SearchNeedle inTranslations = NeedleFor(search_, project_.translationCodeset());
    const bool same = SameNeedle(inTexts, inTexts_) && SameNeedle(inTranslations, inTranslations_);
    inTexts_ = inTexts;
    inTranslations_ = inTranslations;
    return !same;
}

void twFinder::setFilter(ULONG filter) { filter_ = filter < FILTER_COUNT ? filter : FILTER_ALL; }

void twFinder::showAll() {
    filter_ = FILTER_ALL;
    search_.clear();
    inTexts_ = inTranslations_ = SearchNeedle{};
}

bool twFinder::faulty(const TextNode *entry) const {
    // Without a description there are no limits or original texts to check
    // against; the check passes every entry then.
    return (loadedFiles_ & LOADED_CD) && CheckEntryFaults(entry, project_.translationCodeset()) != 0;
}

UBYTE twFinder::marksOf(const TextNode *entry) const {
    UBYTE marks = 0;
    if (!entry->translation[0]) marks |= FIND_UNTRANSLATED;
    if (faulty(entry)) marks |= FIND_FAULTY;
    if (twCat::sourceChanged(entry)) marks |= FIND_CHANGED;
    if (entry->fromMemory) marks |= FIND_MEMORY;
    return marks;
}

bool twFinder::warned(const TextNode *entry) const {
    // Asked only under that filter, not gathered with the marks: the
    // warnings' rules take far longer than the other marks, and every list
    // shown and every edit would pay for them.
    if (!(loadedFiles_ & LOADED_CD)) return false;
    WarningContext context;
    context.codeset = project_.translationCodeset();
    context.descriptionCodeset = project_.descriptionTextCodeset();
    return HasWarnings(entry, context);
}

UBYTE twFinder::stateOf(const TextNode *entry) const {
    UBYTE marks = marksOf(entry);
    // The check's fault of an untranslated entry is that it is: the one
    // mark says it.
    if (marks & FIND_UNTRANSLATED) marks &= UBYTE(~FIND_FAULTY);
    if (!(loadedFiles_ & LOADED_CD)) return marks;
    WarningContext context;
    context.codeset = project_.translationCodeset();
    context.descriptionCodeset = project_.descriptionTextCodeset();
    if (!(marks & FIND_CHANGED)) {
        if (HasWarnings(entry, context)) marks |= FIND_WARNED;
        return marks;
    }
    // A changed source is a warning of its own, which its mark already shows.
    for (const CheckWarning &w : CheckEntryWarnings(entry, context))
        if (std::strcmp(w.rule, "source-changed") != 0) return marks | FIND_WARNED;
    return marks;
}

bool twFinder::needsWork(const TextNode *entry) const {
    if (!entry) return false;
    return (marksOf(entry) & (FIND_UNTRANSLATED | FIND_FAULTY | FIND_CHANGED | FIND_MEMORY)) || warned(entry);
}

bool twFinder::inFilter(const TextNode *entry, ULONG filter) const {
    if (filter == FILTER_WARNINGS) return entry && warned(entry);
    return entry && Admits(marksOf(entry), true, filter);
}

bool twFinder::found(const TextNode *entry) const {
    if (search_.empty()) return true;
    return Finds(inTexts_, entry->label) || Finds(inTexts_, entry->text) ||
           Finds(inTranslations_, entry->translation);
}

bool twFinder::shows(const TextNode *entry) const {
    if (filter_ == FILTER_WARNINGS) return entry && found(entry) && warned(entry);
    return entry && Admits(marksOf(entry), found(entry), filter_);
}

const std::vector<ULONG> &twFinder::shown() {
    update();
    const std::size_t n = rows_.size();
    found_.assign(n, search_.empty() ? 1 : 0);
    if (!search_.empty()) {
        texts_.markFound(inTexts_, found_);
        translations_.markFound(inTranslations_, found_);
    }
    shown_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const bool shows = filter_ == FILTER_WARNINGS ? found_[i] && warned(rows_[i].entry)
                                                      : Admits(rows_[i].marks, found_[i], filter_);
        if (shows) shown_.push_back(ULONG(i));
    }
    return shown_;
}

const EntryCounts &twFinder::counts() {
    update();
    return counts_;
}

std::size_t twFinder::size() {
    update();
    return rows_.size();
}

const TextNode *twFinder::entryAt(std::size_t place) {
    update();
    return place < rows_.size() ? rows_[place].entry : nullptr;
}

void twFinder::invalidate(const TextNode *entry) {
    if (entry && valid_) dirty_.push_back(entry);
}

void twFinder::invalidateAll() {
    valid_ = false;
    dirty_.clear();
}

void twFinder::update() {
    const Key key{project_.generation(), project_.translationCodeset(), (loadedFiles_ & LOADED_CD) != 0};
    if (!valid_ || !(key == key_)) {
        // Entries that joined or left may be among the waiting ones: only the
        // list itself is looked at.
        dirty_.clear();
        key_ = key;
        gather();
        return;
    }
    // Past a share of the rows one gathering of all costs less than an
    // update of each.
    if (dirty_.size() > rows_.size() / 8 + 16) {
        dirty_.clear();
        gather();
        return;
    }
    std::vector<const TextNode *> waiting;
    waiting.swap(dirty_);
    for (const TextNode *entry : waiting) {
        const ULONG row = placeOf(entry);
        if (row == NO_ROW) {
            gather();
            return;
        }
        regather(row);
    }
    // Replaced parts are garbage; once they outweigh the rest the blobs are
    // gathered anew, so that they never hold much more than the texts of
    // the entries as they are.
    if (texts_.dead > texts_.bytes.size() / 2 || translations_.dead > translations_.bytes.size() / 2) gather();
}

void twFinder::gather() {
    rows_.clear();
    texts_.clear();
    translations_.clear();
    counts_ = {};
    rows_.reserve(project_.entryCount());
    for (const TextNode *e : project_.walkEntries()) {
        const ULONG row = ULONG(rows_.size());
        Row r{e, marksOf(e), counted(e), texts_.append(row, e->label, e->text),
              translations_.append(row, e->translation, nullptr)};
        rows_.push_back(r);
        count(r, 1);
    }
    valid_ = true;
}

void twFinder::regather(ULONG row) {
    Row &r = rows_[row];
    count(r, -1);
    r.marks = marksOf(r.entry);
    r.counted = counted(r.entry);
    texts_.release(r.textPart);
    translations_.release(r.translationPart);
    r.textPart = texts_.append(row, r.entry->label, r.entry->text);
    r.translationPart = translations_.append(row, r.entry->translation, nullptr);
    count(r, 1);
}

bool twFinder::counted(const TextNode *entry) const {
    return !(loadedFiles_ & LOADED_CD) || !entry->onlyInTranslation;
}

void twFinder::count(const Row &row, int sign) {
    if (!row.counted) return;
    auto add = [sign](ULONG &n, bool yes) { n = ULONG(LONG(n) + (yes ? sign : 0)); };
    const bool translated = !(row.marks & FIND_UNTRANSLATED);
    add(counts_.total, true);
    add(counts_.translated, translated);
    // An empty translation is missing, which the filter shows among the
    // faulty ones; the count, as stats', is of translations at fault.
    add(counts_.faulty, translated && (row.marks & FIND_FAULTY));
    add(counts_.changed, translated && (row.marks & FIND_CHANGED));
}

ULONG twFinder::placeOf(const TextNode *entry) const {
    // The list is in the order entries were added, which their numbers keep.
    auto it = std::lower_bound(rows_.begin(), rows_.end(), entry->seq,
                               [](const Row &r, ULONG seq) { return r.entry->seq < seq; });
    return it != rows_.end() && it->entry == entry ? ULONG(it - rows_.begin()) : NO_ROW;
}

#include "memory/memory.h"

#include "app/requester.h"
#include "memory/languages.h"
#include "platform/codeset.h"
#include "project/cat.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The text as UTF-8; a byte that is no character of the codeset keeps its
// stand-in, so no text is lost on the way.
std::string ToUtf8(ULONG codeset, std::string_view bytes) {
    std::string out;
    if (CodesetToUtf8(codeset, bytes, &out)) return out;
    out.clear();
    const std::u32string chars = DecodeText(codeset, bytes);
    EncodeText(MIB_UTF_8, chars, &out);
    return out;
}

// The readers tell what they could not read in requesters; while the memory
// reads a whole tree of other programs' catalogs, nobody is to be asked.
LONG Silent(ULONG, const char *, const char *) { return 0; }

class SilentRequesters {
  public:
    SilentRequesters() : before_(GetRequesterBackend()) { SetRequesterBackend(Silent); }
    ~SilentRequesters() { SetRequesterBackend(before_); }

  private:
    RequesterBackend before_;
};

std::string Lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// A file read in Tolkwerk's own syntax, or where that refuses it (most
// catalogs of other programs are written for the established compiler) in
// the compiler's.
bool ReadEither(twCat &cat, UBYTE kind, const std::string &file) {
    cat.compat = false;
    if (cat.readKind(kind, file.c_str())) return true;
    cat.clearAll();
    cat.compat = true;
    return bool(cat.readKind(kind, file.c_str()));
}

// What the memory needs of a description: its texts by label and by ID.
struct Description {
    std::string file, dir, stem;
    bool read = false, failed = false;
    std::unordered_map<std::string, std::string> byLabel;  // exact label
    std::unordered_map<std::string, std::string> byFoldedLabel;
    std::unordered_map<ULONG, std::string> byId;
};

bool LoadDescription(Description &d) {
    if (d.read || d.failed) return d.read;
    auto cat = std::make_unique<twCat>();
    if (!ReadEither(*cat, FILE_CD, d.file)) {
        d.failed = true;
        return false;
    }
    const ULONG codeset = cat->descriptionTextCodeset();
    for (const TextNode *e : cat->walkEntries()) {
        if (!e->text[0]) continue;
        std::string text = ToUtf8(codeset, e->text);
        d.byLabel.emplace(e->label, text);
        d.byFoldedLabel.emplace(Lower(e->label), text);
        d.byId.emplace(e->id, text);
    }
    d.read = true;
    return true;
}

// One translation's entry: its label or ID, its translation, and the text
// it says it was made from (a .ct keeps that in a comment) when it has one.
struct Translated {
    std::string label;
    ULONG id;
    std::string translation, madeFrom;
};

}  // namespace

// --- similarity -------------------------------------------------------------------------------

namespace {

// A text that others are measured against, prepared once for all of them:
// a suggestion compares the entry's text with every text of the memory and
// of the project, and most of those are far from it. Two tests come before
// the edit distance, each a bound the distance cannot be below, so a text
// they rule out would not have reached the percentage either: the lengths,
// and the characters the two have in common regardless of order (what one
// has more of than the other has to be inserted, deleted or replaced; the
// characters are counted in 64 classes, which only makes the bound lower).
// The distance itself is counted 64 characters of this text at a time in
// the bits of a word (the bit-parallel form of the rows of the edit table).
class CloseTo {
  public:
    explicit CloseTo(std::string_view text) : chars_(DecodeText(MIB_UTF_8, text)) {
        const std::size_t m = chars_.size();
        blocks_ = (m + 63) / 64;
        ascii_.fill(0);
        // Row 0 holds no character: every character the text lacks.
        peq_.assign(blocks_, 0);
        for (std::size_t i = 0; i < m; ++i) {
            const char32_t c = chars_[i];
            ++counts_[c & 63];
            std::uint32_t row = rowOf(c);
            if (!row) {
                row = std::uint32_t(peq_.size() / (blocks_ ? blocks_ : 1));
                peq_.resize(peq_.size() + blocks_, 0);
                if (c < 128)
                    ascii_[c] = row;
                else
                    others_.emplace(c, row);
            }
            peq_[row * blocks_ + i / 64] |= std::uint64_t(1) << (i % 64);
        }
        pv_.resize(blocks_);
        mv_.resize(blocks_);
        bottom_.resize(blocks_);
    }

    // Similarity(text, other, atLeast).
    int similarity(std::string_view other, int atLeast) {
        bool ascii = true;
        for (char c : other)
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        // UTF-8 of ASCII alone is its bytes, one character each.
        if (ascii) return measure(reinterpret_cast<const unsigned char *>(other.data()), other.size(), atLeast);
        decoded_ = DecodeText(MIB_UTF_8, other);
        return measure(decoded_.data(), decoded_.size(), atLeast);
    }

  private:
    std::uint32_t rowOf(char32_t c) const {
        if (c < 128) return ascii_[c];
        auto it = others_.find(c);
        return it == others_.end() ? 0 : it->second;
    }

    template <typename Char>
    int measure(const Char *y, std::size_t n, int atLeast) {
        const std::size_t m = chars_.size();
        const std::size_t longest = std::max(m, n);
        if (longest == 0) return 100;
        // The most edits that still reach atLeast.
        const std::size_t limit = longest - (longest * std::size_t(std::max(atLeast, 0)) + 99) / 100;
        if (longest - std::min(m, n) > limit) return 0;
        std::array<int, 64> left = counts_;
        std::size_t common = 0;
        for (std::size_t j = 0; j < n; ++j) {
            int &k = left[y[j] & 63];
            if (k > 0) --k, ++common;
        }
        if (longest - common > limit) return 0;
        const std::size_t distance = m == 0 ? n : this->distance(y, n, limit);
        return int((longest - std::min(distance, longest)) * 100 / longest);
    }

    // One column of the edit table for the block of 64 rows `pv`/`mv`
    // (the rows where the value rises, where it falls, from the row above):
    // `eq` the rows whose character is the column's, `pos`/`neg` whether
    // the value rises or falls from the column before at the block's top,
    // and the same at its row `bottom` (0..63) given back in them.
    static void step(std::uint64_t &pv, std::uint64_t &mv, std::uint64_t eq, std::uint64_t &pos,
                     std::uint64_t &neg, unsigned bottom) {
        const std::uint64_t xv = eq | mv;
        eq |= neg;
        const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        std::uint64_t ph = mv | ~(xh | pv);
        std::uint64_t mh = pv & xh;
        const std::uint64_t outPos = (ph >> bottom) & 1, outNeg = (mh >> bottom) & 1;
        ph = (ph << 1) | pos;
        mh = (mh << 1) | neg;
        pv = mh | ~(xv | ph);
        mv = ph & xv;
        pos = outPos;
        neg = outNeg;
    }

    // The edit distance in characters between the text and y, or any
    // value above `limit` where it is above it; a text of up to four blocks
    // keeps its columns in registers.
    template <typename Char>
    std::size_t distance(const Char *y, std::size_t n, std::size_t limit) {
        switch (blocks_) {
        case 1: return distanceIn<1>(y, n, limit);
        case 2: return distanceIn<2>(y, n, limit);
        case 3: return distanceIn<3>(y, n, limit);
        case 4: return distanceIn<4>(y, n, limit);
        default: return distanceIn<0>(y, n, limit);
        }
    }

    // With B blocks; 0: as many as the text has.
    template <std::size_t B, typename Char>
    std::size_t distanceIn(const Char *y, std::size_t n, std::size_t limit) {
        const std::size_t blocks = B ? B : blocks_, m = chars_.size();
        const unsigned last = unsigned((m - 1) % 64);
        std::uint64_t fixedPv[B ? B : 1], fixedMv[B ? B : 1];
        std::size_t fixedBottom[B ? B : 1];
        std::uint64_t *pv = B ? fixedPv : pv_.data(), *mv = B ? fixedMv : mv_.data();
        std::size_t *bottom = B ? fixedBottom : bottom_.data();
        for (std::size_t b = 0; b < blocks; ++b) {
            pv[b] = ~std::uint64_t(0), mv[b] = 0;
            bottom[b] = std::min(64 * (b + 1), m);
        }
        const std::uint64_t lastRows = last == 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << last) - 1;
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint64_t *eq = &peq_[std::size_t(rowOf(char32_t(y[j]))) * blocks];
            // Along the top row every step is one more insertion.
            std::uint64_t pos = 1, neg = 0;
            for (std::size_t b = 0; b + 1 < blocks; ++b) {
                step(pv[b], mv[b], eq[b], pos, neg, 63);
                bottom[b] = bottom[b] + pos - neg;
            }
            step(pv[blocks - 1], mv[blocks - 1], eq[blocks - 1], pos, neg, last);
            bottom[blocks - 1] = bottom[blocks - 1] + pos - neg;
            // Now and then: whether any way through this column can still
            // end within the limit. Each way passes one of its cells and
            // costs at least that cell's value and the difference of what
            // is left of the two texts; a block's lowest value is at least
            // its top's less its falls, and its bottom's less its rises.
            if (j % 16 != 15 || j + 1 == n) continue;
            const std::size_t column = j + 1, left = n - column;
            std::size_t best = SIZE_MAX, top = column;
            for (std::size_t b = 0; b < blocks && best > limit; ++b) {
                const std::uint64_t rows = b + 1 == blocks ? lastRows : ~std::uint64_t(0);
                const std::size_t falls = std::size_t(__builtin_popcountll(mv[b] & rows));
                const std::size_t rises = std::size_t(__builtin_popcountll(pv[b] & rows));
                const std::size_t low = std::max(top > falls ? top - falls : 0,
                                                 bottom[b] > rises ? bottom[b] - rises : 0);
                // The rows 64b ... end of the block leave m - end ... m - 64b of the text.
                const std::size_t fewest = m - std::min(64 * (b + 1), m), most = m - 64 * b;
                const std::size_t gap = left < fewest ? fewest - left : left > most ? left - most : 0;
                best = std::min(best, low + gap);
                top = bottom[b];
            }
            if (best > limit) return limit + 1;
        }
        return bottom[blocks - 1];
    }

    std::u32string chars_;
    std::size_t blocks_ = 0;
    // For each character of the text (by row) the places it has in it, one
    // bit each, blocks_ words a row.
    std::vector<std::uint64_t> peq_;
    std::array<std::uint32_t, 128> ascii_;
    std::unordered_map<char32_t, std::uint32_t> others_;
    std::array<int, 64> counts_{};
    std::u32string decoded_;
    std::vector<std::uint64_t> pv_, mv_;
    std::vector<std::size_t> bottom_;
};

}  // namespace

int Similarity(std::string_view a, std::string_view b, int atLeast) { return CloseTo(a).similarity(b, atLeast); }

// --- the project's own translations -----------------------------------------------------------

std::vector<MemoryPair> ProjectPairs(twCat &cat, const TextNode *skip) {
    std::vector<MemoryPair> pairs;
    const ULONG texts = cat.descriptionTextCodeset(), translations = cat.translationCodeset();
    for (const TextNode *e : cat.walkEntries()) {
        if (e == skip || !e->text[0] || !e->translation[0] || e->fromMemory || twCat::sourceChanged(e)) continue;
        pairs.push_back({ToUtf8(texts, e->text), ToUtf8(translations, e->translation), e->label});
    }
    return pairs;
}

namespace {

// What of an entry its pair is made from; another stamp, another pair.
std::uint64_t StampOf(const TextNode *e) {
    const std::hash<std::string_view> hash;
    std::uint64_t h = hash(e->text);
    h = h * 0x100000001B3ull ^ hash(e->translation);
    h = h * 0x100000001B3ull ^ hash(e->label);
    return h * 4 + (e->fromMemory ? 2 : 0) + (twCat::sourceChanged(e) ? 1 : 0);
}

}  // namespace

void ProjectPairCache::clear() {
    ++generation_;
    pairs_.clear();
    entries_.clear();
    stamps_.clear();
}

const std::vector<MemoryPair> &ProjectPairCache::update(twCat &cat) {
    const ULONG texts = cat.descriptionTextCodeset(), translations = cat.translationCodeset();
    if (texts != texts_ || translations != translations_) {
        clear();
        texts_ = texts;
        translations_ = translations;
    }
    std::size_t i = 0;
    for (const TextNode *e : cat.walkEntries()) {
        const std::uint64_t stamp = StampOf(e);
        if (i == entries_.size()) {
            entries_.push_back(nullptr);
            stamps_.push_back(0);
            pairs_.emplace_back();
        }
        if (entries_[i] != e || stamps_[i] != stamp) {
            ++generation_;
            entries_[i] = e;
            stamps_[i] = stamp;
            MemoryPair &p = pairs_[i];
            if (!e->text[0] || !e->translation[0] || e->fromMemory || twCat::sourceChanged(e)) {
                p = MemoryPair();
            } else {
                p.source = ToUtf8(texts, e->text);
                p.translation = ToUtf8(translations, e->translation);
                p.origin = e->label;
            }
        }
        ++i;
    }
    if (i != entries_.size()) ++generation_;
    entries_.resize(i);
    stamps_.resize(i);
    pairs_.resize(i);
    return pairs_;
}

// --- building ---------------------------------------------------------------------------------

void twMemory::clear() {
    language_.clear();
    folders_.clear();
    units_.clear();
    bySource_.clear();
    origins_.clear();
    originIndex_.clear();
    problems_.clear();
    translations_ = 0;
    files_ = 0;
}

std::size_t twMemory::originIndex(std::string_view origin) {
    auto [it, added] = originIndex_.emplace(std::string(origin), origins_.size());
    if (added) origins_.emplace_back(origin);
    return it->second;
}

void twMemory::add(std::string_view source, std::string_view translation, std::string_view origin) {
    if (source.empty() || translation.empty()) return;
    auto [it, added] = bySource_.emplace(std::string(source), units_.size());
    if (added) units_.push_back({std::string(source), {}});
    Unit &unit = units_[it->second];
    for (Translation &t : unit.translations)
        if (t.text == translation) {
            ++t.uses;
            return;
        }
    unit.translations.push_back({std::string(translation), originIndex(origin), 1});
    ++translations_;
}

void twMemory::build(const std::vector<std::string> &folders, std::string_view language) {
    clear();
    language_ = language;
    folders_ = folders;
    if (language.empty()) return;
    SilentRequesters silent;

    struct Found {
        std::string file, root;
        UBYTE kind;
    };
    std::vector<Found> translations;
    std::vector<Description> descriptions;
    for (const std::string &folder : folders) {
        std::error_code ec;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        if (ec) {
            problems_.push_back(folder);
            continue;
        }
        for (; it != end; it.increment(ec)) {
            if (ec) break;
            if (!it->is_regular_file(ec)) continue;
            const fs::path &p = it->path();
            const std::string ext = Lower(p.extension().string());
            if (ext == ".cd") {
                Description d;
                d.file = p.string();
                d.dir = p.parent_path().string();
                d.stem = Lower(p.stem().string());
                descriptions.push_back(std::move(d));
            } else if (ext == ".ct") {
                translations.push_back({p.string(), folder, FILE_CT});
            } else if (ext == ".catalog") {
                translations.push_back({p.string(), folder, FILE_CATALOG});
            }
        }
    }
    std::multimap<std::string, std::size_t> byStem, byDir;
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        byStem.emplace(descriptions[i].stem, i);
        byDir.emplace(descriptions[i].dir, i);
    }

    for (const Found &found : translations) {
        auto cat = std::make_unique<twCat>();
        if (!ReadEither(*cat, found.kind, found.file)) {
            problems_.push_back(found.file);
            continue;
        }
        // The language the file says, else the one of its folder
        // (Catalogs/deutsch/app.catalog), else its own name (deutsch.ct).
        const fs::path p(found.file);
        std::string fileLanguage = cat->language;
        if (LanguageCode(fileLanguage).empty() && !SameLanguage(fileLanguage, language)) {
            if (!LanguageCode(p.parent_path().filename().string()).empty())
                fileLanguage = p.parent_path().filename().string();
            else if (!LanguageCode(p.stem().string()).empty())
                fileLanguage = p.stem().string();
        }
        if (!SameLanguage(fileLanguage, language)) continue;

        const ULONG codeset = cat->translationCodeset();
        const ULONG sourceCodeset = cat->descriptionTextCodeset();
        std::vector<Translated> entries;
        for (const TextNode *e : cat->walkEntries()) {
            if (!e->translation[0]) continue;
            entries.push_back({e->label, e->id, ToUtf8(codeset, e->translation),
                               e->oldSource ? ToUtf8(sourceCodeset, e->oldSource) : std::string()});
        }
        if (entries.empty()) continue;

        // The description it belongs to: the one of its own name, else one
        // in its folder or in one of the three above it.
        std::vector<std::size_t> candidates;
        for (auto [b, e] = byStem.equal_range(Lower(p.stem().string())); b != e; ++b) candidates.push_back(b->second);
        fs::path dir = p.parent_path();
        for (int up = 0; candidates.empty() && up < 4; ++up) {
            for (auto [b, e] = byDir.equal_range(dir.string()); b != e; ++b) candidates.push_back(b->second);
            if (dir.string().size() <= found.root.size() || !dir.has_parent_path()) break;
            dir = dir.parent_path();
        }
        Description *best = nullptr;
        std::size_t bestMatches = 0;
        for (std::size_t c : candidates) {
            Description &d = descriptions[c];
            if (!LoadDescription(d)) continue;
            std::size_t matches = 0;
            for (const Translated &t : entries)
                matches += found.kind == FILE_CATALOG ? d.byId.count(t.id) : d.byFoldedLabel.count(Lower(t.label));
            if (matches > bestMatches) best = &d, bestMatches = matches;
        }
        if (!best) continue;

        const std::string origin = fs::path(found.file).lexically_relative(found.root).string();
        ++files_;
        for (const Translated &t : entries) {
            const std::string *text = nullptr;
            if (found.kind == FILE_CATALOG) {
                if (auto it = best->byId.find(t.id); it != best->byId.end()) text = &it->second;
            } else if (auto it = best->byLabel.find(t.label); it != best->byLabel.end()) {
                text = &it->second;
            } else if (auto folded = best->byFoldedLabel.find(Lower(t.label)); folded != best->byFoldedLabel.end()) {
                text = &folded->second;
            }
            // A translation made from another text than the description has
            // now translates that other text.
            if (!t.madeFrom.empty())
                add(t.madeFrom, t.translation, origin);
            else if (text)
                add(*text, t.translation, origin);
        }
    }
    for (const Description &d : descriptions)
        if (d.failed) problems_.push_back(d.file);
}

// --- looking up -------------------------------------------------------------------------------

namespace {

bool Convert(ULONG codeset, const std::string &utf8, std::string *out) {
    out->clear();
    return Utf8ToCodeset(codeset, utf8, out);
}

}  // namespace

std::vector<MemoryMatch> twMemory::exact(std::string_view text, ULONG codeset,
                                         const std::vector<MemoryPair> *extra, const char *skipOrigin) const {
    struct Found {
        const std::string *translation, *origin;
        int uses;
    };
    std::vector<Found> found;
    auto take = [&](const std::string &translation, const std::string &origin, int uses) {
        for (Found &f : found)
            if (*f.translation == translation) {
                f.uses += uses;
                return;
            }
        found.push_back({&translation, &origin, uses});
    };
    // The project's own translations first: among equally used ones they
    // are what this catalog already says.
    if (extra)
        for (const MemoryPair &p : *extra)
            if (!p.source.empty() && p.source == text && (!skipOrigin || p.origin != skipOrigin)) take(p.translation, p.origin, 1);
    if (auto it = bySource_.find(std::string(text)); it != bySource_.end())
        for (const Translation &t : units_[it->second].translations) take(t.text, origins_[t.origin], t.uses);
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.uses > b.uses; });
    std::vector<MemoryMatch> out;
    for (const Found &f : found) {
        MemoryMatch m{"", std::string(text), *f.origin, 100, f.uses};
        if (Convert(codeset, *f.translation, &m.translation)) out.push_back(std::move(m));
    }
    return out;
}

std::vector<MemoryMatch> twMemory::suggest(std::string_view text, std::size_t max, ULONG codeset,
                                           const std::vector<MemoryPair> *extra, const char *skipOrigin) const {
    std::vector<MemoryMatch> out = exact(text, codeset, extra, skipOrigin);
    if (out.size() >= max || text.empty()) {
        out.resize(std::min(out.size(), max));
        return out;
    }
    // The closest other texts: the lowest percentage still wanted rises as
    // better ones are found, so most texts are given up after a few rows.
    struct Close {
        int percent;
        const std::string *source, *translation, *origin;
        int uses;
    };
    std::vector<Close> close;
    const std::size_t wanted = max - out.size();
    auto floor = [&] { return close.size() < wanted ? CLOSE_PERCENT : close.back().percent; };
    CloseTo measured(text);
    auto consider = [&](const std::string &source, const std::string &translation, const std::string &origin, int uses) {
        if (source.empty() || source == text) return;
        // Lengths alone rule most texts out; the byte count is near enough
        // for that, and far cheaper than decoding both for the distance.
        const std::size_t longer = std::max(text.size(), source.size());
        const std::size_t shorter = std::min(text.size(), source.size());
        if ((longer - shorter) * 100 > longer * std::size_t(100 - floor()) + 100) return;
        const int percent = measured.similarity(source, floor());
        if (percent < floor() || percent >= 100) return;
        for (const Close &c : close)
            if (*c.translation == translation) return;
        Close entry{percent, &source, &translation, &origin, uses};
        auto at = std::find_if(close.begin(), close.end(), [&](const Close &c) { return c.percent < percent; });
        close.insert(at, entry);
        if (close.size() > wanted) close.pop_back();
    };
    if (extra)
        for (const MemoryPair &p : *extra)
            if (!skipOrigin || p.origin != skipOrigin) consider(p.source, p.translation, p.origin, 1);
    for (const Unit &u : units_) {
        const Translation *most = &u.translations.front();
        for (const Translation &t : u.translations)
            if (t.uses > most->uses) most = &t;
        consider(u.source, most->text, origins_[most->origin], most->uses);
    }
    for (const Close &c : close) {
        if (out.size() >= max) break;
        MemoryMatch m{"", *c.source, *c.origin, c.percent, c.uses};
        if (!Convert(codeset, *c.translation, &m.translation)) continue;
        out.push_back(std::move(m));
    }
    return out;
}

// --- pre-translating --------------------------------------------------------------------------

std::size_t PreTranslate(twCat &cat, const twMemory &memory, std::vector<AmbiguousEntry> *ambiguous) {
    const std::vector<MemoryPair> own = ProjectPairs(cat);
    // The project's pairs by their text, in list order: each empty entry
    // takes those of its own text instead of going through all of them.
    std::unordered_map<std::string_view, std::vector<std::size_t>> bySource;
    for (std::size_t i = 0; i < own.size(); ++i) bySource[own[i].source].push_back(i);
    std::vector<MemoryPair> same;
    const ULONG texts = cat.descriptionTextCodeset(), codeset = cat.translationCodeset();
    std::size_t filled = 0;
    for (Node *n = GetHead(&cat.entries); n; n = GetSucc(n)) {
        TextNode *e = AsTextNode(n);
        if (e->translation[0] || !e->text[0]) continue;
        const std::string text = ToUtf8(texts, e->text);
        same.clear();
        if (auto it = bySource.find(text); it != bySource.end())
            for (std::size_t i : it->second) same.push_back(own[i]);
        const std::vector<MemoryMatch> found = memory.exact(text, codeset, &same);
        if (found.empty()) continue;
        if (found.size() > 1) {
            if (ambiguous) ambiguous->push_back({e, found.size()});
            continue;
        }
        // The store takes a translation in the editor's form.
        cat.setNodeTranslation(e, cat.Unmask(found.front().translation.c_str()));
        if (e->translation[0]) {
            e->fromMemory = true;
            ++filled;
        }
    }
    return filled;
}

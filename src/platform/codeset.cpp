// Codesets over glibc's iconv. A codeset of one byte a character is turned
// into a table of 256 characters the first time it is used (iconv converts
// each byte once), so showing a text costs a look-up per byte; UTF-8 goes
// through iconv whole. Amiga-1251, which iconv does not have, has a table of
// its own below.
#include "platform/codeset.h"

#include "platform/types.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct CodesetDef {
    ULONG mib;
    const char *name;       // as the locale system and IANA write it
    const char *iconvName;  // null: a table of our own
};

const CodesetDef CODESETS[] = {
    {MIB_US_ASCII, "US-ASCII", "ANSI_X3.4-1968"},
    {MIB_ISO_8859_1, "ISO-8859-1", "ISO-8859-1"},
    {MIB_ISO_8859_2, "ISO-8859-2", "ISO-8859-2"},
    {MIB_ISO_8859_3, "ISO-8859-3", "ISO-8859-3"},
    {MIB_ISO_8859_4, "ISO-8859-4", "ISO-8859-4"},
    {MIB_ISO_8859_5, "ISO-8859-5", "ISO-8859-5"},
    {MIB_ISO_8859_6, "ISO-8859-6", "ISO-8859-6"},
    {MIB_ISO_8859_7, "ISO-8859-7", "ISO-8859-7"},
    {MIB_ISO_8859_8, "ISO-8859-8", "ISO-8859-8"},
    {MIB_ISO_8859_9, "ISO-8859-9", "ISO-8859-9"},
    {MIB_ISO_8859_10, "ISO-8859-10", "ISO-8859-10"},
    {MIB_UTF_8, "UTF-8", "UTF-8"},
    {MIB_ISO_8859_13, "ISO-8859-13", "ISO-8859-13"},
    {MIB_ISO_8859_14, "ISO-8859-14", "ISO-8859-14"},
    {MIB_ISO_8859_15, "ISO-8859-15", "ISO-8859-15"},
    {MIB_ISO_8859_16, "ISO-8859-16", "ISO-8859-16"},
    {MIB_KOI8_R, "KOI8-R", "KOI8-R"},
    {MIB_AMIGA_1251, "Amiga-1251", nullptr},
    {MIB_WINDOWS_1250, "windows-1250", "CP1250"},
    {MIB_WINDOWS_1251, "windows-1251", "CP1251"},
    {MIB_WINDOWS_1252, "windows-1252", "CP1252"},
};

// Other names the codesets go by, written as NameKey makes them.
struct Alias {
    const char *key;
    ULONG mib;
};
const Alias ALIASES[] = {
    {"ascii", MIB_US_ASCII},      {"latin1", MIB_ISO_8859_1},   {"latin2", MIB_ISO_8859_2},
    {"latin3", MIB_ISO_8859_3},   {"latin4", MIB_ISO_8859_4},   {"cyrillic", MIB_ISO_8859_5},
    {"arabic", MIB_ISO_8859_6},   {"greek", MIB_ISO_8859_7},    {"hebrew", MIB_ISO_8859_8},
    {"latin5", MIB_ISO_8859_9},   {"latin6", MIB_ISO_8859_10},  {"latin7", MIB_ISO_8859_13},
    {"latin8", MIB_ISO_8859_14},  {"latin9", MIB_ISO_8859_15},  {"latin10", MIB_ISO_8859_16},
    {"ami1251", MIB_AMIGA_1251},  {"cp1250", MIB_WINDOWS_1250}, {"cp1251", MIB_WINDOWS_1251},
    {"cp1252", MIB_WINDOWS_1252},
};

// The languages whose catalogs are not in ISO-8859-1 when they say nothing:
// the names the locale system files catalogs under, and the English names
// that catalog sources also use.
struct LanguageCodeset {
    const char *language;
    ULONG mib;
};
const LanguageCodeset LANGUAGE_CODESETS[] = {
    {"polski", MIB_ISO_8859_2},    {"polish", MIB_ISO_8859_2},    {"czech", MIB_ISO_8859_2},
    {"magyar", MIB_ISO_8859_2},    {"hungarian", MIB_ISO_8859_2}, {"slovensko", MIB_ISO_8859_2},
    {"slovenian", MIB_ISO_8859_2}, {"hrvatski", MIB_ISO_8859_2},  {"croatian", MIB_ISO_8859_2},
    {"croatien", MIB_ISO_8859_2},  {"greek", MIB_ISO_8859_7},     {"ellinika", MIB_ISO_8859_7},
    {"russian", MIB_AMIGA_1251},   {"turkish", MIB_ISO_8859_9},   {"t\374rk\347e", MIB_ISO_8859_9},
};

// Amiga-1251, the locale system's Cyrillic codeset (IANA name "Amiga-1251",
// MIBenum 2104). Neither glibc's iconv nor ICU has it, and no character-set
// reference for it could be consulted where this table was made, so it
// follows what Russian catalogs in this codeset show: 0xC0-0xFF are the
// letters U+0410-U+044F in the order of windows-1251, 0xB8 is "ё" (in words
// such as "сохранённых"), and 0xA9 "©", 0xAB "«", 0xBB "»" are those of
// ISO-8859-1. 0xA8 is taken to be "Ё", the capital of 0xB8, as in
// windows-1251. Every other byte is that of ISO-8859-1, on which the
// system's text handling is built; 0x80-0x9F remain its control codes.
char32_t Amiga1251(unsigned char b) {
    if (b >= 0xC0) return char32_t(0x0410 + (b - 0xC0));
    if (b == 0xA8) return 0x0401;
    if (b == 0xB8) return 0x0451;
    return b;
}

const CodesetDef *FindDef(ULONG mib) {
    for (const CodesetDef &d : CODESETS)
        if (d.mib == mib) return &d;
    return nullptr;
}

// Unknown numbers are ISO-8859-1, the default of the locale system.
const CodesetDef &DefOf(ULONG mib) {
    const CodesetDef *d = FindDef(mib);
    return d ? *d : *FindDef(MIB_ISO_8859_1);
}

// Lower case letters and digits only: "ISO_8859-2" and "iso88592" meet.
std::string NameKey(const char *name) {
    std::string key;
    for (const char *p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '-' || c == '_' || c == ' ' || c == '.' || c == ':') continue;
        key += char(ToLower8(c));
    }
    return key;
}

struct ByteTable {
    char32_t decode[256];
    std::unordered_map<char32_t, unsigned char> encode;  // the characters of bytes 0x80-0xFF
};

std::mutex g_lock;  // the tables and the iconv descriptors below

// The one iconv descriptor for a direction, opened on first use and kept for
// the run; reset before each conversion.
struct Descriptors {
    std::unordered_map<std::string, iconv_t> open;
    ~Descriptors() {
        for (auto &[key, cd] : open)
            if (cd != iconv_t(-1)) iconv_close(cd);
    }
};

iconv_t Descriptor(const char *to, const char *from) {
    static Descriptors descriptors;
    auto &open = descriptors.open;
    const std::string key = std::string(to) + "<" + from;
    auto it = open.find(key);
    if (it == open.end()) it = open.emplace(key, iconv_open(to, from)).first;
    iconv_t cd = it->second;
    if (cd != iconv_t(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
}

char32_t LittleEndian32(const unsigned char *p) {
    return char32_t(p[0]) | char32_t(p[1]) << 8 | char32_t(p[2]) << 16 | char32_t(p[3]) << 24;
}

void BuildTable(const CodesetDef &def, ByteTable &t) {
    for (int b = 0; b < 0x80; ++b) t.decode[b] = char32_t(b);
    iconv_t cd = def.iconvName ? Descriptor("UTF-32LE", def.iconvName) : iconv_t(-1);
    for (int b = 0x80; b < 0x100; ++b) {
        char32_t c = RawByteChar(static_cast<unsigned char>(b));
        if (!def.iconvName) {
            c = Amiga1251(static_cast<unsigned char>(b));
        } else if (cd != iconv_t(-1)) {
            // Without the system's conversion module every byte stays a byte.
            char in[1] = {char(b)};
            unsigned char out[8];
            char *inp = in, *outp = reinterpret_cast<char *>(out);
            std::size_t inLeft = 1, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != std::size_t(-1) && inLeft == 0 &&
                sizeof out - outLeft == 4)
                c = LittleEndian32(out);
        }
        t.decode[b] = c;
        if (!IsRawByteChar(c)) t.encode.emplace(c, static_cast<unsigned char>(b));
    }
}

// The table of a codeset of one byte a character; built on first use.
const ByteTable &TableOf(const CodesetDef &def) {
    static std::unordered_map<ULONG, std::unique_ptr<ByteTable>> tables;
    std::unique_ptr<ByteTable> &t = tables[def.mib];
    if (!t) {
        t = std::make_unique<ByteTable>();
        BuildTable(def, *t);
    }
    return *t;
}

constexpr std::size_t NONE = std::size_t(-1);

// UTF-8 through iconv. A byte that starts no valid sequence becomes its
// stand-in (or, with stopAtBad, ends the decoding); *firstBad gets the place
// of the first such byte.
void DecodeUtf8(std::string_view bytes, std::u32string &out, std::size_t *firstBad, bool stopAtBad) {
    iconv_t cd = Descriptor("UTF-32LE", "UTF-8");
    const char *const start = bytes.data();
    char *in = const_cast<char *>(start);
    std::size_t inLeft = bytes.size();
    out.reserve(out.size() + bytes.size());
    unsigned char chunk[4096];
    while (inLeft > 0) {
        char *outp = reinterpret_cast<char *>(chunk);
        std::size_t outLeft = sizeof chunk;
        const std::size_t r = cd == iconv_t(-1) ? std::size_t(-1) : iconv(cd, &in, &inLeft, &outp, &outLeft);
        const int error = cd == iconv_t(-1) ? EILSEQ : errno;
        for (unsigned char *p = chunk; p + 4 <= reinterpret_cast<unsigned char *>(outp); p += 4)
            out.push_back(LittleEndian32(p));
        if (r != std::size_t(-1) || error == E2BIG) continue;
        // EILSEQ or EINVAL (a sequence cut off by the end): one byte without
        // a character.
        const unsigned char b = static_cast<unsigned char>(*in);
        if (b < 0x80) {
            // Only without iconv: ASCII needs none.
            out.push_back(b);
        } else {
            if (firstBad && *firstBad == NONE) *firstBad = std::size_t(in - start);
            if (stopAtBad) return;
            out.push_back(RawByteChar(b));
        }
        ++in;
        --inLeft;
        if (cd != iconv_t(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

void DecodeInto(const CodesetDef &def, std::string_view bytes, std::u32string &out, std::size_t *firstBad,
                bool stopAtBad) {
    if (def.mib == MIB_UTF_8) {
        DecodeUtf8(bytes, out, firstBad, stopAtBad);
        return;
    }
    const ByteTable &t = TableOf(def);
    out.reserve(out.size() + bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char32_t c = t.decode[static_cast<unsigned char>(bytes[i])];
        if (IsRawByteChar(c)) {
            if (firstBad && *firstBad == NONE) *firstBad = i;
            if (stopAtBad) return;
        }
        out.push_back(c);
    }
}

// UTF-8 out through iconv; a stand-in gives its byte.
bool EncodeUtf8(std::u32string_view text, std::string &out, std::size_t *badIndex) {
    std::string in;
    in.reserve(text.size() * 4);
    for (char32_t c : text) {
        in += char(c & 0xFF);
        in += char((c >> 8) & 0xFF);
        in += char((c >> 16) & 0xFF);
        in += char((c >> 24) & 0xFF);
    }
    iconv_t cd = Descriptor("UTF-8", "UTF-32LE");
    char *inp = in.data();
    std::size_t inLeft = in.size();
    char chunk[4096];
    while (inLeft > 0) {
        char *outp = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t r = cd == iconv_t(-1) ? std::size_t(-1) : iconv(cd, &inp, &inLeft, &outp, &outLeft);
        const int error = cd == iconv_t(-1) ? EILSEQ : errno;
        out.append(chunk, std::size_t(outp - chunk));
        if (r != std::size_t(-1) || error == E2BIG) continue;
        const std::size_t index = std::size_t(inp - in.data()) / 4;
        const char32_t c = text[index];
        if (IsRawByteChar(c)) {
            out += char(c & 0xFF);
        } else if (c < 0x80) {
            out += char(c);  // only without iconv
        } else {
            if (badIndex) *badIndex = index;
            return false;
        }
        inp += 4;
        inLeft -= 4;
        if (cd != iconv_t(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

bool EncodeInto(const CodesetDef &def, std::u32string_view text, std::string &out, std::size_t *badIndex) {
    if (def.mib == MIB_UTF_8) return EncodeUtf8(text, out, badIndex);
    const ByteTable &t = TableOf(def);
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c < 0x80) {
            out += char(c);
        } else if (IsRawByteChar(c)) {
            out += char(c & 0xFF);
        } else {
            const auto it = t.encode.find(c);
            if (it == t.encode.end()) {
                if (badIndex) *badIndex = i;
                return false;
            }
            out += char(it->second);
        }
    }
    return true;
}

}  // namespace

const char *CodesetName(ULONG mib) {
    const CodesetDef *d = FindDef(mib);
    return d ? d->name : nullptr;
}

ULONG CodesetByName(const char *name) {
    if (!name || !*name) return MIB_NONE;
    const std::string key = NameKey(name);
    for (const CodesetDef &d : CODESETS)
        if (NameKey(d.name) == key || (d.iconvName && NameKey(d.iconvName) == key)) return d.mib;
    for (const Alias &a : ALIASES)
        if (key == a.key) return a.mib;
    if (key == "utf8") return MIB_UTF_8;
    if (key == "amiga1251") return MIB_AMIGA_1251;
    return MIB_NONE;
}

ULONG CodesetOfLanguage(const char *language) {
    if (language)
        for (const LanguageCodeset &l : LANGUAGE_CODESETS)
            if (Stricmp(language, l.language) == 0) return l.mib;
    return MIB_ISO_8859_1;
}

ULONG ProjectCodeset(const char *codesetField, const char *language) {
    const char *p = codesetField ? codesetField : "";
    while (*p == ' ' || *p == '\t') ++p;
    ULONG mib = 0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9' && mib < 100000; ++p) {
        mib = mib * 10 + ULONG(*p - '0');
        digits = true;
    }
    if (digits && mib != MIB_NONE && FindDef(mib)) return mib;
    // A name typed where the number belongs is understood too.
    if (!digits)
        if (const ULONG named = CodesetByName(p)) return named;
    return CodesetOfLanguage(language);
}

bool CodesetToUtf8(ULONG mib, std::string_view bytes, std::string *utf8, std::size_t *badOffset) {
    // ASCII is the same bytes in every codeset and in UTF-8: most texts of a
    // catalog, and all of its labels, go over as they are.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        if (utf8) utf8->assign(bytes.data(), bytes.size());
        return true;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    std::u32string chars;
    std::size_t bad = NONE;
    const CodesetDef &def = DefOf(mib);
    DecodeInto(def, bytes, chars, &bad, true);
    std::string out;
    if (def.mib == MIB_UTF_8) {
        EncodeUtf8(chars, out, nullptr);
    } else {
        // A table's characters (none a stand-in: the decoding stopped
        // before the first) written as UTF-8 straight away.
        out.reserve(chars.size() * 2);
        for (char32_t c : chars) {
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xF0 | (c >> 18));
                out += char(0x80 | ((c >> 12) & 0x3F));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
    }
    if (utf8) *utf8 = std::move(out);
    if (bad != NONE && badOffset) *badOffset = bad;
    return bad == NONE;
}

bool Utf8ToCodeset(ULONG mib, std::string_view utf8, std::string *bytes, char32_t *badChar,
                   std::size_t *badOffset) {
    std::lock_guard<std::mutex> hold(g_lock);
    std::u32string chars;
    std::size_t bad = NONE;
    DecodeUtf8(utf8, chars, &bad, true);
    std::string out;
    std::size_t badIndex = NONE;
    const bool encoded = EncodeInto(DefOf(mib), chars, out, &badIndex);
    if (bytes) *bytes = std::move(out);
    if (!encoded) {
        // Everything before the character is valid UTF-8: its place is
        // after that many sequences.
        std::size_t offset = 0, seen = 0;
        for (; offset < utf8.size(); ++offset) {
            if ((static_cast<unsigned char>(utf8[offset]) & 0xC0) == 0x80) continue;
            if (seen++ == badIndex) break;
        }
        if (badChar) *badChar = chars[badIndex];
        if (badOffset) *badOffset = offset;
        return false;
    }
    if (bad != NONE) {
        if (badChar) *badChar = char32_t(0xFFFFFFFFu);
        if (badOffset) *badOffset = bad;
        return false;
    }
    return true;
}

std::u32string DecodeText(ULONG mib, std::string_view bytes) {
    std::lock_guard<std::mutex> hold(g_lock);
    std::u32string chars;
    DecodeInto(DefOf(mib), bytes, chars, nullptr, false);
    return chars;
}

bool EncodeText(ULONG mib, std::u32string_view text, std::string *bytes, std::size_t *badIndex) {
    std::lock_guard<std::mutex> hold(g_lock);
    std::string out;
    const bool encoded = EncodeInto(DefOf(mib), text, out, badIndex);
    if (bytes) *bytes = std::move(out);
    return encoded;
}

bool CodesetHolds(ULONG mib, char32_t c) {
    if (c < 0x80 || IsRawByteChar(c)) return true;
    const CodesetDef &def = DefOf(mib);
    if (def.mib == MIB_UTF_8) return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    std::lock_guard<std::mutex> hold(g_lock);
    return TableOf(def).encode.count(c) != 0;
}

static bool AllAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::size_t CountCharacters(ULONG mib, std::string_view bytes) {
    if (DefOf(mib).mib != MIB_UTF_8 || AllAscii(bytes)) return bytes.size();
    std::lock_guard<std::mutex> hold(g_lock);
    std::u32string chars;
    DecodeUtf8(bytes, chars, nullptr, false);
    return chars.size();
}

bool ValidInCodeset(ULONG mib, std::string_view bytes, std::size_t *badOffset) {
    if (DefOf(mib).mib != MIB_UTF_8 || AllAscii(bytes)) return true;
    std::lock_guard<std::mutex> hold(g_lock);
    std::u32string chars;
    std::size_t bad = NONE;
    DecodeUtf8(bytes, chars, &bad, true);
    if (bad != NONE && badOffset) *badOffset = bad;
    return bad == NONE;
}

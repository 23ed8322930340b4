// The generator of big benchmark catalogs. Every choice for entry i comes
// from a random stream seeded with i alone, so the files of different sizes
// agree on the entries they share and a run is the same on every machine.

#include "catgen.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace tw::bench {

namespace {

const char *const ENGLISH[] = {
    "file",     "open",    "cannot",   "be",       "the",     "catalog",  "window",  "select",  "entry",
    "project",  "save",    "read",     "write",    "error",   "memory",   "not",     "enough",  "please",
    "insert",   "disk",    "volume",   "drawer",   "text",    "string",   "length",  "version", "language",
    "settings", "screen",  "mode",     "colour",   "palette", "font",     "size",    "default", "value",
    "user",     "program", "started",  "stopped",  "waiting", "for",      "input",   "output",  "device",
    "printer",  "serial",  "network",  "address",  "port",    "request",  "answer",  "message", "folder",
    "archive",  "packed",  "unpacked", "bytes",    "free",    "used",     "total",   "of",      "in",
    "and",
};
const char *const GERMAN[] = {
    "Datei",    "\xf6" "ffnen", "kann",     "nicht",   "werden",  "der",      "Katalog", "Fenster", "w\xe4hlen",
    "Eintrag",  "Projekt", "speichern", "lesen",    "schreiben", "Fehler", "Speicher", "genug",  "bitte",
    "einlegen", "Diskette", "Datentr\xe4ger", "Schublade", "Text", "Zeichenkette", "L\xe4nge", "Version",
    "Sprache",  "Einstellungen", "Bildschirm", "Modus", "Farbe", "Palette", "Zeichensatz", "Gr\xf6\xdf" "e",
    "Vorgabe",  "Wert",    "Benutzer",  "Programm", "gestartet", "angehalten", "wartet", "auf",   "Eingabe",
    "Ausgabe",  "Ger\xe4t", "Drucker",  "seriell",  "Netzwerk", "Adresse", "Anschluss", "Anfrage", "Antwort",
    "Nachricht", "Ordner",  "Archiv",   "gepackt",  "entpackt", "Bytes",   "frei",    "belegt",  "gesamt",
    "von",      "im",      "und",
};
constexpr std::size_t ENGLISH_COUNT = sizeof(ENGLISH) / sizeof(ENGLISH[0]);
constexpr std::size_t GERMAN_COUNT = sizeof(GERMAN) / sizeof(GERMAN[0]);
const char *const PLACEHOLDERS[] = {"%s", "%ld", "%lu", "%d", "%s"};

class Random {
public:
    // The seed is mixed first: seeds that follow each other would otherwise
    // give streams that are the same one shifted by a step.
    explicit Random(std::uint64_t seed) : state_(Mix(seed + 0x2545F4914F6CDD1Dull)) {}
    std::uint64_t next() { return Mix(state_ += 0x9E3779B97F4A7C15ull); }  // splitmix64
    std::size_t below(std::size_t n) { return std::size_t(next() % n); }

private:
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

// What entry i carries, decided once for its text and its translation.
struct Shape {
    std::size_t length;                    // the text's length in words' characters, 20..200
    std::vector<const char *> placeholders;  // in order; the translation has the same
    bool lineFeed, quote, backslash;
    int lines;  // 1, or 2-3 for a text continued over several source lines
    bool maxLimit, minLimit, untranslated;
};

Shape ShapeOf(std::size_t i, Random &rnd) {
    Shape s;
    s.length = 20 + rnd.below(181);
    std::size_t count = i % 18 == 0 ? 2 : i % 6 == 0 ? 1 : 0;
    for (std::size_t k = 0; k < count; ++k) s.placeholders.push_back(PLACEHOLDERS[rnd.below(5)]);
    s.lineFeed = i % 9 == 4;
    s.quote = i % 13 == 5;
    s.backslash = i % 41 == 7;
    s.lines = i % 51 == 2 ? 3 : i % 17 == 2 ? 2 : 1;
    s.maxLimit = i % 5 == 0;
    s.minLimit = i % 11 == 0;
    s.untranslated = i % 97 == 13;
    return s;
}

// Words up to about `length` characters, then the shape's escapes and
// placeholders put in between words, then the breaks of a continued text.
// The result is the stored (escaped) form as it stands in a source file.
std::string BuildText(const Shape &shape, std::size_t length, const char *const *words, std::size_t wordCount,
                      Random &rnd) {
    std::vector<std::string> parts;
    std::size_t have = 0;
    while (have < length || parts.size() < 3) {
        std::string w = words[rnd.below(wordCount)];
        if (parts.empty()) w[0] = char(w[0] >= 'a' && w[0] <= 'z' ? w[0] - 'a' + 'A' : w[0]);
        have += w.size() + (parts.empty() ? 0 : 1);
        parts.push_back(std::move(w));
        if (have >= 200 - 12) break;  // room for the escapes below
    }
    auto inside = [&] { return 1 + rnd.below(parts.size() - 1); };
    for (const char *p : shape.placeholders) parts.insert(parts.begin() + long(inside()), p);
    if (shape.quote) {
        std::string &w = parts[inside()];
        w = "\\\"" + w + "\\\"";
    }
    if (shape.backslash) parts.insert(parts.begin() + long(inside()), "Work:Tools\\\\Bin");

    // Line feeds and continuations go at the gaps between words, never the
    // same gap twice, so no line ends in a lone backslash by accident.
    std::vector<std::string> gaps(parts.size(), " ");
    gaps[0].clear();
    if (shape.lineFeed) gaps[inside()] = "\\n";
    for (int k = 1; k < shape.lines; ++k) {
        std::size_t g = inside();
        if (gaps[g] == " ") gaps[g] = " \\\n";
    }
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) out += gaps[k] + parts[k];
    return out;
}

// "; " before the text and after each of its line ends: the text as a block
// of comment lines, as the translation files carry the original.
std::string CommentOf(const std::string &text) {
    std::string out = "; ";
    for (char c : text) {
        out += c;
        if (c == '\n') out += "; ";
    }
    return out;
}

std::string Upper(const char *w) {
    std::string s;
    for (const char *p = w; *p; ++p) s += (*p >= 'a' && *p <= 'z') ? char(*p - 'a' + 'A') : *p;
    return s;
}

}  // namespace

void GenerateCatalogTexts(std::size_t entries, std::string *cd, std::string *ct, GeneratedCatalog *info) {
    const char *version = "$VER: app.catalog 1.0 (20.12.2026)";
    cd->clear();
    ct->clear();
    cd->reserve(entries * 150 + 256);
    ct->reserve(entries * 270 + 256);
    *cd += std::string("; ") + version + "\n";
    *cd += "; The description of a big program's messages\n;\n";
    *ct += std::string("## version ") + version + "\n## language deutsch\n## codeset 0\n;\n";

    GeneratedCatalog result;
    result.entries = entries;
    unsigned long id = 0;
    char numbers[64];
    for (std::size_t i = 0; i < entries; ++i) {
        Random rnd(i + 1);
        const Shape shape = ShapeOf(i, rnd);
        std::string label = "MSG_" + Upper(ENGLISH[rnd.below(ENGLISH_COUNT)]) + "_" +
                            Upper(ENGLISH[rnd.below(ENGLISH_COUNT)]) + "_" + std::to_string(i);
        std::string text = BuildText(shape, shape.length, ENGLISH, ENGLISH_COUNT, rnd);
        std::size_t trLength = shape.length * (90 + rnd.below(31)) / 100;
        std::string translation =
            shape.untranslated ? std::string() : BuildText(shape, trLength, GERMAN, GERMAN_COUNT, rnd);
        if (shape.untranslated) ++result.untranslated;

        // IDs run on from 1 with a gap now and then; where an ID is the one
        // after its predecessor it is sometimes left for the reader to count.
        bool gap = i > 0 && i % 1000 == 0;
        id = i == 0 ? 1 : id + (gap ? 100 : 1);
        bool implicitId = i > 0 && !gap && i % 7 == 3;

        unsigned long maxLen = 0, minLen = 0;
        if (shape.maxLimit)
            maxLen = (text.size() > translation.size() ? text.size() : translation.size()) + rnd.below(10);
        if (shape.minLimit) minLen = 1;

        if (i > 0 && i % 250 == 0) *cd += "; --- messages from " + std::to_string(i) + " on ---\n";
        *cd += label + " (";
        if (!implicitId) *cd += std::to_string(id);
        std::snprintf(numbers, sizeof numbers, "/%s/%s)\n", minLen ? std::to_string(minLen).c_str() : "",
                      maxLen ? std::to_string(maxLen).c_str() : "");
        *cd += numbers;
        *cd += text + "\n;\n";

        *ct += label + "\n" + translation + "\n" + CommentOf(text) + "\n;\n";
    }
    result.cdBytes = cd->size();
    result.ctBytes = ct->size();
    if (info) *info = result;
}

static bool WriteBytes(const std::string &path, const std::string &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool WriteGeneratedCatalog(std::size_t entries, const std::string &dir, const std::string &name,
                           GeneratedCatalog *info) {
    std::string cd, ct;
    GenerateCatalogTexts(entries, &cd, &ct, info);
    std::string base = dir.empty() ? name : dir + "/" + name;
    return WriteBytes(base + ".cd", cd) && WriteBytes(base + ".ct", ct);
}

}  // namespace tw::bench

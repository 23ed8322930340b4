// The binary catalog: an IFF FORM of type CTLG with the chunks FVER, LANG,
// CSET and STRS, the compiled form of one translation that the locale system
// loads. Writing puts out every non-empty translation under its ID; reading
// merges the strings into the translations of the project by ID.

#include "project/cat.h"

#include "app/debug.h"
#include "app/requester.h"
#include "app/textlookup.h"
#include "formats/catalog.h"
#include "formats/fileio.h"
#include "formats/merge.h"
#include "platform/codeset.h"
#include "platform/dos.h"
#include "platform/iff.h"
#include "project/compat.h"
#include "project/escape.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr ULONG ID_FORM = MakeID('F', 'O', 'R', 'M');
constexpr ULONG ID_CTLG = MakeID('C', 'T', 'L', 'G');
constexpr ULONG ID_FVER = MakeID('F', 'V', 'E', 'R');
constexpr ULONG ID_LANG = MakeID('L', 'A', 'N', 'G');
constexpr ULONG ID_CSET = MakeID('C', 'S', 'E', 'T');
constexpr ULONG ID_STRS = MakeID('S', 'T', 'R', 'S');

constexpr ULONG CSET_SIZE = 32;  // the codeset number and seven reserved longwords
constexpr std::size_t TEXT_MAX = TEXT_BUFFER - 1;

// The four characters of a chunk ID, for the debug lines.
char IdChar(ULONG id, int index) { return static_cast<char>((id >> (24 - 8 * index)) & 0xFF); }

// --- writing ---------------------------------------------------------------------

// The number a catalog's CSET chunk carries for the project's codeset field:
// the field's number, or for a codeset given by its name ("UTF-8",
// "ISO-8859-2", as a .ct's "## codeset" may name it) that codeset's number,
// so that the locale system shows the strings in the codeset they are in.
ULONG CatalogCodesetNumber(const char *field) {
    const char *p = field;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != '-' && *p != '+' && (*p < '0' || *p > '9'))
        if (ULONG named = CodesetByName(p)) return named;
    return ULONG(AtolRule(field));
}

void AppendBE32(std::string &out, ULONG value) {
    unsigned char b[4];
    PutBE32(b, value);
    out.append(reinterpret_cast<const char *>(b), 4);
}

void WriteBE32(BPTR fh, ULONG value) {
    unsigned char b[4];
    PutBE32(b, value);
    Write(fh, b, 4);
}

// A chunk holding a string and its NUL, with the pad byte IFF asks for
// after odd sizes; returns what it adds to the FORM size.
ULONG WriteStringChunk(BPTR fh, ULONG id, const char *text) {
    ULONG size = ULONG(std::strlen(text)) + 1;
    std::string chunk;
    AppendBE32(chunk, id);
    AppendBE32(chunk, size);
    chunk.append(text, size);  // the NUL included
    if (size % 2) chunk += '\0';
    Write(fh, chunk.data(), LONG(chunk.size()));
    return 8 + size + size % 2;
}

// A "## chunk ID text" line of a translation: a chunk of that ID whose data
// is the text and a NUL. Its ID is four characters from "!" to "~" and none
// of the chunks the catalog is made of.
struct ChunkLine {
    ULONG id;
    std::string text;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether `line` (its line feed included) is a chunk command; `chunk` is set
// when it gives one.
bool TakeChunkLine(const char *line, ChunkLine *chunk, bool *gives) {
    if (line[0] != '#' || line[1] != '#') return false;
    const char *p = line + 2;
    while (IsBlank(*p)) ++p;
    if (Strnicmp(p, "chunk", 5) != 0 || !IsBlank(p[5])) return false;
    p += 5;
    while (IsBlank(*p)) ++p;
    const char *idEnd = p;
    while (*idEnd && *idEnd != '\n' && !IsBlank(*idEnd)) ++idEnd;
    *gives = false;
    if (idEnd - p != 4) return true;
    for (const char *c = p; c < idEnd; ++c)
        if (*c < '!' || *c > '~') return true;
    const ULONG id = MakeID(p[0], p[1], p[2], p[3]);
    for (ULONG own : {ID_FORM, ID_CTLG, ID_FVER, ID_LANG, ID_CSET, ID_STRS})
        if (id == own) return true;
    const char *text = *idEnd && *idEnd != '\n' ? idEnd + 1 : idEnd;
    chunk->id = id;
    chunk->text.assign(text, std::strcspn(text, "\n"));
    *gives = true;
    return true;
}

void ChunksOf(const char *block, std::vector<ChunkLine> &chunks, std::string *noChunk) {
    for (const char *line = block; *line;) {
        const char *end = std::strchr(line, '\n');
        end = end ? end + 1 : line + std::strlen(line);
        ChunkLine chunk;
        bool gives = false;
        if (line[0] == '#' && TakeChunkLine(line, &chunk, &gives)) {
            if (gives)
                chunks.push_back(std::move(chunk));
            else
                noChunk->append(line, std::size_t(end - line));
        }
        line = end;
    }
}

// The chunk lines of the translation's kept blocks, in file order; those
// that give no chunk go into `noChunk`, a line each.
std::vector<ChunkLine> ChunkLines(const twCat &cat, std::string *noChunk) {
    std::vector<ChunkLine> chunks;
    ChunksOf(cat.headerComments(FILE_CT).c_str(), chunks, noChunk);
    for (const TextNode *e : cat.walkEntries()) ChunksOf(twCat::commentsOf(e, FILE_CT), chunks, noChunk);
    ChunksOf(cat.trailingComments(FILE_CT).c_str(), chunks, noChunk);
    return chunks;
}

// --- reading ---------------------------------------------------------------------

// A chunk of a catalog read that the catalog is not made of, as the
// translation's "## chunk ID text" line that writes it again: a chunk whose
// data is a text of one line and the NUL that ends it (one without the NUL
// gets it). False for one that no line gives, as the line's reader tells.
bool ChunkAsLine(const IffChunk &chunk, std::string &line) {
    const char *data = reinterpret_cast<const char *>(chunk.data.data());
    std::size_t length = chunk.data.size();
    if (length && data[length - 1] == '\0') --length;
    for (std::size_t i = 0; i < length; ++i)
        if (data[i] == '\0' || data[i] == '\n' || data[i] == '\r') return false;
    line.assign("## chunk ");
    for (int i = 0; i < 4; ++i) line += IdChar(chunk.id, i);
    line += ' ';
    line.append(data, length);
    line += '\n';
    ChunkLine back;
    bool gives = false;
    return TakeChunkLine(line.c_str(), &back, &gives) && gives && back.id == chunk.id &&
           back.text.size() == length && back.text.compare(0, length, data, length) == 0;
}

// The other chunks of a catalog read go into the translation's header as
// chunk lines, so that the catalog written from the project holds them
// again and a .ct written shows them; a chunk that the translation's lines
// give already stays as they say. Those that no line can hold are named.
void KeepOtherChunks(twCat &cat, const std::vector<IffChunk> &others, const char *fileName, FileResult &result) {
    if (others.empty()) return;
    std::string noChunk, lines, notKept;
    std::vector<ULONG> given;
    for (const ChunkLine &line : ChunkLines(cat, &noChunk)) given.push_back(line.id);
    for (const IffChunk &chunk : others) {
        if (std::find(given.begin(), given.end(), chunk.id) != given.end()) continue;
        std::string line;
        if (ChunkAsLine(chunk, line)) {
            lines += line;
            given.push_back(chunk.id);
        } else {
            char name[16];
            bool printable = true;
            for (int i = 0; i < 4; ++i) printable = printable && IdChar(chunk.id, i) >= '!' && IdChar(chunk.id, i) <= '~';
            if (printable)
                std::snprintf(name, sizeof name, "%c%c%c%c\n", IdChar(chunk.id, 0), IdChar(chunk.id, 1),
                              IdChar(chunk.id, 2), IdChar(chunk.id, 3));
            else
                std::snprintf(name, sizeof name, "$%08lX\n", static_cast<unsigned long>(chunk.id));
            notKept += name;
        }
    }
    if (!lines.empty()) {
        // A translation that came from no .ct gets the separator line a new
        // one is written with, after its chunk lines.
        std::string header = cat.keepsHeader(FILE_CT) ? cat.headerComments(FILE_CT) + lines : lines + ";\n";
        cat.setHeaderComments(FILE_CT, std::move(header));
    }
    if (!notKept.empty()) result.say(TX(STR_TX_ChunkNotKept), fileName, notKept.c_str());
}

// Where the string records of a catalog lie, when every chunk up to STRS and
// every record after it lies inside the file; false otherwise. Only such a
// file is taken: a damaged one is refused as a whole, so that it leaves the
// project exactly as it was instead of half merged under a message that
// says it is no catalog.
bool LocateStrings(ByteSpan body, IffChunk *strs) {
    IffChunks chunks(body, ID_STRS);
    while (chunks.Next(strs))
        if (strs->id == ID_STRS) {
            IffStrings records(strs->data);
            IffString record;
            while (records.Next(&record)) continue;
            return !records.damaged();
        }
    return false;
}

// A header chunk's bytes as a text, cut to the buffer; the text ends at its
// terminating NUL.
void ChunkText(const IffChunk &chunk, char *text) {
    std::size_t take = chunk.data.size() < TEXT_MAX ? chunk.data.size() : TEXT_MAX;
    std::memcpy(text, chunk.data.data(), take);
    text[take] = '\0';
}

}  // namespace

bool ReadCatalogBytes(twCat &cat, ByteSpan file, const char *fileName, FileResult &result) {
    ByteSpan body;
    IffChunk strs;
    if (!IffOpenForm(file, ID_CTLG, &body) || !LocateStrings(body, &strs)) {
        NoCatalog(result, fileName);
        return false;
    }

    // The chunks before STRS, in any order. Chunks of other types (credits
    // such as AUTH, a program's own) come back on writing as the
    // translation's chunk lines.
    char text[TEXT_BUFFER];
    IffChunks chunks(body, ID_STRS);
    IffChunk chunk;
    std::vector<IffChunk> others;
    while (chunks.Next(&chunk)) {
        ULONG id = chunk.id, size = chunk.size;
        if (gb_Debug & DEBUG_SCANNER)
            Printf("  id=%ld len=%ld (%ld)\n", AsLong(id), AsLong(size),
                   long(std::uint64_t(size) + (size & 1)));
        if (id == ID_STRS) break;
        if (id != ID_FVER && id != ID_LANG && id != ID_CSET) others.push_back(chunk);

        text[0] = '\0';
        if (id == ID_FVER || id == ID_LANG || id == ID_CSET) ChunkText(chunk, text);
        // The characters go out one by one as bytes, whatever they are.
        if (id != ID_CSET && (gb_Debug & DEBUG_SCANNER))
            Printf("gelesen %c%c%c%c : <%.50s>\n", IdChar(id, 0), IdChar(id, 1), IdChar(id, 2), IdChar(id, 3),
                   text);

        if (id == ID_FVER) {
            cat.setDaten(text, nullptr, nullptr);
            if (gb_Debug & DEBUG_SCANNER) Printf("gelesen vers <%s>\n", cat.versionString);
        } else if (id == ID_LANG) {
            cat.setDaten(nullptr, text, nullptr);
            if (gb_Debug & DEBUG_SCANNER) Printf("gelesen lang <%s>\n", cat.language);
        } else if (id == ID_CSET && size >= 4) {
            // Fewer than 4 bytes hold no codeset number; the field stays.
            char number[16];
            std::snprintf(number, sizeof(number), "%ld", AsLong(GetBE32(chunk.data.data())));
            cat.setDaten(nullptr, nullptr, number);
            if (gb_Debug & DEBUG_SCANDATA)
                Printf("gelesen cset %c%c%c%c : <%s>\n", IdChar(id, 0), IdChar(id, 1), IdChar(id, 2),
                       IdChar(id, 3), cat.codeset);
        }
    }

    // The strings, up to the end of the file (the STRS size is not trusted).
    if (gb_Debug & DEBUG_SCANNER) Printf("STRS gefunden, %ld bytes Textdaten\n", AsLong(strs.size));
    long count = 0;
    IffStrings records(strs.data);
    IffString record;
    // A string in the escaped form, cut where an entry's text is.
    std::vector<char> escaped;
    while (records.Next(&record)) {
        const char *bytes = reinterpret_cast<const char *>(record.text.data());
        std::size_t length = record.text.size() < TEXT_MAX_CHARS ? record.text.size() : TEXT_MAX_CHARS;
        std::size_t room = EscapedRoom(length) < TEXT_MAX_CHARS + 1 ? EscapedRoom(length) : TEXT_MAX_CHARS + 1;
        if (escaped.size() < room) escaped.resize(room);
        if (cat.compat)
            CompatEscapeBinary(bytes, length, escaped.data(), room);
        else
            EscapeBytes(bytes, length, ESCAPE_BINARY, escaped.data(), room);
        ++count;
        MergeCatalogString(cat, record.id, escaped.data());
    }
    if (gb_Debug & DEBUG_SCANNER) Printf("%ld Texte gefunden.\n", count);
    KeepOtherChunks(cat, others, fileName, result);
    return true;
}

namespace {

// How many of the entries a catalog leaves out for their ID the message names.
constexpr long SAME_ID_NAMED = 10;

}  // namespace

FileResult twCat::writeCatalog(const char *file, const FilePolicy &policy) {
    return WriteKindFile(*this, FILE_CATALOG, file, policy, true, [&](BPTR fh, const char *fileName, FileResult &result) {
        if (gb_Debug & DEBUG_SAVER) Printf("Schreiben Catalog <%s> ...\n", fileName);

        Write(fh, "FORM", 4);
        WriteBE32(fh, 0);
        Write(fh, "CTLG", 4);
        ULONG formSize = 4;

        formSize += WriteStringChunk(fh, ID_FVER, versionString);
        formSize += WriteStringChunk(fh, ID_LANG, language);
        // The chunks the translation names, in its order.
        std::string noChunk;
        for (const ChunkLine &chunk : ChunkLines(*this, &noChunk))
            formSize += WriteStringChunk(fh, chunk.id, chunk.text.c_str());

        std::string cset;
        AppendBE32(cset, ID_CSET);
        AppendBE32(cset, CSET_SIZE);
        AppendBE32(cset, CatalogCodesetNumber(codeset));
        cset.append(CSET_SIZE - 4, '\0');
        Write(fh, cset.data(), LONG(cset.size()));
        formSize += 8 + CSET_SIZE;

        Write(fh, "STRS", 4);
        std::int64_t strsSizeAt = GetFilePosition(fh);
        WriteBE32(fh, 0);
        ULONG strsSize = 0;

        // A catalog holds one string per ID, and the one it holds is the
        // first entry's in list order, as a lookup by ID finds it: a second
        // record would be a second answer for that ID (an entry of a
        // translation whose label the description lacks takes its place in
        // the .ct as its ID). The translations left out are named.
        long leftOut = 0;
        std::string named;
        // Each record is built in place: ID and L, then the binary form, which
        // is never longer than the escaped one, then up to four zero bytes.
        std::vector<char> record;
        for (const TextNode *e : walkEntries()) {
            if (FileHasError(fh)) break;
            if (!e->translation[0]) continue;
            if (getNodeFromID(e->id) != e) {
                if (++leftOut <= SAME_ID_NAMED) {
                    char head[64];
                    std::snprintf(head, sizeof head, "%s %ld ", TX(STR_TX_TextLabel), AsLong(e->id));
                    named += head;
                    named += e->label;
                    named += '\n';
                } else if (leftOut == SAME_ID_NAMED + 1) {
                    named += "...\n";
                }
                continue;
            }
            std::size_t room = 8 + std::strlen(e->translation) + 4;
            if (record.size() < room) record.resize(room);
            char *data = record.data() + 8;
            ULONG length = ULONG(ChangeToWrite(e->translation, data));

            // L is never a multiple of 4: a string whose length is one counts
            // its terminating NUL. The data area then ends on a longword. A
            // text that ends in a NUL of its own ("...\0") always counts the
            // terminator too, so that the NUL it asked for stays part of the
            // string for a reader that takes the last NUL of a record as the
            // end.
            bool ownNul = length > 0 && data[length - 1] == '\0';
            ULONG L = (length % 4 && !ownNul) ? length : length + 1;
            ULONG zeros = (4 - L % 4) % 4;
            PutBE32(reinterpret_cast<unsigned char *>(record.data()), e->id);
            PutBE32(reinterpret_cast<unsigned char *>(record.data()) + 4, L);
            std::memset(data + length, 0, L - length + zeros);
            Write(fh, record.data(), LONG(8 + L + zeros));
            strsSize += 8 + L + zeros;
        }

        ChangeFilePosition(fh, strsSizeAt, OFFSET_BEGINNING);
        WriteBE32(fh, strsSize);
        formSize += 8 + strsSize;
        if (gb_Debug & DEBUG_SAVER)
            Printf("len = %ld, Dateigr\366\337e = %ld\n", AsLong(formSize), AsLong(formSize + 8));
        ChangeFilePosition(fh, 4, OFFSET_BEGINNING);
        WriteBE32(fh, formSize);

        if (!noChunk.empty() && !FileHasError(fh))
            result.say(TX(STR_TX_ChunkNotWritten), fileName, noChunk.c_str());
        if (!named.empty() && !FileHasError(fh))
            result.say(TX(STR_TX_SameIdNotWritten), fileName, leftOut, named.c_str());
        // Every failed write and seek above is kept by the handle and
        // reported as it is closed.
        return true;
    });
}

FileResult twCat::readCatalog(const char *file, const FilePolicy &) {
    FileResult result;
    FileNote note(*this, FILE_CATALOG, true);
    const char *fileName = FileFor(FILE_CATALOG, FILENAME_READ, file);
    note.file(fileName);
    result.setFile(fileName);
    const bool read = note.done(EndsWithoutMemory(result, TX(STR_TX_ReadFileFailed), KIND_NAME_CATALOG, fileName, [&] {
        FileGuard fh(Open(fileName, MODE_OLDFILE));
        if (!fh) {
            FileError(result, TX(STR_TX_OpenFile), KIND_NAME_CATALOG, fileName, IoErr());
            return false;
        }
        if (gb_Debug & DEBUG_SCANNER) Printf("Lesen Catalog <%s> ...\n", fileName);

        // The whole file is read first, so that every size in it can be
        // checked against what is really there before anything is taken.
        std::vector<UBYTE> bytes;
        bool read = ReadWholeFile(fh.get(), bytes);
        LONG readError = IoErr();
        Close(fh.release());
        if (!read) {
            FileError(result, TX(STR_TX_ReadFileFailed), KIND_NAME_CATALOG, fileName, readError);
            return false;
        }
        return ReadCatalogBytes(*this, bytes, fileName, result);
    }));
    return std::move(result.finish(read));
}

// The binary catalog: an IFF FORM of type CTLG with the chunks FVER, LANG,
// CSET and STRS, the compiled form of one translation that the locale system
// loads. Writing puts out every non-empty translation under its ID; reading
// merges the strings into the translations of the project by ID.

#include "project/cat.h"

#include "app/debug.h"
#include "app/textlookup.h"
#include "formats/fileio.h"
#include "platform/dos.h"
#include "platform/iff.h"
#include "project/compat.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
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

long AsLong(ULONG value) { return static_cast<long>(static_cast<LONG>(value)); }

// The four characters of a chunk ID, for the debug lines.
char IdChar(ULONG id, int index) { return static_cast<char>((id >> (24 - 8 * index)) & 0xFF); }

// --- writing ---------------------------------------------------------------------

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

// --- reading ---------------------------------------------------------------------

// A position in the file's bytes that never moves past their end.
class ByteCursor {
  public:
    ByteCursor(const std::string &bytes, std::size_t pos) : data_(bytes), pos_(pos) {}
    std::uint64_t left() const { return data_.size() - pos_; }
    const char *here() const { return data_.data() + pos_; }
    ULONG be32() {
        ULONG v = GetBE32(reinterpret_cast<const unsigned char *>(here()));
        pos_ += 4;
        return v;
    }
    void skip(std::uint64_t n) { pos_ += n < left() ? std::size_t(n) : std::size_t(left()); }

  private:
    const std::string &data_;
    std::size_t pos_;
};

// A binary string in the escaped form, in one pass: NUL, line feed, double
// quote and backslash become their escapes. Strings of every length are
// converted (an unconverted one would have its bytes read as escapes and
// line ends by every writer); the result is cut at TEXT_MAX characters,
// never inside an escape.
void EscapeBinary(const char *bytes, std::size_t length, char *out) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < length; ++i) {
        char escape;
        switch (bytes[i]) {
        case '\0':
            escape = '0';
            break;
        case '\n':
            escape = 'n';
            break;
        case '"':
            escape = '"';
            break;
        case '\\':
            escape = '\\';
            break;
        default:
            escape = 0;
            break;
        }
        if (escape) {
            if (n + 2 > TEXT_MAX) break;
            out[n++] = '\\';
            out[n++] = escape;
        } else {
            if (n + 1 > TEXT_MAX) break;
            out[n++] = bytes[i];
        }
    }
    out[n] = '\0';
}

// Reads the whole file. False with the DOS error in *code on a read error or
// when the memory for it is missing.
bool ReadAll(BPTR fh, std::string &bytes, LONG *code) {
    char chunk[64 * 1024];
    try {
        for (;;) {
            LONG n = Read(fh, chunk, sizeof(chunk));
            if (n == 0) return true;
            if (n < 0) {
                *code = IoErr();
                return false;
            }
            bytes.append(chunk, std::size_t(n));
        }
    } catch (const std::bad_alloc &) {
        *code = ERROR_NO_FREE_STORE;
        return false;
    }
}

// True when every chunk up to STRS and every string record after it lies
// inside the file. Only such a file is taken: a damaged one is refused as a
// whole, so that it leaves the project exactly as it was instead of half
// merged under a message that says it is no catalog.
bool IsWholeCatalog(const std::string &bytes) {
    ByteCursor in(bytes, 12);
    for (;;) {
        if (in.left() < 8) return false;
        ULONG id = in.be32();
        ULONG size = in.be32();
        if (id == ID_STRS) break;
        std::uint64_t padded = std::uint64_t(size) + (size & 1);
        if (padded > in.left()) return false;
        in.skip(padded);
    }
    while (in.left() >= 4) {
        in.be32();
        if (in.left() < 4) return false;
        ULONG L = in.be32();
        if (L > in.left()) return false;
        in.skip((std::uint64_t(L) + 3) & ~std::uint64_t(3));
    }
    return true;
}

}  // namespace

bool twCat::writeCatalog() {
    char *fileName = BuildFilename(FILE_CATALOG, FILENAME_WRITE);
    if (!fileName) return false;
    BPTR fh = Open(fileName, MODE_NEWFILE);
    if (!fh) {
        ShowFileError(TX(STR_TX_OpenFileWrite), KIND_NAME_CATALOG, fileName, IoErr());
        return false;
    }
    if (gb_Debug & DEBUG_SAVER) Printf("Schreiben Catalog <%s> ...\n", fileName);

    Write(fh, "FORM", 4);
    WriteBE32(fh, 0);
    Write(fh, "CTLG", 4);
    ULONG formSize = 4;

    formSize += WriteStringChunk(fh, ID_FVER, versionString);
    formSize += WriteStringChunk(fh, ID_LANG, language);

    std::string cset;
    AppendBE32(cset, ID_CSET);
    AppendBE32(cset, CSET_SIZE);
    AppendBE32(cset, ULONG(AtolRule(codeset)));
    cset.append(CSET_SIZE - 4, '\0');
    Write(fh, cset.data(), LONG(cset.size()));
    formSize += 8 + CSET_SIZE;

    Write(fh, "STRS", 4);
    std::int64_t strsSizeAt = GetFilePosition(fh);
    WriteBE32(fh, 0);
    ULONG strsSize = 0;

    // Each record is built in place: ID and L, then the binary form, which
    // is never longer than the escaped one, then up to four zero bytes.
    std::vector<char> record;
    for (Node *n = GetHead(&entries); n && !FileHasError(fh); n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        PrefetchAhead(e);
        if (!e->translation[0]) continue;
        std::size_t room = 8 + std::strlen(e->translation) + 4;
        if (record.size() < room) record.resize(room);
        char *data = record.data() + 8;
        ULONG length = ULONG(ChangeToWrite(e->translation, data));

        // L is never a multiple of 4: a string whose length is one counts
        // its terminating NUL. The data area then ends on a longword. A text
        // that ends in a NUL of its own ("...\0") always counts the
        // terminator too, so that the NUL it asked for stays part of the
        // string for a reader that takes the last NUL of a record as the end.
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

    // Every failed write and seek above is kept by the handle and reported here.
    return FinishWrite(fh, KIND_NAME_CATALOG, fileName);
}

bool twCat::readCatalog() {
    char *fileName = BuildFilename(FILE_CATALOG, FILENAME_READ);
    BPTR fh = Open(fileName, MODE_OLDFILE);
    if (!fh) {
        ShowFileError(TX(STR_TX_OpenFile), KIND_NAME_CATALOG, fileName, IoErr());
        return false;
    }
    if (gb_Debug & DEBUG_SCANNER) Printf("Lesen Catalog <%s> ...\n", fileName);

    // The whole file is read first, so that every size in it can be checked
    // against what is really there before anything is taken.
    std::string bytes;
    LONG readError = 0;
    bool read = ReadAll(fh, bytes, &readError);
    Close(fh);
    if (!read) {
        ShowFileError(TX(STR_TX_ReadFileFailed), KIND_NAME_CATALOG, fileName, readError);
        return false;
    }

    const unsigned char *raw = reinterpret_cast<const unsigned char *>(bytes.data());
    if (bytes.size() < 12 || GetBE32(raw) != ID_FORM || GetBE32(raw + 8) != ID_CTLG ||
        !IsWholeCatalog(bytes)) {
        ShowNoCatalog(fileName);
        return false;
    }

    ByteCursor in(bytes, 12);
    char text[TEXT_BUFFER];

    // The chunks before STRS, in any order. A file that ends before STRS, or
    // a chunk that claims more bytes than the file has left, is no catalog;
    // IsWholeCatalog has refused such a file before anything was taken.
    ULONG strsSize = 0;
    for (;;) {
        if (in.left() < 8) {
            ShowNoCatalog(fileName);
            return false;
        }
        ULONG id = in.be32();
        ULONG size = in.be32();
        std::uint64_t padded = std::uint64_t(size) + (size & 1);
        if (gb_Debug & DEBUG_SCANNER)
            Printf("  id=%ld len=%ld (%ld)\n", AsLong(id), AsLong(size), long(padded));
        if (id == ID_STRS) {
            strsSize = size;
            break;
        }
        if (padded > in.left()) {
            ShowNoCatalog(fileName);
            return false;
        }

        text[0] = '\0';
        if (id == ID_FVER || id == ID_LANG || id == ID_CSET) {
            // A longer chunk than the buffer holds is cut; the rest is skipped.
            std::size_t take = size < TEXT_MAX ? size : TEXT_MAX;
            std::memcpy(text, in.here(), take);
            text[take] = '\0';
        }
        // The characters go out one by one as bytes, whatever they are.
        if (id != ID_CSET && (gb_Debug & DEBUG_SCANNER))
            Printf("gelesen %c%c%c%c : <%.50s>\n", IdChar(id, 0), IdChar(id, 1), IdChar(id, 2), IdChar(id, 3),
                   text);

        if (id == ID_FVER) {
            setDaten(text, nullptr, nullptr);
            if (gb_Debug & DEBUG_SCANNER) Printf("gelesen vers <%s>\n", versionString);
        } else if (id == ID_LANG) {
            setDaten(nullptr, text, nullptr);
            if (gb_Debug & DEBUG_SCANNER) Printf("gelesen lang <%s>\n", language);
        } else if (id == ID_CSET && size >= 4) {
            // Fewer than 4 bytes hold no codeset number; the field stays.
            char number[16];
            std::snprintf(
                number, sizeof(number), "%ld",
                static_cast<long>(static_cast<LONG>(GetBE32(reinterpret_cast<const unsigned char *>(text)))));
            setDaten(nullptr, nullptr, number);
            if (gb_Debug & DEBUG_SCANDATA)
                Printf("gelesen cset %c%c%c%c : <%s>\n", IdChar(id, 0), IdChar(id, 1), IdChar(id, 2),
                       IdChar(id, 3), codeset);
        }
        in.skip(padded);
    }

    // The strings, up to the end of the file (the STRS size is not trusted).
    if (gb_Debug & DEBUG_SCANNER) Printf("STRS gefunden, %ld bytes Textdaten\n", AsLong(strsSize));
    long count = 0;
    while (in.left() >= 4) {
        ULONG id = in.be32();
        if (in.left() < 4) {
            ShowNoCatalog(fileName);
            return false;
        }
        ULONG L = in.be32();
        if (L > in.left()) {
            ShowNoCatalog(fileName);
            return false;
        }
        // The length may count the string's terminating NUL; a length of 0
        // is an empty string.
        std::size_t length = L;
        if (L > 0 && in.here()[L - 1] == '\0') --length;
        if (length > TEXT_MAX) length = TEXT_MAX;
        if (compat)
            CompatEscapeBinary(in.here(), length, text, sizeof(text));
        else
            EscapeBinary(in.here(), length, text);
        ++count;
        // The data area is L rounded up to a longword; a file whose last
        // string lacks its pad bytes ends here.
        in.skip((std::uint64_t(L) + 3) & ~std::uint64_t(3));

        if (gb_Debug & DEBUG_SCANNER) Printf("ENTRY %ld <%.30s>\n", AsLong(id), text);
        if (TextNode *node = getNodeFromID(id)) {
            if (gb_Debug & DEBUG_SCANNER) Printf(".. node aktualisieren\n");
            CopyIntoBuffer(node->translation, node->translationSize, text);
        } else {
            if (gb_Debug & DEBUG_SCANNER) Printf(".. node neu anlegen\n");
            // Without memory this string is lost and reading goes on.
            CreateEntry(id, 0, 0, "", "", text);
        }
    }
    if (gb_Debug & DEBUG_SCANNER) Printf("%ld Texte gefunden.\n", count);
    return true;
}

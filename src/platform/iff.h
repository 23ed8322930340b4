// Big-endian fields and a careful walk over the chunks of an IFF FORM and
// over the string records of a catalog's STRS chunk, all on bytes in memory.
// The program's own catalog, the catalog reader and the settings file read
// through these. Every size is checked against what is left before anything
// is read; what the walkers hand out lies whole inside the bytes they were
// given.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <span>

using ByteSpan = std::span<const UBYTE>;

inline ULONG GetBE32(const unsigned char *p) {
    return (ULONG(p[0]) << 24) | (ULONG(p[1]) << 16) | (ULONG(p[2]) << 8) | ULONG(p[3]);
}
inline void PutBE32(unsigned char *p, ULONG v) {
    p[0] = UBYTE(v >> 24);
    p[1] = UBYTE(v >> 16);
    p[2] = UBYTE(v >> 8);
    p[3] = UBYTE(v);
}
constexpr ULONG MakeID(char a, char b, char c, char d) {
    return (ULONG(UBYTE(a)) << 24) | (ULONG(UBYTE(b)) << 16) | (ULONG(UBYTE(c)) << 8) | ULONG(UBYTE(d));
}

// Checks "FORM" <size> <type> at the start of `file`; on success `body` is
// the chunk area after it, bounded by the end of the bytes and not by the
// FORM size, which old writers sometimes get wrong.
bool IffOpenForm(ByteSpan file, ULONG type, ByteSpan *body);

struct IffChunk {
    ULONG id = 0;
    ULONG size = 0;  // as stored
    ByteSpan data;   // the chunk's bytes (for the last chunk, see IffChunks)
};

// Walks the chunks of a FORM body. Next() gives one chunk after the other
// and false at the end of the body, or when a chunk header or the data it
// claims runs past the end; damaged() then tells the two apart. Chunks start
// at even offsets; the pad byte of an odd chunk at the very end may be
// missing.
class IffChunks {
  public:
    // `lastId`, when not 0, is a chunk type that ends the walk: its data is
    // every byte after its header, whatever its size says.
    explicit IffChunks(ByteSpan body, ULONG lastId = 0) : rest_(body), lastId_(lastId) {}
    bool Next(IffChunk *chunk);
    bool damaged() const { return damaged_; }

  private:
    ByteSpan rest_;
    ULONG lastId_;
    bool damaged_ = false;
};

// One string record: the ID, the length L as stored, and the string. A
// string whose last counted byte is a NUL has that NUL taken for its
// terminator and left out of `text`.
struct IffString {
    ULONG id = 0;
    ULONG length = 0;
    ByteSpan text;
};

// Walks the string records of STRS data: ID, length L, and L bytes in a data
// area rounded up to a multiple of four. Next() is false at the end, or when
// a record's length or its bytes are cut (damaged() is then true). Fewer
// than four bytes after the last record hold no record and end the walk;
// the last record's pad bytes may be missing.
class IffStrings {
  public:
    explicit IffStrings(ByteSpan records) : rest_(records) {}
    bool Next(IffString *record);
    bool damaged() const { return damaged_; }

  private:
    ByteSpan rest_;
    bool damaged_ = false;
};

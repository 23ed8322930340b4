// Big-endian fields and a careful IFF chunk walk over bytes in memory, shared
// by the program's own catalog and the settings file. Every chunk size is
// checked against what is left before anything is read.
#pragma once

#include "platform/types.h"

#include <cstddef>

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

struct IffChunk {
    ULONG id = 0;
    ULONG size = 0;                       // as stored
    const unsigned char *data = nullptr;  // size bytes, all inside the buffer
};

// Walks the chunks of a FORM body. Next() returns false at the end, or when a
// chunk header or its data would run past the end (then truncated() is true).
class IffWalker {
  public:
    IffWalker(const unsigned char *body, std::size_t size) : p_(body), end_(body + size) {}
    bool Next(IffChunk *chunk);
    bool truncated() const { return truncated_; }

  private:
    const unsigned char *p_;
    const unsigned char *end_;
    bool truncated_ = false;
};

// Checks "FORM" <size> <type> at the start of data; on success body/bodySize
// give the chunk area (bounded by the file's end, not by the FORM size, which
// old writers sometimes get wrong).
bool IffOpenForm(const unsigned char *data, std::size_t size, ULONG type, const unsigned char **body,
                 std::size_t *bodySize);

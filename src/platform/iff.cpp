#include "platform/iff.h"

bool IffWalker::Next(IffChunk *chunk) {
    if (p_ >= end_) return false;
    std::size_t left = std::size_t(end_ - p_);
    if (left < 8) {
        truncated_ = true;
        p_ = end_;
        return false;
    }
    ULONG id = GetBE32(p_), size = GetBE32(p_ + 4);
    const unsigned char *data = p_ + 8;
    left -= 8;
    if (size > left) {
        truncated_ = true;
        p_ = end_;
        return false;
    }
    chunk->id = id;
    chunk->size = size;
    chunk->data = data;
    // Chunks start at even offsets; the pad byte of a last odd chunk may be missing.
    std::size_t advance = std::size_t(size) + (size & 1u);
    p_ = advance >= left ? end_ : data + advance;
    return true;
}

bool IffOpenForm(const unsigned char *data, std::size_t size, ULONG type, const unsigned char **body,
                 std::size_t *bodySize) {
    if (!data || size < 12 || GetBE32(data) != MakeID('F', 'O', 'R', 'M') || GetBE32(data + 8) != type)
        return false;
    *body = data + 12;
    *bodySize = size - 12;
    return true;
}

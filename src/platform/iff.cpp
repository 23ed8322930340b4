#include "platform/iff.h"

namespace {

// `n` bytes of `bytes` on, or empty when fewer are left.
ByteSpan After(ByteSpan bytes, std::size_t n) { return n >= bytes.size() ? ByteSpan() : bytes.subspan(n); }

}  // namespace

bool IffOpenForm(ByteSpan file, ULONG type, ByteSpan *body) {
    if (file.size() < 12 || GetBE32(file.data()) != MakeID('F', 'O', 'R', 'M') ||
        GetBE32(file.data() + 8) != type)
        return false;
    *body = file.subspan(12);
    return true;
}

bool IffChunks::Next(IffChunk *chunk) {
    if (rest_.empty()) return false;
    if (rest_.size() < 8) {
        damaged_ = true;
        rest_ = ByteSpan();
        return false;
    }
    ULONG id = GetBE32(rest_.data()), size = GetBE32(rest_.data() + 4);
    ByteSpan data = rest_.subspan(8);
    if (lastId_ != 0 && id == lastId_) {
        chunk->id = id;
        chunk->size = size;
        chunk->data = data;
        rest_ = ByteSpan();
        return true;
    }
    if (size > data.size()) {
        damaged_ = true;
        rest_ = ByteSpan();
        return false;
    }
    chunk->id = id;
    chunk->size = size;
    chunk->data = data.first(size);
    rest_ = After(data, std::size_t(size) + (size & 1u));
    return true;
}

bool IffStrings::Next(IffString *record) {
    // Fewer bytes than an ID are what some writers leave after the last
    // record; they are no record.
    if (rest_.size() < 4) {
        rest_ = ByteSpan();
        return false;
    }
    if (rest_.size() < 8) {
        damaged_ = true;
        rest_ = ByteSpan();
        return false;
    }
    ULONG id = GetBE32(rest_.data()), length = GetBE32(rest_.data() + 4);
    ByteSpan data = rest_.subspan(8);
    if (length > data.size()) {
        damaged_ = true;
        rest_ = ByteSpan();
        return false;
    }
    // A length of 0 is an empty string; a length that counts the string's
    // terminating NUL gives it as the last byte.
    std::size_t n = length > 0 && data[length - 1] == 0 ? length - 1 : length;
    record->id = id;
    record->length = length;
    record->text = data.first(n);
    rest_ = After(data, (std::size_t(length) + 3) & ~std::size_t(3));
    return true;
}

// The block writer. Heads are spelled out byte by byte; the data blocks are
// the host's own little-endian bytes of packed records.
#include "vector/native_writer.h"

#include <bit>
#include <cstring>

#include "base/codes.h"
#include "base/file_io.h"

static_assert(std::endian::native == std::endian::little, "the native format is little-endian");
// Vertices are written as raw memory, so their size in memory must equal their size in the file.
static_assert(sizeof(VecVertex) == 28);

namespace {

int WriteAll(int handle, const void* bytes, uint32_t count) {
    const int written = FltFileWrite(handle, bytes, count);
    // The sign is tested before the cast, since a negative answer would turn into a large unsigned
    // count. A short write counts as a failure too.
    return written >= 0 && static_cast<uint32_t>(written) == count ? 1 : FLT_ERR_OUTPUT;
}

int WriteHead(int handle, int tag, int32_t length) {
    const auto value = static_cast<uint32_t>(length);
    // The tag takes one byte and the length four, lowest first: tag 51 with length 300 gives 51,
    // 44, 1, 0, 0.
    const uint8_t head[5] = {static_cast<uint8_t>(tag), static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return WriteAll(handle, head, sizeof head);
}

}  // namespace

int VecStreamWrite(int handle, int tag, int32_t length, const void* data) {
    if (tag != VEC_STREAM_DATA && tag != VEC_STREAM_ANNOUNCE) return FLT_ERR_BAD_ARGUMENT;
    // An announcement may have any length from 0 up without data, because its bytes follow in
    // later blocks.
    if (length < 0 || (tag == VEC_STREAM_DATA && length > 0 && !data)) return FLT_ERR_BAD_ARGUMENT;
    int result = WriteHead(handle, tag, length);
    if (result == 1 && tag == VEC_STREAM_DATA && length > 0)
        result = WriteAll(handle, data, static_cast<uint32_t>(length));
    return result;
}

int VecStreamWriteData(int handle, int32_t length, const void* data) {
    return VecStreamWrite(handle, VEC_STREAM_DATA, length, data);
}

int VecStreamWriteBlockHead(int handle, int32_t length) {
    return VecStreamWrite(handle, VEC_STREAM_ANNOUNCE, length, nullptr);
}

int VecStreamWriteArray(int handle, int32_t count, int32_t itemSize, const void* data) {
    if (count <= 0 || !data) {
        const int32_t zero = 0;
        return VecStreamWriteData(handle, sizeof zero, &zero);
    }
    // Dividing first avoids overflowing the product: with 28-byte items the largest count allowed
    // is 76695844.
    if (itemSize <= 0 || count > INT32_MAX / itemSize) return FLT_ERR_BAD_ARGUMENT;
    const int32_t length = count * itemSize;
    const int result = VecStreamWriteBlockHead(handle, length);
    // Two 28-byte items become an announcement of 56, then a data head of 56 and its bytes, 66
    // bytes in all.
    return result == 1 ? VecStreamWriteData(handle, length, data) : result;
}

int VecObjectWritePadding(int handle, int recordSize) {
    if (recordSize < 0 || recordSize > VEC_NATIVE_RECORD_SIZE) return FLT_ERR_BAD_ARGUMENT;
    // A full record gets no block at all, as even an empty one would add a five-byte head.
    if (recordSize == VEC_NATIVE_RECORD_SIZE) return 1;
    const uint8_t zeros[VEC_NATIVE_RECORD_SIZE] = {};
    // A record of 160 bytes gets a block of 36 zeros.
    return VecStreamWriteData(handle, VEC_NATIVE_RECORD_SIZE - recordSize, zeros);
}

int VecPathListWrite(int handle, const VecPathList* list) {
    if (!list) return VecStreamWriteBlockHead(handle, 0);
    const int32_t count = list->count > 0 ? list->count : 0;
    // A list too long for 32-bit lengths cannot be in the format.
    if (count > INT32_MAX / static_cast<int32_t>(sizeof(VecVertex))) return FLT_ERR_BAD_ARGUMENT;
    int result = VecStreamWriteBlockHead(handle, 12);
    if (result == 1) result = VecStreamWriteData(handle, sizeof count, &count);
    if (result == 1) result = VecStreamWriteArray(handle, count, sizeof(VecVertex), list->points);
    if (result == 1) result = VecStreamWriteArray(handle, count, 1, list->types);
    return result;
}

VecNativeFields& VecNativeFields::Put(const void* value, size_t size) {
    // The part holds 76 bytes, so two vertices of 28 fit and a third does not. The flag stays set
    // even if a smaller field fits later, and Write then refuses the whole block.
    if (used_ + size <= sizeof bytes_) {
        std::memcpy(bytes_ + used_, value, size);
        used_ += size;
    } else {
        overflowed_ = true;
    }
    return *this;
}

int VecNativeFields::Write(int handle) const {
    if (overflowed_) return FLT_ERR_BAD_ARGUMENT;
    return VecStreamWriteData(handle, static_cast<int32_t>(used_), bytes_);
}

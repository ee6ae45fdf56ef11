// Tagged blocks of the native vector record format, little-endian, written
// through the redirected file I/O, and the pieces every type's Write is made
// of.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vector/records.h"

constexpr int VEC_STREAM_DATA = 51;      // tag, length, then the bytes
constexpr int VEC_STREAM_ANNOUNCE = 85;  // tag and length of a block to follow

// A native object record: the common part (header, bounds, centre and the
// extension word) and a type part of at most 76 bytes, padded to 196 with
// zeros. The sizes are the format's, whatever the host's pointers.
constexpr int VEC_NATIVE_RECORD_SIZE = 196;
constexpr int VEC_NATIVE_COMMON_SIZE = 120;

// 1; -13 for another tag, a negative length, or a data block without its
// bytes; -30 when the file takes fewer bytes than it was given.
int VecStreamWrite(int handle, int tag, int32_t length, const void* data);
int VecStreamWriteData(int handle, int32_t length, const void* data);
int VecStreamWriteBlockHead(int handle, int32_t length);
// An owned array of count items: announced by its byte length and written
// as one data block, or a 4-byte zero block when it is empty; -13 when its
// length does not fit the format.
int VecStreamWriteArray(int handle, int32_t count, int32_t itemSize, const void* data);
// Pads a record whose common and type parts took recordSize bytes to 196.
int VecObjectWritePadding(int handle, int recordSize);
// A path list (null: an announcement of 0 only): its count, points and type
// bytes. The first failing write is the result.
int VecPathListWrite(int handle, const VecPathList* list);

// The fixed fields of a type part, gathered in the format's order and
// written as one data block.
class VecNativeFields {
public:
    VecNativeFields& Int(int32_t value) { return Put(&value, sizeof value); }
    VecNativeFields& Double(double value) { return Put(&value, sizeof value); }
    VecNativeFields& Vertex(const VecVertex& value) { return Put(&value, sizeof value); }
    // A pointer word of the part whose data has blocks of its own: it takes
    // four bytes of the part and none of this block.
    VecNativeFields& Pointer() {
        ++pointers_;
        return *this;
    }
    // The bytes of the part these fields and pointer words take, to pad from.
    int Size() const { return static_cast<int>(used_) + 4 * pointers_; }
    // The block; -13, and nothing written, when the fields overflowed the part.
    int Write(int handle) const;

private:
    VecNativeFields& Put(const void* value, size_t size);
    uint8_t bytes_[VEC_NATIVE_RECORD_SIZE - VEC_NATIVE_COMMON_SIZE] = {};
    size_t used_ = 0;
    int pointers_ = 0;
    bool overflowed_ = false;
};

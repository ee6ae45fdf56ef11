// The block writer: the layout is spelled out byte by byte so the stream is
// the same whatever the host's integer layout.
#include "vector/native_writer.h"

#include "base/codes.h"
#include "base/file_io.h"

namespace {

void WriteHead(int handle, int tag, int32_t length) {
    const auto value = static_cast<uint32_t>(length);
    const uint8_t head[5] = {static_cast<uint8_t>(tag), static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    FltFileWrite(handle, head, sizeof head);
}

}  // namespace

int VecStreamWrite(int handle, int tag, int32_t length, const void* data) {
    if (tag != VEC_STREAM_DATA && tag != VEC_STREAM_ANNOUNCE) return FLT_ERR_BAD_ARGUMENT;
    WriteHead(handle, tag, length);
    if (tag == VEC_STREAM_DATA && length > 0 && data) FltFileWrite(handle, data, static_cast<unsigned>(length));
    return 1;
}

int VecStreamWriteData(int handle, int32_t length, const void* data) {
    return VecStreamWrite(handle, VEC_STREAM_DATA, length, data);
}

int VecStreamWriteBlockHead(int handle, int32_t length) {
    return VecStreamWrite(handle, VEC_STREAM_ANNOUNCE, length, nullptr);
}

// Tagged blocks of the native vector record format, little-endian, written
// through the redirected file I/O.
#pragma once
#include <cstdint>

constexpr int VEC_STREAM_DATA = 51;      // tag, length, then the bytes
constexpr int VEC_STREAM_ANNOUNCE = 85;  // tag and length of a block to follow

// 1, or -13 for another tag. Write failures are not reported.
int VecStreamWrite(int handle, int tag, int32_t length, const void* data);
int VecStreamWriteData(int handle, int32_t length, const void* data);
int VecStreamWriteBlockHead(int handle, int32_t length);

// Base64 of embedded image and font data.
#pragma once
#include <cstddef>

// Decodes length characters into out; capacity holds the room on entry and
// the bytes written on success. 1, or -13 for a missing argument or a room
// smaller than length. Bad characters never fail the decoding.
int Base64Decode(const char* text, size_t length, unsigned char* out, size_t* capacity);
// The output needs room for Base64EncodedRoom(count) characters; outLength
// gets the significant ones. No "=" and no terminator are written.
size_t Base64EncodedRoom(size_t count);
int Base64Encode(const unsigned char* bytes, size_t count, char* out, size_t* outLength);

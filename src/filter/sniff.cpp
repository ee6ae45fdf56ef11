/*
 * Compares the first bytes at the current position with a few fixed openings, then seeks back so
 * that the reader sees them again.
 */
#include "filter/sniff.h"

#include <cstring>

#include "filter/kivosvg.h"
#include "base/file_io.h"

namespace {

// Just fits the longest prefix, the DOCTYPE one, which has 20 characters.
constexpr int kSniffBytes = 20;

struct Prefix {
    const char* text;
    int offset;
    int skip;
};

// Tested in this order; exact and case-sensitive.
constexpr Prefix kPrefixes[] = {
    {"<?xml", 0, 0},
    {"<?xml", 3, 3},
    {"<!DOCTYPE svg PUBLIC", 0, 0},
    {"<svg", 0, 0},
};

}  // namespace

int FltSniffFormat(int handle) {
    const int start = FltFileSeek(handle, 0, 1);
    unsigned char buffer[kSniffBytes];
    int got = FltFileRead(handle, buffer, kSniffBytes);
    if (got <= 0) return FLT_ERR_FORMAT;
    if (got > kSniffBytes) got = kSniffBytes;

    int result = FLT_ERR_FORMAT;
    int skip = 0;
    for (const Prefix& p : kPrefixes) {
        const int length = static_cast<int>(std::strlen(p.text));
        // The length test keeps memcmp inside the bytes read: with got = 6, the entry at offset 3
        // needs 8 and is passed over.
        if (p.offset + length <= got && std::memcmp(buffer + p.offset, p.text, length) == 0) {
            result = 1;
            skip = p.skip;
            break;
        }
    }
    FltFileSeek(handle, start, 0);
    if (skip) FltFileSeek(handle, skip, 1);
    return result;
}

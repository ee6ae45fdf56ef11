/*
 * Converts between Base64 text and bytes in buffers the caller owns. Decoding walks groups of four
 * characters and turns each into up to three bytes; encoding does the reverse and fills a short
 * last group with zero bits. Neither allocates, so the caller sizes the output first: by the text
 * length for decoding, by Base64EncodedRoom for encoding.
 */
#include "svg/base64.h"

#include "base/codes.h"
#include "svg/values.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes outside the alphabet count as 1.
unsigned Value(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return u - 'A';
    if (u >= 'a' && u <= 'z') return u - 'a' + 26;
    if (u >= '0' && u <= '9') return u - '0' + 52;
    if (u == '+') return 62;
    if (u == '/') return 63;
    return 1;
}

}  // namespace

int Base64Decode(const char* text, size_t length, unsigned char* out, size_t* capacity) {
    // The writes below need no room check of their own: a group of 1, 2, 3 or 4 characters yields
    // 1, 1, 2 or 3 bytes, so length bytes are enough.
    if (!text || !out || !capacity || *capacity < length) return FLT_ERR_BAD_ARGUMENT;
    size_t pos = 0, n = 0;
    while (pos < length) {
        if (SvgIsBlank(static_cast<unsigned char>(text[pos]))) {
            ++pos;
            continue;
        }
        const unsigned first = Value(text[pos]);
        if (pos + 1 >= length) {
            out[n++] = static_cast<unsigned char>(first << 2);
            break;
        }
        const unsigned second = Value(text[pos + 1]);
        // "TWFu" has the values 19, 22, 5 and 46: 76 | 1 is 77 'M', then 353 is cut to 97 'a' and
        // 366 to 110 'n'. The casts drop the bits that went into the byte before.
        out[n++] = static_cast<unsigned char>((first << 2) | ((second >> 4) & 3));
        if (pos + 2 >= length) break;
        if (text[pos + 2] == '=') break;
        const unsigned third = Value(text[pos + 2]);
        out[n++] = static_cast<unsigned char>((second << 4) | ((third >> 2) & 15));
        if (pos + 3 >= length) break;
        if (text[pos + 3] == '=') break;
        out[n++] = static_cast<unsigned char>((third << 6) | Value(text[pos + 3]));
        pos += 4;
    }
    *capacity = n;
    return 1;
}

size_t Base64EncodedRoom(size_t count) { return (count + 2) / 3 * 4; }

int Base64Encode(const unsigned char* bytes, size_t count, char* out, size_t* outLength) {
    if ((!bytes && count) || !out || !outLength) return FLT_ERR_BAD_ARGUMENT;
    size_t k = 0;
    for (size_t i = 0; i < count; i += 3) {
        const unsigned b0 = bytes[i];
        const unsigned b1 = i + 1 < count ? bytes[i + 1] : 0;
        const unsigned b2 = i + 2 < count ? bytes[i + 2] : 0;
        out[k++] = kAlphabet[b0 >> 2];
        out[k++] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out[k++] = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out[k++] = kAlphabet[b2 & 63];
    }
    // Four bytes make the loop write 8 characters, but only 4 + 2 = 6 carry data; the last two are
    // 'A' filler and stay out of the length.
    const size_t rest = count % 3;
    *outLength = count / 3 * 4 + (rest == 0 ? 0 : rest + 1);
    return 1;
}

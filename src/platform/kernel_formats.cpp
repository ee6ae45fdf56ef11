// Pixel formats: reading and writing single pixels of every depth, and the
// row conversions, colour resolution and palette services built on them.
#include "platform/kernel_formats.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel_blocks.h"

namespace {

// Converts pixels between depths by way of one wide pixel with 16 bits per channel. PixelFormatOf
// turns a bitmap description into a PixelFormat, ReadPixel widens a stored pixel, and WritePixel
// narrows it into the target. Row conversion loops over these two unless both formats allow a byte
// copy. The KernelColorRes calls instead resolve pixels to indexes in a caller's palette, in the
// order start, rows, end. Multi-byte samples are stored low byte first, and colour channels as
// blue, green, red.
uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Writing byte by byte needs no alignment and does not depend on the host's byte order; bits above
// the low 16 are dropped.
void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The 1 << bits palette entries of each palette depth's grey ramp.
struct Ramps {
    // The first index is the bit depth, so row 0 is not used.
    RGBQUAD entries[9][256];
    Ramps() {
        for (int bits = 1; bits <= 8; ++bits) {
            const int max = (1 << bits) - 1;
            for (int i = 0; i <= max; ++i) {
                // Spreads the steps over 0 to 255, rounding down: two bits give 0, 85, 170 and
                // 255.
                const BYTE v = static_cast<BYTE>(i * 255 / max);
                entries[bits][i] = RGBQUAD{v, v, v, 0};
            }
        }
    }
};

// Built on first use; the language makes this initialisation happen once even when threads race
// for it.
const Ramps& TheRamps() {
    static const Ramps ramps;
    return ramps;
}

// The fourth byte is left out, so palettes that differ just there count as equal.
bool SameEntry(const RGBQUAD& a, const RGBQUAD& b) {
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
}

// The palette index for a pixel: grey ramps go by the pixel's grey.
int IndexFor(const PixelFormat& f, const WidePixel& p, int count) {
    // On a full ramp the pixel's weighted grey decides. Pure red has grey 76, and the 8-bit ramp
    // gives entry 76, while plain colour distance would choose 85.
    if (f.greyRamp && count == (1 << f.bits)) {
        const int grey = static_cast<int>(WideGrey(p) >> 8);
        return NearestIndex(f.palette, count, grey, grey, grey);
    }
    return NearestIndex(f.palette, count, static_cast<int>(p.r >> 8), static_cast<int>(p.g >> 8),
                        static_cast<int>(p.b >> 8));
}

void PutIndex(const PixelFormat& f, uint8_t* row, int64_t x, int index) {
    if (f.bits == 8) row[x] = static_cast<uint8_t>(index);
    else PutPackedSample(row, x, f.bits, static_cast<uint32_t>(index));
}

bool SameFormat(const PixelFormat& a, const PixelFormat& b) {
    if (a.kind != b.kind || a.bits != b.bits) return false;
    if (a.kind == PixelKind::Grey) return a.mask == b.mask && a.shift == b.shift;
    // Equal indexes mean equal colours only when the palettes agree, so they are compared over the
    // full depth.
    if (a.kind == PixelKind::Index) {
        for (int i = 0; i < (1 << a.bits); ++i)
            if (!SameEntry(a.palette[i], b.palette[i])) return false;
    }
    return true;
}

// Formats whose pixels are whole bytes of carried samples: a row of one of
// them goes to another row of it as its bytes. Any other format leaves bits
// of the target as they are (a spare bit, bits outside a grey window, bits
// past the width in a packed last byte), so it goes pixel by pixel.
bool CopiesAsBytes(const PixelFormat& f) {
    switch (f.kind) {
        case PixelKind::Index: return f.bits == 8;
        case PixelKind::Grey: return f.bits == 16 && f.mask == 0xFFFF;
        case PixelKind::Colour555: return false;
        case PixelKind::Bgr:
        case PixelKind::Bgra:
        case PixelKind::Bgr16:
        case PixelKind::Bgra16: return true;
    }
    return false;
}

}  // namespace

// The ramps last until the program ends, so callers may keep the pointer.
const RGBQUAD* DefaultPalette(int bits) { return bits >= 1 && bits <= 8 ? TheRamps().entries[bits] : nullptr; }

bool IsGreyRamp(const RGBQUAD* palette, int bits) {
    const RGBQUAD* ramp = DefaultPalette(bits);
    if (!palette || !ramp) return false;
    for (int i = 0; i < (1 << bits); ++i)
        if (!SameEntry(palette[i], ramp[i])) return false;
    return true;
}

// Finds the bits of a sample that hold grey. With 16 bits, lowBit 4 and highBit 11, the window has
// 8 bits, mask 0x0FF0 and shift 4. A highBit of -1 means the top bit of the depth. The outputs are
// written only on success, and desc must not be null.
bool GreyWindowOf(const BitmapDescription* desc, int* significant, uint32_t* mask, int* shift) {
    const int bits = desc->bitsPerPixel;
    if (bits <= 0 || bits > 32) return false;
    const int high = desc->highBit == -1 ? bits - 1 : desc->highBit;
    const int low = desc->lowBit;
    if (low < 0 || high < low || high >= bits) return false;
    // A full 32-bit window needs its own case below, since shifting a 32-bit value by 32 is
    // undefined.
    const int count = high - low + 1;
    *significant = count;
    *mask = (count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1)) << low;
    *shift = low;
    return true;
}

// The palette is pointed to, not copied: the format is usable only while the bitmap's block lives,
// and later palette changes show through it. False means an invalid description, an unknown depth
// or a grey window that does not fit.
bool PixelFormatOf(const BitmapDescription* desc, PixelFormat* f) {
    if (!KernelDescValid(desc)) return false;
    *f = PixelFormat{PixelKind::Bgr, desc->bitsPerPixel, nullptr, false, 0, 0, 0};
    switch (desc->bitsPerPixel) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: {
            const KernelBlock* block = KernelFindBlock(desc);
            f->kind = PixelKind::Index;
            // A description without pixel data has no palette of its own and is read as a grey
            // ramp.
            f->palette = block ? block->palette : DefaultPalette(desc->bitsPerPixel);
            f->greyRamp = IsGreyRamp(f->palette, f->bits);
            return true;
        }
        case 16:
            // Sixteen bits are five per channel unless the description says grey; grey shares the
            // window logic of 12 bits.
            if (desc->colorOrder != KERNEL_COLOR_ORDER_GRAY) {
                f->kind = PixelKind::Colour555;
                return true;
            }
            [[fallthrough]];
        case 12:
            f->kind = PixelKind::Grey;
            return GreyWindowOf(desc, &f->significant, &f->mask, &f->shift);
        case 24: return true;
        case 32: f->kind = PixelKind::Bgra; return true;
        case 48: f->kind = PixelKind::Bgr16; return true;
        case 64: f->kind = PixelKind::Bgra16; return true;
        default: return false;
    }
}

// Samples are packed from the high bits down. A 12-bit sample at x = 1 starts at bit 12, so byte 1
// with lead 4: its value is the low half of byte 1 followed by all of byte 2. Lead and bits
// together must not exceed 16, which holds for depths 1 to 8 and for 12.
uint32_t PackedSample(const uint8_t* row, int64_t x, int bits) {
    const int64_t offset = x * bits;
    const uint8_t* p = row + offset / 8;
    const int lead = static_cast<int>(offset % 8);
    const uint32_t mask = (1u << bits) - 1;
    // The second byte is touched only when the sample reaches into it; otherwise the last pixel of
    // a row could read past the end.
    if (lead + bits <= 8) return (p[0] >> (8 - lead - bits)) & mask;
    return (((p[0] << 8) | p[1]) >> (16 - lead - bits)) & mask;
}

// Changes just the sample's own bits, as neighbours share the bytes. With 3 bits and x = 1, lead
// is 3 and up is 2, so the bits under 0x1C are replaced. The bounds are those of PackedSample.
void PutPackedSample(uint8_t* row, int64_t x, int bits, uint32_t value) {
    const int64_t offset = x * bits;
    uint8_t* p = row + offset / 8;
    const int lead = static_cast<int>(offset % 8);
    const uint32_t mask = (1u << bits) - 1;
    value &= mask;
    if (lead + bits <= 8) {
        const int up = 8 - lead - bits;
        p[0] = static_cast<uint8_t>((p[0] & ~(mask << up)) | (value << up));
        return;
    }
    const int up = 16 - lead - bits;
    const uint32_t both = ((p[0] << 8) | p[1]) & ~(mask << up);
    const uint32_t merged = both | (value << up);
    p[0] = static_cast<uint8_t>(merged >> 8);
    p[1] = static_cast<uint8_t>(merged);
}

// The weights add up to 1000 and the 500 rounds, so a pixel with three equal channels keeps its
// exact value.
uint32_t WideGrey(const WidePixel& p) {
    return static_cast<uint32_t>((uint64_t{p.r} * 299 + uint64_t{p.g} * 587 + uint64_t{p.b} * 114 + 500) / 1000);
}

// Searches by squared distance. On a tie the lowest index wins, because a later entry must be
// strictly closer; with a count of 0 the result is 0.
int NearestIndex(const RGBQUAD* colors, int count, int r, int g, int b) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        const long dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return best;
}

WidePixel ReadPixel(const PixelFormat& f, const uint8_t* row, int64_t x) {
    switch (f.kind) {
        case PixelKind::Index: {
            const uint32_t index = f.bits == 8 ? row[x] : PackedSample(row, x, f.bits);
            const RGBQUAD& e = f.palette[index];
            // Multiplying by 257 repeats the byte in both halves: 0x80 becomes 0x8080 and 255
            // becomes 65535. WritePixel's shift by 8 then gives back the original byte.
            return {e.rgbBlue * 257u, e.rgbGreen * 257u, e.rgbRed * 257u, 0, false};
        }
        case PixelKind::Grey: {
            const uint32_t sample = f.bits == 12 ? PackedSample(row, x, 12) : Le16(row + x * 2);
            // The sample moves to the top of the 16 bits and the rest stays zero: a full 12-bit
            // window gives 0xFFF0, not 0xFFFF.
            const uint32_t v = ((sample & f.mask) >> f.shift) << (16 - f.significant);
            return {v, v, v, 0, false};
        }
        case PixelKind::Colour555: {
            const uint32_t v = Le16(row + x * 2);
            // Repeats the top bits below the five, so 31 becomes 255 and 16 becomes 132, before
            // widening to 16 bits.
            auto expand = [](uint32_t five) { return ((five << 3) | (five >> 2)) * 257; };
            return {expand(v & 31), expand((v >> 5) & 31), expand((v >> 10) & 31), 0, false};
        }
        case PixelKind::Bgr: {
            const uint8_t* p = row + x * 3;
            return {p[0] * 257u, p[1] * 257u, p[2] * 257u, 0, false};
        }
        case PixelKind::Bgra: {
            const uint8_t* p = row + x * 4;
            return {p[0] * 257u, p[1] * 257u, p[2] * 257u, p[3] * 257u, true};
        }
        case PixelKind::Bgr16: {
            const uint8_t* p = row + x * 6;
            return {Le16(p), Le16(p + 2), Le16(p + 4), 0, false};
        }
        case PixelKind::Bgra16: {
            const uint8_t* p = row + x * 8;
            return {Le16(p), Le16(p + 2), Le16(p + 4), Le16(p + 6), true};
        }
    }
    return {};
}

// Replaces only what the pixel carries. Bits outside a grey window, the spare bit of a five-bit
// format and alpha the source lacks keep their old values, so the target row must hold meaningful
// data beforehand.
void WritePixel(const PixelFormat& f, uint8_t* row, int64_t x, const WidePixel& p) {
    switch (f.kind) {
        case PixelKind::Index:
            PutIndex(f, row, x, IndexFor(f, p, 1 << f.bits));
            return;
        case PixelKind::Grey: {
            // The reverse of reading: the top bits of the grey go into the window. With 8 bits at
            // shift 4, grey 0x8000 becomes 0x80 and then 0x0800.
            const uint32_t value = ((WideGrey(p) >> (16 - f.significant)) << f.shift) & f.mask;
            if (f.bits == 12) {
                PutPackedSample(row, x, 12, (PackedSample(row, x, 12) & ~f.mask) | value);
            } else {
                uint8_t* q = row + x * 2;
                PutLe16(q, (Le16(q) & ~f.mask) | value);
            }
            return;
        }
        case PixelKind::Colour555: {
            uint8_t* q = row + x * 2;
            // 0x8000 is the spare bit being kept. The shift by 11 leaves the top five bits, which
            // undoes the widening: 16 was read as 132 * 257 = 33924, and comes back as 16.
            PutLe16(q, (Le16(q) & 0x8000) | ((p.r >> 11) << 10) | ((p.g >> 11) << 5) | (p.b >> 11));
            return;
        }
        case PixelKind::Bgr:
        case PixelKind::Bgra: {
            uint8_t* q = row + x * (f.kind == PixelKind::Bgr ? 3 : 4);
            q[0] = static_cast<uint8_t>(p.b >> 8);
            q[1] = static_cast<uint8_t>(p.g >> 8);
            q[2] = static_cast<uint8_t>(p.r >> 8);
            // A source without alpha leaves the target's alpha byte alone rather than making the
            // pixel transparent.
            if (f.kind == PixelKind::Bgra && p.hasAlpha) q[3] = static_cast<uint8_t>(p.a >> 8);
            return;
        }
        case PixelKind::Bgr16:
        case PixelKind::Bgra16: {
            uint8_t* q = row + x * (f.kind == PixelKind::Bgr16 ? 6 : 8);
            PutLe16(q, p.b);
            PutLe16(q + 2, p.g);
            PutLe16(q + 4, p.r);
            if (f.kind == PixelKind::Bgra16 && p.hasAlpha) PutLe16(q + 6, p.a);
            return;
        }
    }
}

// The state of one run of rows. target.palette points at the colors array in this same object, so
// it must stay at its address and not be copied.
struct KernelColorRes {
    PixelFormat source;
    PixelFormat target;
    int count;
    RGBQUAD colors[256];
    // The last colour resolved: flat runs cost one search.
    WidePixel last;
    // Negative until the first pixel has been resolved, when last holds nothing to compare with.
    int lastIndex;
};

extern "C" {

// Rows are padded to four bytes: 10 pixels of 24 bits need 30 bytes and take 32. The 64-bit
// product cannot overflow, and a row too long for an int gives -13.
int KernelConvertRowBytes(int width, int bits) {
    if (width < 0 || bits <= 0 || bits > 64) return -13;
    const int64_t row = ((static_cast<int64_t>(width) * bits + 31) / 32) * 4;
    return row > INT32_MAX ? -13 : static_cast<int>(row);
}

int KernelConvertBuffer(void* target, const BitmapDescription* targetFormat, const void* source,
                        const BitmapDescription* sourceFormat, int width) {
    PixelFormat to, from;
    if (!target || !source || width < 0 || !PixelFormatOf(targetFormat, &to) || !PixelFormatOf(sourceFormat, &from))
        return -13;
    auto* out = static_cast<uint8_t*>(target);
    const auto* in = static_cast<const uint8_t*>(source);
    if (SameFormat(to, from) && CopiesAsBytes(to)) {
        // memmove allows the two rows to overlap. These formats use whole bytes, so no bits beyond
        // the width are copied.
        std::memmove(out, in, static_cast<size_t>((static_cast<int64_t>(width) * to.bits + 7) / 8));
        return 1;
    }
    for (int x = 0; x < width; ++x) WritePixel(to, out, x, ReadPixel(from, in, x));
    return 1;
}

int KernelColorResStart(const BitmapDescription* source, const BitmapDescription* target, const RGBQUAD* colors,
                        int colorCount, KernelColorRes** state) {
    if (!state) return -13;
    *state = nullptr;
    PixelFormat from, to;
    if (!PixelFormatOf(source, &from) || !PixelFormatOf(target, &to) || to.kind != PixelKind::Index || !colors ||
        colorCount <= 0 || colorCount > 256)
        return -13;
    auto* s = static_cast<KernelColorRes*>(KernelMemAllocZeroed(sizeof(KernelColorRes), 1));
    if (!s) return -1;
    s->source = from;
    s->target = to;
    // Colours beyond what an index can hold are dropped: 256 colours for a 4-bit target become 16.
    s->count = std::min(colorCount, 1 << to.bits);
    std::memcpy(s->colors, colors, sizeof(RGBQUAD) * static_cast<size_t>(s->count));
    // Searches now use the copied colours instead of the target bitmap's palette, and the caller's
    // array is no longer needed.
    s->target.palette = s->colors;
    // A shortened list is not a ramp, so its pixels are matched by colour distance.
    s->target.greyRamp = s->count == (1 << to.bits) && IsGreyRamp(s->colors, to.bits);
    s->lastIndex = -1;
    *state = s;
    return 1;
}

int KernelColorResRow(KernelColorRes* s, const void* source, void* target, int width) {
    if (!s || !source || !target || width < 0) return -13;
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(target);
    for (int x = 0; x < width; ++x) {
        const WidePixel p = ReadPixel(s->source, in, x);
        // Alpha is not compared, as it has no part in choosing the index. The remembered colour
        // carries over from one row to the next.
        if (s->lastIndex < 0 || p.r != s->last.r || p.g != s->last.g || p.b != s->last.b) {
            s->last = p;
            s->lastIndex = IndexFor(s->target, p, s->count);
        }
        PutIndex(s->target, out, x, s->lastIndex);
    }
    return 1;
}

void KernelColorResEnd(KernelColorRes* state) { KernelMemFree(state); }

// A palette counts as grey only when it equals the standard ramp entry for entry; the same greys
// in another order give 0.
int KernelBitmapIsGray(const BitmapDescription* desc) {
    PixelFormat f;
    if (!PixelFormatOf(desc, &f)) return -13;
    if (f.kind == PixelKind::Index) return f.greyRamp ? 1 : 0;
    return f.kind == PixelKind::Grey ? 1 : 0;
}

// Each output may be null. The depth need not be a grey one: a valid description whose window fits
// its depth is enough.
int KernelGrayBitWindow(const BitmapDescription* desc, int* bits, uint32_t* mask, int* shift) {
    int count = 0, low = 0;
    uint32_t m = 0;
    if (!KernelDescValid(desc) || !GreyWindowOf(desc, &count, &m, &low)) return -13;
    if (bits) *bits = count;
    if (mask) *mask = m;
    if (shift) *shift = low;
    return 1;
}

// Returns how many entries were copied, or 0 when there is no palette or no room. Without pixel
// data the caller receives the default ramp.
int KernelBitmapGetColors(const BitmapDescription* desc, RGBQUAD* colors, int maxColors) {
    PixelFormat f;
    if (!PixelFormatOf(desc, &f) || f.kind != PixelKind::Index || !colors || maxColors <= 0) return 0;
    const int count = std::min(1 << f.bits, maxColors);
    std::memcpy(colors, f.palette, sizeof(RGBQUAD) * static_cast<size_t>(count));
    return count;
}

int KernelBitmapSetColors(BitmapDescription* desc, const RGBQUAD* colors, int count) {
    KernelBlock* block = KernelFindBlock(desc);
    if (!block || desc->bitsPerPixel > 8 || !colors || count < 0) return -13;
    // Extra colours are ignored, and with a shorter list the remaining entries keep their old
    // values.
    const int n = std::min(count, 1 << desc->bitsPerPixel);
    std::memcpy(block->palette, colors, sizeof(RGBQUAD) * static_cast<size_t>(n));
    return 1;
}

}  // extern "C"

// Bitmaps of every depth the kernel holds, each with one sharp edge, for the
// row accessor and smoothing tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_raster.h"

inline constexpr int kGrey = KERNEL_COLOR_ORDER_GRAY;

struct Depth {
    const char* name;
    int bits, order, low, high;
    bool colourPalette;
};

inline const Depth kDepths[] = {
    {"1", 1, 0, 0, 0, false},          {"2", 2, 0, 0, 0, false},
    {"3", 3, 0, 0, 0, false},          {"4", 4, 0, 0, 0, false},
    {"4 colour", 4, 0, 0, 0, true},    {"5", 5, 0, 0, 0, false},
    {"6", 6, 0, 0, 0, false},          {"7", 7, 0, 0, 0, false},
    {"8", 8, 0, 0, 0, false},          {"8 colour", 8, 0, 0, 0, true},
    {"12 window", 12, kGrey, 2, 9, false}, {"16 5-5-5", 16, 0, 0, 15, false},
    {"16 window", 16, kGrey, 4, 11, false}, {"16 grey, top bit -1", 16, kGrey, 0, -1, false},
    {"24", 24, 0, 0, 0, false},        {"32", 32, 0, 0, 0, false},
    {"48", 48, 0, 0, 0, false},        {"64", 64, 0, 0, 0, false},
};

// A 16 x 8 bitmap, light with a dark column 3; every spare bit, padding bit
// and bit outside a grey window is from the pattern 0xA5.
class EdgeBitmap {
public:
    explicit EdgeBitmap(const Depth& d) {
        EXPECT_EQ(KernelBitmapCreate(&b, kWidth, kHeight, d.bits), 1);
        if (d.order) b.colorOrder = d.order;
        if (d.bits == 12 || d.bits == 16) {
            b.lowBit = d.low;
            b.highBit = d.high;
        }
        COLORREF light = RGB(255, 255, 255), dark = RGB(0, 0, 0);
        if (d.colourPalette) {
            const int max = (1 << d.bits) - 1;
            std::vector<RGBQUAD> palette(static_cast<size_t>(max) + 1);
            for (int i = 0; i <= max; ++i)
                palette[i] = RGBQUAD{40, static_cast<BYTE>(255 - i * 255 / max), static_cast<BYTE>(i * 255 / max), 0};
            EXPECT_EQ(KernelBitmapSetColors(&b, palette.data(), max + 1), 1);
            light = RGB(255, 0, 40);
            dark = RGB(0, 255, 40);
        }
        BitmapDescription colour;
        KernelBitmapInit(&colour, KERNEL_BITMAP_DESC_SIZE, kWidth, 1, 24);
        uint8_t line[kWidth * 3];
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF c = x == 3 ? dark : light;
            line[x * 3] = static_cast<uint8_t>(c >> 16);
            line[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            line[x * 3 + 2] = static_cast<uint8_t>(c);
        }
        std::vector<uint8_t> native(static_cast<size_t>(b.bytesPerRow), 0xA5);
        EXPECT_EQ(KernelConvertBuffer(native.data(), &b, line, &colour, kWidth), 1);
        for (int y = 0; y < kHeight; ++y) KernelBitmapSetRow(&b, native.data(), y, b.bytesPerRow);
    }
    ~EdgeBitmap() { KernelBitmapFree(&b); }
    std::vector<uint8_t> Row(int y) {
        std::vector<uint8_t> row(static_cast<size_t>(b.bytesPerRow));
        KernelBitmapGetRow(&b, row.data(), y, b.bytesPerRow);
        return row;
    }
    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> all;
        for (int y = 0; y < kHeight; ++y) {
            const auto row = Row(y);
            all.insert(all.end(), row.begin(), row.end());
        }
        return all;
    }
    // Columns 0 to 7 of a row as 24-bit colour.
    std::vector<uint8_t> Colours(int y) {
        BitmapDescription colour;
        KernelBitmapInit(&colour, KERNEL_BITMAP_DESC_SIZE, 8, 1, 24);
        std::vector<uint8_t> out(24);
        const auto row = Row(y);
        EXPECT_EQ(KernelConvertBuffer(out.data(), &colour, row.data(), &b, 8), 1);
        return out;
    }
    // Row y's colours written over `base` as the passes write rows: equal to
    // row y when the bits no working format carries are those of base.
    std::vector<uint8_t> ColoursOver(std::vector<uint8_t> base, int y) {
        BitmapDescription wide;
        KernelBitmapInit(&wide, KERNEL_BITMAP_DESC_SIZE, kWidth, 1, 48);
        std::vector<uint8_t> colours(kWidth * 6);
        const auto row = Row(y);
        EXPECT_EQ(KernelConvertBuffer(colours.data(), &wide, row.data(), &b, kWidth), 1);
        EXPECT_EQ(KernelConvertBuffer(base.data(), &b, colours.data(), &wide, kWidth), 1);
        return base;
    }
    // The bytes from column 8 to the row's end: flat, spare and padding bits.
    std::vector<uint8_t> FlatTail(int y) {
        const auto row = Row(y);
        return std::vector<uint8_t>(row.begin() + b.bitsPerPixel, row.end());
    }

    static constexpr int kWidth = 16, kHeight = 8;
    BitmapDescription b{};
};

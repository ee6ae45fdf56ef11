// A white 24-bit kernel bitmap with a DC on it, and helpers to read back
// which pixels a drawing call set.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gdi/bitmap_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_hooks.h"
#include "platform/kernel.h"

namespace gditest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class Canvas {
public:
    Canvas(int width = 40, int height = 40) : width_(width), height_(height) {
        EXPECT_EQ(KernelBitmapInit(&desc_, KERNEL_BITMAP_DESC_SIZE, width, height, 24), 1);
        EXPECT_EQ(KernelBitmapAllocData(&desc_, 1), 1);
        KernelBitmapFill(&desc_, kWhite);
        dc_ = KernelBitmapGetDC(&desc_);
        EXPECT_NE(dc_, 0u);
    }
    ~Canvas() {
        KernelBitmapReleaseDC(dc_);
        KernelBitmapFree(&desc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    BitmapDescription* desc() { return &desc_; }
    void Clear(COLORREF color = kWhite) { KernelBitmapFill(&desc_, color); }

    // Straight from the pixel memory, so the DC's own read path is not trusted.
    COLORREF At(int x, int y) const {
        const uint8_t* p = KernelBitmapPixels(&desc_) + static_cast<size_t>(y) * desc_.bytesPerRow + x * 3;
        return RGB(p[2], p[1], p[0]);
    }
    bool Set(int x, int y) const { return At(x, y) != kWhite; }

    // The pixels that differ from white, as rows of '#' and '.'.
    std::string Mask() const {
        std::string out;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) out += Set(x, y) ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    // The mask a predicate describes, in the same form.
    std::string MaskOf(const std::function<bool(int, int)>& inside) const {
        std::string out;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) out += inside(x, y) ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    int Count() const {
        int n = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) n += Set(x, y);
        return n;
    }

private:
    int width_;
    int height_;
    BitmapDescription desc_{};
    HDC dc_ = 0;
};

inline std::function<bool(int, int)> Box(int l, int t, int r, int b) {
    return [=](int x, int y) { return x >= l && x < r && y >= t && y < b; };
}

// Selects a solid brush and the null pen; the objects go when it ends.
class SolidFill {
public:
    SolidFill(HDC dc, COLORREF color) : dc_(dc), brush_(CreateSolidBrush(color)) {
        oldBrush_ = SelectObject(dc, brush_);
        oldPen_ = SelectObject(dc, GetStockObject(NULL_PEN));
    }
    ~SolidFill() {
        SelectObject(dc_, oldBrush_);
        SelectObject(dc_, oldPen_);
        DeleteObject(brush_);
    }

private:
    HDC dc_;
    HBRUSH brush_;
    HGDIOBJ oldBrush_;
    HGDIOBJ oldPen_;
};

}  // namespace gditest

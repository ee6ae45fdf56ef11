// A document drawn into a white 24-bit kernel bitmap; one unit is one pixel
// and the document's (0, 0) is the bitmap's centre, (20, 15).
#pragma once
#include <string>
#include <vector>

#include "platform/gdi/bitmap_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_hooks.h"
#include "platform/gdi/user32_draw.h"
#include "platform/kernel.h"
#include "vector/geometry.h"
#include "vector/objects.h"
#include "vector/projection.h"
#include "vector/render/render.h"
#include "vector/transform.h"
#include "vector/vector_fixture.h"

// Gives each test a fresh bitmap, its device context and a document whose view fits it, then
// checks that no GDI object outlives the test.
class RenderDoc : public VectorDoc {
protected:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 30;

    void SetUp() override {
        VectorDoc::SetUp();
        // Counted before the device context is made and compared after it is released. Whatever a
        // test creates must be deleted by then, and an object made lazily during a test would
        // count as a leak.
        gdiObjects_ = GdiLiveObjects();
        KernelBitmapInit(&bitmap, KERNEL_BITMAP_DESC_SIZE, kWidth, kHeight, 24);
        ASSERT_EQ(KernelBitmapAllocData(&bitmap, 1), 1);
        KernelBitmapFill(&bitmap, 0xFFFFFF);
        dc = KernelBitmapGetDC(&bitmap);
        ASSERT_NE(dc, 0u);
        doc.viewport = RECT{0, 0, kWidth, kHeight};
        const VecVertex lo{-kWidth / 2.0, -kHeight / 2.0, 0, 0}, hi{kWidth / 2.0, kHeight / 2.0, 0, 0};
        ASSERT_EQ(VecDocSetExtent(&doc, &lo, &hi), 1);
    }
    void TearDown() override {
        KernelBitmapReleaseDC(dc);
        KernelBitmapFree(&bitmap);
        EXPECT_EQ(GdiLiveObjects(), gdiObjects_) << "GDI objects leaked";
        VectorDoc::TearDown();
    }

    // The device point of a document point under the document's view.
    POINT Device(double x, double y) {
        // The transform and view are rebuilt on every call, so the result follows a rotation or
        // extent the test has changed since SetUp.
        VecTransform t;
        VecDocBuildTransform(&t, &doc);
        VecView view;
        VecViewBuildFromDoc(&view, &doc);
        VecVertex p{x, y, 0, 0};
        VecTransformApply(&t, &p, &p);
        POINT d{};
        VecViewProject(&view, &d, &p);
        return d;
    }
    COLORREF Pixel(int x, int y) { return GetPixel(dc, x, y); }
    // The box of the pixels that are not white, or an empty box.
    RECT Painted() {
        // Starts inside out so that the first painted pixel sets all four sides: a single pixel at
        // (3, 4) gives {3, 4, 4, 5}. With none painted, left stays above right, which the
        // rectangle functions treat as empty.
        RECT box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Pixel(x, y) != 0xFFFFFF) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    // The last argument 0 leaves out the erase, so a second render draws over the first unless the
    // test refills the bitmap.
    int Render() { return VecDocRender(dc, &doc, 0); }
    VecObjectHeader Add(int type, const void* desc) {
        VecObjectHeader h{};
        EXPECT_EQ(VecObjectAdd(&doc, &layer, type, desc, &h), 1);
        return h;
    }

    BitmapDescription bitmap{};
    HDC dc = 0;
    long gdiObjects_ = 0;
};

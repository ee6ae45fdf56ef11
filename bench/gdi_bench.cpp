// The GDI layer's main primitives on a 2000 x 2000 24-bit bitmap: filled
// random polygons and wide random polylines. Reported per primitive.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/gdi/bitmap_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel.h"

namespace {

// Times polygon fills and wide pen strokes through the GDI calls, drawing into a bitmap in memory.
// Each benchmark makes its own Canvas and shapes before the loop, so only the drawing is timed,
// and every iteration paints the same shapes over the earlier result. The old pen or brush is
// selected back before the new one is deleted, since GDI objects must not be deleted while a DC
// holds them.
constexpr int kSide = 2000;
constexpr int kPrimitives = 10000;

struct Canvas {
    BitmapDescription bitmap{};
    HDC dc = 0;
    Canvas() {
        KernelBitmapInit(&bitmap, KERNEL_BITMAP_DESC_SIZE, kSide, kSide, 24);
        KernelBitmapAllocData(&bitmap, 1);
        KernelBitmapFill(&bitmap, 0xFFFFFF);
        dc = KernelBitmapGetDC(&bitmap);
    }
    ~Canvas() {
        // The DC draws into the bitmap's pixels, so it is released before they are freed.
        KernelBitmapReleaseDC(dc);
        KernelBitmapFree(&bitmap);
    }
};

// Shapes of a few points each, spread over the bitmap, up to 200 pixels wide.
std::vector<std::vector<POINT>> RandomShapes(int points) {
    // The fixed seed gives the same shapes on each run of a build, which keeps timings comparable.
    // An origin of at most 1800 plus an offset of at most 200 puts the furthest coordinate at
    // 2000, one past the last pixel.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> origin(0, kSide - 200), offset(0, 200);
    std::vector<std::vector<POINT>> shapes(kPrimitives);
    for (auto& shape : shapes) {
        const int x = origin(random), y = origin(random);
        for (int i = 0; i < points; ++i) shape.push_back(POINT{x + offset(random), y + offset(random)});
    }
    return shapes;
}

void FillPolygons(benchmark::State& state) {
    Canvas canvas;
    const auto shapes = RandomShapes(8);
    HBRUSH brush = CreateSolidBrush(RGB(200, 40, 40));
    // The null pen draws no outline, so the time is that of the fill alone.
    HPEN pen = CreatePen(PS_NULL, 0, 0);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    SetPolyFillMode(canvas.dc, WINDING);
    for (auto _ : state)
        for (const auto& shape : shapes) Polygon(canvas.dc, shape.data(), static_cast<int>(shape.size()));
    SelectObject(canvas.dc, oldBrush);
    SelectObject(canvas.dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    state.SetItemsProcessed(state.iterations() * kPrimitives);
}

void StrokeWidePolylines(benchmark::State& state) {
    Canvas canvas;
    const auto shapes = RandomShapes(10);
    LOGBRUSH solid{BS_SOLID, RGB(20, 20, 160), 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_MITER, 6, &solid, 0, nullptr);
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    for (auto _ : state)
        for (const auto& shape : shapes) Polyline(canvas.dc, shape.data(), static_cast<int>(shape.size()));
    SelectObject(canvas.dc, oldPen);
    DeleteObject(pen);
    state.SetItemsProcessed(state.iterations() * kPrimitives);
}

BENCHMARK(FillPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(StrokeWidePolylines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

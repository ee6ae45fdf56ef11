// Adding rectangles with a few shared pens or all-distinct pens, then the
// extent and an enumeration; the time per object must not grow with size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "vector/document.h"

namespace {

int CountObject(VectorDocument*, VecObjectHeader*, void* user) {
    ++*static_cast<long*>(user);
    return 1;
}

void BuildDocument(long n, bool distinctPens) {
    VectorDocument doc;
    VecDocInit(&doc);
    VecLayerDesc layer{};
    layer.size = sizeof layer;
    layer.visible = 1;
    VecContainerHandle handle;
    VecLayerAdd(&doc, &layer, &handle, 0);
    VecLayerSetActive(&doc, &handle);
    VecRectDesc rect;
    std::memset(&rect, 0, sizeof rect);
    VecObjectHeaderInit(&rect.header);
    rect.header.size = sizeof rect;
    rect.header.type = VEC_OBJ_RECTANGLE;
    rect.pen.size = sizeof rect.pen;
    rect.pen.width = 1;
    rect.brush.size = sizeof rect.brush;
    for (long i = 0; i < n; ++i) {
        rect.corner1 = {static_cast<double>(i % 1000), static_cast<double>(i / 1000), 0, 0};
        rect.corner2 = {rect.corner1.x + 1, rect.corner1.y + 1, 0, 0};
        rect.pen.color = distinctPens ? static_cast<COLORREF>(i) : static_cast<COLORREF>(i % 4);
        rect.pen.width = distinctPens ? static_cast<int32_t>(i >> 24) + 1 : 1;
        if (VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &rect, nullptr) != 1) std::abort();
    }
    VecDocSetExtent(&doc, nullptr, nullptr);
    long visited = 0;
    VecDocEnumObjects(&doc, CountObject, &visited, 0);
    benchmark::DoNotOptimize(visited);
    VecDocFree(&doc);
}

void BM_Rectangles(benchmark::State& state) {
    const long n = state.range(0);
    const bool distinct = state.range(1) != 0;
    for (auto _ : state) BuildDocument(n, distinct);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Rectangles)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"objects", "distinct_pens"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();

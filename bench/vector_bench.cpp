// Adding rectangles with a few shared pens or all-distinct pens, then the
// extent and an enumeration; and groups of one rectangle, each placed by a
// clone in a layer, named the way the conversion names them. The time per
// object or group must not grow with size. Last, the info request on an SVG
// file of side-by-side groups, each holding one rectangle.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "../tests/support/stream_fake.h"
#include "filter/kivosvg.h"
#include "vector/containers.h"
#include "vector/doc_init.h"
#include "vector/document.h"
#include "vector/objects.h"
#include "vector/store.h"
#include "vector/transform.h"

namespace {

// Times building vector documents and answering an info request at several sizes, so that a cost
// per item that climbs with the count shows up. The rectangle and group benchmarks build and free
// a whole document in every iteration; the info benchmark makes its SVG text once and rewinds it.
// Each takes its size as the first argument and reports items per second and, as an inverted rate,
// the time per item. CountObject is the enumeration's callback and counts through the user
// pointer, which must point to a long.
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
    // The adds below name no container, which is why a layer is made active first.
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
        // Unit squares fill a grid 1000 wide: i = 2345 gives the corner (345, 2).
        rect.corner1 = {static_cast<double>(i % 1000), static_cast<double>(i / 1000), 0, 0};
        rect.corner2 = {rect.corner1.x + 1, rect.corner1.y + 1, 0, 0};
        // Shared pens take one of four colours. Distinct pens use i itself as the colour, and
        // their width steps up every 16,777,216 objects, when i outgrows the 24 bits of an RGB
        // colour; at the registered sizes it stays 1.
        rect.pen.color = distinctPens ? static_cast<COLORREF>(i) : static_cast<COLORREF>(i % 4);
        rect.pen.width = distinctPens ? static_cast<int32_t>(i >> 24) + 1 : 1;
        // There is no benchmark state here to report to, so a failed add ends the process rather
        // than let a short document be timed.
        if (VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &rect, nullptr) != 1) std::abort();
    }
    VecDocSetExtent(&doc, nullptr, nullptr);
    long visited = 0;
    VecDocEnumObjects(&doc, CountObject, &visited, 0);
    benchmark::DoNotOptimize(visited);
    VecDocFree(&doc);
}

VecRectDesc UnitRectangle(double x, double y) {
    VecRectDesc rect;
    std::memset(&rect, 0, sizeof rect);
    VecObjectHeaderInit(&rect.header);
    rect.header.size = sizeof rect;
    rect.header.type = VEC_OBJ_RECTANGLE;
    rect.pen.size = sizeof rect.pen;
    rect.pen.width = 1;
    rect.brush.size = sizeof rect.brush;
    rect.corner1 = {x, y, 0, 0};
    rect.corner2 = {x + 1, y + 1, 0, 0};
    return rect;
}

// "My Group", then "My Group0", "My Group1", ...; or the one given name
// left to the document's own numbering.
void NameGroup(VecGroupDesc* desc, long i, bool autoNumbered) {
    std::memset(desc->name, 0, sizeof desc->name);
    std::strcpy(desc->name, "My Group");
    if (autoNumbered || i == 0) return;
    // i = 1 gives "My Group0" and i = 12 gives "My Group11". to_chars writes no terminator, so one
    // byte of the buffer is held back for it.
    const size_t used = std::strlen(desc->name);
    *std::to_chars(desc->name + used, desc->name + sizeof desc->name - 1, i - 1).ptr = '\0';
}

void BuildGroups(long n, bool autoNumbered) {
    VectorDocument doc;
    VecDocInit(&doc);
    VecLayerDesc layer{};
    layer.size = sizeof layer;
    layer.visible = 1;
    VecContainerHandle layerHandle;
    VecLayerAdd(&doc, &layer, &layerHandle, 0);
    VecLayerSetActive(&doc, &layerHandle);
    VecGroupDesc group{};
    group.size = sizeof group;
    VecCloneDesc clone;
    std::memset(&clone, 0, sizeof clone);
    VecObjectHeaderInit(&clone.header);
    clone.header.size = sizeof clone;
    clone.header.type = VEC_OBJ_CLONE;
    clone.cloneFlags = 8;
    clone.scale = {1, 1, 1, 0};
    for (long i = 0; i < n; ++i) {
        NameGroup(&group, i, autoNumbered);
        VecContainerHandle groupHandle;
        // The order matters: the handle is filled in by VecGroupAdd, and both the rectangle and
        // the clone then refer to the group by it.
        if (VecGroupAdd(&doc, &group, &groupHandle, 4) != 1) std::abort();
        const VecRectDesc rect = UnitRectangle(static_cast<double>(i % 1000), static_cast<double>(i / 1000));
        if (VecGroupAddObject(&doc, &groupHandle, VEC_OBJ_RECTANGLE, &rect, nullptr) != 1) std::abort();
        clone.group = groupHandle;
        if (VecObjectAdd(&doc, nullptr, VEC_OBJ_CLONE, &clone, nullptr) != 1) std::abort();
    }
    VecDocFree(&doc);
}

void BM_Groups(benchmark::State& state) {
    const long n = state.range(0);
    const bool autoNumbered = state.range(1) != 0;
    for (auto _ : state) BuildGroups(n, autoNumbered);
    state.SetItemsProcessed(state.iterations() * n);
    // The inverted rate is the time divided by groups times iterations: 3 iterations of 100,000
    // groups in 0.3 s give 1e-6 s, or 1000 ns, per group.
    state.counters["ns_per_group"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

std::string GroupsFile(long n) {
    std::string s = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">\n";
    for (long i = 0; i < n; ++i) {
        const std::string x = std::to_string(i % 1000), y = std::to_string(i / 1000);
        s += "<g><rect x=\"" + x + "\" y=\"" + y + "\" width=\"1\" height=\"1\" fill=\"red\"/></g>\n";
    }
    s += "</svg>\n";
    return s;
}

void BM_InfoGroups(benchmark::State& state) {
    const long n = state.range(0);
    MemoryStream stream;
    stream.bytes = GroupsFile(n);
    // Only read and seek are set, since the request carries a handle that counts as already open.
    // Both callbacks are given the stream as their user value.
    ThreadSettings settings{};
    settings.read = MemoryStream::Read;
    settings.seek = MemoryStream::Seek;
    settings.readUser = &stream;
    settings.seekUser = &stream;
    for (auto _ : state) {
        stream.position = 0;
        // Fresh records for each request, so nothing from the last answer carries over.
        FltFileInfo info{};
        FltInfoRequest request{};
        request.fileHandle = 3;
        request.fileInfo = &info;
        request.settings = &settings;
        if (fltInfo(&request) != 1) state.SkipWithError("info failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_group"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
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

// The second argument picks shared or distinct pens, which makes four runs. The iteration count is
// fixed at 3 in place of the library's own choice, which bounds the work at a million objects.
BENCHMARK(BM_Rectangles)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"objects", "distinct_pens"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK(BM_Groups)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"groups", "auto_numbered"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK(BM_InfoGroups)->Arg(2000)->Arg(20000)->Arg(100000)->ArgName("groups")->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

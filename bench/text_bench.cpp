// Text of tspans nested 62, 125 and 250 deep: read through SvgReadDocument,
// and read and converted; each element's marked text is built once, so the
// time should grow with the depth, not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/support/stream_fake.h"
#include "convert/convert.h"
#include "svg/dispatch/read_document.h"
#include "vector/doc_init.h"
#include "vector/document.h"

namespace {

// Every level holds a word before and after its inner tspan.
std::string Nested(int depth) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\"><text x=\"10\" y=\"20\">";
    for (int i = 0; i < depth; ++i) s += "level  " + std::to_string(i) + " <tspan dx=\"1\">";
    s += "core";
    for (int i = 0; i < depth; ++i) s += "</tspan> after  " + std::to_string(i);
    s += "</text></svg>";
    return s;
}

void Run(benchmark::State& state, bool convert) {
    const int depth = static_cast<int>(state.range(0));
    MemoryStream stream;
    stream.bytes = Nested(depth);
    stream.Adopt();
    for (auto _ : state) {
        stream.position = 0;
        SvgReadContext* context = NewReadContext();
        if (SvgReadDocument(context, 1) != 1) state.SkipWithError("read failed");
        if (convert) {
            VectorDocument doc{};
            VecDocInit(&doc);
            if (SvgConvertDocument(&doc, context, nullptr, nullptr) != 1) state.SkipWithError("conversion failed");
            VecDocFree(&doc);
        }
        SvgFreeReadContext(context);
    }
    state.SetComplexityN(depth);
}

void BM_ReadNestedTSpans(benchmark::State& state) { Run(state, false); }
void BM_LoadNestedTSpans(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_ReadNestedTSpans)->Arg(62)->Arg(125)->Arg(250)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadNestedTSpans)->Arg(62)->Arg(125)->Arg(250)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();

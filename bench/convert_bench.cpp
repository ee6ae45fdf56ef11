// Converting a generated document of 100,000 paths into a vector document,
// against reading the same bytes; prints the time per element and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "../tests/support/stream_fake.h"
#include "convert/convert.h"
#include "svg/dispatch/read_document.h"
#include "vector/doc_init.h"
#include "vector/document.h"

namespace {

// Times two steps over one text held in memory: parsing it into a read context, and turning such a
// context into a vector document. Both benchmarks parse through Read, which rewinds the stream and
// leaves the new context for the caller to free. The reporter files each successful run's time
// under its benchmark name as it prints, and main divides the two after the runs.
constexpr int kPaths = 100000;

const std::string& Document() {
    static const std::string text = [] {
        std::string s = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">\n";
        for (int p = 0; p < kPaths; ++p) {
            // Path 0 has no open group to close. 100,000 paths make 1,000 groups of 100, and the
            // last one is closed after the loop.
            if (p % 100 == 0) s += p ? "</g>\n<g>\n" : "<g>\n";
            const std::string n = std::to_string(p % 1000);
            s += "  <path d=\"M" + n + " 10 L20 30 C1 2 3 4 5 6 Q7 8 9 10 A5 5 0 0 1 " + n +
                 " 40 Z\" fill=\"#f80\" stroke=\"blue\" stroke-width=\"2\"/>\n";
        }
        s += "</g>\n</svg>\n";
        return s;
    }();
    return text;
}

SvgReadContext* Read(MemoryStream* stream, benchmark::State& state) {
    stream->position = 0;
    SvgReadContext* context = NewReadContext();
    // A failed read only marks the run; the context still goes back, so the caller frees it either
    // way.
    if (SvgReadDocument(context, 1) != 1) state.SkipWithError("read failed");
    return context;
}

void BM_Read(benchmark::State& state) {
    MemoryStream stream;
    stream.bytes = Document();
    stream.Adopt();
    for (auto _ : state) SvgFreeReadContext(Read(&stream, state));
}

void BM_Convert(benchmark::State& state) {
    MemoryStream stream;
    stream.bytes = Document();
    stream.Adopt();
    for (auto _ : state) {
        // Parsing, setup and freeing run with the clock stopped, so the conversion alone is
        // measured.
        state.PauseTiming();
        SvgReadContext* context = Read(&stream, state);
        VectorDocument doc{};
        VecDocInit(&doc);
        state.ResumeTiming();
        if (SvgConvertDocument(&doc, context, nullptr, nullptr) != 1) state.SkipWithError("conversion failed");
        state.PauseTiming();
        VecDocFree(&doc);
        SvgFreeReadContext(context);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::printf("document: %zu bytes, %d paths\n", Document().size(), kPaths);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double read = reporter.times["BM_Read"];
    const double convert = reporter.times["BM_Convert"];
    // A benchmark that was filtered out or failed reads as 0 here, and no ratio is printed. Both
    // are registered in milliseconds: 250 ms gives 250 * 1000 / 100000 = 2.50 us per path.
    if (read > 0 && convert > 0)
        std::printf("read: %.1f ms (%.2f us per path), convert: %.1f ms (%.2f us per path), ratio %.2f\n", read,
                    read * 1000 / kPaths, convert, convert * 1000 / kPaths, convert / read);
    benchmark::Shutdown();
    return 0;
}

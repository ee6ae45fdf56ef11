// Reading a 10 MB SVG of 100,000 elements through SvgReadDocument, against a
// bare libxml2 parse of the same bytes; and a file of styled shapes under a
// sheet of 1,000 class rules. Prints the times and their ratios.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstdio>
#include <map>
#include <string>

#include "../tests/support/stream_fake.h"
#include "svg/dispatch/read_document.h"

namespace {

const std::string& Document() {
    static const std::string text = [] {
        std::string s = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">\n";
        // Starts at 1 to count the svg root; groups count as elements too. Each full group adds
        // 100, so after 999 groups the count is 99,901. The last group makes it 99,902 and takes
        // 98 children, which ends the document at exactly 100,000.
        int elements = 1;
        for (int g = 0; elements < 100000; ++g) {
            s += "<g id=\"g" + std::to_string(g) + "\" transform=\"translate(1 2)\">\n";
            ++elements;
            // Both limits are needed: 99 children fill a group, and the total can run out inside
            // one. The count also serves as the number in each id, which keeps the ids unique.
            for (int i = 0; i < 99 && elements < 100000; ++i, ++elements) {
                const std::string n = std::to_string(elements);
                // One child in three is a path and the others are rects: 33 paths and 66 rects in
                // a full group.
                if (i % 3 == 0)
                    s += "  <path id=\"p" + n + "\" d=\"M" + n + " 10 L20 30 C1 2 3 4 5 6 Z\" fill=\"#f80\" stroke=\"blue\""
                         " class=\"a b\"/>\n";
                else
                    s += "  <rect id=\"r" + n + "\" x=\"" + n + ".5\" y=\"2.25\" width=\"10\" height=\"20\" "
                         "rx=\"1\" fill=\"rgb(10,20,30)\" class=\"c\"/>\n";
            }
            s += "</g>\n";
        }
        s += "</svg>\n";
        return s;
    }();
    return text;
}

// Shapes with class, style and presentation attributes under a sheet of
// 1,000 class rules.
const std::string& StyledDocument() {
    static const std::string text = [] {
        std::string s = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n<style type=\"text/css\">\n";
        // Even numbers give plain class rules and odd ones rules limited to rect, such as ".c0"
        // and "rect.c1". The colour runs from 100 to 999 and then starts over, so it is a valid
        // three-digit hex colour throughout: rule 899 gets #999 and rule 900 gets #100.
        for (int i = 0; i < 1000; ++i)
            s += (i % 2 ? "rect.c" : ".c") + std::to_string(i) + " { fill: #" + std::to_string(100 + i % 900) +
                 "; stroke: blue; stroke-width: " + std::to_string(i % 7) + " }\n";
        s += "</style>\n";
        for (int i = 0; i < 20000; ++i) {
            // Odd i makes a rect, and both its class numbers are odd too, so they hit the "rect.c"
            // rules: i = 143 gives c143 and c1. The two never coincide for odd i, so each rect
            // matches two rules that set the same properties and the cascade has to choose.
            // Circles have even numbers and match one plain rule.
            const std::string a = std::to_string(i % 1000), b = std::to_string((i * 7) % 1000);
            if (i % 2)
                s += "<rect class=\"c" + a + " c" + b + "\" width=\"10\" height=\"5\" fill-opacity=\"0.5\" "
                     "style=\"stroke-linecap:round;font-family:Bitstream Vera Sans\"/>\n";
            else
                s += "<circle class=\"c" + a + "\" r=\"3\" cx=\"" + std::to_string(i) + "\" stroke=\"red\" "
                     "style=\"fill:none;stroke-dasharray:1 2\"/>\n";
        }
        s += "</svg>\n";
        return s;
    }();
    return text;
}

// Times building the whole libxml2 tree and freeing it again, as the baseline for Read. The
// options keep the parser off the network and silence its messages. The length is passed as an
// int, so the text must stay below 2 GB.
void BareParse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Copies the text into the stream once, before the loop. The timed part covers making the context,
// reading and freeing it.
void Read(benchmark::State& state, const std::string& text) {
    MemoryStream stream;
    stream.bytes = text;
    stream.Adopt();
    int records = 0;
    for (auto _ : state) {
        // The stream is shared by all iterations, so without this the next read would begin where
        // the last one stopped.
        stream.position = 0;
        SvgReadContext* context = NewReadContext();
        if (SvgReadDocument(context, 1) != 1) state.SkipWithError("read failed");
        // Taken before the context is freed; the counter reports the value from the last
        // iteration.
        records = context->recordCount;
        SvgFreeReadContext(context);
    }
    state.counters["records"] = records;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.bytes.size()));
}

void BM_BareLibxml2(benchmark::State& state) { BareParse(state, Document()); }
void BM_SvgReadDocument(benchmark::State& state) { Read(state, Document()); }
void BM_BareLibxml2Styled(benchmark::State& state) { BareParse(state, StyledDocument()); }
void BM_SvgReadDocumentStyled(benchmark::State& state) { Read(state, StyledDocument()); }

BENCHMARK(BM_BareLibxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgReadDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibxml2Styled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgReadDocumentStyled)->Unit(benchmark::kMillisecond);

// Keeps the mean time of each run for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    // Failed runs are left out, so their names have no entry in the map and main skips their
    // ratio.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Asking for the sizes builds both texts here, before any benchmark runs.
    std::printf("document: %zu bytes; styled document: %zu bytes\n", Document().size(), StyledDocument().size());
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The suffix completes the registered names, so "" pairs the two plain benchmarks and "Styled"
    // the two styled ones. Renaming a benchmark function breaks this lookup without an error: the
    // missing entry reads as 0 and the line is not printed.
    for (const char* suffix : {"", "Styled"}) {
        const double bare = reporter.times[std::string("BM_BareLibxml2") + suffix];
        const double reader = reporter.times[std::string("BM_SvgReadDocument") + suffix];
        if (bare > 0 && reader > 0)
            std::printf("%s bare libxml2: %.1f ms, SvgReadDocument: %.1f ms, ratio %.2f\n", *suffix ? "styled" : "plain",
                        bare, reader, reader / bare);
    }
    benchmark::Shutdown();
    return 0;
}

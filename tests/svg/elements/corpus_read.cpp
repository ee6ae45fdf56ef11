// Reads every Tango icon through the read path: a program of its own, run by
// the corpus test, so the ordinary suite stays quick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "filter/kivosvg.h"
#include "vector/types/text.h"
#include "platform/test_hooks.h"
#include "support/corpus.h"
#include "support/stream_fake.h"
#include "svg/dispatch/read_document.h"
#include "vector/types/text_outline.h"

namespace {


// The whole load road: sniff, read and convert, with the size reported;
// nothing may stay allocated afterwards. No settings: the stream stays.
int ConvertThroughInfo(const std::string& bytes) {
    const long runtime = PlatformLiveAllocations(AllocSource::Runtime);
    const long kernel = PlatformLiveAllocations(AllocSource::Kernel);
    int result;
    {
        MemoryStream stream;
        stream.bytes = bytes;
        stream.Adopt();
        FltFileInfo fileInfo{};
        FltInfoRequest request{};
        // The stream's callbacks ignore the handle, so any number would serve.
        request.fileHandle = 1;
        request.fileInfo = &fileInfo;
        request.sizeMode = FLT_SIZE_FIT;
        result = fltInfo(&request);
        // The size is only looked at after a success; a file that fails for its content has none
        // to check.
        if (result == 1) {
            EXPECT_TRUE(fileInfo.width > 0 && fileInfo.height > 0);
        }
    }
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtime);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel);
    return result;
}

// Each icon is read twice from the same bytes, first by the reader alone and then through fltInfo,
// with the block counts compared around both. Codes other than 1 are collected by number for the
// printed summary, so a content failure is reported without failing the test.
TEST(Corpus, TangoIconsRead) {
    const std::vector<std::filesystem::path> files = TangoIcons();
    // Without this stop an empty list would pass with nothing read.
    ASSERT_FALSE(files.empty()) << "the Tango icons are missing";
    { MemoryStream warmUp; warmUp.Adopt(); }
    VecTextMeasureDc();  // the process-wide text-measuring DC is made once, not per file

    int read = 0, converted = 0;
    std::map<int, std::vector<std::string>> failures, infoFailures;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Both baselines are taken anew for each file, so a leak is charged to the file that
        // caused it and not to those after it.
        const long runtime = PlatformLiveAllocations(AllocSource::Runtime);
        const long kernel = PlatformLiveAllocations(AllocSource::Kernel);
        int result;
        {
            MemoryStream stream;
            stream.bytes = bytes.str();
            stream.Adopt();
            SvgReadContext* context = NewReadContext();
            result = SvgReadDocument(context, 1);
            // The context is freed whatever the result was, since a read that fails part way may
            // leave records behind. It has to happen before the counts below are compared.
            SvgFreeReadContext(context);
        }
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtime) << path;
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel) << path;
        // Out of memory is not among the content codes, so it fails the test here along with any
        // other code missing from that list.
        EXPECT_TRUE(result == 1 || IsReaderContentCode(result)) << path << " " << result;
        if (result == 1) ++read;
        else failures[result].push_back(path.filename().string());
        // This result is only tallied; the checks for size and block counts are made inside the
        // call.
        const int info = ConvertThroughInfo(bytes.str());
        if (info == 1) ++converted;
        else infoFailures[info].push_back(path.filename().string());
    }
    std::string summary = "corpus: " + std::to_string(files.size()) + " files, " + std::to_string(read) + " read with 1";
    // The map is ordered by code, so the summary lists codes in the same order on each run.
    for (const auto& [code, names] : failures) summary += ", " + std::to_string(code) + ": " + std::to_string(names.size());
    summary += "; " + std::to_string(converted) + " converted through fltInfo";
    for (const auto& [code, names] : infoFailures)
        summary += ", " + std::to_string(code) + ": " + std::to_string(names.size());
    std::printf("%s\n", summary.c_str());
    // At most four names are printed for each code, enough to find a sample; the totals are in the
    // summary line.
    for (const auto& [code, names] : infoFailures) {
        std::printf("  fltInfo %d e.g.", code);
        for (size_t i = 0; i < names.size() && i < 4; ++i) std::printf(" %s", names[i].c_str());
        std::printf("\n");
    }
    for (const auto& [code, names] : failures) {
        std::printf("  %d e.g.", code);
        for (size_t i = 0; i < names.size() && i < 4; ++i) std::printf(" %s", names[i].c_str());
        std::printf("\n");
    }
}

}  // namespace

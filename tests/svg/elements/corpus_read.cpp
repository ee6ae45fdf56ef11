// Reads every Tango icon through the read path: a program of its own, run by
// the corpus test, so the ordinary suite stays quick.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "filter/kivosvg.h"
#include "vector/types/text.h"
#include "platform/test_hooks.h"
#include "support/stream_fake.h"
#include "svg/dispatch/read_document.h"

namespace {

// When this directory is absent the file list stays empty and the test is skipped, not failed.
constexpr const char* kTango = "/usr/share/icons/Tango/scalable";

// The codes the reader may answer for a file's content.
bool IsReaderCode(int code) {
    // Success (1) is not in this list, so a caller has to test for it separately. Codes outside
    // the list, such as FLT_ERR_NO_MEMORY, count as unexpected for a well-stored file.
    switch (code) {
        case FLT_ERR_FORMAT:
        case FLT_ERR_BAD_ARGUMENT:
        case SVG_ERR_NOT_SVG_ROOT:
        case SVG_ERR_NO_ROOT:
        case SVG_ERR_DUPLICATE_ATTRIBUTE:
        case SVG_ERR_UNKNOWN_ATTRIBUTE:
        case SVG_ERR_INVALID_VALUE:
        case SVG_ERR_MISSING_ATTRIBUTE:
        case SVG_ERR_BAD_POINTS:
            return true;
        default:
            return false;
    }
}

// The whole load road: sniff, read and convert, with the size reported;
// nothing may stay allocated afterwards. No settings: the stream stays.
int ConvertThroughInfo(const std::string& bytes) {
    // The counts are taken before the stream exists and compared after its scope has closed, so
    // whatever the stream itself allocates has to be given back as well.
    const long runtime = PlatformLiveAllocations(AllocSource::Runtime);
    const long kernel = PlatformLiveAllocations(AllocSource::Kernel);
    int result;
    {
        MemoryStream stream;
        stream.bytes = bytes;
        stream.Adopt();
        FltFileInfo fileInfo{};
        FltInfoRequest request{};
        // The same handle number that the direct read passes to SvgReadDocument; the adopted
        // stream supplies the bytes.
        request.fileHandle = 1;
        request.fileInfo = &fileInfo;
        request.sizeMode = FLT_SIZE_FIT;
        result = fltInfo(&request);
        if (result == 1) {
            // The size is checked after a success alone, since a failed call need not have filled
            // it in.
            EXPECT_TRUE(fileInfo.width > 0 && fileInfo.height > 0);
        }
    }
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtime);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel);
    return result;
}

// Each icon is read twice from the same bytes: once straight through SvgReadDocument and once
// through fltInfo. A file the reader turns down with a known content code does not fail the test;
// it is counted in the summary. An unexpected code from the direct read, or a changed allocation
// count on either road, does fail it.
TEST(Corpus, TangoIconsRead) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(kTango))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kTango))
            if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
    if (files.empty()) GTEST_SKIP() << "tango-icon-theme is not installed";
    // Directory iteration has no fixed order. Sorting keeps the file names printed as examples the
    // same from run to run.
    std::sort(files.begin(), files.end());
    { MemoryStream warmUp; warmUp.Adopt(); }
    // This and the stream above come before the first count. Made lazily inside the loop, what
    // they leave allocated would look like a leak of the first file.
    VecTextMeasureDc();  // the process-wide text-measuring DC is made once, not per file

    int read = 0, converted = 0;
    // Keyed by result code, so the summary lists codes in rising order, and the names under a code
    // keep the sorted order of the files.
    std::map<int, std::vector<std::string>> failures, infoFailures;
    for (const auto& path : files) {
        // Binary mode keeps line ends and other bytes exactly as stored.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const long runtime = PlatformLiveAllocations(AllocSource::Runtime);
        const long kernel = PlatformLiveAllocations(AllocSource::Kernel);
        int result;
        {
            MemoryStream stream;
            stream.bytes = bytes.str();
            stream.Adopt();
            SvgReadContext* context = NewReadContext();
            result = SvgReadDocument(context, 1);
            // The context is freed after a failed read too, and while the stream is still alive.
            SvgFreeReadContext(context);
        }
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtime) << path;
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel) << path;
        EXPECT_TRUE(result == 1 || IsReaderCode(result)) << path << " " << result;
        if (result == 1) ++read;
        else failures[result].push_back(path.filename().string());
        const int info = ConvertThroughInfo(bytes.str());
        if (info == 1) ++converted;
        else infoFailures[info].push_back(path.filename().string());
    }
    // With three files of which one fails, the line starts "corpus: 3 files, 2 read with 1",
    // followed by the failing code and ": 1". The fltInfo totals follow after a semicolon.
    std::string summary = "corpus: " + std::to_string(files.size()) + " files, " + std::to_string(read) + " read with 1";
    for (const auto& [code, names] : failures) summary += ", " + std::to_string(code) + ": " + std::to_string(names.size());
    summary += "; " + std::to_string(converted) + " converted through fltInfo";
    for (const auto& [code, names] : infoFailures)
        summary += ", " + std::to_string(code) + ": " + std::to_string(names.size());
    std::printf("%s\n", summary.c_str());
    for (const auto& [code, names] : infoFailures) {
        std::printf("  fltInfo %d e.g.", code);
        // At most four names are shown per code; the size test comes first for codes with fewer.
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

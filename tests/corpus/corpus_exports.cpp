// Every Tango icon through the exports as the toolkit calls them: identified
// and converted by fltInfo, rendered at 64 x 64 by fltLoad, saved by fltSave,
// and the saved file parsed again and loaded again; then each distinct icon's
// saved file drawn beside the icon. A program of its own, run by the corpus
// test; it prints one summary line a test.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "filter/kivosvg.h"
#include "vector/types/text.h"
#include "base/settings.h"
#include "image_io.h"
#include "platform/test_hooks.h"
#include "support/corpus.h"
#include "vector/types/text_outline.h"

namespace {

constexpr int kRenderSide = 64;
// Saved files are compared with their originals by the size fltInfo gives
// them: the drawing's extent fitted into this square.
constexpr int kSizeSide = 256;

constexpr size_t kRowBytes = 3 * kRenderSide;  // blue, green, red; no padding at this width

// The rows of one render, by row index.
struct Rows {
    int count = 0;
    std::vector<unsigned char> bytes = std::vector<unsigned char>(kRowBytes * kRenderSide);
};

int TakeRow(void*, BitmapDescription*, unsigned char* row, int, int index, int, void* user) {
    auto* rows = static_cast<Rows*>(user);
    ++rows->count;
    if (index >= 0 && index < kRenderSide) std::memcpy(&rows->bytes[index * kRowBytes], row, kRowBytes);
    return 1;
}

struct Requests {
    std::unique_ptr<FltInfoRequest> info = std::make_unique<FltInfoRequest>();
    std::unique_ptr<FltLoadRequest> load = std::make_unique<FltLoadRequest>();
    std::unique_ptr<FltSaveRequest> save = std::make_unique<FltSaveRequest>();
    std::unique_ptr<FltCacheRecord> cache = std::make_unique<FltCacheRecord>();
    FltFileInfo fileInfo{};
    BitmapDescription target{};
    Rows rows;
    Requests() {
        *info = {};
        *load = {};
        *save = {};
        *cache = {};
    }
};

// With a cache the converted document stays in its holder and the caller has to free it. The
// handle stays open throughout fltInfo and is closed whatever that answers.
int Info(Requests& r, const std::string& path, FltCacheRecord* cache, int side = kRenderSide) {
    const int handle = KernelFileOpen(path.c_str(), RT_O_BINARY, RT_S_IREAD, nullptr);
    if (handle < 0) return FLT_ERR_FILE_OPEN;
    r.info->fileHandle = handle;
    r.info->fileInfo = &r.fileInfo;
    r.info->cache = cache;
    r.info->width = side;
    r.info->height = side;
    // Both sides are equal, so the drawing's proportions decide the size: one twice as wide as
    // high, fitted into 256, gives 256 x 128.
    r.info->sizeMode = FLT_SIZE_FIT;
    r.info->memoryLoader = HostImageMemoryLoader;
    r.info->fileLoader = HostImageFileLoader;
    const int result = fltInfo(r.info.get());
    KernelFileClose(handle, nullptr);
    return result;
}

int Render(Requests& r, const std::string& path) {
    r.load->fileName = path.c_str();
    r.load->target = &r.target;
    r.load->rowCallback = TakeRow;
    r.load->rowUser = &r.rows;
    r.load->width = kRenderSide;
    r.load->height = kRenderSide;
    r.load->mode = FLT_LOAD_RASTER;
    r.load->fileLoader = HostImageFileLoader;
    const int result = fltLoad(r.load.get());
    return result == 1 && r.rows.count != kRenderSide ? FLT_ERR_OUTPUT : result;
}

// Saves the converted document and checks the file parses and loads again,
// and whether it has the original's size.
int SaveAndReload(Requests& r, const std::string& path, const std::string& out, bool* sameSize) {
    *sameSize = false;
    int result = Info(r, path, r.cache.get(), kSizeSide);
    if (result != 1) return result;
    r.save->fileName = out.c_str();
    r.save->format = FLT_FORMAT_SVG_EMBEDDED;
    r.save->mode = 1;
    // The document still belongs to the holder, so the holder must outlive the call to fltSave.
    r.save->document = r.cache->holder->document;
    r.save->memorySaver = HostBitmapMemorySaver;
    r.save->fileSaver = HostBitmapFileSaver;
    result = fltSave(r.save.get());
    // Freed before the result is looked at, so a failed save leaks nothing. Clearing the pointer
    // keeps a freed holder from being used again.
    fltFreeData(r.cache->holder, 0);
    r.cache->holder = nullptr;
    if (result != 1) return result;
    // libxml2 judges independently whether the output is well-formed; the tree itself is not
    // needed.
    xmlDocPtr parsed = xmlReadFile(out.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!parsed) return FLT_ERR_FORMAT;
    xmlFreeDoc(parsed);
    // Separate requests leave the original's fileInfo in r untouched for the comparison.
    Requests again;
    result = Info(again, out, nullptr, kSizeSide);
    *sameSize = result == 1 && again.fileInfo.width == r.fileInfo.width && again.fileInfo.height == r.fileInfo.height;
    return result;
}

TEST(Corpus, TangoIconsThroughTheExports) {
    const std::vector<std::filesystem::path> files = TangoIcons();
    ASSERT_FALSE(files.empty()) << "the Tango icons are missing";
    const std::string out = testing::TempDir() + "kivo_corpus_" + std::to_string(getpid()) + ".svg";

    int converted = 0, rendered = 0, saved = 0, sameSize = 0;
    std::map<std::string, std::map<int, int>> failures;
    { Requests warmUp; Info(warmUp, files.front().string(), nullptr); }
    VecTextMeasureDc();  // the process-wide text-measuring DC is made once, not per file
    for (const auto& file : files) {
        const std::string path = file.string();
        HostSetImageFolderForSvg(path);
        const long kernel = PlatformLiveAllocations(AllocSource::Kernel);
        const long runtime = PlatformLiveAllocations(AllocSource::Runtime);
        struct Step {
            const char* name;
            int* count;
            int result;
        } steps[] = {{"info", &converted, 0}, {"render", &rendered, 0}, {"save", &saved, 0}};
        Requests a, b, c;
        steps[0].result = Info(a, path, nullptr);
        steps[1].result = Render(b, path);
        bool same = false;
        steps[2].result = SaveAndReload(c, path, out, &same);
        EXPECT_TRUE(same || steps[2].result != 1) << "saved at another size: " << path;
        sameSize += same;
        for (const Step& s : steps) {
            EXPECT_TRUE(s.result == 1 || IsExportContentCode(s.result)) << s.name << " " << path << " " << s.result;
            if (s.result == 1)
                ++*s.count;
            else
                ++failures[s.name][s.result];
        }
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel) << path;
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtime) << path;
    }
    std::remove(out.c_str());
    std::string summary = "corpus: " + std::to_string(files.size()) + " files, " + std::to_string(converted) +
                          " converted, " + std::to_string(rendered) + " rendered at 64x64, " +
                          std::to_string(saved) + " saved and loaded again, " + std::to_string(sameSize) +
                          " of them the same size at " + std::to_string(kSizeSide) + "x" + std::to_string(kSizeSide);
    for (const auto& [step, codes] : failures)
        for (const auto& [code, n] : codes) summary += ", " + step + " " + std::to_string(code) + ": " + std::to_string(n);
    std::printf("%s\n", summary.c_str());
}

// The round-trip measure: the share of a render's pixels whose red, green
// and blue each differ by at most this much between the icon and its saved
// file loaded again.
constexpr int kChannelTolerance = 8;
// An icon comes back when at least this share of its pixels is alike ...
constexpr double kComesBack = 0.98;
// ... and the test fails when fewer of the distinct icons than this share
// come back.
constexpr double kIconsBack = 0.95;

double AlikeShare(const Rows& a, const Rows& b) {
    size_t alike = 0;
    for (size_t i = 0; i < a.bytes.size(); i += 3) {
        bool same = true;
        for (size_t k = 0; k < 3; ++k) same = same && std::abs(a.bytes[i + k] - b.bytes[i + k]) <= kChannelTolerance;
        alike += same;
    }
    return static_cast<double>(alike) / static_cast<double>(a.bytes.size() / 3);
}

struct RoundTrip {
    double share = 0;  // 0 when either fails to draw
    bool identical = false;
};

// The icon and its saved file drawn at 64 x 64.
RoundTrip DrawBoth(const std::string& path, const std::string& out) {
    Requests icon, saved, reloaded;
    HostSetImageFolderForSvg(path);
    bool sameSize = false;
    if (Render(icon, path) != 1 || SaveAndReload(saved, path, out, &sameSize) != 1) return {};
    HostSetImageFolderForSvg(out);
    if (Render(reloaded, out) != 1) return {};
    return {AlikeShare(icon.rows, reloaded.rows), icon.rows.bytes == reloaded.rows.bytes};
}

TEST(Corpus, SavedIconsDrawAsBefore) {
    const std::string out = testing::TempDir() + "kivo_round_trip_" + std::to_string(getpid()) + ".svg";
    std::set<std::filesystem::path> seen;
    std::vector<double> shares;
    long identical = 0;
    std::string missed;
    for (const auto& file : TangoIcons()) {
        if (!seen.insert(std::filesystem::canonical(file)).second) continue;  // a link to an icon already drawn
        const RoundTrip drawn = DrawBoth(file.string(), out);
        shares.push_back(drawn.share);
        identical += drawn.identical;
        if (drawn.share < kComesBack)
            missed += " " + file.filename().string() + " " + std::to_string(drawn.share).substr(0, 5);
    }
    std::remove(out.c_str());
    ASSERT_FALSE(shares.empty()) << "the Tango icons are missing";
    const auto back = std::count_if(shares.begin(), shares.end(), [](double s) { return s >= kComesBack; });
    std::vector<double> sorted = shares;
    std::sort(sorted.begin(), sorted.end());
    std::printf("corpus: %zu distinct icons saved and loaded again, %ld of them at least %g%% alike at %dx%d "
                "(pixels whose channels differ by at most %d), %ld identical, median %.4f;%s%s\n",
                shares.size(), static_cast<long>(back), kComesBack * 100, kRenderSide, kRenderSide,
                kChannelTolerance, identical, sorted[sorted.size() / 2],
                missed.empty() ? "" : " below:", missed.c_str());
    EXPECT_GE(static_cast<double>(back), kIconsBack * static_cast<double>(shares.size()));
}

}  // namespace

// Every Tango icon through the exports as the toolkit calls them: identified
// and converted by fltInfo, rendered at 64 x 64 by fltLoad, saved by fltSave,
// and the saved file parsed again and loaded again. A program of its own, run
// by the corpus test; it prints one summary line.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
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

int CountRow(void*, BitmapDescription*, unsigned char*, int, int, int, void* user) {
    ++*static_cast<int*>(user);
    return 1;
}

struct Requests {
    std::unique_ptr<FltInfoRequest> info = std::make_unique<FltInfoRequest>();
    std::unique_ptr<FltLoadRequest> load = std::make_unique<FltLoadRequest>();
    std::unique_ptr<FltSaveRequest> save = std::make_unique<FltSaveRequest>();
    std::unique_ptr<FltCacheRecord> cache = std::make_unique<FltCacheRecord>();
    FltFileInfo fileInfo{};
    BitmapDescription target{};
    int rows = 0;
    Requests() {
        *info = {};
        *load = {};
        *save = {};
        *cache = {};
    }
};

int Info(Requests& r, const std::string& path, FltCacheRecord* cache, int side = kRenderSide) {
    const int handle = KernelFileOpen(path.c_str(), RT_O_BINARY, RT_S_IREAD, nullptr);
    if (handle < 0) return FLT_ERR_FILE_OPEN;
    r.info->fileHandle = handle;
    r.info->fileInfo = &r.fileInfo;
    r.info->cache = cache;
    r.info->width = side;
    r.info->height = side;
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
    r.load->rowCallback = CountRow;
    r.load->rowUser = &r.rows;
    r.load->width = kRenderSide;
    r.load->height = kRenderSide;
    r.load->mode = FLT_LOAD_RASTER;
    r.load->fileLoader = HostImageFileLoader;
    const int result = fltLoad(r.load.get());
    return result == 1 && r.rows != kRenderSide ? FLT_ERR_OUTPUT : result;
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
    r.save->document = r.cache->holder->document;
    r.save->memorySaver = HostBitmapMemorySaver;
    r.save->fileSaver = HostBitmapFileSaver;
    result = fltSave(r.save.get());
    fltFreeData(r.cache->holder, 0);
    r.cache->holder = nullptr;
    if (result != 1) return result;
    xmlDocPtr parsed = xmlReadFile(out.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!parsed) return FLT_ERR_FORMAT;
    xmlFreeDoc(parsed);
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

}  // namespace

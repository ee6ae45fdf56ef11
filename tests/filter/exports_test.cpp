// The four exports driven as the toolkit drives them, over in-memory files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "base/file_io.h"
#include "base/settings.h"
#include "filter/kivosvg.h"
#include "filter/sniff.h"
#include "platform/test_hooks.h"
#include "support/file_fake.h"
#include "support/packed.h"
#include "vector/doc_init.h"
#include "vector/document.h"

namespace {

// The smallest file the sniffer accepts. It gives no size and draws nothing, so the tests expect
// the default 640 by 480 and rows that are 0xFF throughout.
constexpr char kSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";

// One call of the row callback. The row is a copy of the bytes, so a test can still look at it
// after fltLoad has returned.
struct Delivery {
    int flags;
    int index;
    int lineCount;
    std::vector<unsigned char> row;
};

// What LogRow needs and what it collects, handed through the request's rowUser pointer. The
// expected pointers and bytesPerRow must be set before the load starts, because LogRow compares
// and copies with them on each call; with bytesPerRow left at 0 it would record empty rows.
// Indexes start at 0, so the default stopAt of -1 never stops a delivery.
struct RowLog {
    std::vector<Delivery> calls;
    int stopAt = -1;  // answer 0 at this index
    void* expectedFileInfo = nullptr;
    BitmapDescription* expectedTarget = nullptr;
    int bytesPerRow = 0;
};

// Checks that the request's own pointers come back, then records the call. The checks are EXPECTs,
// so a wrong pointer marks the test as failed but the delivery goes on.
int LogRow(void* fileInfo, BitmapDescription* target, unsigned char* row, int flags, int index, int lineCount,
           void* user) {
    auto* log = static_cast<RowLog*>(user);
    EXPECT_EQ(fileInfo, log->expectedFileInfo);
    EXPECT_EQ(target, log->expectedTarget);
    log->calls.push_back({flags, index, lineCount, std::vector<unsigned char>(row, row + log->bytesPerRow)});
    // The call is logged before the answer is chosen, so the row that stops the delivery is
    // counted too.
    return index == log->stopAt ? 0 : 1;
}

// Holds the requests and the records they point at as members, so that a test can read the results
// after the helpers Info and Load have returned. Tests set the fields the helpers do not touch,
// such as info->document, before calling them.
class ExportsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        files.files["a.svg"] = kSvg;
        settings = files.Settings();
        ThreadSettingsAdopt(&settings);  // the thread's own record is not a leak
        info = std::make_unique<FltInfoRequest>();
        load = std::make_unique<FltLoadRequest>();
        cache = std::make_unique<FltCacheRecord>();
        // Several tests fill in only part of a request and count on the rest being null or zero,
        // for example the missing fileInfo in ArgumentsAreChecked.
        std::memset(info.get(), 0, sizeof *info);
        std::memset(load.get(), 0, sizeof *load);
        std::memset(cache.get(), 0, sizeof *cache);
    }

    // Frees the holder a test has left in the cache. A test that frees the holder itself must
    // therefore set cache->holder to null, or it would be freed a second time here.
    void TearDown() override {
        if (cache->holder) fltFreeData(cache->holder, 0);
    }

    // fltInfo over an in-memory file, with the file opened as a caller would.
    int Info(const std::string& name, int width = 0, int height = 0, int mode = FLT_SIZE_EXACT,
             FltCacheRecord* withCache = nullptr) {
        // This Open stands for the caller's and does not count in files.opens; only the opens made
        // by the filter do. That is why tests can compare opens with 0 after using a handle.
        int handle = files.Open(name);
        info->fileHandle = handle;
        info->fileInfo = &fileInfo;
        info->cache = withCache;
        info->width = width;
        info->height = height;
        info->sizeMode = mode;
        info->settings = &settings;
        // Two different values, so that a mix-up of the fields would show when
        // InfoReportsTheExactDefaultSize reads them back.
        info->passA = 11;
        info->passB = 22;
        return fltInfo(info.get());
    }

    // Fills in a raster request and the matching expectations in the log. The mode is set on each
    // call, so tests of other modes fill in the request by hand and call fltLoad directly.
    int Load(const char* name, int width, int height, RowLog* log, FltCacheRecord* withCache = nullptr) {
        load->fileName = name;
        load->target = &target;
        load->rowCallback = LogRow;
        load->rowUser = log;
        load->width = width;
        load->height = height;
        load->fileInfo = &fileInfo;
        load->cache = withCache;
        load->mode = FLT_LOAD_RASTER;
        load->settings = &settings;
        load->passA = 5;
        load->passB = 6;
        log->expectedFileInfo = &fileInfo;
        log->expectedTarget = &target;
        // Bytes in a row of 24-bit pixels, rounded up to a multiple of four. Width 3 gives 72
        // bits, (72 + 31) / 32 = 3 words, so 12 bytes for 9 bytes of pixels; width 4 fills its 12
        // bytes exactly.
        log->bytesPerRow = ((width * 24 + 31) / 32) * 4;
        return fltLoad(load.get());
    }

    MemoryFiles files;
    ThreadSettings settings{};
    FltFileInfo fileInfo{};
    BitmapDescription target{};
    std::unique_ptr<FltInfoRequest> info;
    std::unique_ptr<FltLoadRequest> load;
    std::unique_ptr<FltCacheRecord> cache;
};

// One file content and the answer fltInfo must give for it. The name becomes the last part of the
// test's name, so it must be unique and made of letters and digits.
struct SniffCase {
    const char* name;
    std::string bytes;
    int result;
};

class SniffTest : public ExportsTest, public ::testing::WithParamInterface<SniffCase> {};

// The result compared is that of the whole fltInfo call, not of the sniffer alone. A blank before
// an XML declaration expects -9 here, while the direct sniffer test below expects 1 for such a
// start.
TEST_P(SniffTest, AcceptsOnlyTheKnownPrefixes) {
    const SniffCase& c = GetParam();
    files.files["f"] = c.bytes;
    EXPECT_EQ(Info("f"), c.result);
}

// In the literals a hex escape swallows every hex digit that follows it, so the character after
// \xBF must not be one; '<' ends the escape. The lower-case and upper-case svg tags are both
// listed to pin that case matters.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, SniffTest,
    ::testing::Values(SniffCase{"XmlDeclaration", "<?xml version=\"1.0\"?><svg/>", 1},
                      SniffCase{"ByteOrderMark", "\xEF\xBB\xBF<?xml version='1.0'?><svg/>", 1},
                      SniffCase{"Doctype", "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x\"><svg/>", 1},
                      SniffCase{"SvgTag", "<svg/>", 1}, SniffCase{"BlankFirst", " <?xml version=\"1.0\"?><svg/>", -9},
                      SniffCase{"UpperCase", "<SVG/>", -9}, SniffCase{"ThreeBytes", "<sv", -9},
                      SniffCase{"Empty", "", -9}, SniffCase{"Png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", -9},
                      SniffCase{"ShortDoctype", "<!DOCTYPE svg", -9}),
    [](const ::testing::TestParamInfo<SniffCase>& p) { return std::string(p.param.name); });

TEST_F(ExportsTest, SnifferLeavesTheStreamAfterAByteOrderMark) {
    files.files["bom"] = "\xEF\xBB\xBF<?xml version='1.0'?><svg/>";
    files.files["plain"] = "<svg/>";
    // FltSniffFormat and FltFileSeek take no settings argument, so the in-memory files are reached
    // through the record this thread has adopted.
    ThreadSettingsAdopt(&settings);
    int bom = files.Open("bom");
    int plain = files.Open("plain");
    ASSERT_EQ(FltSniffFormat(bom), 1);
    ASSERT_EQ(FltSniffFormat(plain), 1);
    // Moving by 0 from the current position (whence 1) only reports where the stream stands. The
    // mark is three bytes long and stays consumed; without a mark the stream is back at the start.
    EXPECT_EQ(FltFileSeek(bom, 0, 1), 3);
    EXPECT_EQ(FltFileSeek(plain, 0, 1), 0);
}

// What may stand before the first markup, and where reading then starts.
TEST_F(ExportsTest, SnifferSkipsWhatMayStandBeforeTheMarkup) {
    // The position is where the stream stands after sniffing: 3 after an accepted byte order mark,
    // even when blanks or comments follow it, and 0 for every refused file. Junk before an XML
    // declaration is passed over, so "abc" also leaves 3. The last two cases pin the reach: 4092
    // blanks and the four characters of "<svg" end at byte 4096 and are accepted, one more blank
    // pushes the tag to 4097 and it is refused.
    struct Case {
        std::string bytes;
        int result;
        long position;
    } cases[] = {
        {"\xEF\xBB\xBF<svg/>", 1, 3},
        {"\xEF\xBB\xBF \r\n<!-- made by hand -->\n<svg/>", 1, 3},
        {"<!-- a --><!--b-->\t<svg/>", 1, 0},
        {"\n\n<svg/>", 1, 0},
        {" <?xml version='1.0'?>", 1, 0},
        {"abc<?xml version='1.0'?>", 1, 3},
        {"<!DOCTYPE svg>", 1, 0},
        {"<!DOCTYPE svg[<!ENTITY a 'b'>]>", 1, 0},
        {"<!-- x --><!DOCTYPE svg\n PUBLIC", 1, 0},
        {"<!DOCTYPE svgz>", -9, 0},
        {"<!DOCTYPE html>", -9, 0},
        {"<!-- unclosed <svg/>", -9, 0},
        {"\xEF\xBB\xBF", -9, 0},
        {"\xEF\xBB<svg/>", -9, 0},
        {"<!--" + std::string(4100, 'x') + "--><svg/>", -9, 0},
        {std::string(4092, ' ') + "<svg/>", 1, 0},
        {std::string(4093, ' ') + "<svg/>", -9, 0},
    };
    ThreadSettingsAdopt(&settings);
    // Each case replaces the content of the same file and opens a new handle, so no position
    // carries over. The messages are cut to 40 characters because some contents run to thousands.
    for (const Case& c : cases) {
        files.files["f"] = c.bytes;
        const int handle = files.Open("f");
        EXPECT_EQ(FltSniffFormat(handle), c.result) << c.bytes.substr(0, 40);
        EXPECT_EQ(FltFileSeek(handle, 0, 1), c.position) << c.bytes.substr(0, 40);
    }
}

TEST_F(ExportsTest, InfoReportsTheExactDefaultSize) {
    ASSERT_EQ(Info("a.svg", 0, 0, FLT_SIZE_EXACT), 1);
    EXPECT_EQ(fileInfo.format, 247);
    EXPECT_EQ(fileInfo.width, 640);
    EXPECT_EQ(fileInfo.height, 480);
    EXPECT_EQ(fileInfo.bitsPerPixel, 24);
    // 640 pixels take 1920 bytes, already a multiple of four, and 1920 * 480 = 921600.
    EXPECT_EQ(fileInfo.imageSize, 921600);
    EXPECT_EQ(fileInfo.one64, 1);
    EXPECT_EQ(fileInfo.one68, 1);
    EXPECT_EQ(fileInfo.passA, 11);
    EXPECT_EQ(fileInfo.passB, 22);
}

// One pixel takes 3 bytes, padded to 4, so ten rows make 40 bytes and not 30.
TEST_F(ExportsTest, InfoPadsRowsToFourBytes) {
    ASSERT_EQ(Info("a.svg", 1, 10, FLT_SIZE_EXACT), 1);
    EXPECT_EQ(fileInfo.imageSize, 40);
}

// A row takes 300000 bytes, so the image would need 30000000000, far above the 2147483647 an int
// holds. The format is set to 0 first to show that a refused call does not fill in the record.
TEST_F(ExportsTest, InfoRefusesASizeWhoseImageDoesNotFitAnInt) {
    fileInfo.format = 0;
    EXPECT_EQ(Info("a.svg", 100000, 100000, FLT_SIZE_EXACT), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(fileInfo.format, 0);
}

// Without a cache the holder has to be gone when fltInfo returns, so the live count is back at its
// start. With a cache it stays for the caller, and the count falls back only after fltFreeData.
TEST_F(ExportsTest, InfoLeavesItsHolderInTheCacheOrFreesIt) {
    const long runtimeBefore = PlatformLiveAllocations(AllocSource::Runtime);
    ASSERT_EQ(Info("a.svg", 0, 0, FLT_SIZE_EXACT, nullptr), 1);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtimeBefore);

    ASSERT_EQ(Info("a.svg", 0, 0, FLT_SIZE_EXACT, cache.get()), 1);
    ASSERT_NE(Copy(cache->holder), nullptr);
    EXPECT_EQ(cache->holder->owned, 1);
    EXPECT_NE(cache->holder->document, nullptr);
    fltFreeData(cache->holder, 0);
    // Keeps TearDown from freeing the same holder again.
    cache->holder = nullptr;
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtimeBefore);
}

// With a document in the request the holder only refers to it: owned is 0, and fltFreeData
// releases the holder but leaves the document. The test must still free the document itself, and
// only after the holder is gone.
TEST_F(ExportsTest, InfoHoldsTheCallersDocumentWithoutOwningIt) {
    VectorDocument doc;
    VecDocInit(&doc);
    info->document = &doc;
    ASSERT_EQ(Info("a.svg", 0, 0, FLT_SIZE_EXACT, cache.get()), 1);
    EXPECT_EQ(cache->holder->document, &doc);
    EXPECT_EQ(cache->holder->owned, 0);
    fltFreeData(cache->holder, 0);
    cache->holder = nullptr;
    EXPECT_EQ(doc.size, static_cast<int32_t>(sizeof doc));  // still the caller's, untouched
    VecDocFree(&doc);
}

// Bad requests must be refused before any file work. The counters prove the order: nothing has
// been read when the file-information record is missing, and nothing opened when the file name is
// null.
TEST_F(ExportsTest, ArgumentsAreChecked) {
    EXPECT_EQ(fltInfo(nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(fltLoad(nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(fltSave(nullptr), FLT_ERR_BAD_ARGUMENT);

    info->settings = &settings;
    info->fileHandle = files.Open("a.svg");
    EXPECT_EQ(fltInfo(info.get()), FLT_ERR_BAD_ARGUMENT);  // no file-information record
    EXPECT_EQ(files.reads, 0);

    RowLog log;
    EXPECT_EQ(Load(nullptr, 4, 2, &log), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(files.opens, 0);
}

// An unknown mode and a vector load without a document are refused before the file is opened; the
// single open counted at the end belongs to the last call. That call also shows that a vector load
// needs neither a target nor a row callback.
TEST_F(ExportsTest, LoadModes) {
    RowLog log;
    load->mode = 2;
    load->settings = &settings;
    load->fileName = "a.svg";
    EXPECT_EQ(fltLoad(load.get()), FLT_ERR_FORMAT);
    EXPECT_EQ(files.opens, 0);

    load->mode = FLT_LOAD_VECTOR;
    load->document = nullptr;
    EXPECT_EQ(fltLoad(load.get()), FLT_ERR_BAD_ARGUMENT);

    VectorDocument doc;
    VecDocInit(&doc);
    load->document = &doc;
    load->target = nullptr;
    EXPECT_EQ(fltLoad(load.get()), 1);
    EXPECT_EQ(files.opens, 1);
    VecDocFree(&doc);
}

// A name that does not exist and a forced failure on a file that does exist give the same code,
// and no row is delivered in either case.
TEST_F(ExportsTest, LoadReportsOpenFailures) {
    RowLog log;
    EXPECT_EQ(Load("missing.svg", 4, 2, &log), FLT_ERR_FILE_OPEN);
    files.failOpen = true;
    EXPECT_EQ(Load("a.svg", 4, 2, &log), FLT_ERR_FILE_OPEN);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(ExportsTest, LoadRefusesWhatIsNotSvgAndClosesTheFile) {
    files.files["x.png"] = "\x89PNG\r\n\x1a\n";
    RowLog log;
    EXPECT_EQ(Load("x.png", 4, 2, &log), FLT_ERR_FORMAT);
    // fltLoad opened this file itself, so it must also close it when the format is refused.
    EXPECT_EQ(files.closes, 1);
}

TEST_F(ExportsTest, RowsArriveBottomFirstWithTheirFlags) {
    RowLog log;
    ASSERT_EQ(Load("a.svg", 4, 2, &log), 1);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0].index, 0);
    // Every row carries 3; the first adds 4 and the last adds 8, so two rows give 7 and 11.
    EXPECT_EQ(log.calls[0].flags, 3 | 4);
    EXPECT_EQ(log.calls[1].index, 1);
    EXPECT_EQ(log.calls[1].flags, 3 | 8);
    for (const Delivery& d : log.calls) {
        EXPECT_EQ(d.lineCount, 1);
        EXPECT_EQ(d.row, std::vector<unsigned char>(12, 0xFF));
    }
    // Load put 5 and 6 in the request; fltLoad hands them on in the target.
    EXPECT_EQ(target.passA, 5);
    EXPECT_EQ(target.passB, 6);
}

// A single row is both first and last: 3 | 4 | 8 = 15. Its 3 bytes of pixels are padded to 4.
TEST_F(ExportsTest, OneRowGetsEveryFlag) {
    RowLog log;
    ASSERT_EQ(Load("a.svg", 1, 1, &log), 1);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].flags, 15);
    EXPECT_EQ(log.calls[0].row.size(), 4u);
}

// Stopping at index 5 means six calls, 0 to 5, and the last four of the ten rows are never sent.
// The answer is then 0, and what the load had allocated from either source must be released as
// after a full run.
TEST_F(ExportsTest, ARowCallbackCanStopTheDelivery) {
    const long kernelBefore = PlatformLiveAllocations(AllocSource::Kernel);
    const long runtimeBefore = PlatformLiveAllocations(AllocSource::Runtime);
    RowLog log;
    log.stopAt = 5;
    EXPECT_EQ(Load("a.svg", 3, 10, &log), 0);
    EXPECT_EQ(log.calls.size(), 6u);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernelBefore);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtimeBefore);
}

TEST_F(ExportsTest, RenderSizeMustBePositive) {
    RowLog log;
    EXPECT_EQ(Load("a.svg", 0, 10, &log), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(Load("a.svg", 10, -1, &log), FLT_ERR_BAD_ARGUMENT);
    EXPECT_TRUE(log.calls.empty());
}

// The holder left by fltInfo replaces the file: the load succeeds with a path that does not exist,
// and the open count does not move.
TEST_F(ExportsTest, ACachedHolderIsRenderedWithoutOpeningTheFile) {
    ASSERT_EQ(Info("a.svg", 0, 0, FLT_SIZE_EXACT, cache.get()), 1);
    const int opensBefore = files.opens;
    RowLog log;
    EXPECT_EQ(Load("/nonexistent", 2, 2, &log, cache.get()), 1);
    EXPECT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(files.opens, opensBefore);
    EXPECT_NE(Copy(cache->holder), nullptr);  // fltLoad never frees the holder
}

// A vector load with a holder in the cache answers 1 without opening the file and without filling
// the document. The copy taken beforehand proves the second part byte by byte.
TEST_F(ExportsTest, VectorLoadWithACachedHolderAnswersAtOnce) {
    ASSERT_EQ(Info("a.svg", 0, 0, FLT_SIZE_EXACT, cache.get()), 1);
    const int opensBefore = files.opens;
    VectorDocument doc;
    VecDocInit(&doc);
    VectorDocument before = doc;
    load->mode = FLT_LOAD_VECTOR;
    load->document = &doc;
    load->cache = cache.get();
    load->settings = &settings;
    load->fileName = "a.svg";
    EXPECT_EQ(fltLoad(load.get()), 1);
    EXPECT_EQ(files.opens, opensBefore);
    EXPECT_EQ(std::memcmp(&before, &doc, sizeof doc), 0);
    VecDocFree(&doc);
}

// The count is taken while the holder is alive and must be the same afterwards, so a non-zero
// second argument makes fltFreeData answer 1 and free nothing. The holder therefore stays in the
// cache, and TearDown releases it with 0.
TEST_F(ExportsTest, FreeDataIgnoresFlagsAndNull) {
    ASSERT_EQ(Info("a.svg", 0, 0, FLT_SIZE_EXACT, cache.get()), 1);
    const long before = PlatformLiveAllocations(AllocSource::Runtime);
    EXPECT_EQ(fltFreeData(Copy(cache->holder), 1), 1);
    EXPECT_EQ(fltFreeData(nullptr, 0), 1);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), before);
}

// The mode is judged before the document: mode 0 without a document gives the format error, not
// the argument error. With mode 1 a missing document and then a missing file name are each
// refused.
TEST_F(ExportsTest, SaveChecksModeAndDocument) {
    auto save = std::make_unique<FltSaveRequest>();
    std::memset(save.get(), 0, sizeof *save);
    save->settings = &settings;
    save->fileName = "out.svg";
    save->mode = 0;
    EXPECT_EQ(fltSave(save.get()), FLT_ERR_FORMAT);
    save->mode = 1;
    EXPECT_EQ(fltSave(save.get()), FLT_ERR_BAD_ARGUMENT);
    VectorDocument doc;
    VecDocInit(&doc);
    save->document = &doc;
    save->fileName = nullptr;
    EXPECT_EQ(fltSave(save.get()), FLT_ERR_BAD_ARGUMENT);
    VecDocFree(&doc);
}

// Each allocation on the way fails in turn: the export answers -1 and leaves
// nothing behind.
TEST_F(ExportsTest, OutOfMemoryOnEveryPathLeavesNoLeak) {
    const long kernelBefore = PlatformLiveAllocations(AllocSource::Kernel);
    const long runtimeBefore = PlatformLiveAllocations(AllocSource::Runtime);
    // The n-th allocation from one source is made to fail. When a call makes fewer than n
    // allocations, nothing fails and it answers 1, which is why both results are accepted.
    for (AllocSource source : {AllocSource::Runtime, AllocSource::Kernel}) {
        for (long n = 1; n <= 8; ++n) {
            RowLog log;
            PlatformTestFailAllocation(source, n);
            int result = Load("a.svg", 2, 2, &log);
            // Disarms the failure, which may not have been reached, so that it cannot hit the
            // checks or the calls that follow.
            PlatformTestFailAllocation(source, 0);
            EXPECT_TRUE(result == 1 || result == FLT_ERR_NO_MEMORY) << result;

            PlatformTestFailAllocation(source, n);
            result = Info("a.svg", 0, 0, FLT_SIZE_EXACT, cache.get());
            PlatformTestFailAllocation(source, 0);
            EXPECT_TRUE(result == 1 || result == FLT_ERR_NO_MEMORY) << result;
            // A successful Info leaves a holder. It must go before the counts are compared, and
            // the next round needs an empty cache.
            if (cache->holder) {
                fltFreeData(cache->holder, 0);
                cache->holder = nullptr;
            }
            EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernelBefore);
            EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtimeBefore);
        }
    }
}

// When the very first runtime allocation is refused, no holder may be left in the cache, or the
// caller would free something that was never made.
TEST_F(ExportsTest, TheFirstRuntimeAllocationOfInfoIsItsHolder) {
    PlatformTestFailAllocation(AllocSource::Runtime, 1);
    EXPECT_EQ(Info("a.svg", 0, 0, FLT_SIZE_EXACT, cache.get()), FLT_ERR_NO_MEMORY);
    PlatformTestFailAllocation(AllocSource::Runtime, 0);
    EXPECT_EQ(Copy(cache->holder), nullptr);
}

}  // namespace

namespace {

// Eight threads, each with its own settings record and callbacks: a call on
// one thread never reaches another thread's files.
TEST(ExportsConcurrency, ThreadsKeepTheirOwnSettings) {
    // No fixture is used here: each thread passes its own settings in the requests. A thread
    // touches only its own slot of files and failures, so the arrays need no lock.
    constexpr int kThreads = 8;
    constexpr int kRounds = 25;
    MemoryFiles files[kThreads];
    int failures[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it while the threads
        // run. The arrays are captured by reference and outlive the threads, which are joined
        // below.
        threads.emplace_back([&, t] {
            const std::string name = "t" + std::to_string(t) + ".svg";
            files[t].files[name] = kSvg;
            ThreadSettings settings = files[t].Settings();
            for (int round = 0; round < kRounds; ++round) {
                FltFileInfo fileInfo{};
                auto info = std::make_unique<FltInfoRequest>();
                std::memset(info.get(), 0, sizeof *info);
                info->fileHandle = files[t].Open(name);
                info->fileInfo = &fileInfo;
                // Each thread asks for a different width, 10 to 17, so an answer meant for another
                // thread would be noticed.
                info->width = 10 + t;
                info->height = 5;
                info->sizeMode = FLT_SIZE_EXACT;
                info->settings = &settings;
                if (fltInfo(info.get()) != 1 || fileInfo.width != 10 + t) ++failures[t];

                RowLog log;
                BitmapDescription target{};
                auto load = std::make_unique<FltLoadRequest>();
                std::memset(load.get(), 0, sizeof *load);
                load->fileName = name.c_str();
                load->target = &target;
                load->rowCallback = LogRow;
                load->rowUser = &log;
                load->width = 2;
                load->height = 3;
                load->mode = FLT_LOAD_RASTER;
                load->settings = &settings;
                // expectedFileInfo stays null because the request's fileInfo is zeroed and never
                // set. Two pixels are 48 bits, rounded up to 8 bytes.
                log.expectedTarget = &target;
                log.bytesPerRow = 8;
                if (fltLoad(load.get()) != 1 || log.calls.size() != 3) ++failures[t];
            }
        });
    }
    // The counters may be read only after all threads have ended.
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
        EXPECT_EQ(files[t].opens, kRounds) << "thread " << t;  // fltLoad's opens, on its own callbacks
        EXPECT_EQ(files[t].closes, kRounds) << "thread " << t;
    }
}

}  // namespace

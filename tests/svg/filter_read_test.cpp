/*
 * Runs SVG fixture files through the filter's two public entry points and checks that each hands
 * back the reader's own result code. The info path gets an open handle and finds its stream
 * through user pointers. The load path gets a file name and must go through the open hook first,
 * which fills a shared stream for the read and seek hooks.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "filter/kivosvg.h"
#include "support/stream_fake.h"

namespace {

std::string Fixture(const char* name) {
    // Binary mode keeps line endings as stored. A missing file yields an empty string, so it shows
    // up as a wrong result code.
    std::ifstream in(std::string(KIVO_TEST_DATA_DIR) + "/svg/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int InfoOf(const std::string& bytes) {
    MemoryStream stream;
    stream.bytes = bytes;
    ThreadSettings settings{};
    settings.read = MemoryStream::Read;
    settings.seek = MemoryStream::Seek;
    settings.readUser = &stream;
    settings.seekUser = &stream;
    FltFileInfo info{};
    FltInfoRequest request{};
    request.fileHandle = 3;
    request.fileInfo = &info;
    request.settings = &settings;
    return fltInfo(&request);
}

TEST(FilterRead, InfoReportsTheReadersAnswer) {
    EXPECT_EQ(InfoOf(Fixture("html_root.svg")), SVG_ERR_NOT_SVG_ROOT);
    EXPECT_EQ(InfoOf(Fixture("truncated.svg")), FLT_ERR_FORMAT);
    EXPECT_EQ(InfoOf(Fixture("basic.svg")), 1);
}

// The load settings set no user pointers, so the hooks share the stream through this global. It is
// null until the open hook runs.
MemoryStream* g_opened = nullptr;

int OpenFixture(const char* name, int, int, void*) {
    static MemoryStream stream;
    // Reset on each open so that no read position carries over from the last load; static because
    // g_opened still points to it after the return.
    stream = MemoryStream();
    stream.bytes = Fixture(name);
    g_opened = &stream;
    return 5;
}
int ReadOpened(int h, void* b, unsigned n, void*) { return MemoryStream::Read(h, b, n, g_opened); }
int64_t SeekOpened(int h, int64_t o, int origin, void*) { return MemoryStream::Seek(h, o, origin, g_opened); }
int CloseOpened(int, void*) { return 0; }

int LoadVector(const char* name) {
    ThreadSettings settings{};
    settings.open = OpenFixture;
    settings.read = ReadOpened;
    settings.seek = SeekOpened;
    settings.close = CloseOpened;
    FltLoadRequest request{};
    request.fileName = name;
    request.mode = FLT_LOAD_RASTER;
    request.settings = &settings;
    return fltLoad(&request);
}

TEST(FilterRead, LoadReadsTheFileByName) {
    EXPECT_EQ(LoadVector("html_root.svg"), SVG_ERR_NOT_SVG_ROOT);
    EXPECT_EQ(LoadVector("truncated.svg"), FLT_ERR_FORMAT);
    EXPECT_EQ(LoadVector("basic.svg"), 1);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "filter/kivosvg.h"
#include "svg/memory_stream.h"

namespace {

std::string Fixture(const char* name) {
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

}  // namespace

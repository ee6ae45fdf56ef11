/*
 * Builds small source trees in the temporary directory and checks the graph and the cycles read
 * from them. The fixture clears its folder before and after each test, and the paths given to
 * Write are relative to it.
 */
#include "layering/layering.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class LayeringTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name in the path keeps the tests of one run out of each other's trees.
        root_ = fs::temp_directory_path() / ("layering_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name) << text;
    }
    fs::path root_;
};

TEST_F(LayeringTree, DownwardIncludesFormNoCycle) {
    Write("base/codes.h", "#pragma once\n");
    Write("model/doc.h", "#include \"base/codes.h\"\n");
    // Only the first include makes an edge: draw.h is found beside draw.cpp in the same folder,
    // and <vector> isn't quoted.
    Write("render/draw.cpp", "#include \"model/doc.h\"\n#include \"draw.h\"\n#include <vector>\n");
    Write("render/draw.h", "#include \"missing/elsewhere.h\"\n");
    const auto graph = layering::ReadFolderGraph(root_);
    EXPECT_EQ(graph.at("render"), std::set<std::string>{"model"});
    EXPECT_TRUE(layering::FolderCycles(graph).empty());
}

TEST_F(LayeringTree, FoldersThatReachEachOtherAreNamed) {
    Write("a/one.h", "#include \"b/two.h\"\n");
    Write("b/two.h", "#include \"c/three.h\"\n");
    Write("c/three.h", "  #  include \"a/one.h\"\n");
    // d reaches the cycle but nothing leads back to d, so it must not be named.
    Write("d/four.h", "#include \"a/one.h\"\n");
    // The path e/sub/../six.h is normalised to e/six.h, so the edge goes to "e".
    Write("e/sub/five.h", "#include \"../six.h\"\n");
    Write("e/six.h", "#include \"sub/five.h\"\n");
    const auto cycles = layering::FolderCycles(layering::ReadFolderGraph(root_));
    const std::vector<std::vector<std::string>> expected = {{"a", "b", "c"}, {"e", "e/sub"}};
    EXPECT_EQ(cycles, expected);
}

}  // namespace

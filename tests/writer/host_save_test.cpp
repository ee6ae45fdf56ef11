// The host's save command: both ways of writing images, and a bad choice.
#include "writer/save_support.h"

using namespace savetest;

TEST(HostSave, WritesReadableSvg) {
    ScratchDir dir;
    const std::string input = std::string(KIVO_TEST_DATA_DIR) + "/../../examples/sample.svg";
    for (const char* images : {"embed", "folder"}) {
        const std::string out = dir / (std::string(images) + ".svg");
        EXPECT_EQ(RunProgram({KIVO_HOST_PATH, "save", input, "-o", out, "--images", images}), 0) << images;
        // The host ran as its own process, so the read-back passes no settings record.
        ThreadSettings* defaults = nullptr;
        ExpectReadable(out, defaults);
    }
    // Exit status 2 answers an image choice other than the two above, and also --images given to
    // render.
    EXPECT_EQ(RunProgram({KIVO_HOST_PATH, "save", input, "-o", dir / "x.svg", "--images", "inline"}), 2);
    EXPECT_EQ(RunProgram({KIVO_HOST_PATH, "render", input, "-o", dir / "x.png", "--images", "embed"}), 2);
    // The refused save must not create its output.
    EXPECT_FALSE(fs::exists(dir / "x.svg"));
}

// The host's info command over converted files: the size comes from the
// drawing, not from the defaults.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the host through the shell and returns what it printed. The output file carries the process
// id, so test processes running side by side do not overwrite each other's. The status is the exit
// code, or -1 if the command did not end by exiting.
std::string Info(const std::string& leaf, const std::string& options, int* status) {
    const std::string out = std::string("/tmp/kivo_convert_info_") + std::to_string(getpid());
    const std::string command = std::string(KIVO_HOST_PATH) + " info " + KIVO_TEST_DATA_DIR + "/convert/" + leaf +
                                " " + options + " >" + out + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::remove(out.c_str());
    return text;
}

TEST(ConvertInfo, SizesFollowTheDrawing) {
    // Giving one side scales the other: sized.svg is 640 by 320, so a width of 200 gives a height
    // of 200 * 320 / 640 = 100.
    struct Case {
        const char* file;
        const char* options;
        const char* size;
    } cases[] = {
        {"sized.svg", "", "width: 640\nheight: 320\n"},
        {"sized.svg", "-w 200 --mode width", "width: 200\nheight: 100\n"},
        {"viewbox_only.svg", "", "width: 480\nheight: 480\n"},
        {"viewbox_only.svg", "-h 48 --mode height", "width: 48\nheight: 48\n"},
    };
    for (const Case& c : cases) {
        int status = -1;
        const std::string out = Info(c.file, c.options, &status);
        EXPECT_EQ(status, 0) << c.file << " " << c.options;
        EXPECT_NE(out.find(c.size), std::string::npos) << c.file << " " << c.options << "\n" << out;
    }
}

}  // namespace

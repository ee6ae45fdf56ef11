// The kivosvg host as a person runs it: exit codes, output lines, files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct HostRun {
    int status;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, so a missing output shows up in the
// caller's comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The process id keeps test programs running side by side apart. Within one process the same leaf
// gives the same path, so Host calls must not overlap. An empty TMPDIR counts as unset.
std::string Scratch(const std::string& leaf) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/kivo_host_" + std::to_string(getpid()) + "_" + leaf;
}

// The line goes through the shell, which splits args at blanks; an argument containing blanks must
// bring its own quotes.
HostRun Host(const std::string& args) {
    const std::string out = Scratch("stdout"), err = Scratch("stderr");
    const std::string command = std::string(KIVO_HOST_PATH) + " " + args + " >" + out + " 2>" + err;
    const int raw = std::system(command.c_str());
    // A host that dies from a signal has no exit code and is reported as -1, which no test
    // expects.
    HostRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(out), ReadAll(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

std::string Data(const std::string& leaf) { return std::string(KIVO_TEST_DATA_DIR) + "/" + leaf; }

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(Host, InfoPrintsOneNameAndValueALine) {
    HostRun run = Host("info " + Data("../../examples/sample.svg") + " -w 100 -h 50 --mode exact");
    EXPECT_EQ(run.status, 0) << run.err;
    // The size is in bytes: 100 * 50 pixels at 3 bytes each make 15000.
    EXPECT_EQ(run.out, "format: 247\nwidth: 100\nheight: 50\nbits: 24\nsize: 15000\n");
    EXPECT_EQ(run.err, "");
}

TEST(Host, FailuresGiveOneLineWithTheCode) {
    struct Case {
        std::string args;
        std::string code;
    } cases[] = {{"info " + Data("red2x2.png"), "(-9)"}, {"info " + Data("no-such-file.svg"), "(-14)"}};
    for (const Case& c : cases) {
        HostRun run = Host(c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(c.code), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    HostRun png = Host("info " + Data("red2x2.png"));
    EXPECT_NE(png.err.find("red2x2.png: not an SVG file (-9)"), std::string::npos) << png.err;
}

// Exit code 2 means the command line was wrong, as with render lacking -o, and 1 means that the
// work on a file failed.
TEST(Host, UsageErrorsExitWithTwo) {
    for (const char* args : {"", "info", "frobnicate x.svg", "render x.svg", "info x.svg -w zero", "info x.svg --mode odd"})
        EXPECT_EQ(Host(args).status, 2) << args;
    HostRun help = Host("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("kivosvg render FILE -o OUT.png"), std::string::npos);
}

TEST(Host, RenderWritesAPngOfTheRequestedSize) {
    const std::string png = Scratch("out.png");
    HostRun run = Host("render " + Data("../../examples/sample.svg") + " -o " + png + " -w 30 -h 20 --mode exact");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadAll(png);
    std::remove(png.c_str());
    // The signature of 8 bytes and the IHDR chunk of 25 make 33, so the fixed offsets read below
    // are in range.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The casts keep bytes from 80 upwards from being sign-extended where char is signed. PNG
    // stores the high byte first: 00 00 00 1E is 30.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    // IHDR data starts at 16, after the signature, chunk length and chunk type: width at 16,
    // height at 20, bit depth at 24, colour type at 25.
    EXPECT_EQ(be32(16), 30u);
    EXPECT_EQ(be32(20), 20u);
    EXPECT_EQ(bytes[25], 2);  // colour type: RGB
}

}  // namespace

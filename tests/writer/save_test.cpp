// The save driver: the file's exact frame, the scale, output names, and
// failures of the open, the write and memory.
#include <cmath>
#include <limits>

#include "platform/test_hooks.h"
#include "vector/containers.h"
#include "writer/save_support.h"

using namespace savetest;

namespace {

// Arrays rather than pointers, so that sizeof gives the byte count; the checks take sizeof minus 1
// to leave out the terminator. The space before the last line break counts too.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\r\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" "
    "\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\"> \r\n";

// Compared byte for byte, so tabs, attribute order and the space before a closing bracket all
// matter, as does the empty line ahead of the defs end tag.
const char kRootAndPatterns[] =
    "<svg version=\"1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" >\r\n"
    "\t<defs>\r\n"
    "\t<pattern id=\"brushDiagForward\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
    "viewBox=\"0 0 10 10\" >\r\n"
    "\t\t<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\" stroke=\"#000000\" stroke-width=\"1\" />\r\n"
    "\t</pattern>\r\n"
    "\t<pattern id=\"brushDiagBack\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
    "viewBox=\"0 0 10 10\" >\r\n"
    "\t\t<line x1=\"10\" y1=\"0\" x2=\"0\" y2=\"10\" stroke=\"#000000\" stroke-width=\"1\" />\r\n"
    "\t</pattern>\r\n"
    "\t<pattern id=\"brushHorz\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
    "viewBox=\"0 0 10 10\" >\r\n"
    "\t\t<line x1=\"0\" y1=\"10\" x2=\"10\" y2=\"10\" stroke=\"#000000\" stroke-width=\"1\" />\r\n"
    "\t</pattern>\r\n"
    "\t<pattern id=\"brushVert\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
    "viewBox=\"0 0 10 10\" >\r\n"
    "\t\t<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"10\" stroke=\"#000000\" stroke-width=\"1\" />\r\n"
    "\t</pattern>\r\n"
    "\t<pattern id=\"brushCross\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
    "viewBox=\"0 0 10 10\" >\r\n"
    "\t\t<line x1=\"0\" y1=\"5\" x2=\"10\" y2=\"5\" stroke=\"#000000\" stroke-width=\"1\" />\r\n"
    "\t\t<line x1=\"5\" y1=\"0\" x2=\"5\" y2=\"10\" stroke=\"#000000\" stroke-width=\"1\" />\r\n"
    "\t</pattern>\r\n"
    "\t<pattern id=\"brushDiagCross\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
    "viewBox=\"0 0 10 10\" >\r\n"
    "\t\t<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\" stroke=\"#000000\" stroke-width=\"1\" />\r\n"
    "\t\t<line x1=\"10\" y1=\"0\" x2=\"0\" y2=\"10\" stroke=\"#000000\" stroke-width=\"1\" />\r\n"
    "\t</pattern>\r\n"
    "\r\n\t</defs>\r\n";

// Starts with a line break of its own, so an empty line separates the last element from the root's
// end tag.
const char kRootEnd[] = "\r\n</svg>\r\n";

// Splits the file after the head into the banner comment and the rest.
void ExpectBannerFrame(const std::string& banner) {
    // With position 0, rfind can match nowhere but at the start, which makes this a prefix test. A
    // failing ASSERT leaves this helper, while the calling test goes on.
    ASSERT_EQ(banner.rfind("<!-- \r\n", 0), 0u);
    std::vector<std::string> lines;
    // The comment opener, its space and the line break take 7 bytes, so the first banner line
    // starts at offset 7.
    size_t at = 7;
    // One rule of equals signs, 20 framed lines and a closing rule make 22.
    for (int i = 0; i < 22; ++i) {
        const size_t end = banner.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(banner.substr(at, end - at));
        at = end + 2;
    }
    EXPECT_EQ(banner.substr(at), " -->\r\n\r\n\r\n");
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Has to stop on a short line: substr(117) below throws when the line has fewer than 117
        // bytes. The right border is the last 3 of the 120 bytes, hence 117.
        ASSERT_EQ(l.size(), 120u) << "line " << i + 1;
        if (i == 0 || i == 21) {
            EXPECT_EQ(l, std::string(120, '='));
        } else {
            EXPECT_EQ(l.substr(0, 3), "== ");
            EXPECT_EQ(l.substr(117), " ==");
        }
        // XML forbids two hyphens in a row inside a comment, so a banner line holding them would
        // make the file ill-formed.
        EXPECT_EQ(l.find("--"), std::string::npos);
    }
    EXPECT_NE(banner.find("kivosvg"), std::string::npos);
}

}  // namespace

TEST_F(SaveDoc, EmptyDocumentFile) {
    const std::string out = dir / "empty.svg";
    ASSERT_EQ(save.Save(&doc, out.c_str()), 1);
    const std::string bytes = ReadFile(out);
    ASSERT_EQ(bytes.rfind(kHead, 0), 0u);
    // The document type line also names svg, but without the opening bracket, so this finds the
    // root element.
    const size_t root = bytes.find("<svg ");
    ASSERT_NE(root, std::string::npos);
    ExpectBannerFrame(bytes.substr(sizeof kHead - 1, root - (sizeof kHead - 1)));
    // Comparing the whole remainder also proves that an empty document puts nothing between the
    // defs and the root's end, and nothing after it.
    EXPECT_EQ(bytes.substr(root), std::string(kRootAndPatterns) + kRootEnd);
    EXPECT_EQ(save.files.writes, 1);
    ASSERT_EQ(save.files.opened.size(), 1u);
    EXPECT_EQ(save.files.openFlags[0], RT_O_RDWR | RT_O_CREAT | RT_O_TRUNC);
    ExpectReadable(out, &save.settings);
}

// The objects' elements sit between the defs and the root's end.
TEST_F(SaveDoc, LineAndRectangleBytes) {
    // The extent's corner moves to the origin and y is turned over: x becomes -10 + 10 = 0 and 90
    // + 10 = 100, y becomes 50 - 0 = 50 and 50 - 50 = 0. The larger side is 100, so the scale
    // stays 1.
    AddLine(-10, 0, 90, 50);
    // By the same mapping the left edge is 0 + 10 = 10, the top is 50 - 40 = 10, and the size is
    // 20 by 30.
    auto rect = RectDesc(0, 10, 20, 40);
    // Colours hold red in the low byte, so 0x0000FF is written as #FF0000.
    rect.pen = SolidPen(0x0000FF, 2);
    rect.brush = SolidBrush(0x00FF00);
    Add(VEC_OBJ_RECTANGLE, &rect);
    Extent(-10, 0, 90, 50);
    const std::string out = dir / "shapes.svg";
    ASSERT_EQ(save.Save(&doc, out.c_str()), 1);
    const std::string bytes = ReadFile(out);
    const size_t body = bytes.find(kRootAndPatterns);
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(bytes.substr(body + sizeof kRootAndPatterns - 1),
              "\t<line x1=\"0\" y1=\"50\" x2=\"100\" y2=\"0\" stroke=\"#000000\" stroke-width=\"1\" "
              "stroke-linecap=\"round\" stroke-linejoin=\"round\" />\r\n"
              "\t<rect x=\"10\" y=\"10\" width=\"20\" height=\"30\" fill=\"#00FF00\" stroke=\"#FF0000\" "
              "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\" />\r\n" +
                  std::string(kRootEnd));
    ExpectReadable(out, &save.settings);
}

// A larger side of 1740 gives the scale 0.5 whichever side it is, and the other side shrinks with
// it: 1740 by 100 becomes 870 by 50. A drawing of 100 by 50 is not enlarged.
TEST_F(SaveDoc, ScaleFollowsTheLargerSide) {
    struct Case {
        double w, h;
        const char* line;
    } cases[] = {
        {100, 50, "<line x1=\"0\" y1=\"50\" x2=\"100\" y2=\"0\" "},
        {1740, 100, "<line x1=\"0\" y1=\"50\" x2=\"870\" y2=\"0\" "},
        {100, 1740, "<line x1=\"0\" y1=\"870\" x2=\"50\" y2=\"0\" "},
    };
    for (const Case& c : cases) {
        // Without emptying the layer, the lines of earlier cases would be saved again with this
        // one.
        ASSERT_EQ(VecLayerEmpty(&doc, &layer), 1);
        AddLine(0, 0, c.w, c.h);
        Extent(0, 0, c.w, c.h);
        const std::string out = dir / "scale.svg";
        ASSERT_EQ(save.Save(&doc, out.c_str()), 1);
        EXPECT_NE(ReadFile(out).find(c.line), std::string::npos) << c.w << " x " << c.h;
        ExpectReadable(out, &save.settings);
    }
    const VecVertex zero{0, 0, 0, 0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Extents that give no usable size fall back to 1: an empty one, one with its corners
    // reversed, and one with a NaN.
    EXPECT_EQ(SvgSaveScale(zero, zero), 1);
    EXPECT_EQ(SvgSaveScale({10, 10, 0, 0}, zero), 1);
    EXPECT_EQ(SvgSaveScale(zero, {nan, 5, 0, 0}), 1);
    EXPECT_EQ(SvgSaveScale(zero, {1740, 1, 0, 0}), 0.5);
}

TEST_F(SaveDoc, OutputNames) {
    // The dot in the folder name must not be taken for the start of a file extension. A name
    // without an extension is used as it stands.
    fs::create_directory(dir.path / "v1.2");
    struct Case {
        std::string name;
        std::string expectFile;
    } cases[] = {
        {dir / "v1.2/out.svg", dir / "v1.2/out.svg"},
        {dir / "noext", dir / "noext"},
        {"relative.svg", dir / "relative.svg"},
    };
    // The current folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path);
    for (const Case& c : cases) {
        // The list grows with each open, so it is cleared for the size check to count this save's
        // open alone.
        save.files.opened.clear();
        ASSERT_EQ(save.Save(&doc, c.name.c_str()), 1) << c.name;
        ASSERT_EQ(save.files.opened.size(), 1u);
        // The name may be relative or pass through a symbolic link, so both sides are resolved
        // first. That needs an existing file, which the save has just made.
        EXPECT_EQ(fs::canonical(save.files.opened[0]), fs::canonical(c.expectFile));
        ExpectReadable(c.expectFile, &save.settings);
    }
    fs::current_path(before);
}

TEST_F(SaveDoc, RewriteLeavesNoOldTail) {
    const std::string out = dir / "over.svg";
    // Much longer than the new file, so without truncation the old bytes would remain after the
    // root's end.
    WriteFile(out, std::string(100000, 'x'));
    ASSERT_EQ(save.Save(&doc, out.c_str()), 1);
    const std::string bytes = ReadFile(out);
    EXPECT_LT(bytes.size(), 100000u);
    // sizeof counts the terminator, and adding 1 takes it off again: the root's end is 10 bytes,
    // sizeof is 11, and the substring starts 10 bytes before the end.
    EXPECT_EQ(bytes.substr(bytes.size() - sizeof kRootEnd + 1), kRootEnd);
    ExpectReadable(out, &save.settings);
}

TEST_F(SaveDoc, FailuresGiveTheirCodes) {
    const std::string out = dir / "f.svg";
    EXPECT_EQ(save.Save(&doc, ""), FLT_ERR_BAD_ARGUMENT);
    // A path of 5001 bytes is reported as a failed open, not as a bad argument.
    EXPECT_EQ(save.Save(&doc, (std::string("/") + std::string(5000, 'a')).c_str()), FLT_ERR_FILE_OPEN);
    EXPECT_EQ(save.Save(&doc, (dir / "missing/f.svg").c_str()), FLT_ERR_FILE_OPEN);
    for (int answer : {-1, -2}) {
        // Forces the result of the open. Both negative values must count as failures, not just -1.
        save.files.openResult = answer;
        EXPECT_EQ(save.Save(&doc, out.c_str()), FLT_ERR_FILE_OPEN);
    }
    save.files.openResult = 0;
    // None of the failures so far may reach the write or create the file.
    EXPECT_EQ(save.files.writes, 0);
    EXPECT_FALSE(fs::exists(out));
    // From here the open succeeds and the write falls short, which must not pass for a finished
    // save.
    save.files.shortWrite = true;
    EXPECT_EQ(save.Save(&doc, out.c_str()), FLT_ERR_OUTPUT);
}

// Each kernel allocation of a save fails in turn: the save reports a failure
// (the text so far still goes out, or nothing when the buffer failed) and
// nothing leaks.
TEST_F(SaveDoc, OutOfMemoryIsReported) {
    AddLine(0, 0, 10, 10);
    AddRaster(0, 0, 5, 5);
    Extent(0, 0, 10, 10);
    const std::string out = dir / "oom.svg";
    bool sawFailure = false;
    // Moves the failure one allocation further each time. Once n exceeds the number a save makes,
    // nothing fails, the save returns 1 and the loop ends; 200 is just an upper bound.
    for (int n = 1; n < 200; ++n) {
        const long blocks = PlatformLiveAllocations(AllocSource::Kernel);
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        const int r = save.Save(&doc, out.c_str(), FLT_FORMAT_SVG_EMBEDDED);
        // Disarmed before the checks, since on the successful turn the failure is still pending
        // and could hit a later allocation.
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), blocks) << "allocation " << n;
        if (r == 1) {
            ExpectReadable(out, &save.settings);
            break;
        }
        // An object that failed still leaves a complete file; a failed text
        // buffer leaves nothing written.
        EXPECT_TRUE(r == FLT_ERR_NO_MEMORY || r == FLT_ERR_OUTPUT) << r;
        if (r == FLT_ERR_NO_MEMORY && fs::exists(out)) ExpectReadable(out, &save.settings);
        sawFailure = true;
    }
    // Guards against an empty proof, where the first save succeeds because no allocation was made
    // to fail.
    EXPECT_TRUE(sawFailure);
}

// Hidden and clip-path objects stay in the file but are not drawn; excluded
// objects are left out.
TEST_F(SaveDoc, HiddenObjectsAreKeptUndrawn) {
    // Four identical lines that differ in their flags: the first two are written with display
    // none, the third is dropped and the last is drawn.
    const int32_t flags[] = {VEC_OBJ_FLAG_HIDDEN, VEC_OBJ_FLAG_CLIP_PATH, VEC_OBJ_FLAG_EXCLUDED, 0};
    for (int32_t f : flags) {
        auto line = LineDesc(0, 0, 10, 10);
        line.header.flags = f;
        Add(VEC_OBJ_LINE, &line);
    }
    Extent(0, 0, 10, 10);
    const std::string out = dir / "hidden.svg";
    ASSERT_EQ(save.Save(&doc, out.c_str()), 1);
    const std::string bytes = ReadFile(out);
    const std::string hidden = "\t<line display=\"none\" x1=\"0\" y1=\"10\" x2=\"10\" y2=\"0\" ";
    const std::string shown = "\t<line x1=\"0\" y1=\"10\" x2=\"10\" y2=\"0\" ";
    const size_t first = bytes.find(hidden);
    ASSERT_NE(first, std::string::npos);
    // The hidden and the clip-path line give the same bytes, so searching on from just past the
    // first match proves that both are there.
    EXPECT_NE(bytes.find(hidden, first + 1), std::string::npos);
    EXPECT_NE(bytes.find(shown), std::string::npos);
    size_t lines = 0;
    // The leading line break pins the match to exactly one tab.
    const std::string objectLine = "\n\t<line ";  // pattern lines have two tabs
    for (size_t at = bytes.find(objectLine); at != std::string::npos; at = bytes.find(objectLine, at + 1)) ++lines;
    EXPECT_EQ(lines, 3u);
    ExpectReadable(out, &save.settings);
}

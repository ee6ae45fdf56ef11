// Objects inside groups are saved: each clone is written as what it draws,
// so a file loads again with the drawing it had.
#include "writer/save_support.h"

using namespace savetest;

namespace {

// Loads SVG text, saves the resulting document and loads the saved file again, to check that
// grouped objects keep their drawing. Each round-trip input is loaded twice: once to be measured,
// in a document freed straight afterwards, and once into a document that lives long enough to be
// saved. The measurements of the first load and of the saved file are then compared. Hidden
// members are checked in the saved text instead.
struct Loaded {
    int result = 0;
    double width = 0, height = 0;
    int objects = 0;
};

int CountObject(VectorDocument*, VecObjectHeader*, void* user) {
    ++*static_cast<int*>(user);
    return 1;
}

// fltLoad's result for the file read into a document of the caller's.
int LoadInto(VectorDocument* doc, const std::string& path, ThreadSettings* settings) {
    // Memory from calloc leaves each field not assigned below at zero, and it has to go back
    // through std::free, not delete.
    auto load = std::unique_ptr<FltLoadRequest, void (*)(void*)>(
        static_cast<FltLoadRequest*>(std::calloc(1, sizeof(FltLoadRequest))), std::free);
    load->fileName = path.c_str();
    load->mode = FLT_LOAD_VECTOR;
    load->settings = settings;
    load->document = doc;
    return fltLoad(load.get());
}

Loaded Load(const std::string& path, ThreadSettings* settings) {
    VectorDocument doc;
    Loaded out;
    // If initialisation fails, the result stays 0 and there is no document to free. After a failed
    // load the extent and count are still read, so callers check the result before the numbers.
    if (VecDocInit(&doc) != 1) return out;
    out.result = LoadInto(&doc, path, settings);
    VecVertex lo{}, hi{};
    VecDocGetExtent(&doc, &lo, &hi);
    out.width = hi.x - lo.x;
    out.height = hi.y - lo.y;
    VecDocEnumObjects(&doc, CountObject, &out.objects, 0);
    VecDocFree(&doc);
    return out;
}

std::string Svg(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">" + body + "</svg>";
}

}  // namespace

// In the transformed case the rectangle's x range 10 to 40 becomes 25 to 85, and its y range 20 to
// 60 becomes 47 to 127.
TEST_F(SaveDoc, GroupedObjectsSurviveTheRoundTrip) {
    const std::string rect = "<rect x=\"10\" y=\"20\" width=\"30\" height=\"40\" fill=\"red\"/>";
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"in a group", "<g>" + rect + "</g>"},
        {"in nested groups", "<g><g><g>" + rect + "</g></g></g>"},
        {"in a transformed group", "<g transform=\"translate(5,7) scale(2)\"><g>" + rect + "</g></g>"},
        {"beside an empty group", "<g/><g>" + rect + "<path d=\"\"/></g>"},
        // Its turned points are written with exponents, as 3.55271e-15.
        {"a rotated polygon", "<polygon points=\"10,10 50,10 50,50 10,50\" transform=\"rotate(90 30 30)\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir / "in.svg", output = dir / "out.svg";
        WriteFile(input, Svg(c.body));
        const Loaded original = Load(input, &save.settings);
        ASSERT_EQ(original.result, 1);
        VectorDocument loaded;
        ASSERT_EQ(VecDocInit(&loaded), 1);
        ASSERT_EQ(LoadInto(&loaded, input, &save.settings), 1);
        EXPECT_EQ(save.Save(&loaded, output.c_str()), 1);
        VecDocFree(&loaded);
        const Loaded again = Load(output, &save.settings);
        ASSERT_EQ(again.result, 1);
        // The number of objects need not match, since groups come back as what they draw. The
        // extent has to agree.
        EXPECT_GT(again.objects, 0);
        EXPECT_NEAR(again.width, original.width, 1e-6);
        EXPECT_NEAR(again.height, original.height, 1e-6);
        // Without this, two drawings of no width would pass as equal.
        EXPECT_GT(original.width, 0);
    }
}

// A hidden member is kept in the file but not drawn, as at the top level.
TEST_F(SaveDoc, HiddenGroupMembersAreWrittenUndrawn) {
    const std::string input = dir / "in.svg", output = dir / "out.svg";
    WriteFile(input, Svg("<g><rect display=\"none\" x=\"1\" y=\"1\" width=\"5\" height=\"5\"/>"
                         "<rect x=\"10\" y=\"10\" width=\"5\" height=\"5\"/></g>"));
    VectorDocument loaded;
    ASSERT_EQ(VecDocInit(&loaded), 1);
    ASSERT_EQ(LoadInto(&loaded, input, &save.settings), 1);
    EXPECT_EQ(save.Save(&loaded, output.c_str()), 1);
    VecDocFree(&loaded);
    const std::string bytes = ReadFile(output);
    const size_t hidden = bytes.find("<rect display=\"none\" ");
    ASSERT_NE(hidden, std::string::npos);
    EXPECT_EQ(bytes.find("<rect display=\"none\" ", hidden + 1), std::string::npos);
    // The hidden rectangle has display as its first attribute, so this text can only match the
    // visible one.
    EXPECT_NE(bytes.find("<rect x="), std::string::npos);
    ExpectReadable(output, &save.settings);
}

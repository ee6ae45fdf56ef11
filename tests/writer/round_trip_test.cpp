// Saving keeps the picture: each row a small SVG, read, saved, read again and
// saved again. Every row's reload gives the objects of the first load and
// draws the same picture, and the second save is the first, byte for byte;
// the row's own boxes and probes say what its picture must show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "convert/converted.h"
#include "image_io.h"
#include "pictures/picture.h"
#include "writer/save_support.h"

using namespace savetest;

namespace {

// A red picture of 20 x 10 pixels as PNG data.
constexpr char kRedPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAABQAAAAKCAIAAAA7N+mxAAAAFUlEQVQokWP8z0A+YKJA76jmEaIZAHjzARO8eVH2AAAAAElFTkSuQmCC";

struct RoundTripRow {
    const char* name;
    std::string svg;
    std::vector<PictureBox> boxes = {};  // in the saved file's picture, at 100 x 100
    std::vector<PictureProbe> probes = {};
    // False where one object of the first load is saved as two elements.
    bool firstLoadComesBack = true;
};

void PrintTo(const RoundTripRow& row, std::ostream* out) { *out << row.name; }

// Read as the host reads: images decoded by its loaders.
struct Loaded {
    std::unique_ptr<FltInfoRequest, void (*)(void*)> info{
        static_cast<FltInfoRequest*>(std::calloc(1, sizeof(FltInfoRequest))), std::free};
    std::unique_ptr<Converted> converted;
    explicit Loaded(const std::string& svg) {
        info->memoryLoader = HostImageMemoryLoader;
        info->fileLoader = HostImageFileLoader;
        converted = std::make_unique<Converted>(svg, info.get());
        EXPECT_EQ(converted->result, 1) << svg;
    }
    // The types of the objects drawn, a clone's by its group's members:
    // saves write groups as what they draw.
    std::vector<int> types() {
        std::vector<int> out;
        AddTypes(converted->objects(), &out);
        return out;
    }

  private:
    void AddTypes(const std::vector<VecObjectHeader>& objects, std::vector<int>* out) {
        for (const VecObjectHeader& h : objects) {
            if (h.type == VEC_OBJ_CLONE)
                AddTypes(converted->group(converted->data<VecCloneDesc>(h).group.index), out);
            else
                out->push_back(h.type);
        }
    }
};

// The document saved with its images in the file.
std::string Saved(VectorDocument* doc, const std::string& path) {
    SaveRequest save;
    FltSaveRequest* r = save.request.get();
    r->fileName = path.c_str();
    r->format = FLT_FORMAT_SVG_EMBEDDED;
    r->mode = 1;
    r->document = doc;
    r->settings = &save.settings;
    r->memorySaver = HostBitmapMemorySaver;
    r->fileSaver = HostBitmapFileSaver;
    EXPECT_EQ(fltSave(r), 1) << path;
    return ReadFile(path);
}

// How many pixels of two pictures of one size differ.
int Differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += !(a.pixels[i] == b.pixels[i]);
    return n;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripRow> {};

TEST_P(RoundTrip, KeepsThePicture) {
    const RoundTripRow& row = GetParam();
    ScratchDir dir;
    Loaded first(row.svg);
    const std::string once = Saved(&first.converted->doc, dir / "once.svg");
    Loaded again(once);
    if (row.firstLoadComesBack) {
        EXPECT_EQ(again.types(), first.types()) << once;
    }
    const std::string twice = Saved(&again.converted->doc, dir / "twice.svg");
    EXPECT_EQ(twice, once);
    EXPECT_EQ(Loaded(twice).types(), again.types()) << twice;

    const Picture before = RenderPicture(row.svg, 100, 100);
    const Picture after = RenderPicture(once, 100, 100);
    ASSERT_EQ(after.result, 1) << once;
    EXPECT_EQ(Differing(before, after), 0) << once;
    PictureRow checks{row.name, once, 100, 100, row.boxes, row.probes};
    EXPECT_EQ(PictureCheck(after, checks), "") << once;
}

const PictureColour kYellow{255, 255, 0};

INSTANTIATE_TEST_SUITE_P(
    Rows, RoundTrip,
    ::testing::Values(
        // A filled and stroked path: its fill copy is saved as a fill and its
        // stroke as a stroke, and neither grows another copy.
        RoundTripRow{"FilledAndStrokedPath",
                     PictureFramed("<path d='M20 20 L80 20 L80 80 L20 80 Z' fill='red' stroke='blue' "
                                   "stroke-width='4'/>"),
                     {{22, 22, 78, 78, kPictureRed}},
                     {{20, 50, kPictureBlue}}},
        RoundTripRow{"OpenFilledPath", PictureFramed("<path d='M20 20 L80 20 L80 80' fill='red' stroke='blue'/>"),
                     {},
                     {{70, 30, kPictureRed}, {30, 70, kPictureWhite}}},
        // A rounded rect is one path that fills and strokes, saved as its
        // fill and its stroke: two objects from then on.
        RoundTripRow{"RoundedRect",
                     PictureFramed("<rect x='20' y='20' width='60' height='60' rx='10' fill='red' stroke='blue'/>"),
                     {},
                     {{50, 50, kPictureRed}, {50, 20, kPictureBlue}},
                     false},
        RoundTripRow{"FillWithoutStroke", PictureFramed("<path d='M20 20 L80 20 L80 80 Z' fill='lime'/>"),
                     {},
                     {{70, 30, kPictureLime}}},
        // The hatch patterns every saved file defines do not come back as
        // objects of their own.
        RoundTripRow{"HatchedRect",
                     PictureFramed("<rect x='10' y='10' width='80' height='80' fill='url(#brushCross)' "
                                   "stroke='black'/>")},
        // Gradients: their two colours at the ends of their layout.
        RoundTripRow{"GradientLeftToRight",
                     PictureFramed("<defs><linearGradient id='g'><stop offset='0' stop-color='red'/>"
                                   "<stop offset='1' stop-color='blue'/></linearGradient></defs>"
                                   "<rect width='100' height='100' fill='url(#g)'/>"),
                     {},
                     {{1, 50, kPictureRed, 12}, {98, 50, kPictureBlue, 12}}},
        RoundTripRow{"GradientUpwards",
                     PictureFramed("<defs><linearGradient id='g' x1='0' y1='1' x2='0' y2='0'>"
                                   "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
                                   "</linearGradient></defs><rect width='100' height='100' fill='url(#g)'/>"),
                     {},
                     {{50, 98, kPictureRed, 12}, {50, 1, kPictureBlue, 12}}},
        RoundTripRow{"RadialGradient",
                     PictureFramed("<defs><radialGradient id='g'><stop offset='0' stop-color='yellow'/>"
                                   "<stop offset='1' stop-color='green'/></radialGradient></defs>"
                                   "<circle cx='50' cy='50' r='50' fill='url(#g)'/>"),
                     {},
                     {{50, 50, kYellow, 12}, {50, 1, kPictureGreen, 12}}},
        // Text: its ink starts where it started, whatever the anchor.
        RoundTripRow{"TextAtStart", PictureFramed("<text x='30' y='50' font-size='20'>ABC</text>"),
                     {{30, 30, 80, 55, kPictureBlack, PictureFill::Some}}},
        RoundTripRow{"TextAtEnd",
                     PictureFramed("<text x='80' y='50' font-size='20' text-anchor='end'>ABC</text>"),
                     {{30, 30, 81, 55, kPictureBlack, PictureFill::Some}}},
        // A text in a group: saved as the text it draws, upright either way.
        RoundTripRow{"TextInAGroup",
                     PictureFramed("<g transform='translate(10,0)'><text x='5' y='50'>Hello <tspan>world</tspan>"
                                   "</text></g>")},
        RoundTripRow{"TextKeepsItsBlanks",
                     PictureFramed("<text x='10' y='50' font-size='20' xml:space='preserve'>A   B</text>")},
        RoundTripRow{"BoldText", PictureFramed("<text x='10' y='50' font-size='20' font-weight='bold'>Bold</text>")},
        // Strokes keep their caps and widths, thin ones too.
        RoundTripRow{"RoundCapsOnAThinStroke",
                     PictureFramed("<path d='M10 10 L90 90' stroke='black' stroke-linecap='round' "
                                   "stroke-linejoin='round'/>")},
        RoundTripRow{"StrokeScaledBelowAPixel",
                     PictureFramed("<g transform='scale(0.5)'><path d='M20 20 L180 180' stroke='black'/></g>")},
        // What a hidden group inside another draws nothing of, its saved
        // members draw nothing of either, though they say they draw.
        RoundTripRow{"HiddenGroupInAGroup",
                     PictureFramed("<g><g opacity='0.1'><rect x='10' y='10' width='30' height='30' opacity='1'/></g>"
                                   "<g display='none'><rect x='60' y='60' width='30' height='30' "
                                   "display='inline'/></g><rect x='45' y='45' width='10' height='10' fill='red'/></g>"),
                     {{45, 45, 55, 55, kPictureRed}},
                     {{25, 25, kPictureWhite}, {75, 75, kPictureWhite}}},
        // An image in the file: in its place.
        RoundTripRow{"EmbeddedImage",
                     PictureFramed(std::string("<image x='40' y='30' width='20' height='10' "
                                               "xmlns:xlink='http://www.w3.org/1999/xlink' "
                                               "xlink:href='data:image/png;base64,") +
                                   kRedPng + "'/>"),
                     {{40, 30, 60, 40, kPictureRed}}}),
    [](const ::testing::TestParamInfo<RoundTripRow>& info) { return std::string(info.param.name); });

// A number the mapping leaves as rounding noise is written as a plain
// decimal, which the points reader takes.
TEST_F(SaveDoc, NoiseInPointsReadsBack) {
    VecVertex points[3] = {{1.42109e-14, 0, 0, 0}, {10, 0, 0, 0}, {5, 10, 0, 0}};
    auto polygon = BlankDesc<VecPolygonDesc>(VEC_OBJ_POLYGON);
    polygon.points = points;
    polygon.count = 3;
    polygon.pen = SolidPen(0);
    polygon.brush = SolidBrush(0xFF);
    Add(VEC_OBJ_POLYGON, &polygon);
    Extent(0, 0, 10, 10);
    const std::string out = dir / "noise.svg";
    ASSERT_EQ(save.Save(&doc, out.c_str()), 1);
    const std::string bytes = ReadFile(out);
    EXPECT_NE(bytes.find("points=\"0,10 10,10 5,0 \""), std::string::npos) << bytes;
    ExpectReadable(out, &save.settings);
}

}  // namespace

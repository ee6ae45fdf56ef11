// Pictures of paints, strokes and text drawn as their authors meant:
// gradient stops and directions, currentColor, fill opacity, caps, joins
// and dashes, and the places of text runs.
#include <gtest/gtest.h>

#include <string>

#include "pictures/picture.h"

namespace {

constexpr PictureColour kTintedBlue{153, 153, 255};  // blue at 0.4 of its opacity, on white
constexpr PictureColour kGrey{128, 128, 128};
// The tolerance of a gradient probe. Over the 60 pixels of the rect a channel that runs from 0 to
// 255 moves 4.25 a pixel, and the centre of pixel 21 is 1.5 pixels in from the edge at 20, so it
// is already about 6 away from the stop colour.
constexpr int kBand = 12;  // a gradient's edge is a band or two away from its stop colour

// The gradient g of the given attributes and two stops.
std::string GradientDefs(const std::string& attributes, const std::string& first, const std::string& second) {
    // The arguments are attribute text set into the tags as it stands, so a row can pass x1,
    // gradientTransform or color. The id is g each time; a row that needs two gradients writes its
    // own defs, as StopOpacityClampedToZeroAndOne does.
    return "<defs><linearGradient id='g' " + attributes + "><stop offset='0' " + first + "/><stop offset='1' " +
           second + "/></linearGradient></defs>";
}

// The gradient over the rect 20..80.
std::string Gradient(const std::string& attributes, const std::string& first, const std::string& second) {
    // A gradient's default units are fractions of the filled shape's box, here a square, so
    // without x1 to y2 the ramp runs from x = 20 to x = 80, and x2='0' y2='1' makes it run from
    // top to bottom.
    return GradientDefs(attributes, first, second) + "<rect x='20' y='20' width='60' height='60' fill='url(#g)'/>";
}

// Red and blue differ by 255 in two channels, so a ramp drawn the wrong way round fails its probes
// far beyond kBand. rotate(90) takes the default vector's end from (1, 0) to (0, 1), which is the
// downward ramp.
std::string RedToBlue(const std::string& attributes) {
    return Gradient(attributes, "stop-color='red'", "stop-color='blue'");
}

// Probes near the four corners of the gradient's rect.
std::vector<PictureProbe> Corners(PictureColour topLeft, PictureColour topRight, PictureColour bottomLeft,
                                  PictureColour bottomRight) {
    // 21 and 78 are each the second pixel in from their side, clear of the rect's edge and equally
    // far from it. The four colours give the direction: red, blue, red, blue is left to right;
    // red, red, blue, blue is downward.
    return {{21, 21, topLeft, kBand}, {78, 21, topRight, kBand}, {21, 78, bottomLeft, kBand},
            {78, 78, bottomRight, kBand}};
}

const PictureRow kPaintRows[] = {
    {.name = "StopColourInRgbFormAfterALimeRect",
     .svg = PictureFramed("<rect width='10' height='10' fill='lime'/>" +
                          Gradient("", "stop-color='rgb(255,0,0)'", "stop-color='rgb(0%,0%,100%)'")),
     .boxes = {{0, 0, 10, 10, kPictureLime}},
     .probes = Corners(kPictureRed, kPictureBlue, kPictureRed, kPictureBlue)},
    {.name = "StopBlendedTowardWhiteByItsOpacity",
     .svg = PictureFramed(Gradient("", "stop-color='blue' stop-opacity='0.4'", "stop-color='blue' stop-opacity='0.4'")),
     .boxes = {{20, 20, 80, 80, kTintedBlue}}},
    {.name = "ShadowFadesFromBlackToThePage",
     .svg = PictureFramed(Gradient("", "stop-color='black'", "stop-color='black' stop-opacity='0'")),
     .probes = {{21, 50, kPictureBlack, kBand}, {50, 50, kGrey, kBand}, {78, 50, kPictureWhite, kBand}}},
    {.name = "StopOpacityClampedToZeroAndOne",
     .svg = PictureFramed("<defs><linearGradient id='over'><stop offset='0' stop-color='blue' stop-opacity='5'/>"
                          "<stop offset='1' stop-color='blue' stop-opacity='5'/></linearGradient>"
                          "<linearGradient id='under'><stop offset='0' stop-color='blue' stop-opacity='-1'/>"
                          "<stop offset='1' stop-color='blue' stop-opacity='-1'/></linearGradient></defs>"
                          "<rect x='10' y='10' width='30' height='30' fill='url(#over)'/>"
                          "<rect x='60' y='10' width='30' height='30' fill='url(#under)'/>"),
     .boxes = {{10, 10, 40, 40, kPictureBlue}},
     .probes = {{75, 25, kPictureWhite}}},
    {.name = "VerticalGradientRunsDown",
     .svg = PictureFramed(RedToBlue("x1='0' y1='0' x2='0' y2='1'")),
     .probes = Corners(kPictureRed, kPictureRed, kPictureBlue, kPictureBlue)},
    {.name = "UpwardGradientRunsUp",
     .svg = PictureFramed(RedToBlue("x1='0' y1='1' x2='0' y2='0'")),
     .probes = Corners(kPictureBlue, kPictureBlue, kPictureRed, kPictureRed)},
    {.name = "LeftwardGradientRunsRightToLeft",
     .svg = PictureFramed(RedToBlue("x1='1' y1='0' x2='0' y2='0'")),
     .probes = Corners(kPictureBlue, kPictureRed, kPictureBlue, kPictureRed)},
    {.name = "GradientTurnedByItsTransform",
     .svg = PictureFramed(RedToBlue("gradientTransform='rotate(90)'")),
     .probes = Corners(kPictureRed, kPictureRed, kPictureBlue, kPictureBlue)},
    {.name = "CurrentColorUnderAColouredGroup",
     .svg = PictureFramed("<rect x='10' y='10' width='30' height='30' fill='blue'/>"
                          "<g color='red'><rect x='60' y='10' width='30' height='30' fill='currentColor'/>"
                          "<line x1='10' y1='70' x2='90' y2='70' stroke='currentColor' stroke-width='6'/></g>"),
     .boxes = {{10, 10, 40, 40, kPictureBlue}},
     .probes = {{75, 25, kPictureRed}, {50, 70, kPictureRed}}},
    {.name = "CurrentColorWithoutColorIsBlack",
     .svg = PictureFramed("<rect x='10' y='10' width='30' height='30' fill='blue'/>"
                          "<rect x='60' y='10' width='30' height='30' fill='currentColor'/>"),
     .boxes = {{10, 10, 40, 40, kPictureBlue}, {60, 10, 90, 40, kPictureBlack}}},
    {.name = "StopCurrentColorIsTheGradientsColor",
     .svg = PictureFramed("<rect width='10' height='10' fill='blue'/>" +
                          Gradient("color='red'", "stop-color='currentColor'", "stop-color='currentColor'")),
     .boxes = {{0, 0, 10, 10, kPictureBlue}, {20, 20, 80, 80, kPictureRed}}},
    {.name = "TransparentFillsLeaveTheColourBelow",
     .svg = PictureFramed(GradientDefs("", "stop-color='lime'", "stop-color='lime'") +
                          "<rect x='10' y='10' width='80' height='80' fill='red'/>"
                          "<rect x='10' y='10' width='20' height='40' fill='blue' fill-opacity='0'/>"
                          "<rect x='40' y='10' width='20' height='40' fill='blue' fill-opacity='0.29'/>"
                          "<rect x='10' y='50' width='50' height='40' fill='url(#g)' fill-opacity='0'/>"
                          "<rect x='70' y='10' width='20' height='80' fill='blue' fill-opacity='0.3'/>"),
     .boxes = {{10, 10, 70, 90, kPictureRed}, {70, 10, 90, 90, kPictureBlue}}},

    // Faint overlays leave what lies below: a gradient whose stops are all
    // faint, an element of faint opacity, and a faint group with its members.
    {.name = "FaintOverlaysLeaveTheColourBelow",
     .svg = PictureFramed("<defs><linearGradient id='f'><stop offset='0' stop-color='white' stop-opacity='0'/>"
                          "<stop offset='1' stop-color='white' stop-opacity='0.2'/></linearGradient></defs>"
                          "<rect x='10' y='10' width='80' height='80' fill='red'/>"
                          "<rect x='10' y='10' width='40' height='40' fill='white' opacity='0.1'/>"
                          "<rect x='50' y='10' width='40' height='40' fill='url(#f)'/>"
                          "<g style='opacity:0.1'><rect x='10' y='50' width='40' height='40' fill='white'/></g>"
                          "<g opacity='0.2'><rect x='50' y='50' width='40' height='40' fill='white' opacity='1'/></g>"),
     .boxes = {{10, 10, 90, 90, kPictureRed}}},
};

// Butt caps end flat at the line's ends, square ones half a width beyond;
// a miter join fills the corner that round and bevel joins cut off; dashes
// follow the pen styles the lists give.
const PictureRow kStrokeRows[] = {
    {.name = "ButtCapsEndFlat",
     .svg = PictureFramed("<line x1='20' y1='50' x2='60' y2='50' stroke='black' stroke-width='10'/>"),
     .boxes = {{20, 45, 60, 55, kPictureBlack}}},
    {.name = "SquareCapsReachHalfAWidthBeyond",
     .svg = PictureFramed("<line x1='20' y1='50' x2='60' y2='50' stroke='black' stroke-width='10' "
                          "stroke-linecap='square'/>"),
     .boxes = {{15, 45, 65, 55, kPictureBlack}}},
    {.name = "RoundCapsAreRound",
     .svg = PictureFramed("<line x1='20' y1='50' x2='60' y2='50' stroke='black' stroke-width='10' "
                          "stroke-linecap='round'/>"),
     .probes = {{15, 50, kPictureBlack}, {64, 50, kPictureBlack}, {15, 45, kPictureWhite}, {64, 54, kPictureWhite}}},
    {.name = "MiterJoinFillsTheCorner",
     .svg = PictureFramed("<polyline points='20,50 60,50 60,90' fill='none' stroke='black' stroke-width='10'/>"),
     .probes = {{64, 45, kPictureBlack}, {20, 45, kPictureBlack}, {55, 89, kPictureBlack}, {64, 44, kPictureWhite},
                {65, 45, kPictureWhite}, {19, 50, kPictureWhite}, {60, 90, kPictureWhite}}},
    {.name = "RoundAndBevelJoinsCutTheCorner",
     .svg = PictureFramed("<polyline points='20,20 60,20 60,40' fill='none' stroke='black' stroke-width='10' "
                          "stroke-linejoin='round'/>"
                          "<polyline points='20,60 60,60 60,80' fill='none' stroke='black' stroke-width='10' "
                          "stroke-linejoin='bevel'/>"),
     // (63, 57) lies inside a round join's arc but outside a bevel's cut.
     .probes = {{64, 15, kPictureWhite}, {63, 17, kPictureBlack}, {64, 55, kPictureWhite}, {63, 57, kPictureWhite},
                {61, 58, kPictureBlack}}},
    {.name = "DashListsGiveDashesAndDots",
     .svg = PictureFramed("<line x1='10' y1='10' x2='90' y2='10' stroke='black' stroke-dasharray='6,4'/>"
                          "<line x1='10' y1='20' x2='90' y2='20' stroke='black' stroke-dasharray='10,10'/>"
                          "<line x1='10' y1='30' x2='90' y2='30' stroke='black' stroke-dasharray='2,2'/>"
                          "<line x1='10' y1='50' x2='90' y2='50' stroke='black' stroke-width='4' "
                          "stroke-dasharray='10,10'/>"),
     // A one-pixel dash is 18 on and 6 off, a dot 3 and 3; a wide dash two
     // widths and two.
     .probes = {{10, 10, kPictureBlack}, {27, 10, kPictureBlack}, {28, 10, kPictureWhite}, {33, 10, kPictureWhite},
                {34, 10, kPictureBlack}, {27, 20, kPictureBlack}, {30, 20, kPictureWhite}, {12, 30, kPictureBlack},
                {13, 30, kPictureWhite}, {16, 30, kPictureBlack}, {17, 50, kPictureBlack}, {18, 50, kPictureWhite},
                {25, 50, kPictureWhite}, {26, 50, kPictureBlack}}},
};

// y is the baseline, so the letters stand above 30 and the boxes start at 15. x is relative to the
// enclosing group: translate(40,0) with x = 0 and translate(10,0) with x = 30 both start the text
// at 40, which is why those two rows expect equal boxes.
std::string Text(const std::string& content, const std::string& x = "10") {
    return "<text x='" + x + "' y='30' font-size='20'>" + content + "</text>";
}

// Runs follow each other by their advance in the text's own coordinates, a
// blank between them drawn once, each with the properties of the element
// that holds its characters most closely.
const PictureRow kTextRows[] = {
    {.name = "RunsUnderATranslatedGroup",
     .svg = PictureFramed("<g transform='translate(40,0)'>" + Text("AB<tspan fill='red'>CD</tspan>EF", "0") + "</g>",
                          160, 40),
     .width = 160,
     .height = 40,
     .boxes = {{64, 15, 90, 31, kPictureRed, PictureFill::Some}, {39, 15, 114, 32, kPictureBlack, PictureFill::Some}}},
    {.name = "RunsUnderAGroupTranslatedLess",
     .svg = PictureFramed("<g transform='translate(10,0)'>" + Text("AB<tspan fill='red'>CD</tspan>EF", "30") + "</g>",
                          160, 40),
     .width = 160,
     .height = 40,
     .boxes = {{64, 15, 90, 31, kPictureRed, PictureFill::Some}, {39, 15, 114, 32, kPictureBlack, PictureFill::Some}}},
    // The runs before EF are red, so EF is the only black; as GDI text it
    // starts at its ink, where a blank opening its run would count twice.
    {.name = "BlankEndingARunDrawnOnce",
     .svg = PictureFramed(Text("<tspan fill='red'>AB</tspan><tspan fill='red'>CD </tspan>EF"), 120, 40),
     .width = 120,
     .height = 40,
     .boxes = {{66, 15, 89, 33, kPictureBlack, PictureFill::Some}}},
    {.name = "BlankOpeningARunDrawnOnce",
     .svg = PictureFramed(Text("<tspan fill='red'>AB</tspan><tspan fill='red'>CD</tspan> EF"), 120, 40),
     .width = 120,
     .height = 40,
     .boxes = {{66, 15, 89, 33, kPictureBlack, PictureFill::Some}}},
    {.name = "BlankInsideARunAsWide",
     .svg = PictureFramed(Text("<tspan fill='red'>ABCD </tspan>EF"), 120, 40),
     .width = 120,
     .height = 40,
     .boxes = {{66, 15, 89, 33, kPictureBlack, PictureFill::Some}}},
    {.name = "NestedRunTakesTheInnermostProperties",
     .svg = PictureFramed(Text("AA<tspan fill='red'>BB<tspan fill='blue'>CC</tspan>DD</tspan>"), 120, 40),
     .width = 120,
     .height = 40,
     .boxes = {{58, 15, 84, 32, kPictureBlue, PictureFill::Some}}},
};

// Fill none is never filled, whatever colours the element before left; every
// anchor keeps the baseline at y; a text and its tspans without an x of
// their own are anchored as one line; a tspan's dy, as its y, holds for
// what follows.
const PictureRow kTextPlaceRows[] = {
    {.name = "TextOfFillNoneIsNotFilled",
     .svg = PictureFramed("<rect x='10' y='10' width='20' height='20' fill='black' stroke='black'/>"
                          "<text x='10' y='60' font-size='40' fill='none'>Hid</text>"),
     .boxes = {{10, 10, 30, 30, kPictureBlack}}},
    {.name = "EveryAnchorKeepsTheBaseline",
     .svg = PictureFramed("<text x='30' y='50' font-size='30' text-anchor='end'>H</text>"
                          "<text x='50' y='50' font-size='30'><tspan text-anchor='middle' fill='red'>H</tspan></text>"
                          "<text x='95' y='50' font-size='30' fill='blue'><tspan text-anchor='end'>H</tspan></text>"),
     // raised, each would reach up to y 26
     .boxes = {{10, 32, 33, 56, kPictureBlack, PictureFill::Some},
               {38, 30, 62, 53, kPictureRed, PictureFill::Some},
               {75, 30, 97, 53, kPictureBlue, PictureFill::Some}}},
    {.name = "RunsWithoutAnXAnchoredAsOneLine",
     .svg = PictureFramed("<text x='50' y='50' font-size='30' text-anchor='middle'>AB<tspan fill='red'>CD</tspan></text>"),
     .boxes = {{5, 25, 52, 56, kPictureBlack, PictureFill::Some}, {48, 25, 95, 56, kPictureRed, PictureFill::Some}}},
    {.name = "CharactersWithoutAnXAnchoredWithTheLine",
     .svg = PictureFramed("<text x='50' y='50' font-size='30' text-anchor='middle'><tspan dx='0 0'>AB</tspan>"
                          "<tspan fill='red'>CD</tspan></text>"),
     .boxes = {{5, 25, 52, 56, kPictureBlack, PictureFill::Some}, {48, 25, 95, 56, kPictureRed, PictureFill::Some}}},
    {.name = "TSpanDyHoldsForTheTextAfterIt",
     .svg = PictureFramed("<text x='10' y='30' font-size='20'><tspan fill='red'>A</tspan>"
                          "<tspan dy='40' fill='blue'>B</tspan>C</text>"),
     .boxes = {{30, 52, 60, 75, kPictureBlack, PictureFill::Some}}},
    {.name = "TSpanYHoldsForTheTextAfterIt",
     .svg = PictureFramed("<text x='10' y='30' font-size='20'><tspan fill='red'>A</tspan>"
                          "<tspan y='70' fill='blue'>B</tspan>C</text>"),
     .boxes = {{30, 52, 60, 75, kPictureBlack, PictureFill::Some}}},
};

class PaintPictures : public ::testing::TestWithParam<PictureRow> {};
TEST_P(PaintPictures, DrawAsMeant) { ExpectPicture(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Paints, PaintPictures, ::testing::ValuesIn(kPaintRows), PictureRowName);
INSTANTIATE_TEST_SUITE_P(Strokes, PaintPictures, ::testing::ValuesIn(kStrokeRows), PictureRowName);
INSTANTIATE_TEST_SUITE_P(Text, PaintPictures, ::testing::ValuesIn(kTextRows), PictureRowName);
INSTANTIATE_TEST_SUITE_P(TextPlace, PaintPictures, ::testing::ValuesIn(kTextPlaceRows), PictureRowName);

}  // namespace

// Pictures of paints, strokes and text drawn as their authors meant:
// gradient stops and directions, currentColor, fill opacity, caps, joins
// and dashes, and the places of text runs.
#include <gtest/gtest.h>

#include <string>

#include "pictures/picture.h"

namespace {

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

class PaintPictures : public ::testing::TestWithParam<PictureRow> {};
TEST_P(PaintPictures, DrawAsMeant) { ExpectPicture(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Strokes, PaintPictures, ::testing::ValuesIn(kStrokeRows), PictureRowName);

}  // namespace

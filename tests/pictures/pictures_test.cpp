// Pictures drawn as their authors meant: each row an SVG text, a render size
// and what must hold in the rows. Structure and geometry here; paints,
// strokes and text have rows of their own beside this file.
#include <gtest/gtest.h>

#include "pictures/picture.h"

namespace {

const PictureRow kRows[] = {
    // What already held, and must stay.
    {.name = "Shapes",
     .svg = PictureFramed("<rect x='10' y='10' width='30' height='20' fill='red'/>"
                          "<circle cx='70' cy='30' r='15' fill='blue'/>"
                          "<polygon points='10,60 40,60 40,90 10,90' fill='lime'/>"),
     .boxes = {{10, 10, 40, 30, kPictureRed}, {10, 60, 40, 90, kPictureLime}},
     .probes = {{70, 30, kPictureBlue}, {70, 17, kPictureBlue}, {70, 13, kPictureWhite}, {84, 30, kPictureBlue},
                {87, 30, kPictureWhite}, {58, 18, kPictureWhite}}},
    {.name = "NestedGroupTransforms",
     .svg = PictureFramed("<g transform='translate(10,10)'><g transform='scale(2)'>"
                          "<rect width='20' height='10' fill='blue'/></g></g>"),
     .boxes = {{10, 10, 50, 30, kPictureBlue}}},
    {.name = "ClipAtTopLevel",
     .svg = PictureFramed("<clipPath id='c'><rect x='25' y='25' width='50' height='50'/></clipPath>"
                          "<rect width='100' height='100' fill='red' clip-path='url(#c)'/>"),
     .boxes = {{25, 25, 75, 75, kPictureRed}}},
    {.name = "StrokeWidth",
     .svg = PictureFramed("<line x1='50' y1='10' x2='50' y2='90' stroke='blue' stroke-width='10'/>"),
     .probes = {{46, 50, kPictureBlue}, {53, 50, kPictureBlue}, {43, 50, kPictureWhite}, {57, 50, kPictureWhite}}},

    // Element transforms act about the user-space origin, the last step
    // first; a rotation turns about its centre.
    {.name = "ElementTransforms",
     .svg = PictureFramed("<rect x='5' y='5' width='10' height='10' fill='red' transform='translate(30,0) scale(2)'/>"
                          "<g transform='rotate(90 50 50)'><rect width='50' height='20' fill='blue'/></g>"),
     .boxes = {{40, 10, 60, 30, kPictureRed}, {80, 0, 100, 50, kPictureBlue}}},
    {.name = "TextTransform",
     .svg = PictureFramed("<text x='10' y='20' font-size='20' fill='black' transform='translate(40,40)'>T</text>"),
     .boxes = {{45, 40, 70, 62, kPictureBlack, PictureFill::Some}}},
    // Pairs after a moveto are linetos, relative after "m".
    {.name = "ImplicitLinetos",
     .svg = PictureFramed("<path d='M10 10 40 10 40 40 z' fill='red'/><path d='m60 10 30 0 0 30 z' fill='blue'/>"),
     .probes = {{35, 15, kPictureRed}, {15, 35, kPictureWhite}, {85, 15, kPictureBlue}, {65, 35, kPictureWhite}}},
    // "inherit", a style's color declaration and an unknown language read.
    {.name = "Values",
     .svg = PictureFramed("<g display='inherit'><rect x='10' y='10' width='30' height='30' fill='red'/></g>"
                          "<rect x='60' y='10' width='30' height='30' style='fill:blue;color:#000000'/>"
                          "<text xml:lang='fr'></text>"),
     .boxes = {{10, 10, 40, 40, kPictureRed}, {60, 10, 90, 40, kPictureBlue}}},
    // Percentages of the viewBox.
    {.name = "Percentages",
     .svg = PictureFramed("<rect x='50%' y='25%' width='25%' height='50%' fill='red'/>", 200, 100,
                          "viewBox='0 0 200 100'"),
     .width = 200,
     .boxes = {{100, 25, 150, 75, kPictureRed}}},
    // Too few points and a pattern without a size are skipped, not refused.
    {.name = "Refusals",
     .svg = PictureFramed("<polygon points='10,10 50,50' fill='red'/><pattern id='p'/>"
                          "<rect x='60' y='60' width='30' height='30' fill='blue'/>"),
     .boxes = {{60, 60, 90, 90, kPictureBlue}},
     .probes = {{30, 30, kPictureWhite}}},
    // Hidden groups and members, and the content of symbols, patterns and
    // markers, draw nothing in place.
    {.name = "HiddenContent",
     .svg = PictureFramed("<g display='none'><rect width='50' height='50' fill='red'/></g>"
                          "<symbol><rect x='50' width='50' height='50' fill='red'/></symbol>"
                          "<pattern id='p' width='10' height='10'><rect y='50' width='50' height='50' fill='red'/></pattern>"
                          "<marker id='m'><rect x='50' y='50' width='50' height='50' fill='red'/></marker>"
                          "<g><rect width='100' height='100' fill='red' visibility='hidden'/>"
                          "<rect x='45' y='45' width='10' height='10' fill='blue'/></g>"),
     .boxes = {{45, 45, 55, 55, kPictureBlue}},
     .probes = {{25, 25, kPictureWhite}, {75, 25, kPictureWhite}, {25, 75, kPictureWhite}, {75, 75, kPictureWhite}}},
    {.name = "ClipInGroup",
     .svg = PictureFramed("<g><clipPath id='c'><rect x='25' y='25' width='50' height='50'/></clipPath>"
                          "<rect width='100' height='100' fill='red' clip-path='url(#c)'/></g>"),
     .boxes = {{25, 25, 75, 75, kPictureRed}}},
    // A use of an image draws it again, where the use puts it.
    {.name = "UseOfImage",
     .svg = PictureFramed("<image id='i' x='10' y='10' width='20' height='20' "
                          "xlink:href='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg=='/>"
                          "<use xlink:href='#i' transform='translate(50,50)'/>",
                          100, 100, "xmlns:xlink='http://www.w3.org/1999/xlink'"),
     .probes = {{20, 20, kPictureRed}, {70, 70, kPictureRed}, {45, 45, kPictureWhite}, {70, 20, kPictureWhite}}},

    // Files as SVG allows them: style declarations the reader does not know,
    // a style without type, a stop without offset, what stands before the
    // markup, numbers as SVG writes them, an image the caller cannot decode.
    {.name = "UnknownStyleDeclarationsPassedOver",
     .svg = PictureFramed("<style type='text/css'>.b{paint-order:stroke;fill:blue}</style>"
                          "<rect x='10' y='10' width='30' height='30' style='fill:#ff0000;-inkscape-font-specification:Sans'/>"
                          "<rect x='60' y='10' width='30' height='30' style='font-size:medium;fill:lime'/>"
                          "<rect class='b' x='10' y='60' width='30' height='30'/>"),
     .boxes = {{10, 10, 40, 40, kPictureRed}, {60, 10, 90, 40, kPictureLime}, {10, 60, 40, 90, kPictureBlue}}},
    {.name = "StyleWithoutTypeStopWithoutOffset",
     .svg = PictureFramed("<style>.r{fill:red}</style><rect class='r' x='10' y='10' width='30' height='30'/>"
                          "<defs><linearGradient id='g'><stop stop-color='blue'/><stop offset='1' stop-color='blue'/>"
                          "</linearGradient></defs><rect x='60' y='60' width='30' height='30' fill='url(#g)'/>"),
     .boxes = {{10, 10, 40, 40, kPictureRed}, {60, 60, 90, 90, kPictureBlue}}},
    {.name = "CommentAndBlankLineFirst",
     .svg = "<!-- made by hand -->\n\n" + PictureFramed("<rect x='10' y='10' width='30' height='30' fill='red'/>"),
     .boxes = {{10, 10, 40, 40, kPictureRed}}},
    {.name = "ByteOrderMarkAndShortDoctypeFirst",
     .svg = "\xEF\xBB\xBF<!DOCTYPE svg>\n" + PictureFramed("<rect x='10' y='10' width='30' height='30' fill='red'/>"),
     .boxes = {{10, 10, 40, 40, kPictureRed}}},
    {.name = "NumbersAsSvgWritesThem",
     .svg = PictureFramed("<g transform='translate(30-10)'><rect y='20' width='20' height='20' fill='red'/></g>"
                          "<g transform='translate(0,100) scale(1-1)'><rect x='60' y='70' width='30' height='20' fill='blue'/></g>"
                          "<g transform='translate(0,100)'><polygon points='1e1-4E1 40-40 40-1.0e1 10-10' fill='lime'/></g>"
                          "<path d='M60,60 L9E1,60 L90,90 L60,90 z'/>"),
     .boxes = {{30, 10, 50, 30, kPictureRed}, {60, 10, 90, 30, kPictureBlue}, {10, 60, 40, 90, kPictureLime},
               {60, 60, 90, 90, kPictureBlack}}},
    {.name = "UndecodableInlineImageSkipped",
     .svg = PictureFramed("<image x='10' y='10' width='30' height='30' xlink:href='data:image/gif;base64,R0lGODlhAQABAAAAACw='/>"
                          "<rect x='60' y='60' width='30' height='30' fill='red'/>",
                          100, 100, "xmlns:xlink='http://www.w3.org/1999/xlink'"),
     .boxes = {{60, 60, 90, 90, kPictureRed}},
     .probes = {{25, 25, kPictureWhite}}},
    // A clip path of several children clips to the union of their outlines;
    // a child that encloses nothing adds nothing and ends nothing.
    {.name = "ClipToTheUnionOfItsChildren",
     .svg = PictureFramed("<clipPath id='c'><rect width='40' height='100'/><rect x='60' width='40' height='100'/></clipPath>"
                          "<rect width='100' height='100' fill='blue' clip-path='url(#c)'/>"),
     .probes = {{20, 50, kPictureBlue}, {80, 50, kPictureBlue}, {50, 50, kPictureWhite}}},
    {.name = "ClipUnionInAGroup",
     .svg = PictureFramed("<g><clipPath id='c'><circle cx='20' cy='20' r='15'/><line x1='0' y1='50' x2='100' y2='50'/>"
                          "<rect x='60' y='60' width='30' height='30'/></clipPath>"
                          "<rect width='100' height='100' fill='red' clip-path='url(#c)'/></g>"),
     .probes = {{20, 20, kPictureRed}, {75, 75, kPictureRed}, {50, 50, kPictureWhite}, {80, 20, kPictureWhite},
                {20, 80, kPictureWhite}}},

    // A link's content is drawn in document order with its group's other
    // content, and the link's own transform applies, in a group or not.
    {.name = "LinkContentInDocumentOrder",
     .svg = PictureFramed("<g><rect width='60' height='60' fill='red'/>"
                          "<a xlink:href='#x'><rect x='30' y='30' width='60' height='60' fill='blue'/></a></g>",
                          100, 100, "xmlns:xlink='http://www.w3.org/1999/xlink'"),
     .probes = {{15, 15, kPictureRed}, {45, 45, kPictureBlue}, {75, 75, kPictureBlue}}},
    {.name = "LinkTransform",
     .svg = PictureFramed("<a xlink:href='#x' transform='rotate(90,50,50)'><rect width='50' height='20' fill='lime'/></a>"
                          "<g><a xlink:href='#x' transform='translate(0,60)'><rect width='30' height='30' fill='blue'/></a></g>"
                          "<a xlink:href='#x' transform='translate(40,60)'><g><rect width='30' height='30' fill='red'/></g></a>"
                          "<rect width='20' height='20' fill='black'/>",
                          100, 100, "xmlns:xlink='http://www.w3.org/1999/xlink'"),
     .boxes = {{80, 0, 100, 50, kPictureLime}, {0, 60, 30, 90, kPictureBlue}, {40, 60, 70, 90, kPictureRed},
               {0, 0, 20, 20, kPictureBlack}}},

    // A gradient turns with every matrix that reaches its object; a single
    // stop paints solid, no stop paints nothing.
    {.name = "GradientTurnsWithItsElement",
     .svg = PictureFramed("<defs><linearGradient id='g' x2='0' y2='1'><stop offset='0' stop-color='red'/>"
                          "<stop offset='1' stop-color='blue'/></linearGradient></defs>"
                          "<rect x='20' y='20' width='60' height='60' fill='url(#g)' transform='rotate(-90 50 50)'/>"),
     .probes = {{21, 50, kPictureRed, 12}, {78, 50, kPictureBlue, 12}}},
    {.name = "GradientOfOneStopPaintsItSolid",
     .svg = PictureFramed("<linearGradient id='one'><stop offset='0' stop-color='red'/></linearGradient>"
                          "<linearGradient id='none'/>"
                          "<rect x='10' y='10' width='30' height='30' fill='url(#one)'/>"
                          "<rect x='60' y='60' width='30' height='30' fill='url(#none)' stroke='blue'/>"),
     .boxes = {{10, 10, 40, 40, kPictureRed}},
     .probes = {{75, 75, kPictureWhite}, {60, 75, kPictureBlue}}},

    // Shapes of zero size draw nothing.
    {.name = "ZeroSizesDrawNothing",
     .svg = PictureFramed("<ellipse cx='50' cy='50' rx='0' ry='40' stroke='red'/>"
                          "<rect x='20' y='10' width='0' height='80' stroke='red'/>"
                          "<rect x='10' y='95' width='80' height='0' stroke='red'/>"
                          "<circle cx='80' cy='50' r='0' stroke='red' stroke-width='5'/>"),
     .probes = {{50, 50, kPictureWhite}, {50, 20, kPictureWhite}, {20, 50, kPictureWhite}, {50, 95, kPictureWhite},
                {80, 50, kPictureWhite}}},

    // An open figure stays open beside a closed one, which closes.
    {.name = "OpenFigureBesideAClosedOne",
     .svg = PictureFramed("<path fill='none' stroke='black' stroke-width='3' d='M10 10 L90 10 L90 40 M10 60 L90 60 L50 90z'/>"),
     .probes = {{50, 10, kPictureBlack}, {90, 25, kPictureBlack}, {50, 25, kPictureWhite}, {30, 75, kPictureBlack}}},
    // What is drawn after a close, with no move, starts where the closed figure did.
    {.name = "AFigureAfterACloseStartsAtItsStart",
     .svg = PictureFramed("<path fill='none' stroke='black' stroke-width='3' d='M10 10 L50 10 L50 50 z L10 90'/>"),
     .probes = {{30, 30, kPictureBlack}, {10, 50, kPictureBlack}, {30, 70, kPictureWhite}}},
};

class GeometryPictures : public ::testing::TestWithParam<PictureRow> {};

TEST_P(GeometryPictures, DrawAsMeant) { ExpectPicture(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Pictures, GeometryPictures, ::testing::ValuesIn(kRows), PictureRowName);

}  // namespace

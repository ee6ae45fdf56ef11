// Pictures whose references reach across many drawn shapes: the conversion
// gives each drawn shape's record back once the shape is converted, so what
// is looked up by id later (gradients and their href, images for use, clip
// paths, texts for tref) and the class rules must hold as with few shapes.
#include <gtest/gtest.h>

#include <string>

#include "pictures/picture.h"

namespace {

constexpr PictureColour kGrey{128, 128, 128};
const std::string kXLink = "xmlns:xlink='http://www.w3.org/1999/xlink'";

// More drawn shapes of every kind than the conversion releases before it
// first gives pages back, in groups, all in the grey corner (95..100)^2.
std::string ManyShapes() {
    constexpr int kShapes = 9000;
    std::string out;
    for (int i = 0; i < kShapes; ++i) {
        if (i % 100 == 0) out += "<g transform='translate(95,95)'>";
        switch (i % 5) {
            case 0: out += "<rect width='5' height='5' class='filler' fill='#808080'/>"; break;
            case 1: out += "<circle cx='2' cy='2' r='2' fill='#808080'/>"; break;
            case 2: out += "<path d='M0 0 L5 0 L5 5 z' fill='#808080'/>"; break;
            case 3: out += "<polygon points='0,0 5,0 0,5' fill='#808080'/>"; break;
            default: out += "<line x1='0' y1='0' x2='5' y2='5' stroke='#808080'/>"; break;
        }
        if (i % 100 == 99) out += "</g>";
    }
    return out;
}

const std::string kRedPng =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==";

const PictureRow kLookupRows[] = {
    // The rect's gradient comes after it; the one whose stops that gradient
    // takes by its href comes before the shapes.
    {.name = "GradientsAroundManyShapes",
     .svg = PictureFramed("<linearGradient id='h'><stop offset='0' stop-color='blue'/>"
                          "<stop offset='1' stop-color='blue'/></linearGradient>" +
                              ManyShapes() + "<rect x='10' y='10' width='40' height='40' fill='url(#g)'/>" +
                              "<linearGradient id='g' xlink:href='#h'/>",
                          100, 100, kXLink),
     .boxes = {{10, 10, 50, 50, kPictureBlue}},
     .probes = {{97, 97, kGrey}}},
    {.name = "UseOfImageAfterManyShapes",
     .svg = PictureFramed("<image id='i' x='10' y='10' width='20' height='20' xlink:href='" + kRedPng + "'/>" +
                              ManyShapes() + "<use xlink:href='#i' transform='translate(50,50)'/>",
                          100, 100, kXLink),
     .probes = {{20, 20, kPictureRed}, {70, 70, kPictureRed}, {45, 45, kPictureWhite}, {97, 97, kGrey}}},
    // The clip path's own shape stays for the rect after it.
    {.name = "ClipPathInDefsAfterManyShapes",
     .svg = PictureFramed(ManyShapes() +
                          "<defs><clipPath id='c'><rect x='25' y='25' width='50' height='50'/></clipPath></defs>" +
                          ManyShapes() + "<rect width='100' height='100' fill='red' clip-path='url(#c)'/>"),
     .boxes = {{25, 25, 75, 75, kPictureRed}},
     .probes = {{97, 97, kGrey}}},
    {.name = "ClassRuleAfterManyShapes",
     .svg = PictureFramed("<style type='text/css'>.filler{stroke:none} .k{fill:blue}</style>" + ManyShapes() +
                          "<rect class='k' x='10' y='10' width='30' height='30'/>"),
     .boxes = {{10, 10, 40, 40, kPictureBlue}},
     .probes = {{97, 97, kGrey}}},
    // A tref of a text read before the shapes, and a text after them.
    {.name = "TextAndTRefAfterManyShapes",
     .svg = PictureFramed("<defs><text id='t'>W</text></defs>" + ManyShapes() +
                              "<text x='10' y='40' font-size='30' fill='blue'><tref xlink:href='#t'/></text>"
                              "<text x='50' y='90' font-size='30' fill='red'>W</text>",
                          100, 100, kXLink),
     .boxes = {{8, 12, 45, 45, kPictureBlue, PictureFill::Some}, {48, 62, 85, 95, kPictureRed, PictureFill::Some}}},
};

class LookupPictures : public ::testing::TestWithParam<PictureRow> {};

TEST_P(LookupPictures, DrawAsMeant) { ExpectPicture(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Pictures, LookupPictures, ::testing::ValuesIn(kLookupRows), PictureRowName);

}  // namespace

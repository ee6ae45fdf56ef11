// Pictures for tests: an SVG text rendered through fltInfo and fltLoad into
// rows, and what must hold in them. A row of a picture table is an SVG text,
// a render size, boxes and probe points; ExpectPicture renders it and checks.
//
// The filter frames the picture on the drawing's extent, so a row that means
// user-space pixels puts a white frame around its drawing (PictureFramed).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct PictureColour {
    uint8_t r, g, b;
    bool operator==(const PictureColour&) const = default;
};

constexpr PictureColour kPictureWhite{255, 255, 255};
constexpr PictureColour kPictureBlack{0, 0, 0};
constexpr PictureColour kPictureRed{255, 0, 0};
constexpr PictureColour kPictureGreen{0, 128, 0};
constexpr PictureColour kPictureLime{0, 255, 0};
constexpr PictureColour kPictureBlue{0, 0, 255};

std::ostream& operator<<(std::ostream& out, const PictureColour& c);

// The rows of one render, top row first; result is the first answer other
// than 1 of fltInfo and fltLoad, else 1.
struct Picture {
    int result = 0;
    int width = 0;
    int height = 0;
    std::vector<PictureColour> pixels;
    PictureColour At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Renders the SVG text at width x height (the exact size, the drawing's
// extent fitted into it); inline images are decoded by the host's loader.
Picture RenderPicture(const std::string& svg, int width, int height);

// Whole: every pixel of the box has the colour; Some: at least one has it
// (ink, such as text, inside the box).
enum class PictureFill { Whole, Some };

// [left, right) x [top, bottom) holds the colour as fill says, and no pixel
// of that colour lies outside it; the pixels on the box's edge, one inside
// and one outside, may be either.
struct PictureBox {
    int left, top, right, bottom;
    PictureColour colour;
    PictureFill fill = PictureFill::Whole;
};

// The pixel at (x, y) has the colour, each channel within the tolerance.
struct PictureProbe {
    int x, y;
    PictureColour colour;
    int tolerance = 0;
};

struct PictureRow {
    const char* name;  // letters, digits and '_' (a test name)
    std::string svg = {};
    int width = 100;
    int height = 100;
    std::vector<PictureBox> boxes = {};
    std::vector<PictureProbe> probes = {};
};

// One line per check that fails; empty when all hold.
std::string PictureCheck(const Picture& picture, const PictureRow& row);

// Renders the row and expects answer 1 and every check to hold.
void ExpectPicture(const PictureRow& row);

// An svg root of width x height user units (the given attributes added to
// it) whose first child is a white rectangle over the whole of it, so that
// the extent is the frame and a user unit is a pixel at that render size.
std::string PictureFramed(const std::string& body, int width = 100, int height = 100,
                          const std::string& rootAttributes = "");

// gtest prints a row by its name.
void PrintTo(const PictureRow& row, std::ostream* out);

// Test names for INSTANTIATE_TEST_SUITE_P: the row's name.
std::string PictureRowName(const ::testing::TestParamInfo<PictureRow>& info);

/*
 * Looks colours up by name and checks both answers of SvgColorByName: the COLORREF it returns and
 * the found flag it writes.
 */
#include <gtest/gtest.h>

#include "convert/colors.h"
#include "platform/gdi/user32_draw.h"

namespace {

TEST(NamedColors, KeywordsIgnoreCaseAndSwapToBlueGreenRed) {
    struct Case {
        const char* name;
        // A COLORREF holds red in its low byte, so aliceblue, #F0F8FF, becomes 0x00FFF8F0.
        COLORREF value;
    } cases[] = {{"DarkSeaGreen", 0x008FBC8F}, {"red", 0x000000FF}, {"aliceblue", 0x00FFF8F0},
                 {"yellowgreen", 0x0032CD9A}, {"LIGHTGREY", 0x00D3D3D3}, {"gray", 0x00808080}};
    for (const Case& c : cases) {
        int found = 0;
        EXPECT_EQ(SvgColorByName(c.name, 7, &found), c.value) << c.name;
        EXPECT_EQ(found, 1) << c.name;
    }
}

TEST(NamedColors, UnknownNamesGiveTheFallback) {
    // Near misses count as unknown: "gray" is found but "grey" is not, and the trailing space in
    // "red " is not trimmed.
    for (const char* name : {"grey", "lightgray", "slategrey", "", "red ", "notacolour"}) {
        int found = 1;
        EXPECT_EQ(SvgColorByName(name, 0x123456, &found), 0x123456u) << name;
        EXPECT_EQ(found, 0) << name;
    }
    int found = 1;
    EXPECT_EQ(SvgColorByName(nullptr, 5, &found), 5u);
    EXPECT_EQ(found, 0);
}

TEST(NamedColors, SystemColoursComeFromTheSystem) {
    int found = 0;
    EXPECT_EQ(SvgColorByName("Window", 1, &found), GetSysColor(5));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(SvgColorByName("threedlightshadow", 1, &found), GetSysColor(15));
}

}  // namespace

// Strokes read from a file save and read back as the same pen: the writer's
// table of caps, joins and dashes is the inverse of the reader's.
#include <gtest/gtest.h>

#include <string>

#include "convert/converted.h"
#include "writer/save_support.h"

using namespace savetest;

namespace {

// The pen of the last line: a saved file's hatch patterns come before it.
VecPen LinePen(Converted& c) {
    VecPen pen{};
    bool found = false;
    for (const VecObjectHeader& h : c.objects()) {
        if (h.type != VEC_OBJ_LINE) continue;
        pen = c.data<VecLineDesc>(h).pen;
        found = true;
    }
    EXPECT_TRUE(found) << "no line";
    return pen;
}

TEST(StrokeRoundTrip, CapsJoinsAndDashesComeBackUnchanged) {
    const struct {
        const char* stroke;
        const char* written;
    } cases[] = {
        {"stroke-linecap='butt' stroke-linejoin='miter' stroke-dasharray='5,5'",
         "stroke-linecap=\"butt\" stroke-linejoin=\"miter\" stroke-dasharray=\"5, 5\""},
        {"stroke-linecap='square' stroke-linejoin='bevel' stroke-dasharray='2,2'",
         "stroke-linecap=\"square\" stroke-linejoin=\"bevel\" stroke-dasharray=\"2, 2\""},
        {"stroke-dasharray='5 3 2 3'", "stroke-linecap=\"butt\" stroke-linejoin=\"miter\" stroke-dasharray=\"5, 3, 2, 3\""},
        {"stroke-dasharray='5 3 2 3 2 3'", "stroke-dasharray=\"5, 3, 2, 3, 2, 3\""},
        {"stroke-width='4' stroke-linecap='round' stroke-linejoin='round'",
         "stroke-linecap=\"round\" stroke-linejoin=\"round\""},
    };
    ScratchDir dir;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stroke);
        Converted first(Svg(std::string("<line x1='0' y1='0' x2='100' y2='100' stroke='black' ") + k.stroke + "/>"));
        ASSERT_EQ(first.result, 1);
        const std::string path = dir / "line.svg";
        SaveRequest save;
        ASSERT_EQ(save.Save(&first.doc, path.c_str()), 1);
        const std::string saved = ReadFile(path);
        EXPECT_NE(saved.find(k.written), std::string::npos) << saved;
        Converted again(saved);
        ASSERT_EQ(again.result, 1);
        EXPECT_EQ(LinePen(again).style, LinePen(first).style);
    }
}

}  // namespace

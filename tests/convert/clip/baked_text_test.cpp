#include <gtest/gtest.h>

#include <cstring>

#include "convert/baked.h"
#include "convert/converted.h"
#include "platform/kernel.h"
#include "vector/slot_array.h"
#include "vector/store.h"
#include "vector/types/path_lists.h"
#include "vector/types/text.h"
#include "vector/types/text_outline.h"

namespace {

// A unit square at the anchor stands in for the glyph outlines.
int SquareOutline(VecPathList* list, const VecTextDesc* text) {
    list->points = static_cast<VecVertex*>(KernelMemAlloc(4 * sizeof(VecVertex)));
    list->types = static_cast<uint8_t*>(KernelMemAlloc(4));
    if (!list->points || !list->types) return -1;
    const double dx[] = {0, 1, 1, 0}, dy[] = {0, 0, -1, -1};
    for (int i = 0; i < 4; ++i) {
        list->points[i] = VecVertex{text->anchor.x + dx[i], text->anchor.y + dy[i], 0, 0};
        list->types[i] = i == 0 ? 6 : 2;
    }
    list->count = 4;
    return 1;
}

// An outline builder that finds no face, as the real one answers then.
int NoFaceOutline(VecPathList*, const VecTextDesc*) { return FLT_ERR_NO_MEMORY; }

struct TextPlacement : ::testing::Test {
    Converted c{Svg("")};  // layer "0" active
    bool builderSwapped = false;
    SvgConvertContext cx{};
    SvgTransform* list = nullptr;
    VecTextDesc text{};

    void SetUp() override {
        cx.document = &c.doc;
        cx.reader = c.context;
        cx.clipObject = -1;
        VecSlotArrayInit(&cx.objectMap, sizeof(SvgObjectMapEntry), 1000, VEC_FREE_SLOT_MARKER);
        ASSERT_EQ(SvgParseTransformList("matrix(2 0 0 1 10 0)", &list), 1);
        VecObjectHeaderInit(&text.header);
        text.header.size = sizeof(VecTextDesc);
        text.header.type = VEC_OBJ_TEXT;
        text.anchor = {1, -1, 0, 0};
        text.text = static_cast<char*>(KernelMemAlloc(3));
        std::memcpy(text.text, "ab", 3);
        text.pen.size = sizeof(VecPen);
        text.pen.width = 3;
        text.pen.color = 0x0000FF;
        text.brush.size = sizeof(VecBrush);
        text.brush.gdi.lbStyle = 1;  // hollow
        text.font.size = sizeof(VecFont);
    }
    // The text objects' outline builder is process-wide: a test that swaps
    // it gets the real one back at the end.
    void UseBuilder(VecTextOutlineBuilder builder) {
        VecPathSetTextBuilder(builder);
        builderSwapped = true;
    }
    // The real outline builder, or a stand-in where it finds no face.
    void UseOutline() {
        VecPathList probe{};
        const bool built = VecObjectBuildPath(&text, &probe) == 1;
        VecObjectFreePath(&probe);
        if (!built) UseBuilder(SquareOutline);
    }
    void TearDown() override {
        if (builderSwapped) VecPathSetTextBuilder(VecTextBuildOutline);
        // The characters are the caller's to free, after the add.
        KernelMemFree(text.text);
        SvgFreeTransformList(&list);
        VecSlotArrayFree(&cx.objectMap);
    }
};

TEST_F(TextPlacement, UnderATurnAndAUniformScaleTextStaysText) {
    // Freed first because the parse below stores a new list in the same pointer.
    SvgFreeTransformList(&list);
    ASSERT_EQ(SvgParseTransformList("translate(5 0) rotate(90) scale(2)", &list), 1);
    text.height = 12;
    // Escapement counts tenths of a degree, so the text starts at 10 degrees.
    text.font.font.lfEscapement = 100;
    VecObjectHeader out{};
    ASSERT_EQ(SvgConvertPlaceObject(&cx, VEC_OBJ_TEXT, &text, list, 0, &out), 1);
    ASSERT_EQ(int{out.type}, VEC_OBJ_TEXT);
    VecTextDesc placed{};
    ASSERT_EQ(VecObjectGetData(&c.doc, &out, VEC_OBJ_TEXT, &placed), 1);
    // User (1, 1) scaled to (2, 2), turned to (-2, 2), moved to (3, 2).
    const VecVertex anchor = placed.anchor;
    const double x = anchor.x, y = anchor.y, height = placed.height;
    EXPECT_NEAR(x, 3, 1e-9);
    EXPECT_NEAR(y, -2, 1e-9);
    // The height doubles with the scale, 12 to 24.
    EXPECT_NEAR(height, 24, 1e-9);
    // Clockwise on the page in SVG is counter-clockwise for the escapement.
    EXPECT_EQ(int{placed.font.font.lfEscapement}, 2800);
    VecObjectFreeData(VEC_OBJ_TEXT, &placed);
}

TEST_F(TextPlacement, TextBecomesItsMappedOutlineWithASolidBrushOfThePenColour) {
    UseOutline();
    VecPathList outline{};
    // Built from the untransformed text before placing it, as the reference for the mapped points
    // below.
    ASSERT_EQ(VecObjectBuildPath(&text, &outline), 1);
    VecObjectHeader out{};
    const int result = SvgConvertPlaceObject(&cx, VEC_OBJ_TEXT, &text, list, 0, &out);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(int{out.type}, VEC_OBJ_PATH);
    PathData path(&c.doc, out);
    ASSERT_EQ(int{path.desc.count}, outline.count);
    for (int i = 0; i < outline.count; ++i) {
        const VecVertex p = path.desc.points[i], q = outline.points[i];
        const double x = p.x, y = p.y, qx = q.x, qy = q.y;
        // Each point must be mapped exactly once; x = 1 goes to 12.
        EXPECT_DOUBLE_EQ(x, 2 * qx + 10) << i;
        EXPECT_DOUBLE_EQ(y, qy) << i;
    }
    VecObjectFreePath(&outline);
    EXPECT_EQ(int{path.desc.pen.width}, 3);  // a text's pen keeps its width
    // The brush was hollow, so both its solid style and its colour must come from the placement,
    // the colour being that of the pen.
    EXPECT_EQ(static_cast<unsigned>(path.desc.brush.gdi.lbStyle), 0u);
    EXPECT_EQ(static_cast<unsigned>(path.desc.brush.gdi.lbColor), 0x0000FFu);
    // Placing the text must leave the caller's characters intact, since TearDown still frees them.
    EXPECT_STREQ(text.text, "ab");
}

// No builder registered, or one that finds no face: the text that must
// become an outline is not added, and the builder's answer is returned.
TEST_F(TextPlacement, WithoutAnOutlineNothingIsAdded) {
    const struct {
        VecTextOutlineBuilder builder;
        int result;
    } cases[] = {{nullptr, VEC_ERR_BAD_TYPE}, {NoFaceOutline, FLT_ERR_NO_MEMORY}};
    for (const auto& k : cases) {
        UseBuilder(k.builder);
        const size_t before = c.objects().size();
        VecObjectHeader out{};
        EXPECT_EQ(SvgConvertPlaceObject(&cx, VEC_OBJ_TEXT, &text, list, 0, &out), k.result);
        EXPECT_EQ(c.objects().size(), before);
    }
}

}  // namespace

namespace {

// The writer puts a text's angle as rotate(-angle, x, y) about its anchor:
// read back, the text keeps that anchor and angle.
TEST(TextTransforms, TheWritersRotationReadsBackAboutTheAnchor) {
    Converted c(Svg("<text x='40' y='50' font-size='12' transform='rotate(-30,40,50)'>A</text>"
                    "<text x='10' y='20' font-size='12' transform='translate(100,100)'>T</text>"));
    ASSERT_EQ(c.result, 1);
    const auto objects = c.objects();
    ASSERT_EQ(objects.size(), 2u);
    // Each row holds x, y and escapement. The first text turns about its own anchor, so only the
    // angle changes, and -30 degrees in SVG becomes 300 tenths. The second moves from (10, 20) to
    // (110, 120) and keeps angle 0.
    const double expected[][3] = {{40, -50, 300}, {110, -120, 0}};
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(int{objects[k].type}, VEC_OBJ_TEXT) << k;
        const auto text = c.data<VecTextDesc>(objects[k]);
        const VecVertex anchor = text.anchor;
        const double x = anchor.x, y = anchor.y;
        EXPECT_NEAR(x, expected[k][0], 1e-9) << k;
        EXPECT_NEAR(y, expected[k][1], 1e-9) << k;
        EXPECT_EQ(int{text.font.font.lfEscapement}, expected[k][2]) << k;
    }
}

}  // namespace

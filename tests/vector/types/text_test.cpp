// Text objects: storing, data round trips, measured bounds, transforms and
// the glyph outline.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support/packed.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/store.h"
#include "vector/transform.h"
#include "vector/types/path_lists.h"
#include "vector/types/text.h"
#include "vector/types/text_outline.h"
#include "vector/vector_fixture.h"

namespace {

// Stores text objects in a document and checks the raw record, the measured bounds and the glyph
// outline that result. TextDesc supplies a description with a fixed anchor and font, the fixture
// adds it, and Part copies the packed type part out of the record for inspection. Flag 0x20 makes
// the object keep its outline; without it the outline pointer stays null. Rotation about Z changes
// the stored angle, while rotation about X turns the object into a path. The last tests drive
// allocation failures, extreme sizes and the outline builder on its own.
VecTextDesc TextDesc(const char* text, int flags = 0, double height = 10, int escapement = 0) {
    auto d = BlankDesc<VecTextDesc>(VEC_OBJ_TEXT);
    d.anchor = {5, 20, 0, 0};
    // The description's field is not const, but the tests pass string literals, so no call may
    // write through this pointer.
    d.text = const_cast<char*>(text);
    d.flags = flags;
    d.height = height;
    d.pen = SolidPen(0x0000FF);
    d.brush = SolidBrush(0x00FF00);
    d.font.size = sizeof d.font;
    d.font.font.lfHeight = 10;
    // Escapement is in tenths of a degree: 900 stands the text upright, 150 tilts it by 15
    // degrees.
    d.font.font.lfEscapement = escapement;
    // The name takes 16 bytes with its terminator, which fits the 32 characters of lfFaceName.
    std::strcpy(d.font.font.lfFaceName, "Liberation Sans");
    return d;
}

#pragma pack(push, 1)
// Mirrors the bytes of the type part, so the field order, sizes and packing must match the record
// exactly. With 8-byte pointers, text starts at offset 4 and the struct takes 56 bytes; natural
// alignment would move text to offset 8 and shift everything after it.
struct TextPartRaw {
    int32_t pointIndex;
    char* text;
    int32_t textFlags;
    double height, width;
    int32_t angle, pen, brush, font;
    VecPathList* outline;
};
#pragma pack(pop)

// The type part in naturally aligned fields.
struct TextPartView {
    int32_t pointIndex;
    char* text;
    int32_t textFlags;
    double height, width;
    int32_t angle, pen, brush, font;
    VecPathList* outline;
};

class TextObjects : public VectorDoc {
protected:
    // The measuring context is requested first so that no test creates it halfway, where it would
    // disturb leak counts and the numbering of failing allocations.
    void SetUp() override {
        VecTextMeasureDc();  // made once for the process; not a leak of any test
        VectorDoc::SetUp();
    }
    // Uses EXPECT because ASSERT returns without a value and cannot be used in a function that
    // returns one. After a failed add the test therefore goes on with whatever header is returned.
    VecObjectHeader Add(const VecTextDesc& d) {
        VecObjectHeader h{};
        EXPECT_EQ(VecObjectAdd(&doc, &layer, VEC_OBJ_TEXT, &d, &h), 1);
        return h;
    }
    // Copies the bytes instead of casting, since the type part need not be aligned. The text and
    // outline pointers still lead to the object's own memory, so a view should not be used after a
    // SetData that may free them.
    TextPartView Part(const VecObjectHeader& h) {
        TextPartRaw raw;
        std::memcpy(&raw, Record(h)->typePart, sizeof raw);
        return {raw.pointIndex, raw.text,  raw.textFlags, raw.height, raw.width, raw.angle,
                raw.pen,        raw.brush, raw.font,      raw.outline};
    }
    double Width(const VecObjectHeader& h) { return Record(h)->boundsMax.x - Record(h)->boundsMin.x; }
    double Height(const VecObjectHeader& h) { return Record(h)->boundsMax.y - Record(h)->boundsMin.y; }
};

TEST_F(TextObjects, ATextWithoutAStringIsRefusedAndAnEmptyOneIsValid) {
    auto none = TextDesc(nullptr);
    // Null and empty differ: a null string is refused by validation, while an empty string is a
    // legal text.
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_TEXT, &none), FLT_ERR_BAD_ARGUMENT);
    auto empty = TextDesc("");
    EXPECT_EQ(VecObjectValidate(VEC_OBJ_TEXT, &empty), 1);
}

TEST_F(TextObjects, PlainTextKeepsNoOutlineAndItsBoundsGrowWithTheText) {
    const auto shortText = Add(TextDesc("Hi"));
    const auto longText = Add(TextDesc("Hi there, world"));
    EXPECT_EQ(Part(shortText).outline, nullptr);
    EXPECT_GT(Width(shortText), 0);
    EXPECT_GT(Height(shortText), 0);
    // Comparing the two widths avoids depending on exact font metrics. Fifteen characters against
    // two leave ample room for the factor of 2.
    EXPECT_GT(Width(longText), 2 * Width(shortText));
    // Document space, near the anchor.
    EXPECT_NEAR(Copy(Record(shortText)->boundsMin.x), 5, 3);
}

TEST_F(TextObjects, EscapementTurnsTheBounds) {
    const auto flat = Add(TextDesc("Hello world", 0x20, 10, 0));
    const auto upright = Add(TextDesc("Hello world", 0x20, 10, 900));
    EXPECT_GT(Width(flat), Height(flat));
    EXPECT_GT(Height(upright), Width(upright));
}

TEST_F(TextObjects, KeptOutlineIsNonEmptyInsideTheBoundsAndDataRoundTrips) {
    // The text has a line break and a 15 degree tilt, so the bounds must cover two slanted lines.
    const auto h = Add(TextDesc("Ab\r\ncd", 0x20, 10, 150));
    const TextPartView p = Part(h);
    ASSERT_NE(p.outline, nullptr);
    ASSERT_GT(p.outline->count, 0);
    const VecObjectRecord* r = Record(h);
    const double minX = r->boundsMin.x, maxX = r->boundsMax.x, minY = r->boundsMin.y, maxY = r->boundsMax.y;
    for (int i = 0; i < p.outline->count; ++i) {
        const double x = p.outline->points[i].x, y = p.outline->points[i].y;
        // Outline points and bounds share document space and are compared without tolerance, so
        // the bounds must contain the outline exactly.
        EXPECT_TRUE(x >= minX && x <= maxX && y >= minY && y <= maxY) << i;
    }
    EXPECT_EQ(p.outline->types[0], VEC_PT_MOVETO);
    VecTextDesc back{};
    ASSERT_EQ(VecObjectGetData(&doc, &h, VEC_OBJ_TEXT, &back), 1);
    EXPECT_STREQ(back.text, "Ab\r\ncd");
    EXPECT_EQ(Copy(back.font.font.lfEscapement), 150);
    EXPECT_EQ(Copy(back.flags), 0x20);
    EXPECT_EQ(Copy(back.pen.color), 0x0000FFu);
    // Releases what GetData allocated, including the string, so back.text is no longer valid after
    // this.
    EXPECT_EQ(VecObjectFreeData(VEC_OBJ_TEXT, &back), 1);
}

TEST_F(TextObjects, SetDataReplacesTheTextAndRebuildsTheOutline) {
    const auto h = Add(TextDesc("ab", 0x20));
    const double before = Width(h);
    auto d = TextDesc("abcdefgh", 0x20);
    ASSERT_EQ(VecObjectSetData(&doc, &h, VEC_OBJ_TEXT, &d), 1);
    EXPECT_STREQ(Part(h).text, "abcdefgh");
    EXPECT_GT(Width(h), before);
    // Plain flags drop the outline; no text frees the string.
    auto plain = TextDesc(nullptr, 0);
    // SetData accepts a null text although VecObjectValidate refuses it; the object stays but
    // holds neither string nor outline.
    ASSERT_EQ(VecObjectSetData(&doc, &h, VEC_OBJ_TEXT, &plain), 1);
    EXPECT_EQ(Part(h).outline, nullptr);
    EXPECT_EQ(Part(h).text, nullptr);
}

TEST_F(TextObjects, ZRotationTurnsAPlainTextsAngleAndItsAnchorOnce) {
    const auto h = Add(TextDesc("Hi"));
    const VecVertex scale{1, 1, 1, 0}, rotation{0, 0, 30, 0}, none{0, 0, 0, 0};
    ASSERT_EQ(VecTransformObjects(&doc, &scale, &rotation, &none, &none, &h, 0), 1);
    const TextPartView p = Part(h);
    // The angle is kept in tenths of a degree, so 30 degrees gives 300. The unit scale must leave
    // the height at 10.
    EXPECT_EQ(p.angle, 300);
    EXPECT_DOUBLE_EQ(Copy(p.height), 10);
    EXPECT_EQ(p.outline, nullptr);
    VecVertex anchor;
    ASSERT_EQ(VecPoolGetPoint(&doc, p.pointIndex, &anchor), 1);
    const double a = 30 * 3.14159265358979323846 / 180;
    // Which way is positive is the transform's business; the distance and the
    // single turn are the text's.
    EXPECT_NEAR(std::hypot(anchor.x, anchor.y), std::hypot(5.0, 20.0), 1e-9);
    const double turned = std::atan2(anchor.y, anchor.x) - std::atan2(20.0, 5.0);
    // The remainder folds the difference into -pi to pi, so crossing the atan2 seam does no harm,
    // and the absolute value accepts either direction. A rotation applied twice would show 60
    // degrees and fail.
    EXPECT_NEAR(std::fabs(std::remainder(turned, 2 * 3.14159265358979323846)), a, 1e-9);
}

TEST_F(TextObjects, AHugeZRotationKeepsTheAngleInRange) {
    const auto h = Add(TextDesc("Hi"));
    // In tenths this is about 1e11, far beyond a 32-bit integer, so whole turns must be removed
    // before the conversion. 1e10 + 30 degrees leaves 310, which is 3100 tenths; the equivalent
    // -500 would pass as well.
    const VecVertex scale{1, 1, 1, 0}, rotation{0, 0, 1e10 + 30, 0}, none{0, 0, 0, 0};
    ASSERT_EQ(VecTransformObjects(&doc, &scale, &rotation, &none, &none, &h, 0), 1);
    EXPECT_LT(std::abs(Part(h).angle), 3600);
}

TEST_F(TextObjects, XRotationReplacesTheTextByAPathInItsSlot) {
    const auto h = Add(TextDesc("Hi"));
    // Turning about X tilts the text out of its plane, which a single angle, height and width
    // cannot express.
    const VecVertex scale{1, 1, 1, 0}, rotation{40, 0, 0, 0}, none{0, 0, 0, 0};
    ASSERT_EQ(VecTransformObjects(&doc, &scale, &rotation, &none, &none, &h, 0), 1);
    VecObjectHeader path = h;
    // The handle carries a type, and h still says text. The copy is relabelled so that the lookup
    // finds the path now in the same slot.
    path.type = VEC_OBJ_PATH;
    ASSERT_NE(Record(path), nullptr);
    EXPECT_EQ(Copy(Record(path)->header.type), VEC_OBJ_PATH);
}

TEST_F(TextObjects, FailedStoresAnswerOutOfMemoryAndLeakNothing) {
    // Both flag values are run because keeping an outline adds work, and with it further points
    // where storing can fail.
    for (int flags : {0, 0x20}) {
        auto d = TextDesc("Hi\nthere", flags);
        for (int n = 1;; ++n) {
            VecObjectHeader h{};
            PlatformTestFailAllocation(AllocSource::Kernel, n);
            const int r = VecObjectAdd(&doc, &layer, VEC_OBJ_TEXT, &d, &h);
            PlatformTestFailAllocation(AllocSource::Kernel, 0);
            if (r == 1) {
                EXPECT_EQ(VecObjectRemove(&doc, &h, 1), 1);
                break;
            }
            EXPECT_EQ(Copy(r), -1) << "flags " << flags << " allocation " << n;
            // Checked after each failure rather than once at the end, so a leak is tied to the
            // allocation that caused it.
            EXPECT_EQ(Copy(doc.pool.points.live), 0);
            ASSERT_LT(n, 60);
        }
    }
}

TEST_F(TextObjects, FailedSetDataAnswersOutOfMemoryAndLeakNothing) {
    const auto h = Add(TextDesc("ab", 0x20));
    auto d = TextDesc("a longer text", 0x20);
    for (int n = 1;; ++n) {
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        const int r = VecObjectSetData(&doc, &h, VEC_OBJ_TEXT, &d);
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        if (r == 1) break;
        EXPECT_EQ(Copy(r), -1) << "allocation " << n;
        // A failed SetData may leave the object changed, so it is set back to the first text with
        // failures switched off. Each round then starts from the same state, and the object has to
        // remain usable after the failure.
        auto back = TextDesc("ab", 0x20);
        ASSERT_EQ(VecObjectSetData(&doc, &h, VEC_OBJ_TEXT, &back), 1);
        ASSERT_LT(n, 60);
    }
    EXPECT_STREQ(Part(h).text, "a longer text");
    ASSERT_NE(Part(h).outline, nullptr);
    EXPECT_GT(Part(h).outline->count, 0);
}

TEST_F(TextObjects, SizesThatAreNotNumbersOrHugeStoreWithoutHarm) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Each pair is width, then height.
    const double sizes[][2] = {{nan, 10}, {1e300, 10}, {-1e300, 10}, {5, inf}, {5, nan}, {5, 1e-300}};
    for (const auto& size : sizes)
        for (int flags : {0, 0x20}) {
            auto d = TextDesc("Hi", flags, size[1]);
            d.width = size[0];
            VecObjectHeader h{};
            const int r = VecObjectAdd(&doc, &layer, VEC_OBJ_TEXT, &d, &h);
            // Either answer is accepted: the test only asks that storing returns, and that an
            // object which was stored can be removed again.
            if (r == 1) {
                EXPECT_EQ(VecObjectRemove(&doc, &h, 1), 1);
            }
        }
}

TEST_F(TextObjects, TheOutlineBuilderServesBuildPath) {
    auto d = TextDesc("Hi");
    VecPathList list;
    VecPathListInit(&list);
    // Works straight from a description, without a document. The flags are plain here, so 0x20
    // decides only whether a stored object keeps its outline, not whether one can be built.
    ASSERT_EQ(VecObjectBuildPath(&d, &list), 1);
    EXPECT_GT(list.count, 0);
    VecObjectFreePath(&list);
}

}  // namespace

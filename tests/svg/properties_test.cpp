/*
 * Checks the life of a property block: initial values, deep copy and release. FillParent builds a
 * block that owns text and dash items, and the copy tests duplicate it, free the blocks in
 * different orders and read what remains. The last test repeats the copy with allocations failing,
 * where even a partly filled child must be freeable.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "filter/kivosvg.h"
#include "platform/runtime_heap.h"
#include "platform/test_hooks.h"
#include "support/allocation_sweep.h"
#include "svg/properties.h"

namespace {

TEST(PropertyBlock, Defaults) {
    SvgPropertyBlock block;
    // The block starts with a nonzero pattern, so a field that the initialiser leaves untouched
    // would show up in the checks below.
    std::memset(&block, 0xAB, sizeof(block));
    ASSERT_EQ(SvgInitPropertyBlock(&block), 1);
    EXPECT_EQ(block.fill.kind, SVG_PAINT_COLOR);
    EXPECT_EQ(block.fill.color.kind, SVG_COLOR_KEYWORD);
    EXPECT_STREQ(block.fill.color.text, "black");
    EXPECT_EQ(block.stroke.kind, SVG_PAINT_NONE);
    EXPECT_EQ(block.stroke.color.text, nullptr);
    EXPECT_EQ(block.fontSize.value, 12);
    EXPECT_EQ(block.fontSize.unit, SVG_UNIT_NUMBER);
    EXPECT_EQ(block.strokeWidth.value, 1);
    EXPECT_EQ(block.strokeWidth.percent, 0);
    EXPECT_EQ(block.strokeMiterLimit, 4);
    EXPECT_EQ(block.fillOpacity, 1.0f);
    EXPECT_EQ(block.strokeOpacity, 1.0f);
    EXPECT_EQ(block.stopOpacity, 1.0f);
    EXPECT_EQ(block.colorInterpolation, 1);
    EXPECT_STREQ(block.stopColor.text, "black");
    EXPECT_EQ(block.stopColorExplicit, 1);
    EXPECT_EQ(block.strokeDashOffset.unit, SVG_UNIT_PX);
    EXPECT_EQ(block.fontFamily, nullptr);
    SvgFreePropertyBlock(&block);
    // Freeing also clears the pointer, so the block does not keep an address that is no longer
    // valid.
    EXPECT_EQ(block.fill.color.text, nullptr);
    EXPECT_EQ(SvgInitPropertyBlock(nullptr), FLT_ERR_BAD_ARGUMENT);
}

// A parent with every owned text and the dash items set.
void FillParent(SvgPropertyBlock* p) {
    // ASSERT_EQ returns from this helper only, and needs it to return void; the calling test would
    // continue after a failure.
    ASSERT_EQ(SvgInitPropertyBlock(p), 1);
    SvgParsePaint("red", &p->stroke);
    p->fontFamily = SvgCopyText("Arial, 'Times New Roman'");
    p->fontText = SvgCopyText("bold 12px Arial");
    SvgParseLengthList("1 2 3px", &p->strokeDashArray);
    p->strokeDashArray.kind = 1;
    p->markerEnd = {1, SvgCopyText("m")};
    p->colorProfile = {nullptr, SvgCopyText("prof"), 3};
    p->clipPath = {SvgCopyText("c"), 1};
    p->color.text = SvgCopyText("blue");
    p->display = 16;
    p->stopColor.kind = SVG_COLOR_HEX;
    // The initialiser has already stored the text black here, so a plain assignment would lose
    // that pointer; the stroke text, by contrast, starts out null.
    SvgReplaceText(&p->stopColor.text, SvgCopyText("#0f0"));
}

TEST(PropertyBlock, CopyOwnsItsOwnMemory) {
    SvgPropertyBlock parent;
    FillParent(&parent);
    SvgPropertyBlock child{};
    ASSERT_EQ(SvgCopyPropertyBlock(&parent, &child), 1);
    // Compares raw bytes from kerning on, as many as lie before systemFont. Owned pointers must
    // stay out of that stretch, since they differ between parent and child, and moving either
    // field changes what is compared.
    EXPECT_EQ(std::memcmp(&child.kerning, &parent.kerning, offsetof(SvgPropertyBlock, systemFont)), 0);
    EXPECT_STREQ(child.stroke.color.text, "red");
    EXPECT_NE(child.stroke.color.text, parent.stroke.color.text);
    EXPECT_STREQ(child.fontFamily, "Arial, 'Times New Roman'");
    ASSERT_EQ(child.strokeDashArray.count, 3);
    // Equal contents at different addresses prove that the items were duplicated and not shared.
    EXPECT_NE(child.strokeDashArray.items, parent.strokeDashArray.items);
    EXPECT_EQ(child.strokeDashArray.items[2].unit, SVG_UNIT_PX);
    EXPECT_STREQ(child.markerEnd.id, "m");
    EXPECT_EQ(child.colorProfile.kind, 3);
    EXPECT_STREQ(child.colorProfile.name, "prof");
    EXPECT_STREQ(child.clipPath.id, "c");
    EXPECT_EQ(child.display, 16);
    EXPECT_STREQ(child.stopColor.text, "#0f0");
    EXPECT_EQ(child.stopColor.kind, SVG_COLOR_HEX);

    // Freeing one leaves the other intact (the sanitizer build checks the reads).
    SvgFreePropertyBlock(&parent);
    EXPECT_STREQ(child.fontFamily, "Arial, 'Times New Roman'");
    EXPECT_EQ(child.strokeDashArray.items[1].value, 2);
    // A copy must itself be a full source: the grandchild is read after the block it came from has
    // been freed.
    SvgPropertyBlock grandchild{};
    ASSERT_EQ(SvgCopyPropertyBlock(&child, &grandchild), 1);
    SvgFreePropertyBlock(&child);
    EXPECT_STREQ(grandchild.markerEnd.id, "m");
    SvgFreePropertyBlock(&grandchild);
}

TEST(PropertyBlock, OutOfMemoryIsReportedAndFreeable) {
    SvgPropertyBlock parent;
    FillParent(&parent);
    SweepAllocationFailures([&](long n) {
        // The child starts zeroed so that, after a copy that stopped halfway, the release finds
        // null in the fields not reached.
        SvgPropertyBlock child{};
        PlatformTestFailAllocation(AllocSource::Runtime, n);
        const int result = SvgCopyPropertyBlock(&parent, &child);
        PlatformTestFailAllocation(AllocSource::Runtime, 0);
        // The child is released whatever the copy returned, with injection already switched off;
        // the parent is reused for the next n and freed once at the end.
        SvgFreePropertyBlock(&child);
        return result;
    });
    SvgFreePropertyBlock(&parent);
}

}  // namespace

/*
 * Sets up, copies and releases the block of presentation properties an element works from. A block
 * starts either with SvgInitPropertyBlock's defaults or as a copy of the parent's through
 * SvgCopyPropertyBlock, which hands related fields to group copiers, and those use small helpers
 * for texts, paints and dashes. Each copy owns its own texts and dash items, so parent and child
 * can be freed in either order with SvgFreePropertyBlock. Results pass upward as 1 or a failure
 * code, and the first failure ends the copy.
 */
#include "svg/properties.h"

#include <cstring>

#include "base/codes.h"
#include "platform/runtime_heap.h"

namespace {

// A copy of an owned text; a null text stays null.
int CopyOwned(char** child, const char* parent) {
    *child = nullptr;
    // Null counts as success, so a failure here means that a real text could not be copied. The
    // child's old pointer has been overwritten, not released, so the child must not own a text
    // when it is passed in.
    if (!parent) return 1;
    *child = SvgCopyText(parent);
    return *child ? 1 : FLT_ERR_NO_MEMORY;
}

// The kind is set even when the copy of the id fails.
int CopyIriRef(SvgIriRef* child, const SvgIriRef* parent) {
    child->kind = parent->kind;
    return CopyOwned(&child->id, parent->id);
}

// The colour's text is the one step of a paint that can fail, so its result answers for the whole
// paint.
int CopyPaint(SvgPaint* child, const SvgPaint* parent) {
    child->kind = parent->kind;
    return SvgCopyColorValue(&child->color, &parent->color);
}

int CopyDashArray(SvgDashArray* child, const SvgDashArray* parent) {
    child->kind = parent->kind;
    // Count and items start empty and the count is set last, so a failed allocation leaves a count
    // of 0 and not a count with no items behind it.
    child->count = 0;
    child->items = nullptr;
    // A list without items is a success that carries over the kind alone.
    if (!parent->items || parent->count <= 0) return 1;
    child->items = static_cast<SvgLength*>(RuntimeAllocZeroed(static_cast<size_t>(parent->count), sizeof(SvgLength)));
    if (!child->items) return FLT_ERR_NO_MEMORY;
    // The items are copied as plain bytes, which holds only while SvgLength owns no memory; three
    // dashes take 3 * sizeof(SvgLength) bytes.
    std::memcpy(child->items, parent->items, static_cast<size_t>(parent->count) * sizeof(SvgLength));
    child->count = parent->count;
    return 1;
}

}  // namespace

int SvgInitFillPaint(SvgPaint* paint) {
    if (!paint) return FLT_ERR_BAD_ARGUMENT;
    paint->kind = SVG_PAINT_COLOR;
    return SvgSetColorName("black", &paint->color);
}

// The block is wiped without releasing anything, so it has to be new or already freed. Fields not
// set below keep 0 or null, which for keywords is index 0, such as SVG_LINE_CAP_BUTT.
int SvgInitPropertyBlock(SvgPropertyBlock* block) {
    if (!block) return FLT_ERR_BAD_ARGUMENT;
    std::memset(block, 0, sizeof(*block));
    block->kerning.length.unit = SVG_UNIT_PX;
    block->wordSpacing.length.unit = SVG_UNIT_PX;
    block->letterSpacing.length.unit = SVG_UNIT_PX;
    block->baselineShift.length.unit = SVG_UNIT_PX;
    block->fontSize.value = 12;
    block->fontSize.unit = SVG_UNIT_NUMBER;
    block->fillOpacity = 1.0f;
    block->strokeWidth.value = 1.0;
    block->strokeDashOffset.unit = SVG_UNIT_PX;
    block->strokeOpacity = 1.0f;
    block->strokeMiterLimit = 4.0;
    // sRGB is index 1, so the wipe alone would not give this default.
    block->colorInterpolation = SVG_COLOR_INTERPOLATION_SRGB;
    block->opacity = 1.0f;
    block->stopOpacity = 1.0f;
    // Goes with the black stored below: stopColor holds a colour of its own and does not follow
    // currentColor.
    block->stopColorExplicit = 1;
    int result = SvgInitFillPaint(&block->fill);
    if (result == 1) result = SvgSetColorName("black", &block->stopColor);
    return result;
}

int SvgCopyColorValue(SvgColorValue* child, const SvgColorValue* parent) {
    child->red = parent->red;
    child->green = parent->green;
    child->blue = parent->blue;
    child->kind = parent->kind;
    return CopyOwned(&child->text, parent->text);
}

int SvgCopyColorProfileRef(SvgPropertyBlock* child, const SvgPropertyBlock* parent) {
    child->colorProfile.kind = parent->colorProfile.kind;
    int result = CopyOwned(&child->colorProfile.id, parent->colorProfile.id);
    if (result == 1) result = CopyOwned(&child->colorProfile.name, parent->colorProfile.name);
    return result;
}

int SvgCopyFillGroup(SvgPropertyBlock* child, const SvgPropertyBlock* parent) {
    child->fillOpacity = parent->fillOpacity;
    child->fillRule = parent->fillRule;
    return CopyPaint(&child->fill, &parent->fill);
}

// The plain fields come first because they cannot fail; the paint and the dashes need memory.
int SvgCopyStrokeGroup(SvgPropertyBlock* child, const SvgPropertyBlock* parent) {
    child->strokeWidth = parent->strokeWidth;
    child->strokeDashOffset = parent->strokeDashOffset;
    child->strokeOpacity = parent->strokeOpacity;
    child->strokeMiterLimit = parent->strokeMiterLimit;
    child->strokeLineCap = parent->strokeLineCap;
    child->strokeLineJoin = parent->strokeLineJoin;
    int result = CopyPaint(&child->stroke, &parent->stroke);
    if (result == 1) result = CopyDashArray(&child->strokeDashArray, &parent->strokeDashArray);
    return result;
}

int SvgCopyMarkerGroup(SvgPropertyBlock* child, const SvgPropertyBlock* parent) {
    int result = CopyIriRef(&child->marker, &parent->marker);
    if (result == 1) result = CopyIriRef(&child->markerStart, &parent->markerStart);
    if (result == 1) result = CopyIriRef(&child->markerMid, &parent->markerMid);
    if (result == 1) result = CopyIriRef(&child->markerEnd, &parent->markerEnd);
    return result;
}

int SvgCopyGlyphOrientation(SvgPropertyBlock* child, const SvgPropertyBlock* parent) {
    child->glyphOrientationVertical = parent->glyphOrientationVertical;
    child->glyphOrientationVerticalKind = parent->glyphOrientationVerticalKind;
    child->glyphOrientationHorizontal = parent->glyphOrientationHorizontal;
    return 1;
}

int SvgCopyFontGroup(SvgPropertyBlock* child, const SvgPropertyBlock* parent) {
    child->systemFont = parent->systemFont;
    child->fontSize = parent->fontSize;
    child->fontStyle = parent->fontStyle;
    child->fontWeight = parent->fontWeight;
    child->fontVariant = parent->fontVariant;
    child->fontStretch = parent->fontStretch;
    child->fontSizeAdjust.value = parent->fontSizeAdjust.value;
    child->fontSizeAdjust.kind = parent->fontSizeAdjust.kind;
    int result = CopyOwned(&child->fontText, parent->fontText);
    if (result == 1) result = CopyOwned(&child->fontFamily, parent->fontFamily);
    return result;
}

// Takes the parent first, while the group copiers take the child first. Pointers beyond a failed
// step are not written, so the child has to start zero-filled if it is to be freed after a failed
// copy.
int SvgCopyPropertyBlock(const SvgPropertyBlock* parent, SvgPropertyBlock* child) {
    if (!parent || !child) return FLT_ERR_BAD_ARGUMENT;
    child->writingMode = parent->writingMode;
    child->textDecoration = parent->textDecoration;
    child->kerning = parent->kerning;
    child->wordSpacing = parent->wordSpacing;
    child->letterSpacing = parent->letterSpacing;
    child->direction = parent->direction;
    child->unicodeBidi = parent->unicodeBidi;
    child->textAnchor = parent->textAnchor;
    child->baselineShift.number = parent->baselineShift.number;
    child->baselineShift.numberGiven = parent->baselineShift.numberGiven;
    child->baselineShift.length = parent->baselineShift.length;
    child->baselineShift.kind = parent->baselineShift.kind;
    child->dominantBaseline = parent->dominantBaseline;
    child->alignmentBaseline = parent->alignmentBaseline;
    int result = SvgCopyGlyphOrientation(child, parent);
    if (result == 1) result = SvgCopyFontGroup(child, parent);
    if (result == 1) result = SvgCopyColorValue(&child->color, &parent->color);
    if (result == 1) result = SvgCopyColorProfileRef(child, parent);
    if (result != 1) return result;
    child->clipPath.kind = parent->clipPath.kind;
    // clipPath is an unnamed struct and not an SvgIriRef, so CopyIriRef cannot take it and its two
    // fields are copied one by one.
    result = CopyOwned(&child->clipPath.id, parent->clipPath.id);
    if (result != 1) return result;
    child->textRendering = parent->textRendering;
    child->colorRendering = parent->colorRendering;
    child->shapeRendering = parent->shapeRendering;
    child->imageRendering = parent->imageRendering;
    child->colorInterpolation = parent->colorInterpolation;
    child->colorInterpolationFilters = parent->colorInterpolationFilters;
    child->display = parent->display;
    child->visibility = parent->visibility;
    child->opacity = parent->opacity;
    result = SvgCopyFillGroup(child, parent);
    if (result == 1) result = SvgCopyStrokeGroup(child, parent);
    if (result == 1) result = SvgCopyMarkerGroup(child, parent);
    if (result != 1) return result;
    child->stopOpacity = parent->stopOpacity;
    child->stopColorExplicit = parent->stopColorExplicit;
    result = SvgCopyColorValue(&child->stopColor, &parent->stopColor);
    if (result != 1) return result;
    child->top = parent->top;
    child->right = parent->right;
    child->bottom = parent->bottom;
    child->left = parent->left;
    return 1;
}

void SvgFreePropertyBlock(SvgPropertyBlock* block) {
    if (!block) return;
    // A new owned text in the block needs an entry here and a CopyOwned in the copy; without the
    // first it leaks, and without the second the child misses it.
    char** texts[] = {&block->fontText,         &block->fontFamily,      &block->color.text,
                      &block->colorProfile.id,  &block->colorProfile.name, &block->clipPath.id,
                      &block->fill.color.text,  &block->stroke.color.text, &block->marker.id,
                      &block->markerStart.id,   &block->markerMid.id,    &block->markerEnd.id,
                      &block->stopColor.text};
    for (char** text : texts) SvgReplaceText(text, nullptr);
    // The dash items are an array and not a text, so they are freed and nulled by hand, and the
    // count goes to 0 with them.
    RuntimeFree(block->strokeDashArray.items);
    block->strokeDashArray.items = nullptr;
    block->strokeDashArray.count = 0;
}

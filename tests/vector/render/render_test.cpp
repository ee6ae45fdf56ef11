// The renderer: passes, culling, pens and brushes, paths and clip paths, and
// rendering through the filter's row delivery.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "filter/kivosvg.h"
#include "filter/rows.h"
#include "platform/test_hooks.h"
#include "vector/containers.h"
#include "vector/objects.h"
#include "vector/render/render_fixture.h"
#include "vector/transform.h"

namespace {

// Used where the fill alone should show, so that no outline pixel widens the painted box.
VecPen NullPen() {
    VecPen p = SolidPen(0);
    p.style = PS_NULL;
    return p;
}

VecRectDesc FilledRect(double x1, double y1, double x2, double y2, COLORREF fill, VecPen pen) {
    auto d = RectDesc(x1, y1, x2, y2);
    d.pen = pen;
    d.brush = SolidBrush(fill);
    return d;
}

// Counts the calls that begin with the prefix. A bare name also matches longer names that start
// with it, while a prefix running into the arguments, such as "ExtCreatePen(0,1,", picks out one
// kind of call.
int Count(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// Keeps the arrays alive that desc points into. Moving a holder keeps those pointers good, but a
// copy's desc would still point into the original's vectors, and growing a vector may leave desc
// dangling.
struct PathDescHolder {
    std::vector<VecVertex> points;
    std::vector<uint8_t> types;
    VecPathDesc desc;
};

// A closed path through the given points.
PathDescHolder Closed(std::initializer_list<std::pair<double, double>> xy, int flags = 0) {
    PathDescHolder h;
    for (auto [x, y] : xy) h.points.push_back({x, y, 0, 0});
    // The types are GDI's path codes: 6 starts a figure, 2 draws a line, 3 draws a line and
    // closes. Four points become 6, 2, 2, 3. At least two points are needed: a lone point would
    // have its 6 overwritten by 3, and an empty list has no first element to set.
    h.types.assign(h.points.size(), 2);
    h.types[0] = 6;
    h.types.back() = 3;
    h.desc = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    h.desc.header.flags = flags;
    h.desc.count = static_cast<int>(h.points.size());
    // Taken only after the last push_back, since growth could move the points.
    h.desc.points = h.points.data();
    h.desc.types = h.types.data();
    h.desc.pen = NullPen();
    h.desc.brush = SolidBrush(0x00FF00);
    return h;
}

}  // namespace

TEST_F(RenderDoc, NullDocumentIsRefusedAndAnEmptyOneOnlyErases) {
    EXPECT_EQ(VecDocRender(dc, nullptr, 1), FLT_ERR_BAD_ARGUMENT);
    doc.background = 0x0000FF;
    // The last argument 1 asks for the erase to the background colour, which is the only thing
    // that paints here. The opposite corner pixels, (0, 0) and (39, 29), confirm that the whole
    // viewport is covered.
    EXPECT_EQ(VecDocRender(dc, &doc, 1), 1);
    const RECT all{0, 0, kWidth, kHeight};
    const RECT painted = Painted();
    EXPECT_TRUE(EqualRect(&painted, &all));
    EXPECT_EQ(Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), 0x0000FFu);
}

TEST_F(RenderDoc, TheCallersDeviceContextStateComesBack) {
    HPEN pen = CreatePen(PS_SOLID, 1, 0x123456);
    HBRUSH brush = CreateSolidBrush(0x654321);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    // The mix mode and both colours differ from GDI's defaults, so a render that reset the context
    // to defaults instead of the caller's values would be caught.
    SetROP2(dc, R2_XORPEN);
    SetBkColor(dc, 0x111111);
    SetTextColor(dc, 0x222222);
    SetBkMode(dc, OPAQUE);
    // The first round renders an empty document, the second one whose rectangle needs a pen and
    // brush of its own. The state has to come back either way.
    for (bool withObject : {false, true}) {
        if (withObject) {
            auto r = FilledRect(-5, -5, 5, 5, 0xFF, SolidPen(0, 3));
            Add(VEC_OBJ_RECTANGLE, &r);
        }
        EXPECT_EQ(Render(), 1);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
        EXPECT_EQ(GetROP2(dc), R2_XORPEN);
        EXPECT_EQ(GetBkColor(dc), 0x111111u);
        EXPECT_EQ(GetTextColor(dc), 0x222222u);
        EXPECT_EQ(GetBkMode(dc), OPAQUE);
    }
    // The old objects go back in first, because GDI does not delete a pen or brush properly while
    // it is selected. Both deletions are also needed for the fixture's object count.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(RenderDoc, AFilledRectangleCoversExactlyItsBox) {
    // Without an outline the fill takes the half-open box of its corners.
    auto fill = FilledRect(-10, -5, 0, 5, 0xFF0000, NullPen());
    Add(VEC_OBJ_RECTANGLE, &fill);
    ASSERT_EQ(Render(), 1);
    // a is (10, 10) and b is (20, 20), so the fill is 10 by 10 pixels, and column 20 and row 20
    // stay white.
    const POINT a = Device(-10, 5), b = Device(0, -5);
    const RECT expected{a.x, a.y, b.x, b.y}, painted = Painted();
    EXPECT_TRUE(EqualRect(&painted, &expected))
        << painted.left << "," << painted.top << "," << painted.right << "," << painted.bottom;
    EXPECT_EQ(Pixel(a.x, a.y), 0xFF0000u);

    // A one-pixel pen outlines the box inclusively over the same fill.
    auto outlined = FilledRect(5, -5, 15, 5, 0xFF0000, SolidPen(0x000001));
    Add(VEC_OBJ_RECTANGLE, &outlined);
    ASSERT_EQ(Render(), 1);
    // c is (25, 10) and d is (35, 20). The pen colours both corners, so the outlined box reaches
    // one pixel further right and down than a bare fill would; column 36 is the first white one.
    const POINT c = Device(5, 5), d = Device(15, -5);
    EXPECT_EQ(Pixel(c.x, c.y), 0x000001u);
    EXPECT_EQ(Pixel(d.x, d.y), 0x000001u);
    EXPECT_EQ(Pixel(c.x + 2, c.y + 2), 0xFF0000u);
    EXPECT_EQ(Pixel(d.x + 1, d.y), 0xFFFFFFu);
}

TEST_F(RenderDoc, OnlyVisibleObjectsAreDrawnAndSelectedOnesLast) {
    VecLayerDesc desc{};
    desc.size = sizeof desc;
    std::strcpy(desc.name, "hidden");
    desc.visible = 0;
    VecContainerHandle hiddenLayer{};
    ASSERT_EQ(VecLayerAdd(&doc, &desc, &hiddenLayer, 0), 1);
    std::strcpy(desc.name, "second");
    desc.visible = 1;
    VecContainerHandle second{};
    ASSERT_EQ(VecLayerAdd(&doc, &desc, &second, 0), 1);

    // Gives each line its own height and colour, so that a pen in the journal identifies the line
    // it was made for.
    auto line = [](double y, COLORREF colour, int flags) {
        auto d = LineDesc(-10, y, 10, y);
        d.pen = SolidPen(colour);
        d.header.flags = flags;
        return d;
    };
    VecObjectHeader h{};
    // Added first and to the first layer, yet expected last: the selected pass comes after the
    // plain objects of all layers, not just of its own.
    auto selected = line(0, 0x01, VEC_OBJ_FLAG_SELECTED);
    ASSERT_EQ(VecObjectAdd(&doc, &layer, VEC_OBJ_LINE, &selected, &h), 1);
    auto hidden = line(1, 0x02, VEC_OBJ_FLAG_HIDDEN);
    ASSERT_EQ(VecObjectAdd(&doc, &layer, VEC_OBJ_LINE, &hidden, &h), 1);
    auto excluded = line(2, 0x03, VEC_OBJ_FLAG_EXCLUDED);
    ASSERT_EQ(VecObjectAdd(&doc, &layer, VEC_OBJ_LINE, &excluded, &h), 1);
    auto inHidden = line(3, 0x04, 0);
    ASSERT_EQ(VecObjectAdd(&doc, &hiddenLayer, VEC_OBJ_LINE, &inHidden, &h), 1);
    auto plain = line(4, 0x05, 0);
    ASSERT_EQ(VecObjectAdd(&doc, &second, VEC_OBJ_LINE, &plain, &h), 1);

    // Each line has a pen colour of its own, so the pens made tell the order;
    // the selected one is drawn with the selection style, dotted.
    GdiThreadJournalStart();
    ASSERT_EQ(Render(), 1);
    std::vector<std::string> pens;
    // Making a pen involves no device context, so these calls are read from the thread's journal
    // rather than from the one kept for dc.
    for (const auto& c : GdiThreadJournalTake())
        if (c.rfind("ExtCreatePen", 0) == 0) pens.push_back(c);
    EXPECT_EQ(pens, (std::vector<std::string>{"ExtCreatePen(0,1,0,5,0)", "ExtCreatePen(2,1,0,1,0)"}));
}

TEST_F(RenderDoc, OutOfViewObjectsAreCulledUnlessCullingIsOff) {
    // The view reaches only to 20 across and 15 up, so this box lies wholly outside it.
    auto far = FilledRect(100, 100, 110, 110, 0xFF, SolidPen(0));
    Add(VEC_OBJ_RECTANGLE, &far);
    GdiJournalStart(dc);
    ASSERT_EQ(Render(), 1);
    EXPECT_EQ(Count(GdiJournalTake(dc), "Polygon"), 0);
    // With this bit set the same rectangle is sent to GDI although none of it can show. The
    // journal is still running after the first take, so it needs no new start.
    doc.stateFlags |= 0x8;
    ASSERT_EQ(Render(), 1);
    EXPECT_EQ(Count(GdiJournalTake(dc), "Polygon"), 1);
}

TEST_F(RenderDoc, AnObjectOfOnePixelIsDrawnAsADotInItsPenColour) {
    // At one pixel per unit, 0.2 units in each direction do not leave the starting pixel. The
    // vertex below has no size at all and takes the same path to a single dot.
    auto dot = LineDesc(3, 3, 3.2, 3.2);
    dot.pen = SolidPen(0x0000AA);
    Add(VEC_OBJ_LINE, &dot);
    auto vertex = BlankDesc<VecVertexDesc>(VEC_OBJ_VERTEX);
    vertex.point = {-4, -4, 0, 0};
    vertex.pen = SolidPen(0x00AA00);
    Add(VEC_OBJ_VERTEX, &vertex);
    ASSERT_EQ(Render(), 1);
    const POINT d = Device(3, 3), v = Device(-4, -4);
    EXPECT_EQ(Pixel(d.x, d.y), 0x0000AAu);
    EXPECT_EQ(Pixel(v.x, v.y), 0x00AA00u);
    int painted = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) painted += Pixel(x, y) != 0xFFFFFF;
    EXPECT_EQ(painted, 2) << "one pixel per object";
}

TEST_F(RenderDoc, PenWidthsFollowTheZoomOnlyAboveOnePixel) {
    // One pen and zoom, with the start of the ExtCreatePen call expected for them: style, then
    // width in pixels.
    struct Case {
        int width, widthY;
        double zoom;  // pixels per unit
        std::string created;
    };
    // Width 3 at zoom 2 gives a geometric pen (65536) of 6 pixels, or of 3 when widthY marks the
    // width as device pixels. At zoom 0.1 it would be 0.3 pixels and becomes a plain one-pixel
    // pen. Widths 0 and 1 stay at one pixel even at zoom 2.
    const Case cases[] = {
        {0, 0, 2, "ExtCreatePen(0,1,"},
        {1, 0, 2, "ExtCreatePen(0,1,"},
        {3, 0, 2, "ExtCreatePen(65536,6,"},
        {3, VEC_PEN_DEVICE_WIDTH, 2, "ExtCreatePen(65536,3,"},
        {3, 0, 0.1, "ExtCreatePen(0,1,"},
    };
    for (const Case& c : cases) {
        // The extent sets the zoom: the viewport is kWidth pixels wide.
        const VecVertex lo{0, 0, 0, 0}, hi{kWidth / c.zoom, 1, 0, 0};
        // Zoom 2 gives an extent of 20 units over the 40 pixels, zoom 0.1 one of 400 units.
        ASSERT_EQ(VecDocSetExtent(&doc, &lo, &hi), 1);
        VecPen pen = SolidPen(0, c.width);
        pen.widthY = c.widthY;
        auto line = LineDesc(1, 0.5, 2, 0.5);
        line.pen = pen;
        VecObjectHeader h = Add(VEC_OBJ_LINE, &line);
        // At zoom 0.1 the line is only a tenth of a pixel long. With culling off a pen is still
        // made for it, as the count below requires.
        doc.stateFlags |= 0x8;
        GdiThreadJournalStart();
        ASSERT_EQ(Render(), 1);
        const auto calls = GdiThreadJournalTake();
        ASSERT_EQ(Count(calls, "ExtCreatePen"), 1) << c.width;
        EXPECT_EQ(Count(calls, c.created), 1) << c.width << " at " << c.zoom;
        // Removed so that the next round renders one line and the count of exactly one pen holds.
        ASSERT_EQ(VecObjectDelete(&doc, &h, 0), 1);
    }
}

TEST_F(RenderDoc, ObjectsWithOnePenShareOneGdiPen) {
    // The lines differ only in height. Their pens are equal, so one GDI pen has to serve all three
    // Polyline calls.
    for (int i = 0; i < 3; ++i) {
        auto line = LineDesc(-10, i, 10, i);
        Add(VEC_OBJ_LINE, &line);
    }
    GdiThreadJournalStart();
    ASSERT_EQ(Render(), 1);
    const auto calls = GdiThreadJournalTake();
    EXPECT_EQ(Count(calls, "ExtCreatePen"), 1);
    EXPECT_EQ(Count(calls, "Polyline"), 3);
}

TEST(RenderPalette, NearestColourScansOnlyTheEntriesGiven) {
    const PALETTEENTRY entries[3] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0x30, 0x30, 0x31, 0}};
    struct Case {
        COLORREF in;
        int count;
        COLORREF out;
    } cases[] = {
        {0x303030, 2, 0x000000}, {0xD0D0D0, 2, 0xFFFFFF}, {0x01000005, 2, 0x01000005},
        {0x303030, 3, 0x313030}, {0x303030, 0, 0x303030},
    };
    for (const Case& c : cases) EXPECT_EQ(VecPaletteNearestColour(c.in, entries, c.count), c.out) << c.in;
    EXPECT_EQ(VecPaletteNearestColour(0x303030, nullptr, 3), 0x303030u);
}

TEST_F(RenderDoc, PaletteColoursAndOutlineModesApplyToBrushes) {
    // LOGPALETTE already holds one entry, so this leaves room for five, of which two are used. The
    // structure can be freed once CreatePalette has made the palette from it.
    LOGPALETTE* logical = static_cast<LOGPALETTE*>(std::calloc(1, sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY)));
    logical->palVersion = 0x300;
    logical->palNumEntries = 2;
    logical->palPalEntry[0] = {0, 0, 0, 0};
    logical->palPalEntry[1] = {0, 0, 255, 0};
    const HPALETTE palette = CreatePalette(logical);
    std::free(logical);
    ASSERT_NE(palette, 0u);
    doc.palette = palette;
    // Blue 240 is 15 away from the palette's blue 255 and 240 away from its black, so the pixel
    // reads 0xFF0000.
    auto r = FilledRect(-10, -5, 0, 5, 0xF00000, NullPen());  // nearest: pure blue
    Add(VEC_OBJ_RECTANGLE, &r);
    ASSERT_EQ(Render(), 1);
    const POINT inside = Device(-5, 0);
    EXPECT_EQ(Pixel(inside.x, inside.y), 0xFF0000u);

    // Render modes 0 and 1 draw outlines only.
    KernelBitmapFill(&bitmap, 0xFFFFFF);
    // The rectangle has a null pen, so once the brush is left out nothing is painted and the
    // refilled bitmap stays white.
    doc.renderMode = 0;
    ASSERT_EQ(Render(), 1);
    EXPECT_EQ(Pixel(inside.x, inside.y), 0xFFFFFFu);
    // Deleted here so that the fixture's leak check balances; the document's handle is cleared
    // with it so that nothing uses the dead palette afterwards.
    DeleteObject(palette);
    doc.palette = 0;
}

TEST_F(RenderDoc, ADashedWideLineLeavesGaps) {
    auto line = LineDesc(-15, 0, 15, 0);
    line.pen = SolidPen(0x000080, 3);
    line.pen.style = PS_DASH;
    line.pen.widthY = VEC_PEN_DEVICE_WIDTH;
    Add(VEC_OBJ_LINE, &line);
    ASSERT_EQ(Render(), 1);
    // a.x is 5. Offset 3 falls in the first dash (0 to 5), 9 in the first gap (6 to 11), 15 in the
    // second dash (12 to 17) and 21 in the gap after it.
    const POINT a = Device(-15, 0);
    // Dashes of 6 pixels, gaps of 6, the pen three pixels wide.
    EXPECT_EQ(Pixel(a.x + 3, a.y), 0x000080u);
    EXPECT_EQ(Pixel(a.x + 9, a.y), 0xFFFFFFu);
    // The neighbouring row is checked too, because a gap must be clear over the pen's whole width
    // and not just along its middle.
    EXPECT_EQ(Pixel(a.x + 9, a.y + 1), 0xFFFFFFu);
    EXPECT_EQ(Pixel(a.x + 15, a.y), 0x000080u);
    EXPECT_EQ(Pixel(a.x + 21, a.y), 0xFFFFFFu);
}

TEST_F(RenderDoc, ARectangleWithADashedWidePenIsFilledThenWalked) {
    auto r = FilledRect(-10, -5, 0, 5, 0xFF0000, SolidPen(0, 3));
    r.pen.style = PS_DASH;
    r.pen.widthY = VEC_PEN_DEVICE_WIDTH;
    Add(VEC_OBJ_RECTANGLE, &r);
    GdiJournalStart(dc);
    ASSERT_EQ(Render(), 1);
    const auto calls = GdiJournalTake(dc);
    // Document (-10, -5) is the lower left corner, device (10, 20), so the last call expected is
    // LineTo(10,20).
    const POINT first = Device(-10, -5);
    ASSERT_EQ(Count(calls, "Polygon"), 1);
    std::string lastLine;
    for (const auto& c : calls)
        if (c.rfind("LineTo", 0) == 0) lastLine = c;
    // The walk closes on the first corner.
    EXPECT_EQ(lastLine, "LineTo(" + std::to_string(first.x) + "," + std::to_string(first.y) + ")");
    // Gaps can only be left by moving without drawing, so a dashed walk needs more than the
    // opening MoveToEx.
    EXPECT_GE(Count(calls, "MoveToEx"), 2);
}

TEST_F(RenderDoc, AClipPathClipsLaterShapesUntilTheNextOne) {
    doc.renderOptions.clipCombineMode = RGN_COPY;
    auto clip = Closed({{-20, -15}, {0, -15}, {0, 15}, {-20, 15}}, VEC_OBJ_FLAG_CLIP_PATH);
    // The clip path carries the same green as the rectangle. With a hollow brush and a null pen it
    // cannot paint that green itself, so a green pixel proves the rectangle was drawn.
    clip.desc.brush.gdi.lbStyle = BS_HOLLOW;
    Add(VEC_OBJ_PATH, &clip.desc);
    auto clipped = FilledRect(-20, -15, 20, 15, 0x00FF00, NullPen());
    const VecObjectHeader clippedHeader = Add(VEC_OBJ_RECTANGLE, &clipped);
    ASSERT_EQ(Render(), 1);
    const POINT left = Device(-10, 0), right = Device(10, 0);
    EXPECT_EQ(Pixel(left.x, left.y), 0x00FF00u);
    EXPECT_EQ(Pixel(right.x, right.y), 0xFFFFFFu);

    // A second clip path replaces the first; an empty one ends clipping.
    KernelBitmapFill(&bitmap, 0xFFFFFF);
    auto second = Closed({{0, -15}, {20, -15}, {20, 15}, {0, 15}}, VEC_OBJ_FLAG_CLIP_PATH);
    second.desc.brush.gdi.lbStyle = BS_HOLLOW;
    auto empty = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    empty.header.flags = VEC_OBJ_FLAG_CLIP_PATH;
    empty.pen = NullPen();
    empty.brush = SolidBrush(0);
    auto below = FilledRect(-20, -15, 20, -10, 0x0000FF, NullPen());
    // Objects act in the order they were added. The rectangle is taken out and added again after
    // the second clip path, giving first clip, second clip, rectangle, empty clip, lower strip.
    ASSERT_EQ(VecObjectDelete(&doc, &clippedHeader, 0), 1);
    Add(VEC_OBJ_PATH, &second.desc);
    Add(VEC_OBJ_RECTANGLE, &clipped);
    Add(VEC_OBJ_PATH, &empty);
    Add(VEC_OBJ_RECTANGLE, &below);
    ASSERT_EQ(Render(), 1);
    // This point is in the left half, outside the second clip, so it can only be painted if the
    // empty path really ended the clipping.
    const POINT low = Device(-10, -12);
    EXPECT_EQ(Pixel(left.x, left.y), 0xFFFFFFu) << "outside the second clip";
    EXPECT_EQ(Pixel(right.x, right.y), 0x00FF00u);
    EXPECT_EQ(Pixel(low.x, low.y), 0x0000FFu) << "drawn after clipping ended";
}

// A clip path marked as a union joins the clip before it, whatever the mode.
TEST_F(RenderDoc, AUnionClipPathJoinsTheOneBefore) {
    doc.renderOptions.clipCombineMode = RGN_COPY;
    auto left = Closed({{-20, -15}, {-10, -15}, {-10, 15}, {-20, 15}}, VEC_OBJ_FLAG_CLIP_PATH);
    // Without the union flag, RGN_COPY would make this band replace the left one and the pixel at
    // -15 would stay white.
    auto right = Closed({{10, -15}, {20, -15}, {20, 15}, {10, 15}}, VEC_OBJ_FLAG_CLIP_PATH | VEC_OBJ_FLAG_CLIP_UNION);
    left.desc.brush.gdi.lbStyle = BS_HOLLOW;
    right.desc.brush.gdi.lbStyle = BS_HOLLOW;
    Add(VEC_OBJ_PATH, &left.desc);
    Add(VEC_OBJ_PATH, &right.desc);
    auto clipped = FilledRect(-20, -15, 20, 15, 0x00FF00, NullPen());
    Add(VEC_OBJ_RECTANGLE, &clipped);
    ASSERT_EQ(Render(), 1);
    // One point in each band and one in the gap between them: a clip grown to the box around both
    // bands would wrongly paint the middle.
    const POINT a = Device(-15, 0), b = Device(15, 0), middle = Device(0, 0);
    EXPECT_EQ(Pixel(a.x, a.y), 0x00FF00u);
    EXPECT_EQ(Pixel(b.x, b.y), 0x00FF00u);
    EXPECT_EQ(Pixel(middle.x, middle.y), 0xFFFFFFu);
}

TEST_F(RenderDoc, OpenPathsAreOutlinedAndClosedOnesFilled) {
    auto closed = Closed({{-15, -10}, {-5, -10}, {-5, 0}, {-15, 0}});
    closed.desc.pen = SolidPen(0x000001);
    Add(VEC_OBJ_PATH, &closed.desc);
    auto open = Closed({{5, -10}, {15, -10}, {15, 0}, {5, 0}});
    // Turns the closing 3 into a plain line, so the figure keeps its three drawn sides but is
    // neither closed nor filled.
    open.types.back() = 2;
    open.desc.pen = SolidPen(0x000001);
    Add(VEC_OBJ_PATH, &open.desc);
    ASSERT_EQ(Render(), 1);
    const POINT inClosed = Device(-10, -5), inOpen = Device(10, -5), openEdge = Device(15, -5);
    EXPECT_EQ(Pixel(inClosed.x, inClosed.y), 0x00FF00u);
    EXPECT_EQ(Pixel(inOpen.x, inOpen.y), 0xFFFFFFu);
    EXPECT_EQ(Pixel(openEdge.x, openEdge.y), 0x000001u);

    // Two-pass mode fills the open figure, then outlines it open.
    KernelBitmapFill(&bitmap, 0xFFFFFF);
    // VecDrawPath is called directly here, so its points are already in device pixels and it draws
    // with the brush and pen selected in dc.
    const POINT square[4] = {Device(5, -10), Device(15, -10), Device(15, 0), Device(5, 0)};
    const uint8_t types[4] = {6, 2, 2, 2};
    HBRUSH fill = CreateSolidBrush(0x00FF00);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x000001);
    HGDIOBJ oldBrush = SelectObject(dc, fill), oldPen = SelectObject(dc, pen);
    EXPECT_EQ(VecDrawPath(dc, square, types, 4, 0, 0, 1, 0), 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
    // The middle of the side from the last point back to the first. The fill may reach it, but the
    // pen must not, since the figure stays open.
    const POINT closingEdge = Device(5, -5);
    EXPECT_EQ(Pixel(inOpen.x, inOpen.y), 0x00FF00u);
    EXPECT_EQ(Pixel(openEdge.x, openEdge.y), 0x000001u);
    EXPECT_NE(Pixel(closingEdge.x, closingEdge.y), 0x000001u);
}

TEST_F(RenderDoc, ADrawFailureEndsTheRenderAndReleaseStillRuns) {
    auto r = FilledRect(-5, -5, 5, 5, 0xFF, SolidPen(0, 3));
    VecObjectHeader h = Add(VEC_OBJ_RECTANGLE, &r);
    auto later = FilledRect(6, 6, 9, 9, 0xFF, SolidPen(0));
    Add(VEC_OBJ_RECTANGLE, &later);
    // Spoils the stored type so that drawing this object fails. The rectangle added after it would
    // be drawn as a Polygon, so a count of zero shows that the render stopped at the failure.
    Record(h)->header.type = 20;
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    GdiJournalStart(dc);
    EXPECT_EQ(Render(), VEC_ERR_BAD_TYPE);
    EXPECT_EQ(Count(GdiJournalTake(dc), "Polygon"), 0);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    // Put back so that the record has its true type again when the document is taken down.
    Record(h)->header.type = VEC_OBJ_RECTANGLE;
}

namespace {

struct Rows {
    std::vector<std::vector<unsigned char>> rows;
    std::vector<int> flags;
};

// Copies the row's 12 bytes, four pixels of three, so the rows can be compared after rendering.
// The width is fixed here and must match the request's; returning 1 lets the delivery go on.
int CollectRow(void*, BitmapDescription* target, unsigned char* row, int flags, int, int, void* user) {
    auto* rows = static_cast<Rows*>(user);
    rows->rows.emplace_back(row, row + 3 * 4);
    rows->flags.push_back(flags);
    (void)target;
    return 1;
}

}  // namespace

TEST_F(RenderDoc, RenderedRowsReachTheRowCallbackBottomFirst) {
    // A 4 x 4 picture: the top half red.
    const VecVertex lo{0, 0, 0, 0}, hi{4, 4, 0, 0};
    ASSERT_EQ(VecDocSetExtent(&doc, &lo, &hi), 1);
    // The extent sets only the size of the view, which is centred on the origin: x from -2 to 2
    // spans the full width and y from 0 to 2 is the upper half.
    auto top = FilledRect(-2, 0, 2, 2, 0x0000FF, NullPen());
    Add(VEC_OBJ_RECTANGLE, &top);
    BitmapDescription target{};
    Rows rows;
    auto* request = static_cast<FltLoadRequest*>(std::calloc(1, sizeof(FltLoadRequest)));
    request->target = &target;
    request->rowCallback = CollectRow;
    request->rowUser = &rows;
    request->width = 4;
    request->height = 4;
    ASSERT_EQ(FltRenderRows(request, &doc), 1);
    ASSERT_EQ(rows.rows.size(), 4u);
    EXPECT_EQ(rows.flags.front(), FLT_ROW_FLAGS | FLT_ROW_FIRST);
    EXPECT_EQ(rows.flags.back(), FLT_ROW_FLAGS | FLT_ROW_LAST);
    const std::vector<unsigned char> white(12, 0xFF);
    std::vector<unsigned char> red;
    // The rows hold blue, green, red, so the colour 0x0000FF appears as 0, 0, FF. The first two
    // rows are white because the bottom of the picture is delivered first.
    for (int i = 0; i < 4; ++i) red.insert(red.end(), {0, 0, 0xFF});
    EXPECT_EQ(rows.rows[0], white);
    EXPECT_EQ(rows.rows[1], white);
    EXPECT_EQ(rows.rows[2], red);
    EXPECT_EQ(rows.rows[3], red);

    // A bitmap that cannot be allocated: out of memory, nothing left behind.
    const long blocks = PlatformLiveAllocations(AllocSource::Kernel);
    rows.rows.clear();
    // Makes the bitmap's allocation fail; the setting goes back to 0 straight after the call. The
    // row callback must not have run, and the count of live blocks must be the same as before.
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(FltRenderRows(request, &doc), FLT_ERR_NO_MEMORY);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), blocks);
    std::free(request);
}

TEST_F(RenderDoc, ReplayStopsAtACurveWithoutItsPoints) {
    const POINT points[4] = {{1, 1}, {5, 1}, {6, 2}, {7, 3}};
    // A curve segment takes three points of type 4 and only two are left, so the replay ends after
    // the line. It still returns 1: a cut-off curve is not reported as an error.
    const uint8_t types[4] = {6, 2, 4, 4};
    GdiJournalStart(dc);
    EXPECT_EQ(VecDrawReplayPoints(dc, points, types, 4, 0), 1);
    EXPECT_EQ(GdiJournalTake(dc), (std::vector<std::string>{"MoveToEx(1,1)", "LineTo(5,1)"}));
}

TEST_F(RenderDoc, AnObjectPartlyInARotatedViewIsNotCulled) {
    // Turned by 45 degrees, the box's stored corners project onto a column
    // right of the view, while the square's other corners reach into it.
    doc.viewTransform.rotation = {0, 0, 45, 0};
    // The centre is 40 units from the origin on a diagonal, and the turn brings it to device x 60.
    // The stored corners lie on the diagonal that becomes vertical, so both stay at x 60, beyond
    // the width of 40. The other two are 21 * sqrt(2), about 29.7, to either side, and the left
    // one reaches x 30.
    const double c = 40 / std::sqrt(2.0);
    // Tries which diagonal the turn carries to the right, so the test does not depend on the
    // direction of rotation.
    const double cy = Device(c, c).x > kWidth ? c : -c;
    auto r = FilledRect(c - 21, cy - 21, c + 21, cy + 21, 0x00FF00, NullPen());
    Add(VEC_OBJ_RECTANGLE, &r);
    ASSERT_GT(Device(c - 21, cy - 21).x, kWidth);
    ASSERT_GT(Device(c + 21, cy + 21).x, kWidth);
    ASSERT_EQ(Render(), 1);
    const RECT painted = Painted();
    EXPECT_LT(painted.left, painted.right) << "drawn";
}

TEST_F(RenderDoc, ASelectionUserStyleWithoutEntriesKeepsTheCurrentPen) {
    // A simple pen has no style entries for a user style to take.
    doc.selection.flags = 1;
    doc.selection.pen.style = PS_USERSTYLE;
    doc.selection.pen.extended = 0;
    auto line = LineDesc(-10, 0, 10, 0);
    line.header.flags = VEC_OBJ_FLAG_SELECTED;
    Add(VEC_OBJ_LINE, &line);
    GdiThreadJournalStart();
    ASSERT_EQ(Render(), 1);
    // No pen is made at all, not even the line's own: the selected line is drawn with whatever pen
    // is current.
    EXPECT_EQ(Count(GdiThreadJournalTake(), "ExtCreatePen"), 0);
}

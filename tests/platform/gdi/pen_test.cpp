// Pens: styled one-pixel pens, wide pens' caps, joins, miter limit and
// dashes, user styles, and what ExtCreatePen accepts.
#include <cstring>
#include <vector>

#include "platform/gdi/canvas.h"

using namespace gditest;

namespace {

// Draws lines with many kinds of pen and compares single rows or chosen pixels with patterns
// worked out by hand. RowMask turns part of a row into a string of '#' and '.', so dashes and gaps
// can be read directly in the expectations. WidePen builds a black geometric pen and DrawWith
// draws a polyline with a pen and then deletes it, so a pen handed to DrawWith is used up. The
// last tests leave drawing mostly aside and check which pen descriptions are accepted and how they
// read back.
std::string RowMask(const Canvas& c, int y, int from, int to) {
    std::string s;
    for (int x = from; x < to; ++x) s += c.Set(x, y) ? '#' : '.';
    return s;
}

// The style entries are empty because only PS_USERSTYLE may bring its own; a caller picks dash,
// cap and join through the flags.
HPEN WidePen(int width, UINT flags, UINT dash = PS_SOLID) {
    LOGBRUSH brush{BS_SOLID, kBlack, 0};
    return ExtCreatePen(PS_GEOMETRIC | dash | flags, width, &brush, 0, nullptr);
}

// Takes ownership of the pen. The old pen goes back first, since a pen still selected into the DC
// cannot be deleted.
void DrawWith(Canvas& canvas, HPEN pen, const std::vector<POINT>& points) {
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    Polyline(canvas.dc(), points.data(), static_cast<int>(points.size()));
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
}

// The rows spell out the run lengths in pixels: dash 18 on and 6 off; dot 3 and 3; dash-dot 9, 6,
// 3, 6; dash-dot-dot 9, 3, 3, 3, 3, 3. Thirty pixels are enough to see each of them start again.
TEST(GdiPens, CosmeticStylesRepeatTheirPixelPatterns) {
    struct StyleCase {
        int style;
        const char* row;  // the first 30 pixels of a line from x = 0 to 40
    };
    const std::vector<StyleCase> cases = {
        {PS_DASH, "##################......######"},
        {PS_DOT, "###...###...###...###...###..."},
        {PS_DASHDOT, "#########......###......######"},
        {PS_DASHDOTDOT, "#########...###...###...######"},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.style);
        Canvas canvas(40, 3);
        // In transparent mode the gaps are left untouched, so the row mask shows the dashes alone.
        SetBkMode(canvas.dc(), TRANSPARENT);
        HPEN pen = CreatePen(c.style, 1, kBlack);
        HGDIOBJ old = SelectObject(canvas.dc(), pen);
        MoveToEx(canvas.dc(), 0, 1, nullptr);
        LineTo(canvas.dc(), 40, 1);
        EXPECT_EQ(RowMask(canvas, 1, 0, 30), c.row);
        // Opaque mode paints the gaps in the background colour.
        SetBkMode(canvas.dc(), OPAQUE);
        SetBkColor(canvas.dc(), RGB(0, 0, 255));
        // A new line starts its pattern afresh, so row 2 must match the same string as row 1.
        MoveToEx(canvas.dc(), 0, 2, nullptr);
        LineTo(canvas.dc(), 40, 2);
        for (int x = 0; x < 30; ++x) EXPECT_EQ(canvas.At(x, 2), c.row[x] == '#' ? kBlack : RGB(0, 0, 255)) << x;
        SelectObject(canvas.dc(), old);
        DeleteObject(pen);
    }
}

// A line that starts off the surface keeps its pattern's phase where it
// comes into view.
TEST(GdiPens, StylesKeepTheirPhaseFromAStartOffTheSurface) {
    Canvas canvas(20, 2);
    SetBkMode(canvas.dc(), TRANSPARENT);
    HPEN pen = CreatePen(PS_DOT, 1, kBlack);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    // Pixel 0 is the eighth of the line. The pattern repeats every 6 pixels and 7 % 6 = 1, so the
    // view opens on the second pixel of a dash: two set, then the gap.
    MoveToEx(canvas.dc(), -7, 0, nullptr);
    LineTo(canvas.dc(), 40, 0);
    EXPECT_EQ(RowMask(canvas, 0, 0, 20), "##...###...###...###");
    // Figures of a polyline share one pattern.
    const POINT zigzag[] = {{0, 1}, {4, 1}, {8, 1}, {20, 1}};
    Polyline(canvas.dc(), zigzag, 4);
    EXPECT_EQ(RowMask(canvas, 1, 0, 20), "###...###...###...##");
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
}

TEST(GdiPens, UserStylesAndAlternateCountInPixelsForOnePixelPens) {
    Canvas canvas(20, 2);
    SetBkMode(canvas.dc(), TRANSPARENT);
    LOGBRUSH solid{BS_SOLID, kBlack, 0};
    // Two pixels on and three off, taken as plain pixel counts.
    const DWORD style[] = {2, 3};
    DrawWith(canvas, ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &solid, 2, style), {{0, 0}, {20, 0}});
    EXPECT_EQ(RowMask(canvas, 0, 0, 20), "##...##...##...##...");
    // PS_ALTERNATE sets every other pixel, beginning with the first.
    DrawWith(canvas, ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &solid, 0, nullptr), {{0, 1}, {20, 1}});
    EXPECT_EQ(RowMask(canvas, 1, 0, 20), "#.#.#.#.#.#.#.#.#.#.");
}

TEST(GdiPens, WidePenCapsEndTheLineDifferently) {
    struct CapCase {
        UINT cap;
        bool pastEnd;  // (32, 10): on the axis beyond the end point
        bool corner;   // (32, 8): only a square cap reaches it
    };
    // The line ends at (30, 10) and the pen is 5 wide, so square and round caps reach 2.5 further.
    // Pixel (32, 8) is 2 across and 2 up from the end: within the square, but at a distance of
    // about 2.83, outside the round cap.
    for (const CapCase& c : std::vector<CapCase>{{PS_ENDCAP_FLAT, false, false},
                                                  {PS_ENDCAP_SQUARE, true, true},
                                                  {PS_ENDCAP_ROUND, true, false}}) {
        SCOPED_TRACE(c.cap);
        Canvas canvas(40, 20);
        DrawWith(canvas, WidePen(5, c.cap), {{10, 10}, {30, 10}});
        // Five rows centred on y = 10 are 8 to 12, and none of them may have holes along the line.
        // Rows 7 and 13 are checked next, so the width is exact.
        for (int y = 8; y <= 12; ++y) EXPECT_EQ(RowMask(canvas, y, 10, 30), std::string(20, '#')) << y;
        EXPECT_FALSE(canvas.Set(20, 7));
        EXPECT_FALSE(canvas.Set(20, 13));
        // The axis is probed one pixel past the end, where a flat cap sets nothing.
        EXPECT_EQ(canvas.Set(31, 10), c.pastEnd);
        EXPECT_EQ(canvas.Set(32, 8), c.corner);
    }
}

TEST(GdiPens, WidePenJoinsShapeTheOuterCorner) {
    struct JoinCase {
        UINT join;
        bool tip;    // (33, 6), in the square corner only a miter fills
        bool round;  // (32, 7), inside a round join, outside the bevel
    };
    // The corner is at (30, 10) and half the width is 4, so the miter's tip is at (34, 6). Pixel
    // (33, 6) is 3 across and 4 up, at distance 5, beyond a round join of radius 4. Pixel (32, 7)
    // is 2 across and 3 up, at about 3.6: inside the round join, but past the bevel, where the two
    // offsets add up to at most 4.
    for (const JoinCase& c : std::vector<JoinCase>{{PS_JOIN_MITER, true, true},
                                                    {PS_JOIN_BEVEL, false, false},
                                                    {PS_JOIN_ROUND, false, true}}) {
        SCOPED_TRACE(c.join);
        Canvas canvas(40, 40);
        // Flat caps keep the ends of the line from adding pixels of their own.
        DrawWith(canvas, WidePen(8, PS_ENDCAP_FLAT | c.join), {{10, 10}, {30, 10}, {30, 30}});
        EXPECT_EQ(canvas.Set(33, 6), c.tip);
        EXPECT_EQ(canvas.Set(32, 7), c.round);
        // The corner point itself is covered whatever the join.
        EXPECT_TRUE(canvas.Set(30, 10));
    }
}

TEST(GdiPens, MiterLimitTurnsSharpMitersIntoBevels) {
    // The miter of this spike would be about 25 widths long.
    for (float limit : {10.0f, 100.0f}) {
        Canvas canvas(120, 20);
        float old = 0;
        ASSERT_TRUE(SetMiterLimit(canvas.dc(), limit, &old));
        // A new canvas starts with a limit of 10, and the call hands back the value it replaces.
        EXPECT_EQ(old, 10.0f);
        DrawWith(canvas, WidePen(4, PS_ENDCAP_FLAT | PS_JOIN_MITER), {{10, 8}, {60, 10}, {10, 12}});
        EXPECT_EQ(canvas.Set(75, 10), limit > 25) << limit;
    }
}

TEST(GdiPens, WideDashesCountInPenWidths) {
    Canvas canvas(40, 10);
    // The pen is 2 wide, so a dash of 3 widths is 6 pixels and a gap of 1 width is 2.
    DrawWith(canvas, WidePen(2, PS_ENDCAP_FLAT, PS_DASH), {{0, 5}, {40, 5}});
    // dash 3 widths, gap 1 width
    EXPECT_EQ(RowMask(canvas, 5, 0, 24), "######..######..######..");
    // A width of 2 covers rows 4 and 5, and both must show the same dashes.
    EXPECT_EQ(RowMask(canvas, 4, 0, 8), "######..");
    canvas.Clear();
    // User entries are not multiplied by the width: with a pen 3 wide they still give 5 on, 2 off,
    // 1 on, 2 off.
    const DWORD style[] = {5, 2, 1, 2};
    LOGBRUSH brush{BS_SOLID, kBlack, 0};
    DrawWith(canvas, ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, &brush, 4, style),
             {{0, 5}, {40, 5}});
    EXPECT_EQ(RowMask(canvas, 5, 0, 20), "#####..#..#####..#..");
}

// An odd count of entries repeats with dash and gap swapped, for one-pixel
// and wide pens alike; a huge entry counts as 1 << 20 pixels.
TEST(GdiPens, UserStylesOfOddCountAndHugeEntries) {
    // Read twice, with the roles swapped the second time: 2 on, 1 off, 3 on, then 2 off, 1 on, 3
    // off, a period of 12 pixels.
    const DWORD three[] = {2, 1, 3};
    // The period is 16 here: 5 on, 2 off, 1 on, then 5 off, 2 on, 1 off.
    const DWORD wideThree[] = {5, 2, 1};
    // The third case starts 1 << 20 pixels left of the canvas. With the entry cut to that length
    // the dash ends just before x = 0, so the row opens with the gap of 2; taken at its full
    // length, the dash would cover the whole row.
    const DWORD huge[] = {1u << 24, 2};
    struct UserCase {
        const char* name;
        DWORD style, width, count;
        const DWORD* entries;
        POINT from;
        const char* row;  // pixels 0 to 31 of row 5
    };
    const std::vector<UserCase> cases = {
        {"one pixel, odd", PS_COSMETIC, 1, 3, three, {0, 5}, "##.###..#...##.###..#...##.###.."},
        {"wide, odd", PS_GEOMETRIC | PS_ENDCAP_FLAT, 3, 3, wideThree, {0, 5}, "#####..#.....##.#####..#.....##."},
        {"one pixel, huge dash", PS_COSMETIC, 1, 2, huge, {-(1 << 20), 5}, "..##############################"},
    };
    for (const UserCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(40, 10);
        SetBkMode(canvas.dc(), TRANSPARENT);
        LOGBRUSH brush{BS_SOLID, kBlack, 0};
        DrawWith(canvas, ExtCreatePen(c.style | PS_USERSTYLE, c.width, &brush, c.count, c.entries), {c.from, {40, 5}});
        EXPECT_EQ(RowMask(canvas, 5, 0, 32), c.row);
    }
}

TEST(GdiPens, ExtCreatePenAcceptsOnlyValidCombinations) {
    LOGBRUSH solid{BS_SOLID, kBlack, 0};
    LOGBRUSH hatched{BS_HATCHED, kBlack, HS_CROSS};
    const DWORD two[] = {1, 2};
    // Only the first entry is 1, the rest are 0, but the count alone is reason enough to refuse:
    // 16 entries is the most a pen can have.
    const DWORD seventeen[17] = {1};
    struct PenCase {
        const char* name;
        DWORD style, width;
        const LOGBRUSH* brush;
        DWORD count;
        const DWORD* entries;
        bool accepted;
    };
    // The rows give the rules in pairs of accepted and refused: cosmetic pens need width 1 and a
    // solid brush, geometric ones a width above zero, and style entries go with PS_USERSTYLE and
    // nothing else.
    const std::vector<PenCase> cases = {
        {"cosmetic one pixel", PS_COSMETIC | PS_SOLID, 1, &solid, 0, nullptr, true},
        {"cosmetic with cap and join bits", PS_COSMETIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 1, &solid, 0, nullptr, true},
        {"cosmetic wider than one", PS_COSMETIC | PS_SOLID, 2, &solid, 0, nullptr, false},
        {"cosmetic hatched", PS_COSMETIC | PS_SOLID, 1, &hatched, 0, nullptr, false},
        {"cosmetic inside frame", PS_COSMETIC | PS_INSIDEFRAME, 1, &solid, 0, nullptr, false},
        {"geometric hatched", PS_GEOMETRIC | PS_SOLID, 6, &hatched, 0, nullptr, true},
        {"geometric alternate", PS_GEOMETRIC | PS_ALTERNATE, 3, &solid, 0, nullptr, false},
        {"geometric zero width", PS_GEOMETRIC | PS_SOLID, 0, &solid, 0, nullptr, false},
        {"user style", PS_GEOMETRIC | PS_USERSTYLE, 3, &solid, 2, two, true},
        {"user style without entries", PS_GEOMETRIC | PS_USERSTYLE, 3, &solid, 0, nullptr, false},
        {"user style of 17", PS_GEOMETRIC | PS_USERSTYLE, 3, &solid, 17, seventeen, false},
        {"entries on a plain style", PS_GEOMETRIC | PS_DASH, 3, &solid, 2, two, false},
        {"unknown style", PS_GEOMETRIC | 9, 3, &solid, 0, nullptr, false},
    };
    for (const PenCase& c : cases) {
        HPEN pen = ExtCreatePen(c.style, c.width, c.brush, c.count, c.entries);
        EXPECT_EQ(pen != 0, c.accepted) << c.name;
        if (pen) {
            // Pens from ExtCreatePen have their own object type, unlike the OBJ_PEN of CreatePen.
            EXPECT_EQ(GetObjectType(pen), OBJ_EXTPEN) << c.name;
            EXPECT_TRUE(DeleteObject(pen));
        }
    }
    // A null pen is not created anew: both functions hand out the stock object, so comparing
    // handles is enough.
    EXPECT_EQ(ExtCreatePen(PS_NULL, 1, &solid, 0, nullptr), GetStockObject(NULL_PEN));
    EXPECT_EQ(CreatePen(PS_NULL, 0, 0), GetStockObject(NULL_PEN));
}

TEST(GdiPens, ReadBackGivesTheLogicalOrExtendedForm) {
    HPEN plain = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
    uint8_t buffer[28] = {};
    // The result is the number of bytes written, 16 for a LOGPEN, even though the buffer has room
    // for 28.
    EXPECT_EQ(GetObjectA(plain, 28, buffer), 16);
    LOGPEN logical{};
    // The bytes are copied into a LOGPEN rather than read through a cast, because the byte buffer
    // promises no suitable alignment.
    std::memcpy(&logical, buffer, 16);
    EXPECT_EQ(logical.lopnStyle, PS_DOT);
    EXPECT_EQ(logical.lopnWidth.x, 1);
    EXPECT_EQ(logical.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(GetObjectType(plain), OBJ_PEN);
    DeleteObject(plain);
    // A wide dashed pen reads back as made, though it draws solid.
    HPEN wide = CreatePen(PS_DASH, 4, 0);
    ASSERT_EQ(GetObjectA(wide, 16, &logical), 16);
    EXPECT_EQ(logical.lopnStyle, PS_DASH);
    EXPECT_EQ(logical.lopnWidth.x, 4);
    Canvas canvas(40, 10);
    // DrawWith deletes the pen, so there is no DeleteObject for it here.
    DrawWith(canvas, wide, {{0, 5}, {40, 5}});
    // Two pixels at each end are left out, so the check is about gaps along the line and not about
    // its caps.
    EXPECT_EQ(RowMask(canvas, 5, 2, 38), std::string(36, '#'));

    LOGBRUSH solid{BS_SOLID, RGB(4, 5, 6), 0};
    const DWORD one[] = {7};
    HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE, 5, &solid, 1, one);
    EXTLOGPEN32 back{};
    // Seven fields of four bytes make 28, the last of them being the single style entry.
    ASSERT_EQ(GetObjectA(ext, 28, &back), 28);
    EXPECT_EQ(back.elpPenStyle, PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE);
    EXPECT_EQ(back.elpWidth, 5u);
    EXPECT_EQ(back.elpColor, RGB(4, 5, 6));
    EXPECT_EQ(back.elpNumEntries, 1u);
    EXPECT_EQ(back.elpStyleEntry[0], 7u);
    DeleteObject(ext);

    const DWORD two[] = {1, 2};
    HPEN longer = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 5, &solid, 2, two);
    // A second entry brings the size to 32. A buffer of 28 gets nothing rather than a shortened
    // pen, while a null buffer asks for the size needed.
    EXPECT_EQ(GetObjectA(longer, 28, buffer), 0) << "too small for two entries";
    EXPECT_EQ(GetObjectA(longer, 0, nullptr), 32);
    DeleteObject(longer);
}

}  // namespace

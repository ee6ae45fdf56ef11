// Text structure rather than glyph shapes: where outlines land, what the
// alignment and character spacing do, background modes, path recording.
#include <climits>
#include <cstring>
#include <vector>

#include "platform/gdi/canvas.h"

using namespace gditest;

namespace {

// Owns one font handle and deletes it on destruction. Tests declare it after the canvas, so it is
// destroyed first, while the DC still exists; that is why they select the stock font again before
// they return. A negative height asks for a character height rather than a cell height.
class Font {
public:
    explicit Font(LONG height, LONG escapement = 0) {
        LOGFONTA lf{};
        lf.lfHeight = height;
        lf.lfEscapement = escapement;
        std::strcpy(lf.lfFaceName, "Liberation Sans");
        handle_ = CreateFontIndirectA(&lf);
    }
    ~Font() { DeleteObject(handle_); }
    HFONT handle() const { return handle_; }

private:
    HFONT handle_;
};

// Starts inverted, so the first point replaces all four edges without a special case. With no
// points the edges keep these extremes, so check count before using them.
struct Bounds {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    int count = 0;
};

// Asks GetPath for the number of points with a size of 0, then fetches them into vectors of that
// size. A failed or empty path returns the inverted bounds and leaves types untouched. Control
// points of curves count as points, so the box may be larger than the ink.
Bounds PathBounds(HDC dc, std::vector<BYTE>* types = nullptr) {
    Bounds b;
    const int n = GetPath(dc, nullptr, nullptr, 0);
    if (n <= 0) return b;
    std::vector<POINT> points(n);
    std::vector<BYTE> kinds(n);
    GetPath(dc, points.data(), kinds.data(), n);
    for (const POINT& p : points) {
        b.left = std::min<int>(b.left, p.x), b.right = std::max<int>(b.right, p.x);
        b.top = std::min<int>(b.top, p.y), b.bottom = std::max<int>(b.bottom, p.y);
    }
    b.count = n;
    if (types) *types = kinds;
    return b;
}

// Records the text as a path and measures it without drawing. The path must be ended before
// GetPath can read it, and it is discarded afterwards so that the next call starts afresh. The
// alignment stays set on the DC.
Bounds OutlineAt(HDC dc, UINT align, int x, int y, const char* text) {
    SetTextAlign(dc, align);
    BeginPath(dc);
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
    EndPath(dc);
    Bounds b = PathBounds(dc);
    AbortPath(dc);
    return b;
}

TEST(GdiText, PathModeRecordsClosedOutlinesInsideTheCell) {
    Canvas canvas(80, 40);
    Font font(-20);
    ASSERT_NE(font.handle(), 0u);
    SelectObject(canvas.dc(), font.handle());
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), "HIH", 3, &extent));
    EXPECT_GT(extent.cx, 0);
    EXPECT_EQ(extent.cy, tm.tmHeight);

    BeginPath(canvas.dc());
    TextOutA(canvas.dc(), 10, 5, "HIH", 3);
    EndPath(canvas.dc());
    EXPECT_EQ(canvas.Count(), 0) << "path mode draws nothing";
    std::vector<BYTE> types;
    Bounds b = PathBounds(canvas.dc(), &types);
    ASSERT_GT(b.count, 0);
    EXPECT_EQ(types.front(), PT_MOVETO);
    EXPECT_TRUE(types.back() & PT_CLOSEFIGURE);
    // The first entry was checked above, so starting at 1 keeps i - 1 valid. Each later move must
    // follow an entry that closes its figure.
    for (size_t i = 1; i < types.size(); ++i) {
        if (types[i] == PT_MOVETO) {
            EXPECT_TRUE(types[i - 1] & PT_CLOSEFIGURE) << "figure before " << i << " is closed";
        }
    }
    // Text is placed by the top left of its cell, so the outline must lie within the extent and
    // the font height from (10, 5). One pixel of slack on each side allows for rounding.
    EXPECT_GE(b.left, 10 - 1);
    EXPECT_LE(b.right, 10 + extent.cx + 1);
    EXPECT_GE(b.top, 5 - 1);
    EXPECT_LE(b.bottom, 5 + tm.tmHeight + 1);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

// Compares outlines of the same text with each other, so the gap between the reference point and
// the first glyph's ink cancels out. The canvas can be 8 by 8 although the text is at (100, 100),
// because the points are read from the path and not from pixels.
TEST(GdiText, AlignmentMovesTheReferencePoint) {
    Canvas canvas(8, 8);
    Font font(-20);
    SelectObject(canvas.dc(), font.handle());
    TEXTMETRICA tm{};
    GetTextMetricsA(canvas.dc(), &tm);
    SIZE extent{};
    GetTextExtentPoint32A(canvas.dc(), "HH", 2, &extent);
    const Bounds left = OutlineAt(canvas.dc(), TA_LEFT | TA_TOP, 100, 100, "HH");
    const Bounds right = OutlineAt(canvas.dc(), TA_RIGHT | TA_TOP, 100, 100, "HH");
    const Bounds center = OutlineAt(canvas.dc(), TA_CENTER | TA_TOP, 100, 100, "HH");
    const Bounds bottom = OutlineAt(canvas.dc(), TA_LEFT | TA_BOTTOM, 100, 100, "HH");
    const Bounds baseline = OutlineAt(canvas.dc(), TA_LEFT | TA_BASELINE, 100, 100, "HH");
    const Bounds moved = OutlineAt(canvas.dc(), TA_LEFT | TA_TOP, 130, 70, "HH");
    // Aligned right, the cell ends at x = 100 instead of starting there, so the ink moves left by
    // the whole extent, and by half of it when centred.
    EXPECT_NEAR(right.left, left.left - extent.cx, 1);
    EXPECT_NEAR(center.left, left.left - extent.cx / 2, 1);
    EXPECT_NEAR(bottom.top, left.top - tm.tmHeight, 1);
    EXPECT_NEAR(baseline.top, left.top - tm.tmAscent, 1);
    // Moving the reference point by whole pixels must shift the outline by exactly as much, with
    // no tolerance.
    EXPECT_EQ(moved.left, left.left + 30);
    EXPECT_EQ(moved.top, left.top - 30);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST(GdiText, CharacterExtraWidensTheRun) {
    Canvas canvas(8, 8);
    Font font(-16);
    SelectObject(canvas.dc(), font.handle());
    SIZE plain{}, wide{};
    GetTextExtentPoint32A(canvas.dc(), "abcd", 4, &plain);
    // The setter returns the previous spacing, which is 0 on a new DC.
    EXPECT_EQ(SetTextCharacterExtra(canvas.dc(), 3), 0);
    GetTextExtentPoint32A(canvas.dc(), "abcd", 4, &wide);
    // The extra 3 units are added after each of the four characters, the last included: 4 * 3 =
    // 12.
    EXPECT_EQ(wide.cx, plain.cx + 12);
    EXPECT_EQ(GetTextCharacterExtra(canvas.dc()), 3);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST(GdiText, DrawingFillsWithTheTextColourAndTheBackgroundPerMode) {
    for (int mode : {TRANSPARENT, OPAQUE}) {
        SCOPED_TRACE(mode);
        Canvas canvas(60, 30);
        Font font(-16);
        SelectObject(canvas.dc(), font.handle());
        SetTextColor(canvas.dc(), RGB(255, 0, 0));
        SetBkColor(canvas.dc(), RGB(0, 0, 255));
        SetBkMode(canvas.dc(), mode);
        // Inverting the white surface would give black, which neither mode accepts below, so a mix
        // mode applied to text would be noticed.
        SetROP2(canvas.dc(), R2_NOT);  // text is not mixed
        TEXTMETRICA tm{};
        GetTextMetricsA(canvas.dc(), &tm);
        SIZE extent{};
        GetTextExtentPoint32A(canvas.dc(), "HIM", 3, &extent);
        ASSERT_TRUE(ExtTextOutA(canvas.dc(), 5, 4, 0, nullptr, "HIM", 3, nullptr));
        int red = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                const COLORREF px = canvas.At(x, y);
                // The text cell starts at (5, 4) and is half-open on the right and at the bottom.
                // Outside it both modes must leave the surface white; inside, the pixels must be
                // pure colours, so blended edges would fail too.
                const bool inCell = x >= 5 && x < 5 + extent.cx && y >= 4 && y < 4 + tm.tmHeight;
                if (!inCell) {
                    ASSERT_EQ(px, kWhite) << x << "," << y;
                    continue;
                }
                red += px == RGB(255, 0, 0);
                if (mode == TRANSPARENT)
                    ASSERT_TRUE(px == kWhite || px == RGB(255, 0, 0)) << x << "," << y;
                else
                    ASSERT_TRUE(px == RGB(0, 0, 255) || px == RGB(255, 0, 0)) << x << "," << y;
            }
        // Without this, a call that drew no glyphs would pass the pixel checks in both modes.
        EXPECT_GT(red, 10);
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    }
}

TEST(GdiText, OpaqueRectangleIsClippedToTheSurface) {
    Canvas canvas(10, 6);
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    // The width and height of this rectangle do not fit in an int, so it has to be clipped before
    // any size is computed from it.
    const RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    // The string has no characters, so the fill comes from ETO_OPAQUE and the rectangle alone.
    ASSERT_TRUE(ExtTextOutA(canvas.dc(), 0, 0, ETO_OPAQUE, &huge, "", 0, nullptr));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(9, 5), RGB(0, 0, 255));
}

TEST(GdiText, FontObjectsKeepTheirRecordAndTerminateTheFaceName) {
    LOGFONTA lf{};
    lf.lfHeight = 12;
    std::memset(lf.lfFaceName, 'A', LF_FACESIZE);  // no terminator
    HFONT font = CreateFontIndirectA(&lf);
    ASSERT_NE(font, 0u);
    EXPECT_EQ(GetObjectType(font), OBJ_FONT);
    LOGFONTA back{};
    // Five 4-byte numbers, eight single bytes and a 32-byte face name make 20 + 8 + 32 = 60 bytes.
    EXPECT_EQ(GetObjectA(font, sizeof back, &back), 60);
    EXPECT_EQ(back.lfHeight, 12);
    // All 32 characters were 'A', so the last one has to be overwritten to end the string.
    EXPECT_EQ(back.lfFaceName[LF_FACESIZE - 1], '\0');
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(CreateFontIndirectA(nullptr), 0u);
}

TEST(GdiText, EnumerationVisitsFamiliesUntilTheCallbackStops) {
    Canvas canvas(4, 4);
    LOGFONTA any{};
    any.lfCharSet = DEFAULT_CHARSET;
    int calls = 0;
    // A lambda without captures converts to the plain function pointer the call expects, so the
    // counter travels as an address in the LPARAM. Returning 1 asks for the next family.
    auto count = [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM user) -> int {
        EXPECT_NE(lf->lfFaceName[0], '\0');
        ++*reinterpret_cast<int*>(user);
        return 1;
    };
    EXPECT_EQ(EnumFontFamiliesExA(canvas.dc(), &any, count, reinterpret_cast<LPARAM>(&calls), 0), 1);
    EXPECT_GE(calls, 1);
    int stopped = 0;
    auto stop = [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM user) -> int {
        ++*reinterpret_cast<int*>(user);
        return 0;
    };
    // The call returns what the callback returned last: 1 after a complete run above, 0 here,
    // where the first callback ends the enumeration.
    EXPECT_EQ(EnumFontFamiliesExA(canvas.dc(), &any, stop, reinterpret_cast<LPARAM>(&stopped), 0), 0);
    EXPECT_EQ(stopped, 1);
}

}  // namespace

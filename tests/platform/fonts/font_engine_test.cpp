// The font engine: matching, GDI's height rules, metrics, extents, outlines.
#include "platform/gdi/font_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// fontconfig keeps a few blocks of its configuration parse unreachable.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Builds a request from a zeroed LOGFONTA. Copying at most LF_FACESIZE - 1 characters leaves the
// last byte zero, so even a name that is too long stays terminated.
LOGFONTA Font(const char* name, LONG height, LONG weight = 400, BYTE italic = 0) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    std::strncpy(font.lfFaceName, name, LF_FACESIZE - 1);
    return font;
}

// Owns one engine face from construction to the end of the scope. Helpers take it by reference, so
// the face is destroyed once.
struct FaceHolder {
    FontFace* face;
    explicit FaceHolder(const LOGFONTA& font) : face(FontEngineCreate(font)) {}
    ~FaceHolder() { FontEngineDestroy(face); }
    // Gives the family the engine settled on, which can differ from the one requested, or an empty
    // string if the engine reports failure.
    std::string Name() const {
        char name[64] = {};
        return FontEngineFaceName(face, name, sizeof name) ? name : "";
    }
    TEXTMETRICA Metrics() const {
        TEXTMETRICA tm{};
        FontEngineMetrics(face, &tm);
        return tm;
    }
};

// The limits start inside out, so the first point replaces both the minimum and the maximum. With
// no points the minimum stays above the maximum.
struct Bounds {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};

// Bézier control points count like the others, so the box encloses the curve but can be larger
// than the visible shape.
Bounds BoundsOf(const std::vector<FontPathPoint>& points) {
    Bounds b;
    for (const FontPathPoint& p : points) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// A false result from the engine fails the calling test but does not stop it. Success with no
// points is allowed, which the blank text case relies on.
std::vector<FontPathPoint> Outline(const FaceHolder& f, const char* text, UINT align, double x = 0, double y = 0) {
    std::vector<FontPathPoint> points;
    EXPECT_TRUE(FontEngineOutline(f.face, text, static_cast<int>(std::strlen(text)), 0, x, y, align, &points));
    return points;
}

// Requests may carry quotes, name a substituted family or be unknown, and each must still produce
// a face with a name. The exact names expected here depend on the Liberation and DejaVu fonts
// being installed.
TEST(FontEngine, MatchesFacesByNameWithSubstitutes) {
    struct Case {
        const char* asked;
        const char* family;  // empty: any face will do
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"'Courier New'", "Liberation Mono"},
        {"\"Arial\"", "Liberation Sans"},
        {"Liberation Sans", "Liberation Sans"},
        {"DejaVu Serif", "DejaVu Serif"},
        {"sansserif", ""},
        {"No Such Face Anywhere", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        FaceHolder f(Font(c.asked, -16));
        ASSERT_NE(f.face, nullptr) << c.asked;
        EXPECT_FALSE(f.Name().empty()) << c.asked;
        // Rows with an empty family accept whichever fallback the system picks.
        if (*c.family) {
            EXPECT_EQ(f.Name(), c.family) << c.asked;
        }
    }
}

// All LF_FACESIZE bytes are filled and no zero follows, so the engine has to stop reading at the
// array's size, not at a terminator.
TEST(FontEngine, FaceNameNeedsNoTerminator) {
    LOGFONTA font{};
    font.lfHeight = -12;
    std::memset(font.lfFaceName, 'A', LF_FACESIZE);
    FaceHolder f(font);
    EXPECT_NE(f.face, nullptr);
}

TEST(FontEngine, HeightRules) {
    // Negative: the em height; the cell is taller by the internal leading.
    FaceHolder em(Font("Arial", -16));
    // For height -16 the em is 16, and the cell is that plus the internal leading. Ascent and
    // descent must add up to the cell exactly, so rounding them separately may not lose or gain a
    // pixel.
    TEXTMETRICA tm = em.Metrics();
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);

    // Positive: the cell height.
    for (LONG height : {10, 16, 37, 100}) {
        // Here the request is for the whole cell, so the em has to come out smaller or equal: a
        // cell of 37 must be reported as 37, with the internal leading taken from inside it.
        FaceHolder cell(Font("Arial", height));
        TEXTMETRICA c = cell.Metrics();
        EXPECT_EQ(c.tmHeight, height);
        EXPECT_EQ(c.tmAscent + c.tmDescent, c.tmHeight);
        EXPECT_GT(c.tmAscent, c.tmDescent);
        EXPECT_GE(c.tmInternalLeading, 0);
    }

    // Zero: a usable default.
    FaceHolder zero(Font("Arial", 0));
    EXPECT_GT(zero.Metrics().tmHeight, 0);

    // Absurd heights and widths stay inside 32 bits.
    LOGFONTA absurd = Font("Arial", INT32_MIN);
    // INT32_MIN has no positive counterpart in 32 bits, so simply flipping the sign would
    // overflow. The positive metrics and extent below show that nothing wrapped round.
    absurd.lfWidth = INT32_MIN;
    FaceHolder huge(absurd);
    EXPECT_GT(huge.Metrics().tmHeight, 0);
    EXPECT_GT(huge.Metrics().tmAveCharWidth, 0);
    EXPECT_GT(FontEngineExtent(huge.face, "WWWW", 4, 0).cx, 0);
}

TEST(FontEngine, MetricsFollowWeightItalicAndWidth) {
    FaceHolder plain(Font("Arial", -20));
    FaceHolder bold(Font("Arial", -20, 700));
    FaceHolder italic(Font("Arial", -20, 400, 1));
    EXPECT_EQ(bold.Metrics().tmWeight, 700);
    EXPECT_NE(italic.Metrics().tmItalic, 0);
    EXPECT_EQ(plain.Metrics().tmItalic, 0);
    // Weight may change the widths but not the cell height, so lines in regular and bold keep the
    // same spacing.
    EXPECT_EQ(plain.Metrics().tmHeight, bold.Metrics().tmHeight);

    LOGFONTA wide = Font("Arial", -20);
    // A width request stretches horizontally only. Asking for twice the plain average must come
    // back within one pixel, and the height must not move.
    wide.lfWidth = plain.Metrics().tmAveCharWidth * 2;
    FaceHolder stretched(wide);
    EXPECT_NEAR(stretched.Metrics().tmAveCharWidth, wide.lfWidth, 1);
    EXPECT_EQ(stretched.Metrics().tmHeight, plain.Metrics().tmHeight);
    // The bound is one and a half times the plain width, not two, which leaves room for rounding
    // of the individual advances.
    EXPECT_GT(FontEngineExtent(stretched.face, "Hello", 5, 0).cx, FontEngineExtent(plain.face, "Hello", 5, 0).cx * 3 / 2);
}

TEST(FontEngine, ExtentsGrowWithTextAndExtra) {
    FaceHolder f(Font("Arial", -16));
    const SIZE empty = FontEngineExtent(f.face, "", 0, 0);
    const SIZE one = FontEngineExtent(f.face, "W", 1, 0);
    const SIZE two = FontEngineExtent(f.face, "WW", 2, 0);
    const SIZE extra = FontEngineExtent(f.face, "WW", 2, 3);
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(one.cy, f.Metrics().tmHeight);
    // Exact doubling holds only if two equal letters add their advances with no rounding remainder
    // and no pair adjustment.
    EXPECT_EQ(two.cx, 2 * one.cx);
    // The extra is added after every character, the last one included: two characters with an
    // extra of 3 widen the run by 6, not by 3.
    EXPECT_EQ(extra.cx, two.cx + 2 * 3);
    // A negative count measures as no text. It is not taken as a request to find the length.
    EXPECT_EQ(FontEngineExtent(f.face, "WW", -5, 0).cx, 0);
    // Latin-1 bytes are characters of their own, not a missing glyph.
    EXPECT_GT(FontEngineExtent(f.face, "\xe9", 1, 0).cx, 0);

    // In a fixed-pitch face a narrow and a wide letter advance equally, so equal counts give equal
    // widths.
    FaceHolder mono(Font("Courier New", -16));
    EXPECT_EQ(FontEngineExtent(mono.face, "iii", 3, 0).cx, FontEngineExtent(mono.face, "MMM", 3, 0).cx);
}

// Walks the point list as GDI path data. Each figure must start with a move and be closed before
// the next one starts, and its segments may be only lines or cubic curves.
TEST(FontEngine, OutlinesAreCubicClosedFigures) {
    FaceHolder f(Font("Arial", -32));
    std::vector<FontPathPoint> points = Outline(f, "O", TA_BASELINE);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front().type, PT_MOVETO);
    int figures = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // The close flag is combined with the point type in one byte, so it has to be masked off
        // before the types are compared.
        const BYTE type = points[i].type & ~PT_CLOSEFIGURE;
        if (type == PT_MOVETO) {
            ++figures;
            // A new figure proves that the one before it has ended, so the closing flag is checked
            // there. The final figure has no successor and is checked after the loop.
            if (i > 0) {
                EXPECT_TRUE(points[i - 1].type & PT_CLOSEFIGURE);
            }
        } else if (type == PT_BEZIERTO) {
            // Béziers come in threes after a start point.
            ASSERT_LT(i + 2, points.size());
            EXPECT_EQ(points[i + 1].type & ~PT_CLOSEFIGURE, PT_BEZIERTO);
            EXPECT_EQ(points[i + 2].type & ~PT_CLOSEFIGURE, PT_BEZIERTO);
            // With the loop's own step this moves past all three points of the curve: from index 4
            // the next one examined is 7.
            i += 2;
        } else {
            EXPECT_EQ(type, PT_LINETO);
        }
    }
    EXPECT_EQ(figures, 2);  // outer and inner ring
    EXPECT_TRUE(points.back().type & PT_CLOSEFIGURE);

    // Spaces advance the pen but draw nothing, so the call succeeds with an empty list.
    EXPECT_TRUE(Outline(f, "   ", TA_BASELINE).empty());
}

// Draws the same text at (100, 200) under each alignment and compares the boxes. Y grows downward,
// so rising parts have smaller values. The baseline version is the reference for the others.
TEST(FontEngine, OutlineBoundsFollowAlignment) {
    FaceHolder f(Font("Arial", -40));
    const TEXTMETRICA tm = f.Metrics();
    const LONG width = FontEngineExtent(f.face, "Hxg", 3, 0).cx;

    const Bounds base = BoundsOf(Outline(f, "Hxg", TA_LEFT | TA_BASELINE, 100, 200));
    EXPECT_LT(base.minY, 200);  // H rises above the baseline
    EXPECT_GT(base.maxY, 200);  // g descends below it
    // One unit of slack on each side allows for glyph edges that pass the rounded advance width.
    EXPECT_GE(base.minX, 99);
    EXPECT_LE(base.maxX, 100 + width + 1);

    const Bounds top = BoundsOf(Outline(f, "Hxg", TA_LEFT | TA_TOP, 100, 200));
    // With top alignment the given y is the top of the cell, so the baseline, and the whole
    // outline with it, lies one ascent lower.
    EXPECT_NEAR(top.minY - base.minY, tm.tmAscent, 1e-6);
    EXPECT_GE(top.minY, 200);
    const Bounds bottom = BoundsOf(Outline(f, "Hxg", TA_LEFT | TA_BOTTOM, 100, 200));
    // With bottom alignment the given y is the bottom of the cell, so the outline lies one descent
    // higher than the reference.
    EXPECT_NEAR(base.minY - bottom.minY, tm.tmDescent, 1e-6);
    EXPECT_LE(bottom.maxY, 201);  // a descender may pass the rounded cell

    const Bounds right = BoundsOf(Outline(f, "Hxg", TA_RIGHT | TA_BASELINE, 100, 200));
    EXPECT_NEAR(base.minX - right.minX, width, 1e-6);
    const Bounds center = BoundsOf(Outline(f, "Hxg", TA_CENTER | TA_BASELINE, 100, 200));
    // Centring uses the exact half, so an odd width of 61 shifts the outline by 30.5. Integer
    // division would miss the tolerance.
    EXPECT_NEAR(base.minX - center.minX, width / 2.0, 1e-6);
}

TEST(FontEngine, EscapementRotatesOutlines) {
    LOGFONTA font = Font("Arial", -40);
    FaceHolder flat(font);
    font.lfEscapement = 900;  // a quarter turn counter-clockwise: reads upward
    FaceHolder up(font);
    // Escapement is in tenths of a degree, so 4500 is a full turn plus 90 degrees and must draw
    // the same as 900.
    font.lfEscapement = 3600 + 900;
    FaceHolder upToo(font);

    const Bounds a = BoundsOf(Outline(flat, "HHHH", TA_LEFT | TA_BASELINE, 0, 0));
    const Bounds b = BoundsOf(Outline(up, "HHHH", TA_LEFT | TA_BASELINE, 0, 0));
    // Baseline along -y, glyph tops toward -x.
    EXPECT_NEAR(b.maxX - b.minX, a.maxY - a.minY, 1e-6);
    // A quarter turn swaps the box's width and height. A point (x, y) goes to (y, -x), so a letter
    // top at (0, -29) lands at (-29, 0).
    EXPECT_NEAR(b.maxY - b.minY, a.maxX - a.minX, 1e-6);
    EXPECT_LE(b.maxY, 1e-6);
    EXPECT_LE(b.maxX, 1e-6);
    EXPECT_LT(b.minX, -20);
    const Bounds c = BoundsOf(Outline(upToo, "HHHH", TA_LEFT | TA_BASELINE, 0, 0));
    EXPECT_NEAR(c.minX, b.minX, 1e-6);
    EXPECT_NEAR(c.minY, b.minY, 1e-6);
}

// The underline arrives as four extra points after the glyphs, which is why the last four can be
// measured alone. The bar spans the run's full advance, not just the inked part.
TEST(FontEngine, UnderlineAddsABarAcrossTheRun) {
    LOGFONTA font = Font("Arial", -40);
    FaceHolder plain(font);
    font.lfUnderline = 1;
    FaceHolder under(font);
    const std::vector<FontPathPoint> a = Outline(plain, "ab", TA_BASELINE);
    const std::vector<FontPathPoint> b = Outline(under, "ab", TA_BASELINE);
    ASSERT_EQ(b.size(), a.size() + 4);
    const Bounds bar = BoundsOf(std::vector<FontPathPoint>(b.end() - 4, b.end()));
    EXPECT_GT(bar.minY, 0);  // below the baseline
    EXPECT_NEAR(bar.maxX - bar.minX, FontEngineExtent(under.face, "ab", 2, 0).cx, 1e-6);
}

TEST(FontEngine, SimulatedStylesChangeTheOutline) {
    // A family with neither a bold nor an italic file.
    const char* name = "DejaVu Math TeX Gyre";
    FaceHolder plain(Font(name, -40));
    FaceHolder bold(Font(name, -40, 700));
    FaceHolder italic(Font(name, -40, 400, 1));
    // If the family is missing, another face may be substituted and the width comparisons would
    // mean nothing, so the test stops here.
    ASSERT_EQ(plain.Name(), name);
    ASSERT_EQ(bold.Name(), name);
    const Bounds p = BoundsOf(Outline(plain, "l", TA_BASELINE));
    const Bounds b = BoundsOf(Outline(bold, "l", TA_BASELINE));
    const Bounds i = BoundsOf(Outline(italic, "l", TA_BASELINE));
    EXPECT_GT(b.maxX - b.minX, p.maxX - p.minX);
    // Slanting shifts the top of the letter sideways against its foot, which widens the box. A
    // tall, narrow letter makes that easy to measure.
    EXPECT_GT(i.maxX - i.minX, p.maxX - p.minX);
}

TEST(FontEngine, EnumeratesInstalledFamilies) {
    std::vector<std::string> names;
    const int result = FontEngineEnumFamilies(
        [](const char* family, void* user) {
            // The name is copied into a string at once, so the list does not depend on how long
            // the engine keeps its pointer valid.
            static_cast<std::vector<std::string>*>(user)->push_back(family);
            return 1;
        },
        &names);
    EXPECT_EQ(result, 1);
    EXPECT_NE(std::find(names.begin(), names.end(), "Liberation Sans"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());

    int calls = 0;
    // The comma expression counts the call and then returns 0, which ends the enumeration. That
    // value is also the overall result, so one call and a result of 0 are expected.
    EXPECT_EQ(FontEngineEnumFamilies([](const char*, void* user) { return ++*static_cast<int*>(user), 0; }, &calls), 0);
    EXPECT_EQ(calls, 1);
}

// Four threads create, draw and destroy faces at once. All use the same two names and the same
// sizes from 12 to 31, so they ask for equal faces at overlapping times.
TEST(FontEngine, ThreadsShareFacesSafely) {
    std::vector<std::thread> threads;
    std::vector<size_t> counts(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &counts] {
            for (int k = 0; k < 20; ++k) {
                FaceHolder f(Font(k % 2 ? "Arial" : "Times New Roman", -(12 + k)));
                std::vector<FontPathPoint> points;
                FontEngineOutline(f.face, "Kivo", 4, 0, 0, 0, TA_BASELINE, &points);
                // Each thread writes only its own element, and the vector is never resized, so no
                // lock is needed. The totals are read after the joins.
                counts[t] += points.empty() ? 0 : 1;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (size_t c : counts) EXPECT_EQ(c, 20u);
}

}  // namespace

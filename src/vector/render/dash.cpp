// The dash walker: Bresenham steps along lines, length searches along cubics.
#include "vector/render/dash.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/gdi/gdi.h"
#include "platform/runtime_heap.h"

namespace {

// Far beyond any surface; only hostile coordinates get here.
constexpr int64_t kStepBudget = int64_t{1} << 24;
// 2^-32 of a curve is far below a pixel.
constexpr int kMaxSearchDepth = 32;

struct PointD {
    double x, y;
};

double Distance(PointD a, PointD b) { return std::hypot(b.x - a.x, b.y - a.y); }
PointD Mid(PointD a, PointD b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
PointD Lerp(PointD a, PointD b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Halves round up, so 2.5 gives 3 and -2.5 gives -2. The lower test is negated so that a NaN,
// which fails any comparison, also ends up at INT32_MIN instead of reaching the cast, where it
// would be undefined.
LONG RoundCoord(double v) {
    const double r = std::floor(v + 0.5);
    if (!(r > -2147483648.0)) return INT32_MIN;
    if (r > 2147483647.0) return INT32_MAX;
    return static_cast<LONG>(r);
}

// de Casteljau split at t: first gets the part before t, rest the part after.
void Split(const PointD c[4], double t, PointD first[4], PointD rest[4]) {
    const PointD ab = Lerp(c[0], c[1], t), bc = Lerp(c[1], c[2], t), cd = Lerp(c[2], c[3], t);
    const PointD abc = Lerp(ab, bc, t), bcd = Lerp(bc, cd, t), p = Lerp(abc, bcd, t);
    // Both halves are built in locals before copying, so either output may be the same array as c.
    const PointD f[4] = {c[0], ab, abc, p};
    const PointD r[4] = {p, bcd, cd, c[3]};
    std::memcpy(first, f, sizeof f);
    std::memcpy(rest, r, sizeof r);
}

// State shared by one whole Search recursion. The caller sets target; length and t grow together
// as pieces are accepted from the start of the curve, so t is the parameter at which length has
// been covered. done stops the recursion, and capped says it stopped without finding the target.
struct LengthSearch {
    double target;
    double length = 0;
    double t = 0;
    bool done = false;
    bool capped = false;
};

// Finds the parameter at which the curve reaches s.target by halving it and visiting the left half
// first. With target 6 on an evenly spaced straight cubic of length 10, the whole is too long, the
// left half adds 5, and of the right half only its first quarter (1.25) fits. That ends at length
// 6.25 and t = 0.5 + 0.125 = 0.625.
void Search(const PointD c[4], int depth, LengthSearch& s) {
    if (s.done) return;
    const double polygon = Distance(c[0], c[1]) + Distance(c[1], c[2]) + Distance(c[2], c[3]);
    const double chord = Distance(c[0], c[3]);
    // The control polygon is never shorter than the curve and the chord never longer, so a gap of
    // at most half a pixel makes the polygon a good enough length.
    const bool flat = polygon - chord <= 0.5;
    if (flat && s.length + polygon <= s.target + 0.5) {
        s.length += polygon;
        // A piece at this depth spans 2^-depth of the parameter range. If the whole curve is
        // accepted without reaching the target, the sum is exactly 1 and done can stay false.
        s.t += std::ldexp(1.0, -depth);
        if (std::fabs(s.length - s.target) <= 0.5) s.done = true;
        return;
    }
    // A NaN or infinite length fails the flat test above and is caught here at once, rather than
    // after splitting down to the depth limit.
    if (depth >= kMaxSearchDepth || !std::isfinite(polygon)) {
        // Unreachable target: the rest of the curve is consumed.
        s.capped = s.done = true;
        s.t = 1;
        return;
    }
    const PointD ab = Mid(c[0], c[1]), bc = Mid(c[1], c[2]), cd = Mid(c[2], c[3]);
    const PointD abc = Mid(ab, bc), bcd = Mid(bc, cd), m = Mid(abc, bcd);
    const PointD left[4] = {c[0], ab, abc, m};
    const PointD right[4] = {m, bcd, cd, c[3]};
    // Left must come before right, since length and t only make sense as totals from the start of
    // the curve. Once the left half sets done, the right call returns immediately.
    Search(left, depth + 1, s);
    Search(right, depth + 1, s);
}

// Reads the pen selected in the device context; false when there is none.
bool ReadPen(HDC dc, DashPenDesc* pen) {
    std::memset(pen, 0, sizeof *pen);
    HGDIOBJ handle = GetCurrentObject(dc, OBJ_PEN);
    if (!handle) return false;
    if (GetObjectType(handle) == OBJ_EXTPEN) {
        // A failed read leaves the zeroed description: solid.
        GetObjectA(handle, static_cast<int>(sizeof *pen), pen);
        return true;
    }
    LOGPEN plain{};
    if (GetObjectA(handle, sizeof plain, &plain) == 0) return false;
    pen->style = plain.lopnStyle;
    // A LOGPEN keeps its width in a POINT of which only x counts.
    pen->width = static_cast<uint32_t>(plain.lopnWidth.x);
    pen->color = plain.lopnColor;
    return true;
}

// The walker for the selected pen; null with *result set when nothing is to
// be drawn (a null pen: 1) or memory ran out (-1).
DashWalker* MakeWalker(HDC dc, int* result) {
    // On success *result is left untouched, so callers set it beforehand. The walker lives in
    // RuntimeAlloc memory and has to go back through FreeWalker, not delete.
    DashPenDesc pen;
    if (!ReadPen(dc, &pen)) {
        *result = 1;
        return nullptr;
    }
    if (pen.style == PS_NULL) {
        *result = 1;
        return nullptr;
    }
    // A zero width would make the dash and gap entries zero, and a zero entry never runs out.
    if (pen.width == 0) pen.width = 1;
    int entries[DASH_MAX_ENTRIES];
    // A count of 0, as for a solid pen, still gives a walker; it hands its lines and curves to GDI
    // undivided.
    const int count = DashBuildPattern(entries, 1, &pen, DashPenStyleKind(pen.style));
    void* memory = RuntimeAlloc(sizeof(DashWalker));
    if (!memory) {
        *result = -1;
        return nullptr;
    }
    return new (memory) DashWalker(dc, entries, count);
}

void FreeWalker(DashWalker* walker) {
    walker->~DashWalker();
    RuntimeFree(walker);
}

}  // namespace

// The budget is set once here and not renewed by Reset or MoveTo, so all figures of one drawing
// call share it.
DashWalker::DashWalker(HDC d, const int* e, int count) : dc(d), budget_(kStepBudget) { SetPattern(e, count); }

DashWalker::~DashWalker() { RuntimeFree(entries); }

// Keeps its own copy of the entries. No entries, more than DASH_MAX_ENTRIES or a failed allocation
// all leave entryCount at 0, which draws solid.
void DashWalker::SetPattern(const int* e, int count) {
    RuntimeFree(entries);
    entries = nullptr;
    entryCount = 0;
    if (e && count > 0 && count <= DASH_MAX_ENTRIES) {
        entries = static_cast<int*>(RuntimeAlloc(sizeof(int) * static_cast<size_t>(count)));
        if (entries) {
            std::memcpy(entries, e, sizeof(int) * static_cast<size_t>(count));
            entryCount = count;
        }
    }
    Reset();
}

// Entry 0 is even and therefore a dash, so a figure starts with ink.
void DashWalker::Reset() {
    entryIndex = 0;
    stepsLeft = entryCount ? entries[0] : 0;
}

// Needs a non-empty pattern, because the modulo divides by entryCount; LineTo and BezierTo take
// their plain branch before they could get here without one.
void DashWalker::NextEntry() {
    entryIndex = (entryIndex + 1) % entryCount;
    stepsLeft = entries[entryIndex];
}

// Restarts the pattern for a new figure. LineTo and BezierTo do not, which is what carries dashes
// around corners.
void DashWalker::MoveTo(int px, int py) {
    Reset();
    x = px;
    y = py;
    MoveToEx(dc, px, py, nullptr);
}

// x and y follow the logical end of the figure. The device context's own position can lag behind
// it, since a gap issues no call until it ends.
void DashWalker::LineTo(int px, int py) {
    if (!entryCount) {
        ::LineTo(dc, px, py);
    } else {
        StepLine(px, py);
    }
    x = px;
    y = py;
}

// Counts one pattern step per pixel along the longer axis, so a diagonal dash is longer on screen
// than a level one with the same entry. With the pattern 4, 4, a level line from 0 to 10 draws to
// 4, moves to 8 and draws to 10, leaving 2 steps of that dash for the next line.
void DashWalker::StepLine(int px, int py) {
    // Widened before subtracting, as the difference of two ints can need 33 bits.
    const int64_t dx = static_cast<int64_t>(px) - x, dy = static_cast<int64_t>(py) - y;
    const bool majorX = std::llabs(dx) >= std::llabs(dy);
    const int64_t e = majorX ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = majorX ? std::llabs(dy) : std::llabs(dx);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int64_t cx = x, cy = y, error = e;
    for (int64_t step = 1; step <= e; ++step) {
        if (--budget_ < 0) break;
        // For dx = 4 and dy = 2 the error goes 4, 2, 0, and the minor axis advances at steps 2 and
        // 4. Over e steps it advances exactly minor times, so the walk lands on the end point.
        error -= minor;
        if (error < 1) {
            if (majorX) cy += sy;
            else cx += sx;
            error += e;
        }
        if (majorX) cx += sx;
        else cy += sy;
        if (stepsLeft <= 0) continue;  // never runs out
        if (--stepsLeft > 0) continue;
        NextEntry();
        // NextEntry has already switched, so InDash here means that a gap has just ended and the
        // pen moves to the new dash's start. Otherwise a dash has just ended and is drawn.
        if (InDash()) MoveToEx(dc, static_cast<int>(cx), static_cast<int>(cy), nullptr);
        else ::LineTo(dc, static_cast<int>(cx), static_cast<int>(cy));
        // The entry ended exactly on the end point and its call is already made; falling through
        // could ask for a zero-length dash there.
        if (step == e) return;
    }
    // Draws the unfinished part of a dash, also when the budget ran out. An unfinished gap needs
    // no call, as the move at its end sets the position.
    if (InDash()) ::LineTo(dc, px, py);
}

// Cuts the curve at each entry's end: Search finds the parameter, Split separates the piece, and
// the loop goes on with the rest. A straight curve of length 10 under the pattern 4, 4 gives a
// dash of 4, a gap of 4 and a dash of 2, with 2 steps carried into the next segment.
void DashWalker::BezierTo(const POINT three[3]) {
    if (!entryCount) {
        PolyBezierTo(dc, three, 3);
        x = three[2].x;
        y = three[2].y;
        return;
    }
    // The remainder stays in doubles between rounds; only the pieces given to GDI are rounded, so
    // rounding does not build up along the curve.
    PointD curve[4] = {{double(x), double(y)},
                       {double(three[0].x), double(three[0].y)},
                       {double(three[1].x), double(three[1].y)},
                       {double(three[2].x), double(three[2].y)}};
    for (;;) {
        if (stepsLeft <= 0 || --budget_ < 0) {
            // An entry that never runs out keeps the rest of the curve.
            const POINT tail[3] = {{RoundCoord(curve[1].x), RoundCoord(curve[1].y)},
                                   {RoundCoord(curve[2].x), RoundCoord(curve[2].y)},
                                   three[2]};
            if (InDash()) PolyBezierTo(dc, tail, 3);
            else MoveToEx(dc, three[2].x, three[2].y, nullptr);
            x = three[2].x;
            y = three[2].y;
            return;
        }
        LengthSearch s;
        s.target = stepsLeft;
        double correction = 0;
        // For entries this short, rounding the start to a pixel matters. With the true start at
        // 10.4, drawn at 10, and the end at 20, correction is 9.6 - 10 = -0.4. The target becomes
        // 0.6, so one step ends at 11.
        if (stepsLeft == 1 || stepsLeft == 2) {
            const PointD rounded{std::floor(curve[0].x + 0.5), std::floor(curve[0].y + 0.5)};
            correction = Distance(curve[0], curve[3]) - Distance(rounded, curve[3]);
            s.target += correction;
        }
        Search(curve, 0, s);
        PointD first[4], rest[4];
        Split(curve, s.t >= 1 ? 1.0 : s.t, first, rest);
        const POINT piece[3] = {{RoundCoord(first[1].x), RoundCoord(first[1].y)},
                                {RoundCoord(first[2].x), RoundCoord(first[2].y)},
                                {RoundCoord(first[3].x), RoundCoord(first[3].y)}};
        x = piece[2].x;
        y = piece[2].y;
        if (InDash()) PolyBezierTo(dc, piece, 3);
        else MoveToEx(dc, x, y, nullptr);
        std::memcpy(curve, rest, sizeof curve);
        // Taking the correction off again turns the length back into whole steps: in the example
        // above, 0.6 + 0.4 = 1.
        const double consumed = std::floor(s.length - correction + 0.5);
        // The search may overshoot by half a pixel, so the subtraction is limited to keep
        // stepsLeft from going below 0, which would mean an endless entry.
        stepsLeft -= consumed >= stepsLeft ? stepsLeft : static_cast<int>(consumed);
        // Steps left over mean that the curve ended before the entry did. They stay in stepsLeft,
        // so the next segment continues the same dash or gap.
        if (s.capped || stepsLeft != 0) {
            x = three[2].x;
            y = three[2].y;
            return;
        }
        NextEntry();
    }
}

int DashPenStyleKind(uint32_t penStyle) {
    // The mask drops the cap, join and pen type bits that share the style word.
    const uint32_t style = penStyle & PS_STYLE_MASK;
    if (style >= PS_DASH && style <= PS_DASHDOTDOT) return static_cast<int>(style);
    return style == PS_USERSTYLE ? DASH_KIND_USER : DASH_KIND_SOLID;
}

// Writes alternating dash and gap lengths and returns their number, 0 meaning solid. For width 3
// and DASH_KIND_DASH_DOT, a non-zero flag gives 6, 6, 1, 6 and a zero flag gives 9, 3, 3, 3.
int DashBuildPattern(int entries[DASH_MAX_ENTRIES], int flag, const DashPenDesc* pen, int patternKind) {
    // The limit keeps the products below within int: the largest, a doubled gap of 4 * w, is 2^22.
    const int w = static_cast<int>(pen->width > (1u << 20) ? (1u << 20) : pen->width);
    const int dash = flag ? 2 * w : 3 * w, gap = flag ? 2 * w : w, dot = flag ? 1 : w;
    int n = 0;
    auto put = [&](int v) { entries[n++] = v; };
    int kind = patternKind;
    int gapScale = 1;
    // Matches kinds 6 to 9 only, leaving 5 and 10 to the three-dot cases. Kind 7 becomes
    // DASH_KIND_DOT with gapScale 2.
    if (kind >= DASH_KIND_DASH + DASH_KIND_WIDE_GAPS && kind <= DASH_KIND_DASH_DOT_DOT + DASH_KIND_WIDE_GAPS) {
        kind -= DASH_KIND_WIDE_GAPS;
        gapScale = 2;
    }
    switch (kind) {
        case DASH_KIND_DASH: put(dash); put(gap * gapScale); break;
        case DASH_KIND_DOT: put(dot); put(gap * gapScale); break;
        case DASH_KIND_DASH_DOT: put(dash); put(gap * gapScale); put(dot); put(gap * gapScale); break;
        case DASH_KIND_DASH_DOT_DOT:
            put(dash); put(gap * gapScale);
            put(dot); put(gap * gapScale);
            put(dot); put(gap * gapScale);
            break;
        case DASH_KIND_DASH_THREE_DOTS:
        case DASH_KIND_DASH_THREE_DOTS_TOO:
            put(dash); put(gap);
            // One dash and gap plus three dots and gaps fill all 8 entries, so a longer pattern
            // needs a larger DASH_MAX_ENTRIES.
            for (int i = 0; i < 3; ++i) { put(dot); put(gap); }
            break;
        case DASH_KIND_USER:
            // Checked before writing, because the description has room for 16 entries and the
            // output only for 8. User lengths are taken as steps and not scaled by the width.
            if (pen->entryCount > DASH_MAX_ENTRIES) return 0;
            for (uint32_t i = 0; i < pen->entryCount; ++i) put(static_cast<int>(pen->entries[i]));
            break;
        default: break;
    }
    return n;
}

int DashLineTo(HDC dc, int x, int y) {
    int result = 1;
    DashWalker* walker = MakeWalker(dc, &result);
    if (!walker) return result;
    // Starts from the device context's position without MoveTo; the new walker already stands at
    // entry 0. Callers cannot count on the position being (x, y) afterwards, since a line ending
    // in a gap leaves it behind.
    POINT current{};
    GetCurrentPositionEx(dc, &current);
    walker->x = current.x;
    walker->y = current.y;
    walker->LineTo(x, y);
    FreeWalker(walker);
    return 1;
}

int DashPolyline(HDC dc, const POINT* points, int count) {
    int result = 1;
    DashWalker* walker = MakeWalker(dc, &result);
    if (!walker) return result;
    if (points && count >= 2) {
        walker->MoveTo(points[0].x, points[0].y);
        for (int i = 1; i < count; ++i) walker->LineTo(points[i].x, points[i].y);
    }
    FreeWalker(walker);
    return 1;
}

int DashPolyBezier(HDC dc, const POINT* points, int count) {
    int result = 1;
    DashWalker* walker = MakeWalker(dc, &result);
    if (!walker) return result;
    if (points && count >= 1) {
        walker->MoveTo(points[0].x, points[0].y);
        // Takes whole curves only: 6 points give (6 - 1) / 3 = 1 curve from points 0 to 3, and the
        // last two are ignored.
        for (int i = 0; i < (count - 1) / 3; ++i) walker->BezierTo(points + 1 + 3 * i);
    }
    FreeWalker(walker);
    return 1;
}

int DashPolyDraw(HDC dc, const POINT* points, const uint8_t* types, int count) {
    int result = 1;
    DashWalker* walker = MakeWalker(dc, &result);
    if (!walker) return result;
    for (int i = 0; points && types && i < count; ++i) {
        switch (types[i]) {
            case PT_MOVETO: walker->MoveTo(points[i].x, points[i].y); break;
            case PT_LINETO:
            case PT_LINETO | PT_CLOSEFIGURE: walker->LineTo(points[i].x, points[i].y); break;
            case PT_BEZIERTO:
            case PT_BEZIERTO | PT_CLOSEFIGURE:
                // A curve without its three points ends the list; setting i to count stops the
                // loop, and the walker is still freed below.
                if (i + 2 >= count) {
                    i = count;
                    break;
                }
                walker->BezierTo(points + i);
                // Skips the other two points of the curve, whose type bytes are not looked at.
                i += 2;
                break;
            default: break;
        }
    }
    FreeWalker(walker);
    return 1;
}

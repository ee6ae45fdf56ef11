// Dashed wide pens: styled pens wider than a pixel get their pattern walked
// here, pixel step by pixel step, as LineTo (dash) and MoveToEx (gap) calls
// with the pen selected in the device context.
#pragma once
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "platform/win_types.h"

constexpr int DASH_MAX_ENTRIES = 8;

// The dash state of one drawing call; made on the runtime heap.
class DashWalker {
public:
    DashWalker(HDC dc, const int* entries, int count);
    ~DashWalker();
    DashWalker(const DashWalker&) = delete;
    DashWalker& operator=(const DashWalker&) = delete;

    void SetPattern(const int* entries, int count);
    void Reset();
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void StepLine(int x, int y);
    void BezierTo(const POINT three[3]);

    HDC dc;
    int entryIndex = 0;
    int stepsLeft = 0;
    int entryCount = 0;
    int* entries = nullptr;
    int x = 0;
    int y = 0;

private:
    void NextEntry();
    bool InDash() const { return (entryIndex & 1) == 0; }
    // Steps left before a figure is finished plainly: content can ask for
    // more pixel steps than any surface has.
    int64_t budget_;
};

// The pen description the walker reads: the words of an EXTLOGPEN.
struct DashPenDesc {
    uint32_t style;
    uint32_t width;
    uint32_t brushStyle;
    COLORREF color;
    uint32_t hatch;
    uint32_t entryCount;
    uint32_t entries[16];
};

int DashLineTo(HDC dc, int x, int y);
int DashPolyline(HDC dc, const POINT* points, int count);
int DashPolyBezier(HDC dc, const POINT* points, int count);
int DashPolyDraw(HDC dc, const POINT* points, const uint8_t* types, int count);
// Pattern kinds of DashBuildPattern: the pen styles PS_DASH to
// PS_DASHDOTDOT keep their numbers; the wide-gap kinds repeat them with
// doubled gaps.
enum DashKind : int {
    DASH_KIND_SOLID = 0,
    DASH_KIND_DASH = 1,
    DASH_KIND_DOT = 2,
    DASH_KIND_DASH_DOT = 3,
    DASH_KIND_DASH_DOT_DOT = 4,
    DASH_KIND_DASH_THREE_DOTS = 5,
    DASH_KIND_DASH_THREE_DOTS_TOO = 10,
    DASH_KIND_USER = 11,
};
// Added to DASH_KIND_DASH .. DASH_KIND_DASH_DOT_DOT: the same with doubled gaps.
constexpr int DASH_KIND_WIDE_GAPS = 5;
static_assert(DASH_KIND_DASH == PS_DASH && DASH_KIND_DASH_DOT_DOT == PS_DASHDOTDOT);
int DashBuildPattern(int entries[DASH_MAX_ENTRIES], int flag, const DashPenDesc* pen, int patternKind);
int DashPenStyleKind(uint32_t penStyle);

// Text outlines through a GDI path on the shared memory DC, and the fonts
// made for a text box.
#include "vector/types/text_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/gdi/gdi.h"
#include "platform/kernel.h"
#include "vector/geometry.h"
#include "vector/types/path_lists.h"

namespace {

std::once_flag g_dcOnce;
HDC g_dc = 0;
// Recursive, because VecTextMeasure and VecTextBuildOutline take the lock themselves and can be
// called by a thread that already holds a VecTextDcLock; a plain mutex would deadlock there.
std::recursive_mutex g_dcMutex;

// Draws every line into a path; carriage returns are dropped from a line.
int PathLines(HDC dc, const char* text, int textFlags) {
    // Two bits of one pair set together match neither case: RIGHT with CENTRE falls back to left,
    // BOTTOM with MIDDLE to top.
    const int across = textFlags & (VEC_TEXT_RIGHT | VEC_TEXT_CENTRE);
    UINT align = across == VEC_TEXT_RIGHT ? TA_RIGHT : across == VEC_TEXT_CENTRE ? TA_CENTER : TA_LEFT;
    const int vertical = textFlags & (VEC_TEXT_BOTTOM | VEC_TEXT_MIDDLE);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int offset = 0;
    if (vertical == VEC_TEXT_BOTTOM || vertical == VEC_TEXT_MIDDLE) align |= TA_BOTTOM;
    if (vertical == VEC_TEXT_MIDDLE) offset = tm.tmDescent;
    int shift = 0;
    if (textFlags & VEC_TEXT_TALL) shift = (align & TA_BOTTOM) ? 15 : -15;
    SetTextAlign(dc, align);
    if (!BeginPath(dc)) return FLT_ERR_NO_MEMORY;
    LOGFONTA selected{};
    // The escapement is read from the font selected into the DC, so the caller must select it
    // before this call.
    GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof selected, &selected);
    const double a = selected.lfEscapement * 0.001746031746031746;
    int lines = 0;
    for (const char* p = text; *p; ++p) lines += *p == '\n';
    const size_t length = std::strlen(text);
    // One buffer serves the lines in turn, since no line can be longer than the whole text.
    char* buffer = static_cast<char*>(KernelMemAlloc(length + 1));
    if (!buffer) {
        EndPath(dc);
        return FLT_ERR_NO_MEMORY;
    }
    const char* p = text;
    for (int i = 0; i <= lines; ++i) {
        int n = 0;
        for (; *p && *p != '\n'; ++p)
            if (*p != '\r') buffer[n++] = *p;
        if (*p == '\n') ++p;
        const int x = VecSaturateToInt(static_cast<double>(i) * tm.tmHeight * std::sin(a));
        const int y = VecSaturateToInt(shift + offset + static_cast<double>(i) * tm.tmHeight * std::cos(a));
        // A blank line draws nothing but still uses up its index, so the line after it keeps its
        // gap.
        if (n > 0) TextOutA(dc, x, y, buffer, n);
    }
    KernelMemFree(buffer);
    if (!EndPath(dc)) return FLT_ERR_NO_MEMORY;
    return 1;
}

// Turns the DC's finished path into list points around the anchor. A path without points still
// succeeds and leaves an initialised, empty list.
int PathToList(HDC dc, VecPathList* list, const VecTextDesc* desc, double scale) {
    const int count = GetPath(dc, nullptr, nullptr, 0);
    if (count < 0) return FLT_ERR_NO_MEMORY;
    VecPathListInit(list);
    if (count == 0) return 1;
    POINT* points = static_cast<POINT*>(KernelMemAlloc(static_cast<size_t>(count) * sizeof(POINT)));
    BYTE* types = static_cast<BYTE*>(KernelMemAlloc(static_cast<size_t>(count)));
    int result = points && types ? VecPathListAlloc(count, list) : FLT_ERR_NO_MEMORY;
    // The second call fills the arrays sized by the first. Any other count is a failure, and the
    // list is freed here so that the caller gets nothing to release with the error.
    if (result == 1 && GetPath(dc, points, types, count) != count) {
        VecPathListFree(list);
        result = FLT_ERR_NO_MEMORY;
    }
    if (result == 1) {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (int i = 0; i < count; ++i) {
            VecVertex& v = list->points[i];
            // Undoes the design scale and flips y, which grows downwards in GDI. At scale 2 the
            // path point (30, 40) becomes (15, -20), and an anchor of (100, 200) then moves it to
            // (115, 180).
            v = VecVertex{points[i].x / scale, -points[i].y / scale, desc->anchor.z, 0};
            list->types[i] = types[i];
            if (i == 0 || v.x < minX) minX = v.x;
            if (i == 0 || v.x > maxX) maxX = v.x;
            if (i == 0 || v.y < minY) minY = v.y;
            if (i == 0 || v.y > maxY) maxY = v.y;
        }
        // A degenerate outline stays at the origin.
        if (maxX - minX > 0 && maxY - minY > 0)
            for (int i = 0; i < count; ++i) {
                list->points[i].x += desc->anchor.x;
                list->points[i].y += desc->anchor.y;
            }
    }
    KernelMemFree(points);
    KernelMemFree(types);
    return result;
}

// Builds a clean LOGFONT at the wanted size. With only the width 0, GDI picks a width to match the
// height; character set 0 becomes DEFAULT_CHARSET, and the face name is cut to stay terminated.
LOGFONTA MakeLogFont(const LOGFONTA& from, int width, int height) {
    LOGFONTA f{};
    f.lfHeight = height;
    f.lfWidth = width;
    if (width == 0 && height == 0) f.lfHeight = -from.lfHeight;
    f.lfEscapement = from.lfEscapement;
    f.lfOrientation = from.lfOrientation;
    f.lfWeight = from.lfWeight;
    f.lfItalic = from.lfItalic;
    f.lfUnderline = from.lfUnderline;
    f.lfStrikeOut = from.lfStrikeOut;
    f.lfCharSet = from.lfCharSet ? from.lfCharSet : DEFAULT_CHARSET;
    std::memcpy(f.lfFaceName, from.lfFaceName, sizeof f.lfFaceName);
    f.lfFaceName[sizeof f.lfFaceName - 1] = 0;
    return f;
}

}  // namespace

int VecTextFontSize(double value) {
    // Infinities give 0 as well, not the nearest limit.
    return std::isfinite(value) ? VecSaturateToInt(std::clamp(value, -2147483648.0, 2147483647.0)) : 0;
}

HDC VecTextMeasureDc() {
    // Runs once per process: if the DC cannot be made, later calls return 0 too and do not try
    // again.
    std::call_once(g_dcOnce, [] { g_dc = CreateCompatibleDC(0); });
    return g_dc;
}

// Threads each with their own documents meet on the one DC.
VecTextDcLock::VecTextDcLock() { g_dcMutex.lock(); }
VecTextDcLock::~VecTextDcLock() { g_dcMutex.unlock(); }

// The caller owns the returned font and must delete it once it is no longer selected into a DC.
HFONT VecFontCreate(HDC, const VecFont* font, int width, int height) {
    const LOGFONTA f = MakeLogFont(font->font, width, height);
    return CreateFontIndirectA(&f);
}

bool VecTextMeasure(const VecFont* font, double width, double height, const char* text, size_t length, SIZE* size) {
    *size = SIZE{};
    VecTextDcLock lock;
    HDC dc = VecTextMeasureDc();
    HFONT made = dc ? VecFontCreate(dc, font, VecTextFontSize(width), VecTextFontSize(height)) : 0;
    if (!made) return false;
    HGDIOBJ previous = SelectObject(dc, made);
    const int count = length > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(length);
    const bool measured = GetTextExtentPoint32A(dc, text, count, size) != 0;
    // The old font goes back first, because GDI does not properly delete an object that is still
    // selected.
    SelectObject(dc, previous);
    DeleteObject(made);
    return measured;
}

// Rewrites the font at the given size, with its width replaced by the average character width GDI
// really delivers. If the trial font or its metrics fail, the requested width stays.
void VecFontFitSize(HDC dc, LOGFONTA* font, int width, int height) {
    LOGFONTA f = MakeLogFont(*font, width, height);
    if (width != 0) {
        if (HFONT made = CreateFontIndirectA(&f)) {
            HGDIOBJ previous = SelectObject(dc, made);
            TEXTMETRICA tm{};
            if (GetTextMetricsA(dc, &tm)) f.lfWidth = tm.tmAveCharWidth;
            SelectObject(dc, previous);
            DeleteObject(made);
        }
    }
    *font = f;
}

int VecTextBuildOutline(VecPathList* list, const VecTextDesc* desc) {
    if (!list || !desc) return FLT_ERR_BAD_ARGUMENT;
    if (!desc->text) return 1;
    if (!*desc->text) return 1;
    int designHeight = 0, designWidth = 0;
    double scale = 1.0;
    // Glyphs are drawn at a design height of 100 and scaled back afterwards, which keeps detail in
    // small texts: height 50 and width 20 give scale 2 and design width 40. Height 0 leaves both
    // sizes 0, so the font record's own height is used.
    if (desc->height != 0 && std::isfinite(desc->height)) {
        designHeight = 100;
        scale = 100 / desc->height;
        designWidth = VecTextFontSize(desc->width * scale);
    }
    const int h = (desc->flags & VEC_TEXT_TALL) ? -VecSaturateToInt(designHeight * 1.3333333333333333) : designHeight;
    // Held until return, so the font is deselected and deleted before another thread can use the
    // DC.
    VecTextDcLock lock;
    HDC dc = VecTextMeasureDc();
    if (!dc) return FLT_ERR_NO_MEMORY;
    HFONT font = VecFontCreate(dc, &desc->font, designWidth, h);
    if (!font) return FLT_ERR_NO_MEMORY;
    HGDIOBJ previous = SelectObject(dc, font);
    // With an opaque background the path would take in the text's background box as well as the
    // glyphs.
    SetBkMode(dc, TRANSPARENT);
    int result = PathLines(dc, desc->text, desc->flags);
    if (result == 1) result = PathToList(dc, list, desc, scale);
    SelectObject(dc, previous);
    DeleteObject(font);
    return result;
}

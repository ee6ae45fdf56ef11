// The drawing side of USER32: screen and test-window DCs, FillRect, the
// system colours, bitmap copies and the rectangle helpers.
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_test_hooks.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/table.h"
#include "platform/gdi/user32_draw.h"

namespace gdi {
namespace {

// Hands out drawing contexts for the screen and for test windows, fills and copies pixels, and
// does rectangle arithmetic. A test window is just a bitmap in a map: creating one stores it,
// GetDC looks it up and passes it to a new DC, and FillRect paints through that DC until ReleaseDC
// erases it. One lock guards the window map and its id counter, while the system brushes are built
// once, on first request. The rectangle helpers touch no shared state.
std::mutex g_windowLock;
std::map<HWND, std::shared_ptr<BitmapObj>> g_windows;
// Test windows get ids far above those of the window services.
HWND g_nextWindow = 0x40000000;

// The classic system colours, by COLOR_ index.
constexpr COLORREF kSysColors[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(236, 233, 216),
};
constexpr int kSysColorCount = sizeof(kSysColors) / sizeof(kSysColors[0]);
HBRUSH g_sysBrushes[kSysColorCount];
std::once_flag g_sysBrushOnce;

}  // namespace
}  // namespace gdi

using namespace gdi;

HWND GdiTestCreateWindow(int width, int height) {
    auto surface = NewBitmap(width, height);
    if (!surface) return 0;
    // 0xFF in every byte makes the window start white, row padding included. This happens before
    // the surface enters the map, so no other thread finds it half filled.
    std::fill(surface->bits, surface->bits + static_cast<size_t>(surface->stride) * height, 0xFF);
    std::lock_guard<std::mutex> lock(g_windowLock);
    HWND window = g_nextWindow++;
    g_windows[window] = surface;
    return window;
}

void GdiTestDestroyWindow(HWND window) {
    std::lock_guard<std::mutex> lock(g_windowLock);
    g_windows.erase(window);
}

extern "C" {

HDC GetDC(HWND window) {
    if (!window) return NewDc(DcType::Screen, nullptr, nullptr, 0);
    std::shared_ptr<BitmapObj> surface;
    {
        std::lock_guard<std::mutex> lock(g_windowLock);
        auto it = g_windows.find(window);
        if (it == g_windows.end()) return 0;
        // This reference keeps the surface alive after the lock is dropped, even if the window is
        // destroyed before NewDc runs.
        surface = it->second;
    }
    return NewDc(DcType::Window, nullptr, surface, window);
}

int ReleaseDC(HWND window, HDC dc) {
    auto context = FindDc(dc);
    if (!context || context->hwnd != window || (context->type != DcType::Screen && context->type != DcType::Window))
        return 0;
    return Erase(dc) ? 1 : 0;
}

DWORD GetSysColor(int index) { return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0; }

HBRUSH GetSysColorBrush(int index) {
    try {
        // If the lambda throws, the flag stays unset and a later call runs it again. Once it has
        // finished, the array is only read, so the lookup below needs no lock.
        std::call_once(g_sysBrushOnce, [] {
            for (int i = 0; i < kSysColorCount; ++i) {
                auto brush = std::make_shared<BrushObj>();
                brush->color = kSysColors[i];
                g_sysBrushes[i] = InsertStock(brush);
            }
        });
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return index >= 0 && index < kSysColorCount ? g_sysBrushes[index] : 0;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    auto dc = FindDc(handle);
    if (!dc || !rect) return 0;
    // Small values name a system colour plus one.
    if (brush > 0 && brush <= static_cast<HBRUSH>(kSysColorCount)) brush = GetSysColorBrush(static_cast<int>(brush) - 1);
    // COLOR_WINDOW + 1 = 6 has by now become the brush for index 5, white. The plus one keeps
    // index 0 apart from a null handle.
    auto b = FindAs<BrushObj>(brush, Kind::Brush);
    if (!b) return 0;
    // Noted before the target is examined, so a fill with nothing to paint on is still recorded
    // and counts as success.
    Note(*dc, "FillRect", {rect->left, rect->top, rect->right, rect->bottom, static_cast<long long>(brush)});
    Target t = TargetOf(*dc);
    if (t.Empty()) return 1;
    const Paint paint = BrushPaint(*dc, b.get(), false);
    PaintRows(t, rect->top, rect->bottom, rect->left, rect->right, paint);
    return 1;
}

HANDLE32 CopyImage(HANDLE32 image, UINT type, int width, int height, UINT) {
    auto source = FindAs<BitmapObj>(image, Kind::Bitmap);
    if (type != IMAGE_BITMAP || !source || width < 0 || height < 0) return 0;
    const int w = width ? width : source->width, h = height ? height : source->height;
    auto copy = NewBitmap(w, h);
    if (!copy) return 0;
    for (int y = 0; y < h; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * source->height / h);
        for (int x = 0; x < w; ++x) {
            // Nearest-pixel scaling, rounded down: from 4 columns to 8, x = 5 reads column 5 * 4 /
            // 8 = 2. The product is 64-bit because it could overflow an int.
            const int sx = static_cast<int>(static_cast<long long>(x) * source->width / w);
            std::copy_n(source->bits + static_cast<size_t>(sy) * source->stride + static_cast<size_t>(sx) * 3, 3,
                        copy->bits + static_cast<size_t>(y) * copy->stride + static_cast<size_t>(x) * 3);
        }
    }
    return Insert(copy);
}

BOOL CopyRect(RECT* dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// Left and top edges are inside, right and bottom outside, so a point on the border of two
// adjoining rectangles belongs to only one.
BOOL PtInRect(const RECT* rect, POINT p) {
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx, rect->right += dx, rect->top += dy, rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    // Nothing is clamped: left 10 and right 20 with dx = -6 become 16 and 14, which IsRectEmpty
    // reports as empty.
    rect->left -= dx, rect->right += dx, rect->top -= dy, rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
        *out = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        *out = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // An empty rectangle is left out of the union, since its coordinates would otherwise still
    // stretch the result.
    if (IsRectEmpty(a)) return CopyRect(out, b);
    if (IsRectEmpty(b)) return CopyRect(out, a);
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

// What is left of a when b takes away a full-width or full-height band.
BOOL SubtractRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    RECT r = *a;
    RECT cut;
    if (IntersectRect(&cut, a, b)) {
        // Full-width cut: (0, 0, 10, 10) minus (0, 0, 10, 4) leaves (0, 4, 10, 10). A band through
        // the middle leaves a whole, because the two remaining parts don't fit in one rectangle.
        if (cut.left == a->left && cut.right == a->right) {
            if (cut.top == a->top) r.top = cut.bottom;
            else if (cut.bottom == a->bottom) r.bottom = cut.top;
        } else if (cut.top == a->top && cut.bottom == a->bottom) {
            if (cut.left == a->left) r.left = cut.right;
            else if (cut.right == a->right) r.right = cut.left;
        }
    }
    *out = r;
    // When b covers a, r.top has moved down to a's bottom, so out gets a rectangle of zero height
    // and the result is FALSE.
    return IsRectEmpty(&r) ? FALSE : TRUE;
}

}  // extern "C"

// The effects library. It paints through the GDI layer's ordinary calls, so
// the device context's clip holds.
#include <algorithm>

#include "platform/efx/efx_gradient.h"
#include "platform/gdi/gdi.h"

namespace {
constexpr DWORD kPatCopy = 0x00F00021;

bool PaintBand(HDC dc, const EfxBand& band) {
    if (band.rect.right <= band.rect.left || band.rect.bottom <= band.rect.top) return true;
    HBRUSH brush = CreateSolidBrush(band.color);
    if (!brush) return false;
    HGDIOBJ previous = SelectObject(dc, brush);
    const BOOL painted = PatBlt(dc, band.rect.left, band.rect.top, band.rect.right - band.rect.left,
                                band.rect.bottom - band.rect.top, kPatCopy);
    if (previous) SelectObject(dc, previous);
    DeleteObject(brush);
    return painted != FALSE;
}
}  // namespace

// Fills rect with a gradient from first (left) to second (right) in `steps`
// bands, the blend covering spanPerMille thousandths of the width. 1 when
// painted, 0 for a bad argument or a failed GDI call.
extern "C" __attribute__((visibility("default"))) int K_EfxGradientFillRect(HDC dc, const RECT* rect, int spanPerMille,
                                                                           COLORREF first, COLORREF second,
                                                                           int steps) {
    if (!dc || !rect) return 0;
    RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
           std::max(rect->top, rect->bottom)};
    if (r.right == r.left || r.bottom == r.top) return 1;
    steps = std::clamp(steps, EFX_MIN_STEPS, EFX_MAX_STEPS);
    for (int i = 0; i <= steps; ++i)
        if (!PaintBand(dc, EfxGradientBand(r, spanPerMille, first, second, steps, i))) return 0;
    return 1;
}

// The band layout of the effects library's gradient: a left-to-right blend
// from the first colour to the second in a number of solid bands. Kept in a
// header so that the layout can be checked without a device context.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/win_types.h"

constexpr int EFX_MIN_STEPS = 2;
constexpr int EFX_MAX_STEPS = 256;
constexpr int EFX_FULL_SPAN = 1000;  // the blend covers the whole width

struct EfxBand {
    RECT rect;
    COLORREF color;
};

// Band `index` of `steps` (already clamped). The blend spans spanPerMille
// thousandths of the width from the left; the part beyond it is one more band
// in the second colour (index == steps). Empty bands have right <= left.
inline EfxBand EfxGradientBand(const RECT& r, int spanPerMille, COLORREF a, COLORREF b, int steps, int index) {
    const int64_t width = static_cast<int64_t>(r.right) - r.left;
    const int64_t span = width * std::clamp(spanPerMille, 1, EFX_FULL_SPAN) / EFX_FULL_SPAN;
    EfxBand band{{r.left, r.top, r.right, r.bottom}, b};
    if (index >= steps) {
        band.rect.left = static_cast<LONG>(r.left + span);
        return band;
    }
    band.rect.left = static_cast<LONG>(r.left + span * index / steps);
    band.rect.right = static_cast<LONG>(r.left + span * (index + 1) / steps);
    auto channel = [&](int shift) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        return static_cast<COLORREF>(ca + (cb - ca) * index / (steps - 1)) << shift;
    };
    band.color = channel(0) | channel(8) | channel(16);
    return band;
}

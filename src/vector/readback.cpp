/*
 * Reduces pen and brush records to plain LOGPEN and LOGBRUSH values; both functions zero the
 * output first, so a null record or an unknown brush kind reads as all zeros, and a null output is
 * ignored.
 */
#include "vector/readback.h"

#include <cstring>

void VecPenToLogPen(const VecPen* pen, LOGPEN* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    if (!pen) return;
    if (pen->extended) {
        // User styles have no plain form; they read as solid.
        const UINT style = static_cast<UINT>(pen->style) & PS_STYLE_MASK;
        out->lopnStyle = style == PS_USERSTYLE ? PS_SOLID : style;
        // The extended form keeps a brush style in widthY, so the y width is set to 0 instead.
        out->lopnWidth = {pen->width, 0};
        out->lopnColor = pen->color;
        return;
    }
    // The simple form's words after the size are a LOGPEN.
    std::memcpy(out, reinterpret_cast<const uint8_t*>(pen) + sizeof pen->size, sizeof *out);
}

void VecBrushToLogBrush(const VecBrush* brush, LOGBRUSH* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    if (!brush) return;
    switch (brush->kind) {
        case VEC_BRUSH_GDI: *out = brush->gdi; break;
        case VEC_BRUSH_BITMAP: *out = {BS_SOLID, 0xFFFFFF, 0}; break;
        case VEC_BRUSH_GRADIENT: *out = {BS_SOLID, brush->gradient.colorA, 0}; break;
        case VEC_BRUSH_PATTERN: *out = brush->pattern.fallback; break;
        default: break;
    }
}

// The renderer's font: made for the pixel size a text box projects to, and
// kept while that size and face stay the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "vector/projection.h"
#include "vector/render/render.h"
#include "vector/types/text.h"
#include "vector/types/text_outline.h"

namespace {

// Differences of device ints can pass the int range.
int PixelSpan(LONG a, LONG b) {
    const int64_t d = std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b));
    return d > INT32_MAX ? INT32_MAX : static_cast<int>(d);
}

}  // namespace

int VecDrawSelectFont(VecRenderContext* ctx, const VecFont* font, double width, double height) {
    if (height == 0) height = font->font.lfHeight;
    const POINT a = VecViewProjectThrough(&ctx->view, &ctx->transform, {0, 0, 0, 0}),
                b = VecViewProjectThrough(&ctx->view, &ctx->transform, {width, height, 0, 0});
    const int pixelHeight = PixelSpan(a.y, b.y), pixelWidth = PixelSpan(a.x, b.x);
    if (pixelHeight == 0) return 0;
    LOGFONTA desc = font->font;
    VecFontFitSize(ctx->dc, &desc, pixelWidth, pixelHeight);
    if (ctx->font && std::memcmp(&desc, &ctx->fontDesc, sizeof desc) == 0) return 1;
    HFONT made = CreateFontIndirectA(&desc);
    if (!made) return 1;
    ctx->fontDesc = desc;
    SelectObject(ctx->dc, made);
    if (ctx->font) DeleteObject(ctx->font);
    ctx->font = made;
    return 1;
}

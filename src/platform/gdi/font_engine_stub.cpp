// Throw-away stand-in for the font engine until the real one is merged:
// every glyph is a box, metrics follow the requested height.
#include <cmath>
#include <new>

#include "platform/gdi/font_engine.h"

// Renders text without real fonts by giving each character the same box width. FontEngineCreate
// fixes height, ascent and average width once, and the metrics, extent and outline calls read only
// those stored numbers, so measured and drawn text agree. The face belongs to the caller until
// FontEngineDestroy; the other calls dereference it unchecked.
struct FontFace {
    LOGFONTA font;
    int height;
    int ascent;
    int average;
};

FontFace* FontEngineCreate(const LOGFONTA& font) {
    // The 16 survives when lfHeight is zero; ascent and average are recomputed below in every
    // case.
    FontFace* face = new (std::nothrow) FontFace{font, 16, 13, 8};
    if (!face) return nullptr;
    if (font.lfHeight > 0) face->height = font.lfHeight;
    // A negative height asks for character height, so a fifth is added for the cell: -20 gives
    // height 24, ascent 19 and average width 12.
    if (font.lfHeight < 0) face->height = static_cast<int>(-static_cast<long long>(font.lfHeight) * 6 / 5);
    if (face->height > 4096) face->height = 4096;
    face->ascent = face->height * 4 / 5;
    // A width outside 1 to 4095 falls back to half the height, rounded up.
    face->average = font.lfWidth > 0 && font.lfWidth < 4096 ? font.lfWidth : (face->height + 1) / 2;
    return face;
}

void FontEngineDestroy(FontFace* face) { delete face; }

void FontEngineMetrics(const FontFace* face, TEXTMETRICA* m) {
    *m = TEXTMETRICA{};
    m->tmHeight = face->height;
    m->tmAscent = face->ascent;
    // Taken as the remainder, so ascent and descent add up to the height despite rounding.
    m->tmDescent = face->height - face->ascent;
    m->tmAveCharWidth = face->average;
    m->tmMaxCharWidth = face->average;
    m->tmWeight = face->font.lfWeight;
    m->tmLastChar = 255;
}

SIZE FontEngineExtent(const FontFace* face, const char*, int count, int charExtra) {
    return SIZE{count * (face->average + charExtra), face->height};
}

bool FontEngineOutline(const FontFace* face, const char* text, int count, int charExtra, double x, double y,
                       UINT align, std::vector<FontPathPoint>* out) {
    const double width = count * (face->average + charExtra);
    double u0 = 0, v0 = face->ascent;  // offsets of the top-left reference point to the baseline
    // TA_CENTER contains the TA_RIGHT bit, so it must be tested first and against its full mask;
    // TA_BASELINE likewise contains TA_BOTTOM below.
    if ((align & TA_CENTER) == TA_CENTER) u0 = -width / 2;
    else if (align & TA_RIGHT) u0 = -width;
    if ((align & TA_BASELINE) == TA_BASELINE) v0 = 0;
    else if (align & TA_BOTTOM) v0 = -(face->height - face->ascent);
    const double a = (face->font.lfEscapement % 3600) / 10.0 * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    auto put = [&](double u, double v, BYTE type) {
        // Rotates about (x, y) with y pointing down: at escapement 900, moving along the run moves
        // up the surface.
        out->push_back(FontPathPoint{x + u * c + v * s, y - u * s + v * c, type});
    };
    for (int i = 0; i < count; ++i) {
        // A space adds no outline but still takes its advance, since positions come from i.
        if (text[i] == ' ') continue;
        const double l = u0 + i * (face->average + charExtra) + 1, r = l + face->average - 2;
        const double top = v0 - face->ascent * 0.7, bottom = v0;
        put(l, top, PT_MOVETO);
        put(r, top, PT_LINETO);
        put(r, bottom, PT_LINETO);
        put(l, bottom, PT_LINETO | PT_CLOSEFIGURE);
    }
    return true;
}

// Returns 0 if the callback stopped the listing and 1 if it ran to the end.
int FontEngineEnumFamilies(int (*callback)(const char* family, void* user), void* user) {
    for (const char* family : {"Liberation Sans", "DejaVu Sans"})
        if (!callback(family, user)) return 0;
    return 1;
}

// Text: font objects over the font engine, metrics and extents, drawing
// runs (outlines filled with the text colour) and recording them in paths.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/gdi/contours.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/path.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"
#include "platform/gdi/table.h"

namespace gdi {
namespace {

std::mutex g_faceLock;  // taken only to give a stock font its face

// The face of the DC's font, created when first needed.
FontFace* FaceOf(DcObj& dc) {
    FontObj* font = dc.state.font.object.get();
    if (!font) return nullptr;
    if (FontFace* made = font->face.load(std::memory_order_acquire)) return made;
    std::lock_guard<std::mutex> lock(g_faceLock);
    if (!font->face.load(std::memory_order_relaxed)) font->face.store(FontEngineCreate(font->font), std::memory_order_release);
    return font->face.load(std::memory_order_relaxed);
}

// Used as masks. TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so code
// must compare the masked value with the larger one before it tests the single bit.
constexpr UINT kHorizontal = TA_CENTER;  // TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6
constexpr UINT kVertical = TA_BASELINE;  // TA_TOP 0, TA_BOTTOM 8, TA_BASELINE 24

double EscapementRadians(const LOGFONTA& font) {
    // Tenths of a degree with whole turns dropped: 4500 becomes 900, which is 90 degrees. A
    // negative angle keeps its sign.
    const int tenths = font.lfEscapement % 3600;
    return tenths / 10.0 * M_PI / 180.0;
}

// Outline points to figures, curves flattened.
void OutlineFigures(const std::vector<FontPathPoint>& outline, Contours* figures) {
    for (size_t i = 0; i < outline.size(); ++i) {
        const FontPathPoint& p = outline[i];
        // The close flag shares the byte with the point kind and must be masked off before
        // comparing.
        const BYTE kind = p.type & ~PT_CLOSEFIGURE;
        // An outline that does not begin with a move still gets a figure, started at its first
        // point, so back() below is never called on an empty list.
        if (kind == PT_MOVETO || figures->empty()) {
            figures->push_back(Contour{DPoint{p.x, p.y}});
            if (kind == PT_MOVETO) continue;
        }
        if (kind == PT_BEZIERTO) {
            // A curve takes three entries, two control points and an end point. One cut short at
            // the end of the outline is dropped.
            if (i + 2 >= outline.size()) break;
            AppendCubic(&figures->back(), figures->back().back(), DPoint{p.x, p.y},
                        DPoint{outline[i + 1].x, outline[i + 1].y}, DPoint{outline[i + 2].x, outline[i + 2].y});
            i += 2;
        } else {
            figures->back().push_back(DPoint{p.x, p.y});
        }
    }
}

void RecordOutline(DcObj& dc, const std::vector<FontPathPoint>& outline) {
    auto r = [](const FontPathPoint& p) {
        // Clamped before rounding so the result fits a 32-bit LONG.
        return POINT{static_cast<LONG>(std::lround(std::clamp(p.x, -1e9, 1e9))),
                     static_cast<LONG>(std::lround(std::clamp(p.y, -1e9, 1e9)))};
    };
    for (size_t i = 0; i < outline.size(); ++i) {
        const BYTE kind = outline[i].type & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO) {
            PathMoveTo(dc, r(outline[i]));
            continue;
        }
        if (kind == PT_BEZIERTO) {
            if (i + 2 >= outline.size()) break;
            PathBezierTo(dc, r(outline[i]), r(outline[i + 1]), r(outline[i + 2]));
            // Moves on to the curve's end point, so the close flag tested below is read from the
            // last of its three points.
            i += 2;
        } else {
            PathLineTo(dc, r(outline[i]));
        }
        if (outline[i].type & PT_CLOSEFIGURE) PathClose(dc);
    }
}

// The text cell of a run as a polygon, placed like the outlines.
Contour CellBox(const TEXTMETRICA& tm, SIZE extent, UINT align, double x, double y, double angle) {
    // Offsets of the cell's corner from the reference point before rotation; left and top
    // alignment leave them at 0. With an extent of 100, centred text starts at -50 and
    // right-aligned text at -100.
    double left = 0, top = 0;
    if ((align & kHorizontal) == TA_CENTER)
        left = -extent.cx / 2.0;
    else if (align & TA_RIGHT)
        left = -extent.cx;
    // With an ascent of 12 and a height of 16, baseline alignment puts the cell from -12 to 4
    // around the reference point.
    if ((align & kVertical) == TA_BASELINE)
        top = -tm.tmAscent;
    else if (align & TA_BOTTOM)
        top = -tm.tmHeight;
    const double c = std::cos(angle), s = std::sin(angle);
    // Rotates about the reference point with y growing downwards. At 90 degrees, u = 10 and v = 0
    // land at (x, y - 10), so the text runs up.
    auto at = [&](double u, double v) { return DPoint{x + u * c + v * s, y - u * s + v * c}; };
    return Contour{at(left, top), at(left + extent.cx, top), at(left + extent.cx, top + tm.tmHeight),
                   at(left, top + tm.tmHeight)};
}

// Builds the outlines first, so an engine failure returns before the position moves or a pixel
// changes. Then it either records them in the open path or paints, from back to front, the
// rectangle, the text cell and the glyphs.
BOOL TextRun(DcObj& context, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
             const int* dx) {
    DcObj* dc = &context;
    // Null text is accepted with a count of 0. The upper bound keeps the conversion to int below
    // exact.
    if ((count > 0 && !text) || count > (1u << 24)) return FALSE;
    FontFace* face = FaceOf(*dc);
    if (!face) return FALSE;
    const UINT align = dc->state.textAlign;
    double ox = x, oy = y;
    // With TA_UPDATECP the run starts at the DC's current position, and the x and y passed in are
    // ignored.
    if (align & TA_UPDATECP) ox = dc->state.position.x, oy = dc->state.position.y;
    const UINT placement = align & ~TA_UPDATECP;
    const double angle = EscapementRadians(dc->state.font.object->font);
    const int extra = dc->state.charExtra;
    const int n = static_cast<int>(count);
    SIZE extent = FontEngineExtent(face, text, n, extra);
    try {
        std::vector<FontPathPoint> outline;
        if (!dx) {
            // An empty run skips the engine but carries on, so ETO_OPAQUE with no text still fills
            // its rectangle.
            if (n > 0 && !FontEngineOutline(face, text, n, extra, ox, oy, placement, &outline)) return FALSE;
        } else {
            // Explicit advances: each character placed on its own.
            long long advance = 0, total = 0;
            // dx must hold one advance for each character. They are summed before anything is
            // placed because centred and right-aligned runs need the full width: advances 10, 20,
            // 30 centred give start -30 and characters at -30, -20 and 0.
            for (int i = 0; i < n; ++i) total += dx[i];
            extent.cx = static_cast<LONG>(std::clamp<long long>(total, -kCoordLimit, kCoordLimit));
            double start = 0;
            if ((placement & kHorizontal) == TA_CENTER)
                start = -extent.cx / 2.0;
            else if (placement & TA_RIGHT)
                start = -extent.cx;
            for (int i = 0; i < n; ++i) {
                const double u = start + static_cast<double>(advance);
                const double cx = ox + u * std::cos(angle), cy = oy - u * std::sin(angle);
                // start already accounts for horizontal alignment, so those bits are removed or
                // each character would be shifted again. The vertical bits stay, and the extra
                // spacing is 0 because dx alone sets the advances.
                if (!FontEngineOutline(face, text + i, 1, 0, cx, cy, placement & ~kHorizontal, &outline)) return FALSE;
                advance += dx[i];
            }
        }
        // Done before the path branch, so recorded text moves the current position as painted text
        // does. The move follows the baseline's angle.
        if (align & TA_UPDATECP) {
            dc->state.position.x = static_cast<LONG>(std::lround(ox + extent.cx * std::cos(angle)));
            dc->state.position.y = static_cast<LONG>(std::lround(oy - extent.cx * std::sin(angle)));
        }
        // While a path is recorded nothing is painted, neither the glyphs nor the backgrounds.
        if (PathRecording(*dc)) {
            RecordOutline(*dc, outline);
            return TRUE;
        }
        Target target = TargetOf(*dc);
        // Declared outside the block because target.clip points into it until the last fill.
        std::shared_ptr<Region> cut;
        if ((options & ETO_CLIPPED) && rect) {
            Region box = Region::FromRect(rect->left, rect->top, rect->right, rect->bottom);
            // The rectangle narrows the DC's clip region, or stands alone when there is none. Only
            // the local target changes, so the DC keeps its own clip.
            cut = std::make_shared<Region>(target.clip ? Region::Combine(*target.clip, box, RGN_AND) : box);
            target.clip = cut.get();
            RECT b = cut->Box();
            // Bounds shrink along with the clip: 0 to 100 cut by a box from 20 to 150 leaves 20 to
            // 100.
            target.bounds = RECT{std::max(target.bounds.left, b.left), std::max(target.bounds.top, b.top),
                                 std::min(target.bounds.right, b.right), std::min(target.bounds.bottom, b.bottom)};
        }
        // Text and its backgrounds are painted with R2_COPYPEN, whatever mix mode the DC has for
        // pens and brushes.
        const Paint background = SolidPaint(ResolveColor(*dc, dc->state.bkColor), R2_COPYPEN);
        if ((options & ETO_OPAQUE) && rect) {
            PaintRows(target, rect->top, rect->bottom, rect->left, rect->right, background);
        }
        if (dc->state.bkMode == OPAQUE && n > 0) {
            TEXTMETRICA tm{};
            FontEngineMetrics(face, &tm);
            FillContours(target, Contours{CellBox(tm, extent, placement, ox, oy, angle)}, true, background);
        }
        Contours figures;
        OutlineFigures(outline, &figures);
        FillContours(target, figures, true, SolidPaint(ResolveColor(*dc, dc->state.textColor), R2_COPYPEN));
    } catch (const std::bad_alloc&) {
        // Caught here so that the exception does not leave through the extern "C" functions that
        // call this.
        return FALSE;
    }
    return TRUE;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

extern "C" {

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font) return 0;
    NoteCall("CreateFontIndirectA", {font->lfHeight, font->lfWidth, font->lfEscapement, font->lfWeight});
    try {
        auto object = std::make_shared<FontObj>();
        object->font = *font;
        // The face name may fill all 32 bytes without a terminator.
        object->font.lfFaceName[LF_FACESIZE - 1] = '\0';
        // Made at creation, unlike a stock font's face, so a font the engine cannot supply fails
        // here and not at the first drawing. No lock is needed: no other thread can reach the
        // object before Insert.
        object->face.store(FontEngineCreate(object->font));
        if (!object->face.load()) return 0;
        return Insert(object);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* metrics) {
    auto dc = FindDc(handle);
    if (!dc || !metrics) return FALSE;
    FontFace* face = FaceOf(*dc);
    if (!face) return FALSE;
    FontEngineMetrics(face, metrics);
    return TRUE;
}

// Passes the DC's extra spacing as TextRun does, so the measured size matches a run drawn without
// explicit advances.
BOOL GetTextExtentPoint32A(HDC handle, const char* text, int count, SIZE* size) {
    auto dc = FindDc(handle);
    if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
    FontFace* face = FaceOf(*dc);
    if (!face) return FALSE;
    *size = FontEngineExtent(face, text, count, dc->state.charExtra);
    return TRUE;
}

BOOL TextOutA(HDC handle, int x, int y, const char* text, int count) {
    auto dc = FindDc(handle);
    // A negative count is refused before the cast below, which would turn -1 into 4294967295.
    if (!dc || count < 0) return FALSE;
    Note(*dc, "TextOutA", {x, y, count});
    return TextRun(*dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const int* dx) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, "ExtTextOutA", {x, y, options, count});
    return TextRun(*dc, x, y, options, rect, text, count, dx);
}
int EnumFontFamiliesExA(HDC handle, const LOGFONTA* font, FONTENUMPROCA callback, LPARAM user, DWORD) {
    if (!FindDc(handle) || !callback) return 0;
    // Carries the arguments through the engine's void pointer, since a lambda that captures
    // nothing is what converts to a plain function pointer. result starts at 1, the value returned
    // when no family matches.
    struct Walk {
        const LOGFONTA* wanted;
        FONTENUMPROCA callback;
        LPARAM user;
        int result;
    } walk{font, callback, user, 1};
    FontEngineEnumFamilies(
        [](const char* family, void* data) -> int {
            Walk& w = *static_cast<Walk*>(data);
            // Zeroed, with at most 31 bytes copied in, so it is terminated even if the caller's
            // name is not. A null font or an empty name lets all families through.
            char name[LF_FACESIZE] = {};
            if (w.wanted) std::memcpy(name, w.wanted->lfFaceName, LF_FACESIZE - 1);
            if (name[0]) {
                // ASCII-only case folding: face names compare the same in every locale.
                const char* a = name;
                const char* b = family;
                auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
                while (*a && lower(static_cast<unsigned char>(*a)) == lower(static_cast<unsigned char>(*b))) ++a, ++b;
                // Both names must end together: "Arial" does not match "Arial Black". Returning 1
                // passes over the family and leaves result as it was.
                if (*a || *b) return 1;
            }
            LOGFONTA lf{};
            lf.lfHeight = 16;
            lf.lfWeight = FW_NORMAL;
            lf.lfCharSet = ANSI_CHARSET;
            std::strncpy(lf.lfFaceName, family, LF_FACESIZE - 1);
            TEXTMETRICA tm{};
            // The face exists just long enough to read its metrics. If it cannot be created, the
            // callback still runs, with the metrics all zero.
            if (FontFace* face = FontEngineCreate(lf)) {
                FontEngineMetrics(face, &tm);
                FontEngineDestroy(face);
            }
            // Kept as well as returned, so the function's own result is that of the last callback
            // made.
            w.result = w.callback(&lf, &tm, TRUETYPE_FONTTYPE, w.user);
            return w.result;
        },
        &walk);
    return walk.result;
}

}  // extern "C"

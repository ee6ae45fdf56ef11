// The object calls: creating pens, brushes, bitmaps and palettes, and
// selecting, reading back and deleting them.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/table.h"

namespace gdi {
namespace {

// Swaps what a DC slot holds and keeps the selection counts in step; DeleteObject relies on those
// counts to refuse objects in use. The old object's count is lowered while the slot still holds
// it, because the assignment may drop its last reference. Selecting the same object again lowers
// and raises one count, a net change of zero.
template <class T>
void Reselect(Selected<T>* slot, HGDIOBJ handle, std::shared_ptr<T> object) {
    CountSelection(slot->object.get(), -1);
    slot->handle = handle;
    slot->object = std::move(object);
    CountSelection(slot->object.get(), 1);
}

// The argument is unsigned, so one comparison covers the whole range 0 to 5.
bool ValidHatch(uint32_t hatch) { return hatch <= HS_DIAGCROSS; }

// Shared by all the brush calls, which check style and hatch beforehand. For BS_PATTERN the hatch
// word is a bitmap handle, and a handle of any other kind yields 0. The pixels are copied, so
// later drawing on the bitmap or deleting it leaves the brush as it was, while the handle is kept
// for read-back only.
HBRUSH NewBrush(UINT style, COLORREF color, uint32_t hatch) {
    try {
        auto brush = std::make_shared<BrushObj>();
        brush->style = style;
        brush->color = color;
        brush->hatch = hatch;
        if (style == BS_PATTERN) {
            auto bitmap = FindAs<BitmapObj>(hatch, Kind::Bitmap);
            if (!bitmap) return 0;
            brush->patternWidth = bitmap->width;
            brush->patternHeight = bitmap->height;
            // Pattern rows are packed at 3 bytes a pixel without padding. The cast comes first so
            // that the whole product is computed in size_t rather than int.
            brush->pattern.resize(static_cast<size_t>(bitmap->width) * bitmap->height * 3);
            // Rows go one at a time because the bitmap's stride may exceed width * 3: a row 5
            // pixels wide takes 15 bytes in the pattern, wherever the next row starts in the
            // bitmap.
            for (int y = 0; y < bitmap->height; ++y)
                std::memcpy(&brush->pattern[static_cast<size_t>(y) * bitmap->width * 3],
                            bitmap->bits + static_cast<size_t>(y) * bitmap->stride,
                            static_cast<size_t>(bitmap->width) * 3);
        }
        return Insert(brush);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Null pens share the stock pen instead of taking a new table entry. Width and colour given for
// such a pen are dropped and can't be read back.
HPEN NewPen(std::shared_ptr<PenObj> pen) {
    if (pen->Dash() == PS_NULL) return Stock(NULL_PEN);
    return Insert(std::move(pen));
}

// Implements the read-back contract of GetObjectA for fixed-size records. A null buffer asks for
// the size, a short one gets nothing and 0, and a longer one is filled only up to the record: for
// a 12-byte LOGBRUSH, size 16 writes and returns 12, size 8 returns 0.
template <class T>
int CopyOut(const T& record, int size, void* buffer) {
    if (!buffer) return static_cast<int>(sizeof(T));
    if (size < static_cast<int>(sizeof(T))) return 0;
    std::memcpy(buffer, &record, sizeof(T));
    return static_cast<int>(sizeof(T));
}

}  // namespace
}  // namespace gdi

using namespace gdi;

extern "C" {

HGDIOBJ GetStockObject(int index) { return Stock(index); }

HPEN CreatePen(int style, int width, COLORREF color) {
    NoteCall("CreatePen", {style, width, color});
    if (style < 0 || static_cast<UINT>(style) > PS_INSIDEFRAME) return 0;
    try {
        auto pen = std::make_shared<PenObj>();
        pen->color = color;
        // Wider than any surface gains nothing and costs round joins dearly.
        pen->width = std::clamp(width, 1, 1 << 20);
        // Two widths are kept: the one drawn is at least 1, the one read back may be 0. Width 0
        // draws one pixel wide and reads back as 0; a negative width does the same.
        pen->logicalWidth = std::clamp(width, 0, 1 << 20);
        // Wide pens keep their style for read-back but draw solid: dashed
        // styles exist only for one-pixel pens.
        pen->style = static_cast<UINT>(style);
        // Tested on the clamped width. A dashed pen of width 5 is stored as 0x10001, and
        // GetObjectA masks the style back to 1 so the caller sees what was asked for.
        if (pen->width > 1) pen->style |= PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND;
        return NewPen(pen);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Unlike CreatePen, which clamps the width, this refuses arguments out of range. All checks come
// before the allocation, so a refused call leaves nothing behind.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count, const DWORD* entries) {
    NoteCall("ExtCreatePen", {style, width, brush ? brush->lbStyle : -1LL, brush ? brush->lbColor : -1LL, count});
    if (!brush) return 0;
    const UINT dash = style & PS_STYLE_MASK;
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if ((style & PS_TYPE_MASK) > PS_GEOMETRIC || dash > PS_ALTERNATE) return 0;
    // Answered before the width, brush style and entries are looked at, so a null pen succeeds
    // whatever those hold. Only the brush pointer and the type bits have been checked by now.
    if (dash == PS_NULL) return Stock(NULL_PEN);
    if (dash == PS_USERSTYLE) {
        // The limit of 16 entries is also the size of the local buffer in GetObjectA; raising one
        // without the other would overrun that buffer on read-back.
        if (count < 1 || count > 16 || !entries) return 0;
        DWORD sum = 0;
        // Combined with OR because a sum could wrap: two entries of 0x80000000 add up to 0 in 32
        // bits but are not an all-zero style.
        for (DWORD i = 0; i < count; ++i) sum |= entries[i];
        if (sum == 0) return 0;  // an all-zero style would never advance
    } else if (count != 0 || entries) {
        // Entries belong to user styles alone; even a count of 0 is refused when the pointer is
        // not null.
        return 0;
    }
    if (geometric) {
        if (dash == PS_ALTERNATE || width < 1) return 0;
        if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_HATCHED && brush->lbStyle != BS_NULL) return 0;
        if (brush->lbStyle == BS_HATCHED && !ValidHatch(brush->lbHatch)) return 0;
        // Same upper limit as the clamp in CreatePen; it also keeps the later cast to int in
        // range.
        if (width > (1u << 20)) return 0;
    } else {
        // Cosmetic pens are exactly one pixel wide and solid in colour, and an inside frame has no
        // meaning for them.
        if (width != 1 || brush->lbStyle != BS_SOLID || dash == PS_INSIDEFRAME) return 0;
    }
    try {
        auto pen = std::make_shared<PenObj>();
        pen->extended = true;
        pen->style = style;
        pen->width = static_cast<int>(width);
        pen->color = brush->lbColor;
        pen->brushStyle = brush->lbStyle;
        pen->hatch = brush->lbHatch;
        // The entries are copied, so the caller's array need not outlive the call.
        if (dash == PS_USERSTYLE) pen->entries.assign(entries, entries + count);
        return Insert(pen);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

HBRUSH CreateSolidBrush(COLORREF color) {
    NoteCall("CreateSolidBrush", {color});
    return NewBrush(BS_SOLID, color, 0);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    NoteCall("CreateHatchBrush", {hatch, color});
    return hatch >= 0 && ValidHatch(static_cast<uint32_t>(hatch)) ? NewBrush(BS_HATCHED, color, hatch) : 0;
}

// The bitmap handle travels in the hatch argument, where NewBrush looks it up and checks its kind.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    NoteCall("CreatePatternBrush", {bitmap});
    return NewBrush(BS_PATTERN, 0, bitmap);
}

// Routes each style through the same checks as the single-purpose calls. Fields a style doesn't
// use are stored as 0, so a solid brush reads back hatch 0 whatever was passed in.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return 0;
    NoteCall("CreateBrushIndirect", {brush->lbStyle, brush->lbColor, brush->lbHatch});
    switch (brush->lbStyle) {
        case BS_SOLID: return NewBrush(BS_SOLID, brush->lbColor, 0);
        case BS_NULL: return Stock(NULL_BRUSH);
        case BS_HATCHED:
            return ValidHatch(brush->lbHatch) ? NewBrush(BS_HATCHED, brush->lbColor, brush->lbHatch) : 0;
        case BS_PATTERN: return NewBrush(BS_PATTERN, 0, brush->lbHatch);
        default: return 0;
    }
}

// The DC is ignored: width and height alone decide the bitmap, and it need not be a valid DC.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    NoteCall("CreateCompatibleBitmap", {width, height});
    auto bitmap = NewBitmap(width, height);
    return bitmap ? Insert(bitmap) : 0;
}

// The kind of the object picks the slot, and the handle it replaces is returned so the caller can
// put it back. A return of 0 means that nothing was selected, except for regions, which answer
// differently.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    auto context = FindDc(dc);
    auto object = Find(handle);
    if (!context || !object) return 0;
    DcState& s = context->state;
    HGDIOBJ previous = 0;
    switch (object->kind) {
        case Kind::Pen:
            previous = s.pen.handle;
            Reselect(&s.pen, handle, std::static_pointer_cast<PenObj>(object));
            break;
        case Kind::Brush:
            previous = s.brush.handle;
            Reselect(&s.brush, handle, std::static_pointer_cast<BrushObj>(object));
            break;
        case Kind::Font:
            previous = s.font.handle;
            Reselect(&s.font, handle, std::static_pointer_cast<FontObj>(object));
            break;
        case Kind::Bitmap: {
            auto bitmap = std::static_pointer_cast<BitmapObj>(object);
            if (context->type != DcType::Memory) return 0;
            // Claimed before any state changes, so a refused claim leaves the DC with its former
            // bitmap.
            if (!bitmap->Claim(dc)) return 0;
            previous = s.bitmap.handle;
            // The former bitmap is released only if it is a different one. Releasing on a reselect
            // of the same bitmap would give up the claim just taken.
            if (s.bitmap.object && s.bitmap.object != bitmap) s.bitmap.object->Release(dc);
            Reselect(&s.bitmap, handle, bitmap);
            break;
        }
        // A region sets the clip and the result is the region code, such as SIMPLEREGION, not a
        // previous handle. It must not be passed back to SelectObject.
        case Kind::Region: return static_cast<HGDIOBJ>(SelectClipRgn(dc, handle));
        // Palettes end here too; they are selected through SelectPalette.
        default: return 0;
    }
    Note(*context, "SelectObject", {static_cast<long long>(handle)});
    return previous;
}

// The order of the tests matters: stock objects report success without being erased even while
// selected, because that test comes before the selection count. DCs are refused whatever their
// state.
BOOL DeleteObject(HGDIOBJ handle) {
    NoteCall("DeleteObject", {handle});
    auto object = Find(handle);
    if (!object || object->kind == Kind::Dc) return FALSE;
    if (object->stock) return TRUE;
    // Deleting what a DC still draws with is a caller's bug; refusing keeps
    // the DC sound and shows the leak.
    if (object->selected > 0) return FALSE;
    if (object->kind == Kind::Bitmap && std::static_pointer_cast<BitmapObj>(object)->owner) return FALSE;
    return Erase(handle) ? TRUE : FALSE;
}

// Each kind writes its own record and returns the bytes written, or the bytes needed when the
// buffer is null. Unknown handles, negative sizes and kinds without a record give 0.
int GetObjectA(HGDIOBJ handle, int size, void* buffer) {
    auto object = Find(handle);
    if (!object || size < 0) return 0;
    switch (object->kind) {
        case Kind::Pen: {
            const auto& pen = static_cast<const PenObj&>(*object);
            if (!pen.extended) {
                LOGPEN record{pen.style & PS_STYLE_MASK, {pen.logicalWidth, 0}, pen.color};
                return CopyOut(record, size, buffer);
            }
            // The length depends on the pen: without entries it is 24 bytes, with three it is 24 +
            // 12 = 36.
            const int needed = static_cast<int>(offsetof(EXTLOGPEN32, elpStyleEntry) + 4 * pen.entries.size());
            if (!buffer) return needed;
            if (size < needed) return 0;
            // Room for the head and the 16 entries ExtCreatePen allows, 24 + 64 = 88 bytes.
            uint8_t bytes[offsetof(EXTLOGPEN32, elpStyleEntry) + 4 * 16] = {};
            EXTLOGPEN32 head{};
            head.elpPenStyle = pen.style;
            head.elpWidth = static_cast<DWORD>(pen.width);
            head.elpBrushStyle = pen.brushStyle;
            head.elpColor = pen.color;
            head.elpHatch = pen.hatch;
            head.elpNumEntries = static_cast<DWORD>(pen.entries.size());
            // Copies the 24 bytes before the entry array only; the whole struct would include one
            // entry that a pen without entries doesn't have.
            std::memcpy(bytes, &head, offsetof(EXTLOGPEN32, elpStyleEntry));
            if (!pen.entries.empty())
                std::memcpy(bytes + offsetof(EXTLOGPEN32, elpStyleEntry), pen.entries.data(), 4 * pen.entries.size());
            std::memcpy(buffer, bytes, static_cast<size_t>(needed));
            return needed;
        }
        case Kind::Brush: {
            const auto& brush = static_cast<const BrushObj&>(*object);
            LOGBRUSH record{brush.style, brush.color, brush.hatch};
            return CopyOut(record, size, buffer);
        }
        case Kind::Font: return CopyOut(static_cast<const FontObj&>(*object).font, size, buffer);
        case Kind::Bitmap: {
            const auto& bitmap = static_cast<const BitmapObj&>(*object);
            // The pixel pointer is reported as null, so callers learn the shape of the bitmap but
            // get no access to its bits.
            BITMAP record{0, bitmap.width, bitmap.height, bitmap.stride, 1, 24, nullptr};
            return CopyOut(record, size, buffer);
        }
        case Kind::Palette: {
            // Only the number of entries is returned, as 2 bytes; the colours come from
            // GetPaletteEntries. The count fits because CreatePalette takes it from a WORD.
            WORD count = static_cast<WORD>(static_cast<const PaletteObj&>(*object).entries.size());
            return CopyOut(count, size, buffer);
        }
        default: return 0;
    }
}

DWORD GetObjectType(HGDIOBJ handle) {
    auto object = Find(handle);
    if (!object) return 0;
    switch (object->kind) {
        case Kind::Pen: return static_cast<const PenObj&>(*object).extended ? OBJ_EXTPEN : OBJ_PEN;
        case Kind::Brush: return OBJ_BRUSH;
        case Kind::Font: return OBJ_FONT;
        case Kind::Bitmap: return OBJ_BITMAP;
        case Kind::Region: return OBJ_REGION;
        case Kind::Palette: return OBJ_PAL;
        case Kind::Dc: return static_cast<const DcObj&>(*object).type == DcType::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    auto context = FindDc(dc);
    if (!context) return 0;
    const DcState& s = context->state;
    switch (type) {
        case OBJ_PEN:
        case OBJ_EXTPEN: return s.pen.handle;
        case OBJ_BRUSH: return s.brush.handle;
        case OBJ_FONT: return s.font.handle;
        case OBJ_PAL: return s.palette.handle;
        case OBJ_BITMAP: return s.bitmap.handle;
        default: return 0;
    }
}

// Copies as many entries as the head announces, so the caller's memory must really hold them. The
// version field is not looked at, and an empty palette is refused.
HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palNumEntries == 0) return 0;
    try {
        auto object = std::make_shared<PaletteObj>();
        object->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
        return Insert(object);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    auto context = FindDc(dc);
    auto object = FindAs<PaletteObj>(palette, Kind::Palette);
    if (!context || !object) return 0;
    HPALETTE previous = context->state.palette.handle;
    // Going through Reselect counts the palette as selected, which makes DeleteObject refuse it
    // while a DC holds it.
    Reselect(&context->state.palette, palette, object);
    return previous;
}

// True-colour surfaces have nothing to realize.
UINT RealizePalette(HDC dc) { return FindDc(dc) ? 0 : static_cast<UINT>(-1); }

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    auto object = FindAs<PaletteObj>(palette, Kind::Palette);
    if (!object) return CLR_INVALID;
    // Red is the lowest byte: 0x00102030 splits into r 0x30, g 0x20 and b 0x10. The top byte with
    // the palette flags is ignored.
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    UINT best = 0;
    long bestDistance = LONG_MAX;
    for (size_t i = 0; i < object->entries.size(); ++i) {
        const PALETTEENTRY& e = object->entries[i];
        const long dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison gives equal distances to the lowest index. The greatest possible
        // distance is 3 * 255 * 255 = 195075, so the first entry always beats the starting value.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    auto object = FindAs<PaletteObj>(palette, Kind::Palette);
    if (!object) return 0;
    const size_t size = object->entries.size();
    if (!entries) return static_cast<UINT>(size);
    // Must come before the subtraction below, which is unsigned and would wrap for a start past
    // the end.
    if (start >= size) return 0;
    // A request running over the end is shortened: with 256 entries, start 250 and count 10 copy
    // 6.
    const UINT copied = static_cast<UINT>(std::min<size_t>(count, size - start));
    std::memcpy(entries, object->entries.data() + start, copied * sizeof(PALETTEENTRY));
    return copied;
}

}  // extern "C"

// Device contexts: creation, the drawing state, SaveDC/RestoreDC, the
// surface a DC draws on and its call journal.
#include "platform/gdi/dc.h"

#include <atomic>
#include <climits>
#include <new>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_hooks.h"
#include "platform/gdi/table.h"

namespace gdi {
namespace {

// A DC is a shared object found by handle, and its DcState gathers the selected objects, the clip
// and the drawing settings. SaveDC pushes a copy of that state, and RestoreDC brings one back
// through AdoptState, which keeps selection counts and bitmap claims in step with NewDc and the
// destructor. SurfaceOf turns the DC's type and current bitmap into pixels to draw on. Calls can
// be journaled as text per DC and per thread, each once it has been started.
std::atomic<int> g_dpiX{96};
std::atomic<int> g_dpiY{96};

// Pairs a handle with its object without counting a selection; whoever stores the slot in a live
// state does the counting.
template <class T>
Selected<T> StockSlot(HGDIOBJ handle, Kind kind) {
    return Selected<T>{handle, FindAs<T>(handle, kind)};
}

// Selects next into the slot. An object deleted while only a saved state
// held it is gone: the stock default takes its place rather than a stale handle.
template <class T>
void Adopt(Selected<T>* slot, Selected<T> next, const Selected<T>& fallback) {
    // Comparing the object as well as the handle catches a handle value that now leads to a
    // different object.
    if (!next.object || Find(next.handle) != next.object) next = fallback;
    CountSelection(slot->object.get(), -1);
    *slot = next;
    CountSelection(slot->object.get(), 1);
}

// Starts from the saved state for the plain fields and the clip, then puts the live selections
// back so that Adopt lowers the counts of what is really selected. Saved copies are never counted,
// so lowering theirs would unbalance the counts. A new kind of selected object needs a line in
// both groups.
void AdoptState(DcObj& dc, const DcState& next) {
    DcState s = next;
    s.pen = dc.state.pen;
    s.brush = dc.state.brush;
    s.font = dc.state.font;
    s.palette = dc.state.palette;
    s.bitmap = dc.state.bitmap;
    Adopt(&s.pen, next.pen, StockSlot<PenObj>(Stock(BLACK_PEN), Kind::Pen));
    Adopt(&s.brush, next.brush, StockSlot<BrushObj>(Stock(WHITE_BRUSH), Kind::Brush));
    Adopt(&s.font, next.font, StockSlot<FontObj>(Stock(SYSTEM_FONT), Kind::Font));
    Adopt(&s.palette, next.palette, StockSlot<PaletteObj>(Stock(DEFAULT_PALETTE), Kind::Palette));
    // Skipped when the bitmap is unchanged, which leaves the DC's claim on it alone. Otherwise the
    // wanted bitmap is claimed before the old one is released. If X was saved, Y selected, and X
    // then taken by another DC, the claim fails and the default bitmap is selected.
    if (dc.type == DcType::Memory && next.bitmap.object != s.bitmap.object) {
        Selected<BitmapObj> want = next.bitmap;
        // A bitmap another DC took meanwhile stays there.
        if (want.object && !want.object->Claim(dc.self)) want = Selected<BitmapObj>{};
        if (s.bitmap.object) s.bitmap.object->Release(dc.self);
        Adopt(&s.bitmap, want, StockSlot<BitmapObj>(DefaultBitmapHandle(), Kind::Bitmap));
    }
    dc.state = s;
}

}  // namespace

// Undoes the counts of the current state only, since entries in `saved` hold references but no
// counts. It runs when the last shared pointer goes, which can be after the handle is erased if a
// call still holds the DC.
DcObj::~DcObj() {
    for (Object* o : {static_cast<Object*>(state.pen.object.get()), static_cast<Object*>(state.brush.object.get()),
                      static_cast<Object*>(state.font.object.get()), static_cast<Object*>(state.palette.object.get()),
                      static_cast<Object*>(state.bitmap.object.get())})
        CountSelection(o, -1);
    if (state.bitmap.object) state.bitmap.object->Release(self);
}

HDC NewDc(DcType type, BitmapDescription* desc, std::shared_ptr<BitmapObj> window, HWND hwnd) {
    std::shared_ptr<DcObj> dc;
    try {
        dc = std::make_shared<DcObj>();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    dc->type = type;
    dc->desc = desc;
    dc->window = std::move(window);
    dc->hwnd = hwnd;
    DcState initial;
    initial.pen = StockSlot<PenObj>(Stock(BLACK_PEN), Kind::Pen);
    initial.brush = StockSlot<BrushObj>(Stock(WHITE_BRUSH), Kind::Brush);
    initial.font = StockSlot<FontObj>(Stock(SYSTEM_FONT), Kind::Font);
    initial.palette = StockSlot<PaletteObj>(Stock(DEFAULT_PALETTE), Kind::Palette);
    if (type == DcType::Memory) {
        initial.bitmap = StockSlot<BitmapObj>(DefaultBitmapHandle(), Kind::Bitmap);
        // Leaves before any count is raised and before dc->state is filled, so the destructor has
        // no selections to undo.
        if (!initial.bitmap.object) return 0;
    }
    // Must cover the same slots as the destructor, or the counts drift with every DC created and
    // deleted.
    for (Object* o : {static_cast<Object*>(initial.pen.object.get()), static_cast<Object*>(initial.brush.object.get()),
                      static_cast<Object*>(initial.font.object.get()),
                      static_cast<Object*>(initial.palette.object.get()),
                      static_cast<Object*>(initial.bitmap.object.get())})
        CountSelection(o, 1);
    dc->state = initial;
    HDC handle = Insert(dc);
    // The handle exists only after Insert; bitmap claims and releases identify the DC by it.
    dc->self = handle;
    return handle;
}

// Worked out afresh on each call, so it follows the bitmap selected at that moment. Whatever
// cannot be drawn on comes back as an untouched Surface, and callers test Valid() or rely on its
// default size.
Surface SurfaceOf(const DcObj& dc) {
    Surface s;
    switch (dc.type) {
        case DcType::Bitmap: {
            uint8_t* pixels = KernelBitmapPixels(dc.desc);
            // Only 24 and 32 bits per pixel are drawable, giving a step of 3 or 4 bytes below.
            if (!pixels || (dc.desc->bitsPerPixel != 24 && dc.desc->bitsPerPixel != 32)) return s;
            s.pixels = pixels;
            s.width = dc.desc->width;
            s.height = dc.desc->height;
            s.stride = dc.desc->bytesPerRow;
            s.step = dc.desc->bitsPerPixel / 8;
            return s;
        }
        case DcType::Memory:
        case DcType::Window: {
            const BitmapObj* bitmap = dc.type == DcType::Memory ? dc.state.bitmap.object.get() : dc.window.get();
            if (!bitmap || !bitmap->bits) return s;
            s.pixels = bitmap->bits;
            s.width = bitmap->width;
            s.height = bitmap->height;
            s.stride = bitmap->stride;
            return s;
        }
        case DcType::Screen: return s;
    }
    return s;
}

namespace {

// A null pointer means not recording, while an empty list means recording with nothing noted yet.
thread_local std::unique_ptr<std::vector<std::string>> t_journal;

// Arguments are joined by commas without spaces, as in "RestoreDC(2)"; a call without any gives
// "SaveDC()".
std::string CallLine(const char* call, std::initializer_list<long long> args) {
    std::string line = call;
    line += '(';
    bool first = true;
    for (long long a : args) {
        if (!first) line += ',';
        line += std::to_string(a);
        first = false;
    }
    line += ')';
    return line;
}

}  // namespace

// Returns before building the line when nobody records. The thread's journal copies the line first
// because the DC's journal then moves it away.
void Note(DcObj& dc, const char* call, std::initializer_list<long long> args) {
    if (!dc.journal && !t_journal) return;
    std::string line = CallLine(call, args);
    if (t_journal) t_journal->push_back(line);
    if (dc.journal) dc.journal->push_back(std::move(line));
}

void NoteCall(const char* call, std::initializer_list<long long> args) {
    if (t_journal) t_journal->push_back(CallLine(call, args));
}

void ThreadJournalStart() {
    if (!t_journal) t_journal = std::make_unique<std::vector<std::string>>();
}

// Swapping hands over the lines and leaves an empty journal still recording, unless stop ends it.
// A thread that never started one gets an empty list.
std::vector<std::string> ThreadJournalTake(bool stop) {
    std::vector<std::string> calls;
    if (t_journal) calls.swap(*t_journal);
    if (stop) t_journal.reset();
    return calls;
}

// A high byte of 1 marks a palette index: 0x01000005 gives entry 5, or entry 0 if the palette has
// only four. Any other high byte is dropped, so 0x02FF8040 becomes 0x00FF8040.
COLORREF ResolveColor(const DcObj& dc, COLORREF color) {
    if ((color >> 24) == 1) {
        // A palette index: the entry of the selected palette, entry 0 past its end.
        const PaletteObj* palette = dc.state.palette.object.get();
        if (!palette || palette->entries.empty()) return 0;
        size_t index = color & 0xFFFF;
        if (index >= palette->entries.size()) index = 0;
        const PALETTEENTRY& e = palette->entries[index];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return color & 0x00FFFFFF;
}

}  // namespace gdi

using namespace gdi;

void GdiJournalStart(HDC dc) {
    auto context = FindDc(dc);
    if (context && !context->journal) context->journal = std::make_unique<std::vector<std::string>>();
}

std::vector<std::string> GdiJournalTake(HDC dc) {
    auto context = FindDc(dc);
    std::vector<std::string> calls;
    if (context && context->journal) calls.swap(*context->journal);
    return calls;
}

void GdiThreadJournalStart() { ThreadJournalStart(); }
std::vector<std::string> GdiThreadJournalTake(bool stop) { return ThreadJournalTake(stop); }

void GdiTestSetScreenDpi(int x, int y) {
    g_dpiX = x;
    g_dpiY = y;
}

extern "C" {

// The given DC is only checked for existence; nothing is taken from it. The new one starts with
// the stock objects and the default bitmap, and 0 is accepted as the source.
HDC CreateCompatibleDC(HDC dc) {
    NoteCall("CreateCompatibleDC", {dc});
    if (dc && !FindDc(dc)) return 0;
    return NewDc(DcType::Memory, nullptr, nullptr, 0);
}

BOOL DeleteDC(HDC dc) {
    NoteCall("DeleteDC", {dc});
    // The lookup comes first so that a handle to another kind of object, such as a pen, is not
    // erased here.
    return FindDc(dc) && Erase(dc) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC dc, int index) {
    auto context = FindDc(dc);
    if (!context) return 0;
    Surface s = SurfaceOf(*context);
    switch (index) {
        case LOGPIXELSX: return g_dpiX;
        case LOGPIXELSY: return g_dpiY;
        // SurfaceOf has no pixels for a screen DC, so its size is answered with fixed numbers
        // instead of zeros.
        case HORZRES: return context->type == DcType::Screen ? 1024 : s.width;
        case VERTRES: return context->type == DcType::Screen ? 768 : s.height;
        case BITSPIXEL: return 24;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case RASTERCAPS: return 0;
        case SIZEPALETTE: return 0;
        default: return 0;
    }
}

// Returns the new depth, so the first save gives 1, the level RestoreDC takes. The copy keeps the
// selected objects in memory but does not count as selecting them, which is why Adopt checks that
// they still exist.
int SaveDC(HDC dc) {
    auto context = FindDc(dc);
    if (!context) return 0;
    try {
        context->saved.push_back(context->state);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    Note(*context, "SaveDC");
    return static_cast<int>(context->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
    auto context = FindDc(dc);
    if (!context) return FALSE;
    const int depth = static_cast<int>(context->saved.size());
    // Negative levels count back from the newest: at depth 3, -1 becomes 3 and -3 becomes 1, while
    // -4 becomes 0 and is refused.
    if (level < 0) level = depth + level + 1;
    if (level < 1 || level > depth) return FALSE;
    // Copied out before the resize destroys the entry. Restoring level 2 of 3 drops levels 2 and 3
    // and keeps level 1.
    DcState next = context->saved[static_cast<size_t>(level - 1)];
    context->saved.resize(static_cast<size_t>(level - 1));
    AdoptState(*context, next);
    // Notes the level after conversion, so -1 at depth 3 is journaled as 3.
    Note(*context, "RestoreDC", {level});
    return TRUE;
}

// Each use defines a getter that reads one state field, or returns the given failure value when
// the handle is not a DC. Getters are not journaled.
#define KIVO_DC_GET(Name, Type, field, fail)   \
    Type Name(HDC dc) {                        \
        auto context = FindDc(dc);             \
        return context ? context->state.field : (fail); \
    }

KIVO_DC_GET(GetROP2, int, rop2, 0)
KIVO_DC_GET(GetBkColor, COLORREF, bkColor, CLR_INVALID)
KIVO_DC_GET(GetBkMode, int, bkMode, 0)
KIVO_DC_GET(GetTextColor, COLORREF, textColor, CLR_INVALID)
KIVO_DC_GET(GetPolyFillMode, int, fillMode, 0)
KIVO_DC_GET(GetTextAlign, UINT, textAlign, 0xFFFFFFFF)
KIVO_DC_GET(GetTextCharacterExtra, int, charExtra, INT_MIN)
#undef KIVO_DC_GET

int SetROP2(HDC dc, int mode) {
    auto context = FindDc(dc);
    if (!context || mode < R2_BLACK || mode > R2_WHITE) return 0;
    Note(*context, "SetROP2", {mode});
    return std::exchange(context->state.rop2, mode);
}

// The colour is stored as given, palette index included; ResolveColor looks it up in whichever
// palette is selected when it is called.
COLORREF SetBkColor(HDC dc, COLORREF color) {
    auto context = FindDc(dc);
    if (!context) return CLR_INVALID;
    Note(*context, "SetBkColor", {color});
    return std::exchange(context->state.bkColor, color);
}

int SetBkMode(HDC dc, int mode) {
    auto context = FindDc(dc);
    if (!context || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    Note(*context, "SetBkMode", {mode});
    return std::exchange(context->state.bkMode, mode);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    auto context = FindDc(dc);
    if (!context) return CLR_INVALID;
    Note(*context, "SetTextColor", {color});
    return std::exchange(context->state.textColor, color);
}

int SetPolyFillMode(HDC dc, int mode) {
    auto context = FindDc(dc);
    if (!context || (mode != ALTERNATE && mode != WINDING)) return 0;
    Note(*context, "SetPolyFillMode", {mode});
    return std::exchange(context->state.fillMode, mode);
}

UINT SetTextAlign(HDC dc, UINT align) {
    auto context = FindDc(dc);
    if (!context) return 0xFFFFFFFF;
    Note(*context, "SetTextAlign", {align});
    return std::exchange(context->state.textAlign, align);
}

int SetArcDirection(HDC dc, int direction) {
    auto context = FindDc(dc);
    if (!context || (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)) return 0;
    return std::exchange(context->state.arcDirection, direction);
}

int SetTextCharacterExtra(HDC dc, int extra) {
    auto context = FindDc(dc);
    // Zero and negative spacing can be stored, so failure needs a value outside ordinary use.
    if (!context) return INT_MIN;
    Note(*context, "SetTextCharacterExtra", {extra});
    return std::exchange(context->state.charExtra, extra);
}

BOOL SetMiterLimit(HDC dc, float limit, float* old) {
    auto context = FindDc(dc);
    // Written as a negated comparison so that NaN is refused too; `limit < 1.0f` would be false
    // for it. The old limit is reported only when the new one is accepted.
    if (!context || !(limit >= 1.0f) || limit > 1e6f) return FALSE;
    if (old) *old = context->state.miterLimit;
    context->state.miterLimit = limit;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* point) {
    auto context = FindDc(dc);
    if (!context || !point) return FALSE;
    *point = context->state.position;
    return TRUE;
}

}  // extern "C"

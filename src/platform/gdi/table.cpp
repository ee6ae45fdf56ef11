// The object table and the stock objects.
#include "platform/gdi/table.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>

#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi_test_hooks.h"
#include "platform/shard_table.h"

namespace gdi {
namespace {

// Ids start high: small values passed as brushes name system colours. Stock
// objects, which every thread shares and nobody deletes, take the first ids
// and are found without a lock; the rest live in the sharded table.
constexpr HGDIOBJ kFirstHandle = 0x10000;
// The stock range is handles 0x10000 to 0x1007f. The indexed stock objects and the default bitmap
// share these slots, and InsertStock returns 0 once they are used up.
constexpr HGDIOBJ kStockSlots = 128;

// Declared before the table: they outlive the objects that select them.
std::mutex g_stockLock;
// Owns the stock objects. A slot is filled once and not cleared again, which keeps the bare
// pointers in g_stockFound valid for Find.
std::shared_ptr<Object> g_stockObjects[kStockSlots];
std::atomic<Object*> g_stockFound[kStockSlots];
HGDIOBJ g_stockUsed = 0;

// Starts at 0x10080, just past the stock range, so Find can tell from the number alone where to
// look.
platform::ShardTable<std::shared_ptr<Object>> g_table(kFirstHandle + kStockSlots);

constexpr int kStockCount = 18;
// Stock handles by their Windows index, written by MakeStock. Windows leaves index 9 undefined, so
// that entry stays 0.
HGDIOBJ g_stock[kStockCount];
std::atomic<HGDIOBJ> g_defaultBitmap{0};
std::once_flag g_stockOnce;

// The 20 static colours of the default palette.
constexpr PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

HGDIOBJ StockPen(COLORREF color, UINT style) {
    auto pen = std::make_shared<PenObj>();
    pen->style = style;
    pen->color = color;
    return InsertStock(pen);
}

HGDIOBJ StockBrush(COLORREF color, UINT style) {
    auto brush = std::make_shared<BrushObj>();
    brush->style = style;
    brush->color = color;
    return InsertStock(brush);
}

// The LOGFONTA starts zeroed and at most 31 bytes of the name are copied, so it stays terminated.
// No face is created here: FaceOf adds it when the font is first needed.
HGDIOBJ StockFont(const char* face, LONG height, LONG weight, BYTE pitch) {
    auto font = std::make_shared<FontObj>();
    font->font.lfHeight = height;
    font->font.lfWeight = weight;
    font->font.lfPitchAndFamily = pitch;
    std::strncpy(font->font.lfFaceName, face, LF_FACESIZE - 1);
    return InsertStock(font);
}

// Handles follow the order of the InsertStock calls, and DefaultBitmapHandle may have taken a slot
// earlier. Read a handle from g_stock; it cannot be worked out from the index.
void MakeStock() {
    g_stock[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255), BS_SOLID);
    g_stock[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192), BS_SOLID);
    g_stock[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128), BS_SOLID);
    g_stock[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64), BS_SOLID);
    g_stock[BLACK_BRUSH] = StockBrush(0, BS_SOLID);
    g_stock[NULL_BRUSH] = StockBrush(0, BS_NULL);
    g_stock[WHITE_PEN] = StockPen(RGB(255, 255, 255), PS_SOLID);
    g_stock[BLACK_PEN] = StockPen(0, PS_SOLID);
    g_stock[NULL_PEN] = StockPen(0, PS_NULL);
    g_stock[OEM_FIXED_FONT] = StockFont("Courier New", 12, FW_NORMAL, 1);
    g_stock[ANSI_FIXED_FONT] = StockFont("Courier New", 13, FW_NORMAL, 1);
    g_stock[ANSI_VAR_FONT] = StockFont("Arial", 13, FW_NORMAL, 2);
    g_stock[SYSTEM_FONT] = StockFont("System", 16, FW_BOLD, 2);
    g_stock[DEVICE_DEFAULT_FONT] = StockFont("System", 16, FW_BOLD, 2);
    auto palette = std::make_shared<PaletteObj>();
    palette->entries.assign(std::begin(kStaticColors), std::end(kStaticColors));
    g_stock[DEFAULT_PALETTE] = InsertStock(palette);
    g_stock[SYSTEM_FIXED_FONT] = StockFont("Courier New", 16, FW_NORMAL, 1);
    // A negative height in a LOGFONT asks for a character height of 11, where the positive ones
    // above ask for a cell height.
    g_stock[DEFAULT_GUI_FONT] = StockFont("Arial", -11, FW_NORMAL, 2);
}

// Separate from g_stockLock because InsertStock takes that one while this is held; a single
// std::mutex would deadlock.
std::mutex g_defaultBitmapLock;

// False when memory ran out; a later call tries again.
bool EnsureStock() {
    try {
        // If MakeStock throws, call_once leaves the flag unset, and that is what lets a later call
        // run it again.
        std::call_once(g_stockOnce, MakeStock);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

HGDIOBJ Insert(std::shared_ptr<Object> object) {
    if (!object) return 0;
    return g_table.Insert(std::move(object));
}

HGDIOBJ InsertStock(std::shared_ptr<Object> object) {
    if (!object) return 0;
    std::lock_guard<std::mutex> lock(g_stockLock);
    if (g_stockUsed == kStockSlots) return 0;
    // Set before the pointer is published, so a thread that finds the object already sees it as
    // stock and CountSelection skips it.
    object->stock = true;
    const HGDIOBJ slot = g_stockUsed++;
    // The release store pairs with the acquire load in Find, which takes no lock. It must come
    // before the move below, which empties object.
    g_stockFound[slot].store(object.get(), std::memory_order_release);
    g_stockObjects[slot] = std::move(object);
    return kFirstHandle + slot;
}

std::shared_ptr<Object> Find(HGDIOBJ handle) {
    // Handle 0x10005 is slot 5. A slot not yet filled holds null and gives a null result.
    if (handle >= kFirstHandle && handle < kFirstHandle + kStockSlots) {
        // A pointer that owns nothing: copying it costs the threads nothing.
        Object* stock = g_stockFound[handle - kFirstHandle].load(std::memory_order_acquire);
        return stock ? std::shared_ptr<Object>(std::shared_ptr<Object>(), stock) : nullptr;
    }
    std::shared_ptr<Object> object;
    return g_table.Find(handle, &object) ? object : nullptr;
}

// Threads that got the object from Find keep it alive through their own shared_ptr; erasing only
// ends the lookup by handle.
bool Erase(HGDIOBJ handle) {
    std::shared_ptr<Object> doomed;  // destroyed outside the lock
    return g_table.Erase(handle, &doomed);
}

HGDIOBJ Stock(int index) {
    if (!EnsureStock()) return 0;
    // An index outside 0 to 17 gives 0, as does an index without an object.
    return index >= 0 && index < kStockCount ? g_stock[index] : 0;
}

HGDIOBJ DefaultBitmapHandle() {
    // Made on first use and retried after a failed allocation.
    if (HGDIOBJ made = g_defaultBitmap.load(std::memory_order_acquire)) return made;
    std::lock_guard<std::mutex> lock(g_defaultBitmapLock);
    // Checked again under the lock, since another thread may have made the bitmap while this one
    // waited. Relaxed order is enough here because the mutex already orders the accesses.
    if (!g_defaultBitmap.load(std::memory_order_relaxed)) {
        auto bitmap = NewBitmap(1, 1);
        if (!bitmap) return 0;
        g_defaultBitmap.store(InsertStock(bitmap), std::memory_order_release);
    }
    return g_defaultBitmap.load(std::memory_order_relaxed);
}

std::shared_ptr<BitmapObj> NewBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16. The sum
    // is done in 64 bits because width * 3 can exceed an int.
    const int64_t stride = (static_cast<int64_t>(width) * 3 + 3) / 4 * 4;
    const int64_t total = stride * height;
    if (stride > INT32_MAX || total > INT32_MAX) return nullptr;
    std::shared_ptr<BitmapObj> bitmap;
    try {
        bitmap = std::make_shared<BitmapObj>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // From here the BitmapObj owns the memory, and its destructor frees it. Zeroed bits make a new
    // bitmap black.
    bitmap->bits = static_cast<uint8_t*>(KernelMemAllocZeroed(static_cast<size_t>(total), 1));
    if (!bitmap->bits) return nullptr;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->stride = static_cast<int>(stride);
    return bitmap;
}

FontObj::~FontObj() {
    // The face is null when a stock font was never used or when CreateFontIndirectA could not get
    // one.
    if (FontFace* made = face.load()) FontEngineDestroy(made);
}

}  // namespace gdi

using namespace gdi;

long GdiLiveObjects() {
    EnsureStock();
    long live = 0;
    // Stock objects live outside this table, so neither they nor the default bitmap are counted.
    g_table.ForEach([&](const std::shared_ptr<Object>&) { ++live; });
    return live;
}

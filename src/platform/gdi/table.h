// The object table: the GDI objects, the handles they are found by and the
// stock objects every thread shares.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/region.h"
#include "platform/kernel.h"
#include "platform/win_types.h"

struct FontFace;

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette, Dc };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
    std::atomic<int> selected{0};  // selections in live DC states; stock objects keep none
};

// Counts a selection of an object that can be deleted. Stock objects are
// never deleted, and every thread selects them: they are not counted.
inline void CountSelection(Object* object, int change) {
    if (object && !object->stock) object->selected += change;
}

struct PenObj : Object {
    PenObj() : Object(Kind::Pen) {}
    bool extended = false;
    UINT style = PS_SOLID;  // full style word
    int width = 1;
    int logicalWidth = 1;  // as created, for read-back (0 is a one-pixel pen)
    COLORREF color = 0;
    UINT brushStyle = BS_SOLID;
    uint32_t hatch = 0;
    std::vector<DWORD> entries;
    UINT Dash() const { return style & PS_STYLE_MASK; }
    bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct BrushObj : Object {
    BrushObj() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    uint32_t hatch = 0;
    int patternWidth = 0;  // BS_PATTERN: a copy of the bitmap, 3 bytes a pixel
    int patternHeight = 0;
    std::vector<uint8_t> pattern;
};

struct FontObj : Object {
    FontObj() : Object(Kind::Font) {}
    ~FontObj() override;
    LOGFONTA font{};
    std::atomic<FontFace*> face{nullptr};  // stock fonts are shared and get theirs when first drawn
};

struct BitmapObj : Object {
    BitmapObj() : Object(Kind::Bitmap) {}
    ~BitmapObj() override { KernelMemFree(bits); }
    int width = 0;
    int height = 0;
    int stride = 0;
    uint8_t* bits = nullptr;  // 24-bit rows, top row first
    std::atomic<HDC> owner{0};  // the memory DC it is selected into
    // A bitmap is selected into one DC at a time; stock bitmaps into any.
    bool Claim(HDC dc) {
        HDC expected = 0;
        return stock || owner.compare_exchange_strong(expected, dc) || expected == dc;
    }
    void Release(HDC dc) {
        if (stock) return;
        HDC expected = dc;
        owner.compare_exchange_strong(expected, 0);
    }
};

struct RegionObj : Object {
    RegionObj() : Object(Kind::Region) {}
    Region region;
};

struct PaletteObj : Object {
    PaletteObj() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

HGDIOBJ Insert(std::shared_ptr<Object> object);
// Files an object as stock: shared by every thread, never deleted.
HGDIOBJ InsertStock(std::shared_ptr<Object> object);
std::shared_ptr<Object> Find(HGDIOBJ handle);
bool Erase(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> FindAs(HGDIOBJ handle, Kind kind) {
    auto object = Find(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
}
HGDIOBJ Stock(int index);
HGDIOBJ DefaultBitmapHandle();  // the 1x1 bitmap of a new memory DC
std::shared_ptr<BitmapObj> NewBitmap(int width, int height);  // null on failure

}  // namespace gdi

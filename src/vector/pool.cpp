// The attribute pool: shared points, pens, brushes, fonts and bitmaps.
#include "vector/pool.h"

#include <algorithm>
#include <cstring>

#include "platform/file_io_library.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user32_draw.h"
#include "vector/depth.h"
#include "vector/pool_index.h"
#include "vector/slot_array.h"

namespace {

// Stores points, pens, brushes, fonts and bitmaps in one slot array per kind, with a reference
// count inside each entry. An add method returns the index of an equal entry if the hash index
// knows one, or appends a new entry with no references; VecPoolRef then takes or drops references
// and removes an entry with its last one. Bitmaps differ: they are not shared and start with one
// reference. While the document has a palette, pens and brushes skip the hash index and use a
// cache keyed by the colour that was asked for.
VecSlotArray* ArrayOf(VectorDocument* doc, int kind) {
    switch (kind) {
        case VEC_POOL_POINT: return &doc->pool.points;
        case VEC_POOL_PEN: return &doc->pool.pens;
        case VEC_POOL_BRUSH: return &doc->pool.brushes;
        case VEC_POOL_FONT: return &doc->pool.fonts;
        case VEC_POOL_BITMAP: return &doc->pool.bitmaps;
        default: return nullptr;
    }
}

// Indexed directly by pool kind, so the order must follow the kinds; VecPoolRef checks the range
// before using it.
constexpr int kBadIndex[] = {VEC_ERR_BAD_POINT, VEC_ERR_BAD_PEN, VEC_ERR_BAD_BRUSH, VEC_ERR_BAD_FONT,
                             VEC_ERR_BAD_BITMAP};

// The reference word of a live entry, or null.
int32_t* RefWord(VectorDocument* doc, int kind, int32_t index) {
    VecSlotArray* array = ArrayOf(doc, kind);
    if (!VecSlotArrayIsLive(array, index)) return nullptr;
    auto* slot = static_cast<uint8_t*>(VecSlotArrayGet(array, index));
    switch (kind) {
        // A point has no wrapping entry: its count lives in the vertex's own extra field.
        case VEC_POOL_POINT: return &reinterpret_cast<VecVertex*>(slot)->extra;
        case VEC_POOL_PEN: return &reinterpret_cast<VecPenEntry*>(slot)->refs;
        case VEC_POOL_BRUSH: return &reinterpret_cast<VecBrushEntry*>(slot)->refs;
        case VEC_POOL_FONT: return &reinterpret_cast<VecFontEntry*>(slot)->refs;
        // Bitmaps take the default case, so the kind must have been checked before; for an unknown
        // kind ArrayOf would have given null.
        default: return &reinterpret_cast<VecBitmapPoolEntry*>(slot)->refs;
    }
}

// T must be the entry type that belongs to kind, since the cast is unchecked. An index that is not
// live gives null.
template <typename T>
T* LiveEntry(VectorDocument* doc, int kind, int32_t index) {
    VecSlotArray* array = ArrayOf(doc, kind);
    if (!VecSlotArrayIsLive(array, index)) return nullptr;
    return static_cast<T*>(VecSlotArrayGet(array, index));
}

bool HasPixels(const BitmapDescription& d) { return (d.flags & KERNEL_BITMAP_HAS_DATA) != 0; }

// These two pattern kinds are the ones whose points array is copied, compared and freed; for other
// kinds the pointer is left alone.
bool PatternWithPoints(const VecBrush& b) {
    return b.kind == VEC_BRUSH_PATTERN &&
           (b.pattern.patternKind == VEC_PATTERN_POLYGON || b.pattern.patternKind == VEC_PATTERN_CUSTOM);
}

size_t PatternPointBytes(const VecBrush& b) {
    return b.pattern.pointCount > 0 ? static_cast<size_t>(b.pattern.pointCount) * sizeof(POINT) : 0;
}

// ---- equality and hashing -------------------------------------------------

size_t PenKeyBytes(const VecPen& p) {
    // The number of bytes, counted from style, that make two pens the same. Style entries beyond
    // styleCount are left out, so leftovers there do not prevent sharing. The count is held to
    // 0..8: an extended pen with 3 entries gives 24 + 12 = 36, and one claiming 20 gives 24 + 32 =
    // 56, which keeps the read within the eight entries.
    if (!p.extended) return 16;
    const int32_t count = p.styleCount;
    const int entries = count < 0 ? 0 : (count > 8 ? 8 : count);
    return 24 + static_cast<size_t>(entries) * 4;
}

// Hashes the same bytes that VecPenEqual compares. The two must stay in step, or equal pens would
// land under different hashes and not be found.
uint64_t PenHash(const VecPen& p) {
    return VecHashBytes(p.extended ? 1 : 0, &p.style, PenKeyBytes(p));
}

bool PatternFieldsEqual(const VecBrush& a, const VecBrush& b) {
    const VecBrushPattern& x = a.pattern;
    const VecBrushPattern& y = b.pattern;
    // The comparison stops short of the points pointer, since the pool's copy sits at another
    // address than the caller's array. The points themselves are compared by content further down.
    if (std::memcmp(&x, &y, offsetof(VecBrushPattern, points)) != 0) return false;
    if (std::memcmp(x.kept, y.kept, sizeof x.kept) != 0) return false;
    if (!PatternWithPoints(a)) return true;
    const size_t n = PatternPointBytes(a);
    if (n == 0) return true;
    // If either array is missing, the patterns match only when both are.
    if (!x.points || !y.points) return x.points == y.points;
    return std::memcmp(x.points, y.points, n) == 0;
}

size_t BitmapPixelBytes(const BitmapDescription& d) {
    if (d.width <= 0 || d.height <= 0 || d.bitsPerPixel <= 0) return 0;
    // Rows are padded to whole 4-byte units. A row of 10 pixels at 24 bits has 240 bits: (240 +
    // 31) / 32 = 8 units, 32 bytes, so 5 rows take 160. The 64-bit arithmetic keeps the products
    // from overflowing an int.
    const uint64_t row = ((static_cast<uint64_t>(d.width) * static_cast<uint64_t>(d.bitsPerPixel) + 31) / 32) * 4;
    return static_cast<size_t>(row * static_cast<uint64_t>(d.height));
}

bool BitmapTilesEqual(const BitmapDescription& a, const BitmapDescription& b) {
    if (std::memcmp(&a, &b, sizeof a) != 0) return false;
    const uint8_t* pa = KernelBitmapPixels(&a);
    const uint8_t* pb = KernelBitmapPixels(&b);
    if (!pa || !pb) return pa == pb;
    // The descriptions are known to be identical here, so the size computed from one holds for
    // both.
    return std::memcmp(pa, pb, BitmapPixelBytes(a)) == 0;
}

// Answers whether a brush may be found through the index, and sets hash only if so. The hash may
// cover less than VecBrushEqual compares, but not more. For patterns it leaves out the points and
// kept values, so patterns that differ just there share a hash and are told apart by the
// comparison.
bool BrushShareable(const VecBrush& b, uint64_t* hash) {
    uint64_t h = VecHashBytes(static_cast<uint64_t>(b.kind) + 7, nullptr, 0);
    switch (b.kind) {
        case VEC_BRUSH_GDI:
            // A pattern brush is known by its bitmap handle, and the pool keeps its own copy of
            // that bitmap, so handles say nothing about equality. VecBrushEqual refuses these
            // brushes as well.
            if (b.gdi.lbStyle == BS_PATTERN) return false;
            h = VecHashBytes(h, &b.gdi, sizeof b.gdi);
            break;
        case VEC_BRUSH_BITMAP: h = VecHashBytes(h, &b.bitmap, sizeof b.bitmap); break;
        case VEC_BRUSH_GRADIENT: h = VecHashBytes(h, &b.gradient, sizeof b.gradient); break;
        case VEC_BRUSH_PATTERN: h = VecHashBytes(h, &b.pattern, offsetof(VecBrushPattern, points)); break;
        default: return false;
    }
    *hash = h;
    return true;
}

// The face name up to its terminator, or the whole field if there is none. Bytes after the
// terminator are often leftovers, and would make equal fonts look different.
size_t FaceLength(const LOGFONTA& f) {
    const void* end = std::memchr(f.lfFaceName, 0, sizeof f.lfFaceName);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - f.lfFaceName) : sizeof f.lfFaceName;
}

uint64_t FontHash(const LOGFONTA& f) {
    // 28 is the size of the LOGFONTA fields before lfFaceName: five 4-byte and eight 1-byte ones.
    // VecFontEqual splits the structure at the same place.
    return VecHashBytes(VecHashBytes(3, &f, 28), f.lfFaceName, FaceLength(f));
}

// Turns -0.0 into 0.0. The two compare equal but differ in their bytes, so without this equal
// points could get different hashes.
double Canonical(double v) { return v == 0 ? 0.0 : v; }

uint64_t PointHash(const VecVertex& v) {
    const double xyz[3] = {Canonical(v.x), Canonical(v.y), Canonical(v.z)};
    return VecHashBytes(0, xyz, sizeof xyz);
}

// The slot hash functions compute the hash of a stored entry with the same function the add
// methods use for the entry they look for. False marks an entry that cannot be shared.
bool PenSlotHash(const void* slot, uint64_t* h) {
    *h = PenHash(static_cast<const VecPenEntry*>(slot)->pen);
    return true;
}
bool BrushSlotHash(const void* slot, uint64_t* h) {
    return BrushShareable(static_cast<const VecBrushEntry*>(slot)->brush, h);
}
bool FontSlotHash(const void* slot, uint64_t* h) {
    *h = FontHash(static_cast<const VecFontEntry*>(slot)->font.font);
    return true;
}
bool PointSlotHash(const void* slot, uint64_t* h) {
    const auto* v = static_cast<const VecVertex*>(slot);
    // A NaN is unequal even to itself, so such a point could not be matched by a search;
    // VecPoolAddPoint makes the same test before looking.
    if (v->x != v->x || v->y != v->y || v->z != v->z) return false;
    *h = PointHash(*v);
    return true;
}

// ---- entry lifecycle ------------------------------------------------------

// What an entry owns beyond its bytes goes with its last reference.
void FreeBrushResources(VecBrush* b) {
    if (b->kind == VEC_BRUSH_GDI && b->gdi.lbStyle == BS_PATTERN && b->gdi.lbHatch) {
        DeleteObject(b->gdi.lbHatch);
        // Handle and points pointer are cleared once freed, so another call on the same brush does
        // not free them again.
        b->gdi.lbHatch = 0;
    } else if (b->kind == VEC_BRUSH_BITMAP) {
        KernelBitmapFree(&b->bitmap);
        b->kind = VEC_BRUSH_GDI;
    } else if (PatternWithPoints(*b)) {
        KernelMemFree(b->pattern.points);
        b->pattern.points = nullptr;
    }
}

void FreeEntryResources(VectorDocument* doc, int kind, int32_t index) {
    // Points, pens and fonts own nothing beyond their bytes. The entry must be live, because the
    // pointer is used without a check; VecPoolRef makes sure of that through RefWord.
    if (kind == VEC_POOL_BRUSH) {
        FreeBrushResources(&LiveEntry<VecBrushEntry>(doc, kind, index)->brush);
    } else if (kind == VEC_POOL_BITMAP) {
        VecBitmapPoolEntry* e = LiveEntry<VecBitmapPoolEntry>(doc, kind, index);
        if (HasPixels(e->bitmap.desc)) KernelBitmapFree(&e->bitmap.desc);
    }
}

// The brush's own copies of what it refers to, made before it is appended.
int CopyBrushResources(VecBrush* b) {
    // The entry gets its own copy of the bitmap, because the pool deletes the handle with the
    // entry and the caller keeps his.
    if (b->kind == VEC_BRUSH_GDI && b->gdi.lbStyle == BS_PATTERN) {
        b->gdi.lbHatch = CopyImage(b->gdi.lbHatch, IMAGE_BITMAP, 0, 0, 0);
        return 1;
    }
    if (b->kind == VEC_BRUSH_BITMAP) {
        BitmapDescription copy{};
        int r = KernelBitmapCopy(&copy, &b->bitmap, KERNEL_BITMAP_DESC_SIZE);
        if (r != 1) return r;
        // Depth is normalised on the copy, so the caller's pixels stay as they are. The brush
        // takes the copy over once all steps have succeeded; on an error it is freed here.
        if (VecBrushDepthNeedsNormalising(copy.bitsPerPixel)) {
            r = VecBitmapNormaliseDepth(&copy);
            if (r != 1) {
                KernelBitmapFree(&copy);
                return r;
            }
        }
        b->bitmap = copy;
        return 1;
    }
    if (PatternWithPoints(*b)) {
        const size_t n = PatternPointBytes(*b);
        if (n == 0 || !b->pattern.points) {
            // Cleared so that the entry does not keep the caller's pointer, which
            // FreeBrushResources would later free.
            b->pattern.points = nullptr;
            return 1;
        }
        auto* copy = static_cast<POINT*>(KernelMemAlloc(n));
        if (!copy) return FLT_ERR_NO_MEMORY;
        std::memcpy(copy, b->pattern.points, n);
        b->pattern.points = copy;
    }
    return 1;
}

// ---- palette mapping --------------------------------------------------------

COLORREF NearestPaletteColor(HPALETTE palette, COLORREF color) {
    UINT index = GetNearestPaletteIndex(palette, color);
    // If no nearest entry is found, palette entry 0 is used; if that cannot be read either, the
    // result is black.
    if (index == CLR_INVALID) index = 0;
    PALETTEENTRY entry{};
    if (GetPaletteEntries(palette, index, 1, &entry) != 1) return 0;
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

// Returns a pointer into the brush, so the caller can replace the colour in place. A gradient has
// its first colour mapped; a bitmap brush has no colour to map.
COLORREF* BrushColor(VecBrush* b) {
    switch (b->kind) {
        case VEC_BRUSH_GDI: return &b->gdi.lbColor;
        case VEC_BRUSH_GRADIENT: return &b->gradient.colorA;
        case VEC_BRUSH_PATTERN: return &b->pattern.fallback.lbColor;
        default: return nullptr;
    }
}

// A cache hit for a pen or a kind-0 brush of the given colour, or -1.
int32_t PaletteCacheFind(VectorDocument* doc, bool isPen, COLORREF given, const void* record) {
    VecPaletteCache* cache = VecDocPaletteCache(doc);
    if (!cache) return -1;
    for (int i = 0; i < cache->count; ++i) {
        const VecPaletteCacheEntry& e = cache->entries[i];
        // An entry without a pool index is one whose add has not finished or did not succeed, so
        // it cannot be a hit.
        if (e.isPen != (isPen ? 1 : 0) || e.color != given || e.poolIndex < 0) continue;
        if (isPen) {
            VecPenEntry* stored = LiveEntry<VecPenEntry>(doc, VEC_POOL_PEN, e.poolIndex);
            // The cache holds no reference, so the pool entry may have been removed since; a dead
            // index is passed over.
            if (!stored) continue;
            // The stored pen carries the mapped colour, not the one asked for. The probe gets the
            // given colour back so that the other fields decide: if RGB(250, 10, 10) was stored as
            // RGB(255, 0, 0), asking again for the first finds that entry, provided style and
            // width also agree.
            VecPen probe = stored->pen;
            probe.color = given;
            if (VecPenEqual(probe, *static_cast<const VecPen*>(record))) return e.poolIndex;
        } else {
            VecBrushEntry* stored = LiveEntry<VecBrushEntry>(doc, VEC_POOL_BRUSH, e.poolIndex);
            if (!stored || stored->brush.kind != VEC_BRUSH_GDI) continue;
            LOGBRUSH probe = stored->brush.gdi;
            probe.lbColor = given;
            if (std::memcmp(&probe, &static_cast<const VecBrush*>(record)->gdi, sizeof probe) == 0) return e.poolIndex;
        }
    }
    return -1;
}

// Adds a cache entry with no pool index yet; its position, or -1.
int PaletteCacheAdd(VectorDocument* doc, bool isPen, COLORREF given) {
    // The cache is created on first use and grows by one entry per call.
    VecPaletteCache* cache = VecDocPaletteCache(doc);
    if (!cache) {
        cache = static_cast<VecPaletteCache*>(KernelMemAllocZeroed(sizeof(VecPaletteCache), 1));
        if (!cache) return -1;
        VecDocSetPaletteCache(doc, cache);
    }
    void* grown = KernelMemRealloc(cache->entries, (static_cast<size_t>(cache->count) + 1) * sizeof(VecPaletteCacheEntry));
    // If growing fails, the whole cache is dropped along with its earlier entries. The pool
    // entries stay; what is lost is the shortcut to them.
    if (!grown) {
        KernelMemFree(cache->entries);
        KernelMemFree(cache);
        VecDocSetPaletteCache(doc, nullptr);
        return -1;
    }
    cache->entries = static_cast<VecPaletteCacheEntry*>(grown);
    cache->entries[cache->count] = {given, -1, isPen ? 1 : 0};
    // The count before the increment is the new entry's position, so the first entry gets 0.
    return cache->count++;
}

// Position -1 is accepted and does nothing, which lets VecPoolAddBrush call this without asking
// whether a palette was in use.
void PaletteCacheSetIndex(VectorDocument* doc, int position, int32_t index) {
    VecPaletteCache* cache = VecDocPaletteCache(doc);
    if (cache && position >= 0 && position < cache->count) cache->entries[position].poolIndex = index;
}

// Relies on Entry beginning with the record. The rest of the entry, its reference count included,
// stays zero until VecPoolRef counts the first user.
template <typename Entry, typename Record>
int AppendEntry(VecSlotArray* array, const Record& record) {
    Entry entry{};
    std::memcpy(&entry, &record, sizeof record);
    return VecSlotArrayAppend(array, &entry, sizeof entry);
}

}  // namespace

bool VecPenEqual(const VecPen& a, const VecPen& b) {
    // The flag is compared as true or false, so 1 and 2 both mean extended. The key sizes are
    // compared next, so memcmp covers a length that is valid for both pens.
    if ((a.extended != 0) != (b.extended != 0)) return false;
    const size_t n = PenKeyBytes(a);
    return n == PenKeyBytes(b) && std::memcmp(&a.style, &b.style, n) == 0;
}

// Content equality for sharing. It is not reflexive: a GDI brush with a bitmap pattern is unequal
// even to itself, which gives each one an entry of its own.
bool VecBrushEqual(const VecBrush& a, const VecBrush& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case VEC_BRUSH_GDI:
            return a.gdi.lbStyle != BS_PATTERN && std::memcmp(&a.gdi, &b.gdi, sizeof a.gdi) == 0;
        case VEC_BRUSH_BITMAP: return BitmapTilesEqual(a.bitmap, b.bitmap);
        case VEC_BRUSH_GRADIENT: return std::memcmp(&a.gradient, &b.gradient, sizeof a.gradient) == 0;
        case VEC_BRUSH_PATTERN: return PatternFieldsEqual(a, b);
        default: return false;
    }
}

bool VecFontEqual(const LOGFONTA& a, const LOGFONTA& b) {
    if (std::memcmp(&a, &b, 28) != 0) return false;
    const size_t n = FaceLength(a);
    return n == FaceLength(b) && std::memcmp(a.lfFaceName, b.lfFaceName, n) == 0;
}

void VecPoolInit(VecAttributePool* pool) {
    if (!pool) return;
    // The index is dropped while the pool's fields are still intact; the memset below would wipe
    // them.
    VecPoolIndexDrop(pool);
    std::memset(pool, 0, sizeof *pool);
    pool->size = sizeof(VecAttributePool);
    VecSlotArrayInit(&pool->points, sizeof(VecVertex), 1000, VEC_FREE_SLOT_MARKER);
    VecSlotArrayInit(&pool->pens, sizeof(VecPenEntry), 100, VEC_FREE_SLOT_MARKER);
    VecSlotArrayInit(&pool->brushes, sizeof(VecBrushEntry), 100, VEC_FREE_SLOT_MARKER);
    VecSlotArrayInit(&pool->fonts, sizeof(VecFontEntry), 100, VEC_FREE_SLOT_MARKER);
    VecSlotArrayInit(&pool->bitmaps, sizeof(VecBitmapPoolEntry), 100, VEC_FREE_SLOT_MARKER);
}

// Frees the entries whatever their reference counts, so indexes held by objects are dead
// afterwards. Brushes and bitmaps first give up what they own, as that is reached through their
// slots. The pool ends initialised and can be filled again.
void VecPoolFree(VectorDocument* doc) {
    if (!doc) return;
    VecAttributePool* pool = &doc->pool;
    VecSlotArrayFree(&pool->points);
    VecSlotArrayFree(&pool->pens);
    VecSlotArrayFree(&pool->fonts);
    for (int i = 0; i < pool->brushes.used; ++i)
        if (VecBrushEntry* e = LiveEntry<VecBrushEntry>(doc, VEC_POOL_BRUSH, i)) FreeBrushResources(&e->brush);
    VecSlotArrayFree(&pool->brushes);
    for (int i = 0; i < pool->bitmaps.used; ++i)
        if (VecBitmapPoolEntry* e = LiveEntry<VecBitmapPoolEntry>(doc, VEC_POOL_BITMAP, i))
            if (HasPixels(e->bitmap.desc)) KernelBitmapFree(&e->bitmap.desc);
    VecSlotArrayFree(&pool->bitmaps);
    VecPoolInit(pool);
}

// ---- the palette colour cache ----------------------------------------------

VecPaletteCache* VecDocPaletteCache(const VectorDocument* doc) {
    uintptr_t bits = 0;
    static_assert(sizeof bits <= sizeof doc->renderOptions.paletteCache);
    // The pointer is kept as raw bytes in a field of the render options. Copying the bytes avoids
    // a cast that would depend on the field's type and alignment.
    std::memcpy(&bits, doc->renderOptions.paletteCache, sizeof bits);
    return reinterpret_cast<VecPaletteCache*>(bits);
}

void VecDocSetPaletteCache(VectorDocument* doc, VecPaletteCache* cache) {
    const uintptr_t bits = reinterpret_cast<uintptr_t>(cache);
    // The field may be wider than a pointer, so the remaining bytes are set to zero too.
    std::memset(doc->renderOptions.paletteCache, 0, sizeof doc->renderOptions.paletteCache);
    std::memcpy(doc->renderOptions.paletteCache, &bits, sizeof bits);
}

void VecDocFreePaletteCache(VectorDocument* doc) {
    VecPaletteCache* cache = VecDocPaletteCache(doc);
    if (!cache) return;
    KernelMemFree(cache->entries);
    KernelMemFree(cache);
    // Cleared so that the next lookup finds no cache instead of freed memory; PaletteCacheAdd then
    // starts a new one.
    VecDocSetPaletteCache(doc, nullptr);
}

// ---- adding -----------------------------------------------------------------

int VecPoolAddPoint(VectorDocument* doc, const VecVertex* point) {
    // Returns an index without taking a reference, so the caller must follow up with VecPoolRef.
    // With sharing switched off, or with a NaN coordinate, the point gets its own entry without a
    // search.
    if (!doc || !point) return FLT_ERR_BAD_ARGUMENT;
    VecSlotArray* array = &doc->pool.points;
    if (doc->pointSharingOff == 0 && point->x == point->x && point->y == point->y && point->z == point->z) {
        const int32_t found = VecPoolIndexFind(&doc->pool, VecIndexedKind::Point, array, PointSlotHash,
                                               PointHash(*point), [&](int32_t slot) {
                                                   auto* v = static_cast<VecVertex*>(VecSlotArrayGet(array, slot));
                                                   return v->x == point->x && v->y == point->y && v->z == point->z;
                                               });
        if (found >= 0) return found;
    }
    VecVertex entry = *point;
    // In the pool this field is the reference count, so the caller's value must not come along.
    entry.extra = 0;
    return VecSlotArrayAppend(array, &entry, sizeof entry);
}

// Takes one reference per position, not per distinct point: for A, B, A with sharing on, A gets
// one index that appears twice and two references. Releasing the array position by position
// balances this.
int VecPoolAddPoints(VectorDocument* doc, int n, const VecVertex* points, int32_t* outIndexes) {
    for (int i = 0; i < n; ++i) {
        int index = VecPoolAddPoint(doc, &points[i]);
        if (index >= 0) {
            const int r = VecPoolRef(doc, VEC_POOL_POINT, index, 1);
            if (r != 1) index = r;
        }
        if (index < 0) {
            // Position i got no reference, so just the ones before it are given back: a failure at
            // 3 releases 0, 1 and 2.
            for (int k = 0; k < i; ++k) VecPoolRef(doc, VEC_POOL_POINT, outIndexes[k], 0);
            return index;
        }
        outIndexes[i] = index;
    }
    return 1;
}

int VecPoolAddPen(VectorDocument* doc, const VecPen* pen) {
    if (!doc || !pen) return FLT_ERR_BAD_ARGUMENT;
    // Any extended user style passes its entries on, whatever its other bits.
    if (pen->extended && (static_cast<UINT>(pen->style) & PS_STYLE_MASK) == PS_USERSTYLE &&
        (pen->styleCount < 1 || pen->styleCount > 8))
        return FLT_ERR_BAD_ARGUMENT;
    VecSlotArray* array = &doc->pool.pens;
    // With a palette, equal pens are found by the colour that was asked for, not by the mapped
    // one. Two colours that map to the same palette entry therefore get separate pool entries.
    if (doc->palette) {
        const int32_t hit = PaletteCacheFind(doc, true, pen->color, pen);
        if (hit >= 0) return hit;
        // The cache entry is made before the pen is stored and has index -1 until then. If the
        // append fails it stays that way, and PaletteCacheFind passes over it.
        const int position = PaletteCacheAdd(doc, true, pen->color);
        if (position < 0) return FLT_ERR_NO_MEMORY;
        VecPen mapped = *pen;
        mapped.color = NearestPaletteColor(doc->palette, pen->color);
        const int index = AppendEntry<VecPenEntry>(array, mapped);
        if (index >= 0) PaletteCacheSetIndex(doc, position, index);
        return index;
    }
    const int32_t found = VecPoolIndexFind(&doc->pool, VecIndexedKind::Pen, array, PenSlotHash, PenHash(*pen),
                                           [&](int32_t slot) {
                                               auto* e = static_cast<VecPenEntry*>(VecSlotArrayGet(array, slot));
                                               return VecPenEqual(e->pen, *pen);
                                           });
    if (found >= 0) return found;
    return AppendEntry<VecPenEntry>(array, *pen);
}

int VecPoolAddBrush(VectorDocument* doc, const VecBrush* brush) {
    if (!doc || !brush) return FLT_ERR_BAD_ARGUMENT;
    VecSlotArray* array = &doc->pool.brushes;
    // Work goes on in a local copy, because the colour and the owned pointers are replaced before
    // the brush is stored.
    VecBrush entry = *brush;
    int position = -1;
    if (doc->palette) {
        if (entry.kind == VEC_BRUSH_GDI) {
            const int32_t hit = PaletteCacheFind(doc, false, entry.gdi.lbColor, &entry);
            if (hit >= 0) return hit;
        }
        if (COLORREF* color = BrushColor(&entry)) {
            position = PaletteCacheAdd(doc, false, *color);
            if (position < 0) return FLT_ERR_NO_MEMORY;
            *color = NearestPaletteColor(doc->palette, *color);
        }
    } else {
        uint64_t hash;
        // The search comes before any resources are copied, so a hit costs no bitmap or points
        // copy.
        if (BrushShareable(entry, &hash)) {
            const int32_t found = VecPoolIndexFind(&doc->pool, VecIndexedKind::Brush, array, BrushSlotHash, hash,
                                                   [&](int32_t slot) {
                                                       auto* e = static_cast<VecBrushEntry*>(VecSlotArrayGet(array, slot));
                                                       return VecBrushEqual(e->brush, entry);
                                                   });
            if (found >= 0) return found;
        }
    }
    int r = CopyBrushResources(&entry);
    if (r != 1) return r;
    const int index = AppendEntry<VecBrushEntry>(array, entry);
    if (index < 0) {
        // The copies made just above have no entry to own them if the append fails, so they are
        // freed here.
        FreeBrushResources(&entry);
        return index;
    }
    // Only a GDI brush gets its index recorded, as PaletteCacheFind matches no other kind.
    if (brush->kind == VEC_BRUSH_GDI) PaletteCacheSetIndex(doc, position, index);
    return index;
}

// Substitution by the document's callback or the file-I/O library's hooks; the
// last answer, 1 when nobody was asked.
static int SubstituteFont(VectorDocument* doc, LOGFONTA* font) {
    // The document's callback has precedence: if there is one, the library's hooks are not asked,
    // whatever it answers. It works on a copy, so changes made before a refusal are lost.
    if (doc->fontCallback) {
        LOGFONTA work = *font;
        const int r = doc->fontCallback(doc, &work, doc->fontUser);
        if (r == 1) *font = work;
        return r;
    }
    int last = 1;
    // All hooks share one working copy, so each sees the changes of those before it. The first
    // answer other than 1 ends the chain and discards all changes, the earlier hooks' included.
    LOGFONTA work = *font;
    for (FileIoFontHookNode* node = FileIoFontHookList(); node; node = node->next) {
        if (!node->hook) continue;
        last = node->hook(doc, &work, node->user);
        if (last != 1) {
            work = *font;
            break;
        }
    }
    if (last == 1) *font = work;
    return last;
}

int VecPoolAddFont(VectorDocument* doc, const VecFont* font) {
    if (!doc || !font) return FLT_ERR_BAD_ARGUMENT;
    VecFont work = *font;
    const int substituted = SubstituteFont(doc, &work.font);
    VecSlotArray* array = &doc->pool.fonts;
    // The search runs even when substitution was refused; work then still holds the font as given.
    // A refused font already in the pool is therefore returned, and the refusal counts only if the
    // font would have to be added.
    const int32_t found = VecPoolIndexFind(&doc->pool, VecIndexedKind::Font, array, FontSlotHash, FontHash(work.font),
                                           [&](int32_t slot) {
                                               auto* e = static_cast<VecFontEntry*>(VecSlotArrayGet(array, slot));
                                               return VecFontEqual(e->font.font, work.font);
                                           });
    if (found >= 0) return found;
    if (substituted != 1) return substituted;
    return AppendEntry<VecFontEntry>(array, work);
}

// Appends without searching, so the same bitmap added twice gives two entries. Without pixel data
// an empty description is stored, whatever else the given one says.
int VecPoolAddBitmap(VectorDocument* doc, const VecBitmapEntry* bitmap) {
    if (!doc || !bitmap) return FLT_ERR_BAD_ARGUMENT;
    VecBitmapPoolEntry entry{};
    entry.bitmap.size = sizeof(VecBitmapEntry);
    if (HasPixels(bitmap->desc)) {
        const int r = KernelBitmapCopy(&entry.bitmap.desc, &bitmap->desc, KERNEL_BITMAP_DESC_SIZE);
        if (r != 1) return r;
    }
    // The entry starts with the caller's reference already counted. A further VecPoolRef after
    // adding would keep it alive for good.
    entry.refs = 1;
    const int index = VecSlotArrayAppend(&doc->pool.bitmaps, &entry, sizeof entry);
    if (index < 0 && HasPixels(entry.bitmap.desc)) KernelBitmapFree(&entry.bitmap.desc);
    return index;
}

// Adds a whole set of attributes or none: each successful add also takes a reference, and on a
// failure those taken so far are given back. The pen, brush, font and bitmap outputs are written
// once everything has succeeded, but outPointIndexes is filled earlier and can hold released
// indexes after an error.
int VecPoolAddSet(VectorDocument* doc, int nPoints, const VecVertex* points, int32_t* outPointIndexes,
                  const VecPen* pen, int32_t* outPen, const VecBrush* brush, int32_t* outBrush, const VecFont* font,
                  int32_t* outFont, const VecBitmapEntry* bitmap, int32_t* outBitmap) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    int taken = 0;  // points taken, then 1 per further kind
    int32_t penIndex = -1, brushIndex = -1, fontIndex = -1;
    // The -1 start values mark kinds that have not been taken, so this can be called at any stage.
    auto undo = [&](int r) {
        if (fontIndex >= 0) VecPoolRef(doc, VEC_POOL_FONT, fontIndex, 0);
        if (brushIndex >= 0) VecPoolRef(doc, VEC_POOL_BRUSH, brushIndex, 0);
        if (penIndex >= 0) VecPoolRef(doc, VEC_POOL_PEN, penIndex, 0);
        for (int k = 0; k < taken; ++k) VecPoolRef(doc, VEC_POOL_POINT, outPointIndexes[k], 0);
        return r;
    };
    if (points && nPoints > 0 && outPointIndexes) {
        const int r = VecPoolAddPoints(doc, nPoints, points, outPointIndexes);
        // VecPoolAddPoints has already given back its own references, so there is nothing to undo.
        if (r != 1) return r;
        taken = nPoints;
    }
    auto addOne = [&](int kind, int index, int32_t* keep) {
        if (index < 0) return index;
        const int r = VecPoolRef(doc, kind, index, 1);
        if (r != 1) return r;
        *keep = index;
        return 1;
    };
    if (pen) {
        const int r = addOne(VEC_POOL_PEN, VecPoolAddPen(doc, pen), &penIndex);
        if (r != 1) return undo(r);
    }
    if (brush) {
        const int r = addOne(VEC_POOL_BRUSH, VecPoolAddBrush(doc, brush), &brushIndex);
        if (r != 1) return undo(r);
    }
    if (font) {
        const int r = addOne(VEC_POOL_FONT, VecPoolAddFont(doc, font), &fontIndex);
        if (r != 1) return undo(r);
    }
    int32_t bitmapIndex = -1;
    if (bitmap) {
        bitmapIndex = VecPoolAddBitmap(doc, bitmap);
        // The bitmap comes last and needs no entry in undo, as nothing after it can fail.
        if (bitmapIndex < 0) return undo(bitmapIndex);
    }
    if (pen && outPen) *outPen = penIndex;
    if (brush && outBrush) *outBrush = brushIndex;
    if (font && outFont) *outFont = fontIndex;
    if (bitmap && outBitmap) *outBitmap = bitmapIndex;
    return 1;
}

// Takes or drops one reference. An index is no longer valid after the call that drops the last
// one, and its slot can be used for another entry.
int VecPoolRef(VectorDocument* doc, int kind, int32_t index, int addRef) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    if (kind < VEC_POOL_POINT || kind > VEC_POOL_BITMAP) return VEC_ERR_BAD_TYPE;
    int32_t* refs = RefWord(doc, kind, index);
    if (!refs) return kBadIndex[kind];
    // A point's bit 31 is a transform's mark, not part of its count.
    const int32_t mark = kind == VEC_POOL_POINT ? (*refs & INT32_MIN) : 0;
    // Mark and count are separated so that the mark does not make the count negative. For a point
    // with 0x80000003 the mark is 0x80000000 and the count 3; adding a reference stores
    // 0x80000004. For the other kinds the mark is 0 and the word is the plain count.
    int32_t count = *refs & ~mark;
    if (addRef) {
        *refs = mark | (count + 1);
        return 1;
    }
    // A count of 0 is treated like 1, so releasing an entry that was added but not yet referenced
    // removes it.
    if (count <= 1) {
        // Resources go before the slot, because FreeEntryResources finds the entry through its
        // live index.
        FreeEntryResources(doc, kind, index);
        VecSlotArrayRemove(ArrayOf(doc, kind), index);
        return 1;
    }
    *refs = mark | (count - 1);
    return 1;
}

// Releases what an object holds; -1 stands for an attribute it does not have. The first error
// stops the remaining releases and is returned.
int VecPoolReleaseSet(VectorDocument* doc, int nPoints, int32_t* pointIndexes, int32_t pen, int32_t brush,
                      int32_t font, int32_t bitmap, int freeIndexArray) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    int r = 1;
    for (int i = 0; pointIndexes && i < nPoints && r == 1; ++i) r = VecPoolRef(doc, VEC_POOL_POINT, pointIndexes[i], 0);
    // The index array is freed even when a release above failed, so the caller must not use it
    // again in either case.
    if (freeIndexArray && nPoints > 0) KernelMemFree(pointIndexes);
    const std::pair<int, int32_t> rest[] = {{VEC_POOL_PEN, pen}, {VEC_POOL_BRUSH, brush}, {VEC_POOL_FONT, font},
                                            {VEC_POOL_BITMAP, bitmap}};
    for (const auto& [kind, index] : rest)
        if (index != -1 && r == 1) r = VecPoolRef(doc, kind, index, 0);
    return r;
}

// ---- reading ----------------------------------------------------------------

VecVertex* VecPoolPointAt(VectorDocument* doc, int32_t index) {
    // Points into the pool, not at a copy: writing through it moves the point for all objects that
    // share it, and its extra field is the reference word.
    return doc ? LiveEntry<VecVertex>(doc, VEC_POOL_POINT, index) : nullptr;
}

int VecPoolGetPoint(VectorDocument* doc, int32_t index, VecVertex* out) {
    if (!doc || !out) return FLT_ERR_BAD_ARGUMENT;
    const VecVertex* v = VecPoolPointAt(doc, index);
    if (!v) return VEC_ERR_BAD_POINT;
    *out = *v;
    return 1;
}

int VecPoolGetPen(VectorDocument* doc, int32_t index, VecPen* out) {
    if (!doc || !out) return FLT_ERR_BAD_ARGUMENT;
    const VecPenEntry* e = LiveEntry<VecPenEntry>(doc, VEC_POOL_PEN, index);
    if (!e) return VEC_ERR_BAD_PEN;
    *out = e->pen;
    return 1;
}

int VecPoolGetBrush(VectorDocument* doc, int32_t index, VecBrush* out, int32_t extraA[2], int32_t extraB[2]) {
    if (!doc || !out) return FLT_ERR_BAD_ARGUMENT;
    const VecBrushEntry* e = LiveEntry<VecBrushEntry>(doc, VEC_POOL_BRUSH, index);
    if (!e) return VEC_ERR_BAD_BRUSH;
    *out = e->brush;
    if (PatternWithPoints(e->brush) && extraA && extraB) {
        extraA[0] = e->brush.pattern.kept[0];
        extraA[1] = e->brush.pattern.kept[1];
        extraB[0] = e->brush.pattern.kept[2];
        extraB[1] = e->brush.pattern.kept[3];
    }
    return 1;
}

int VecPoolGetFont(VectorDocument* doc, int32_t index, VecFont* out) {
    if (!doc || !out) return FLT_ERR_BAD_ARGUMENT;
    const VecFontEntry* e = LiveEntry<VecFontEntry>(doc, VEC_POOL_FONT, index);
    if (!e) return VEC_ERR_BAD_FONT;
    *out = e->font;
    return 1;
}

// The description is copied but the pixels stay the pool's; VecPoolCopyBitmap gives the caller his
// own.
int VecPoolGetBitmap(VectorDocument* doc, int32_t index, VecBitmapEntry* out) {
    if (!doc || !out) return FLT_ERR_BAD_ARGUMENT;
    const VecBitmapPoolEntry* e = LiveEntry<VecBitmapPoolEntry>(doc, VEC_POOL_BITMAP, index);
    if (!e) return VEC_ERR_BAD_BITMAP;
    *out = e->bitmap;
    return 1;
}

// Missing arrays answer 0 rather than an error code. A bad index stops the loop, leaving the
// points before it already written.
int VecPoolGetPoints(VectorDocument* doc, int n, const int32_t* indexes, VecVertex* out) {
    if (!indexes || !out) return 0;
    for (int i = 0; i < n; ++i) {
        const int r = VecPoolGetPoint(doc, indexes[i], &out[i]);
        if (r != 1) return r;
    }
    return 1;
}

int VecPoolCopyPen(VectorDocument* doc, int32_t index, VecPen* out) {
    VecPen local;
    const int r = VecPoolGetPen(doc, index, &local);
    if (r == 1) *out = local;
    return r;
}

// Copies the structure but not what it points to, so the result has the same limits as that of
// VecPoolGetBrush.
int VecPoolCopyBrush(VectorDocument* doc, int32_t index, VecBrush* out) {
    VecBrush local;
    const int r = VecPoolGetBrush(doc, index, &local, nullptr, nullptr);
    if (r == 1) *out = local;
    return r;
}

int VecPoolCopyFont(VectorDocument* doc, int32_t index, VecFont* out) {
    VecFont local;
    const int r = VecPoolGetFont(doc, index, &local);
    if (r == 1) *out = local;
    return r;
}

int VecPoolCopyBitmap(VectorDocument* doc, int32_t index, VecBitmapEntry* out) {
    if (!out) return FLT_ERR_BAD_ARGUMENT;
    VecBitmapEntry stored;
    const int r = VecPoolGetBitmap(doc, index, &stored);
    if (r != 1) return r;
    out->size = sizeof(VecBitmapEntry);
    // Cleared first, so that a stored bitmap without pixels gives an empty description. Otherwise
    // the copied pixels belong to the caller, who has to free them.
    std::memset(&out->desc, 0, sizeof out->desc);
    if (!HasPixels(stored.desc)) return 1;
    return KernelBitmapCopy(&out->desc, &stored.desc, KERNEL_BITMAP_DESC_SIZE);
}

// ---- replacing --------------------------------------------------------------

int VecPoolReplacePoints(VectorDocument* doc, int n, const VecVertex* newPoints, int32_t* indexes, int* changed) {
    if (!doc || (n > 0 && (!newPoints || !indexes))) return FLT_ERR_BAD_ARGUMENT;
    if (changed) *changed = 0;
    bool differs = false;
    for (int i = 0; i < n && !differs; ++i) {
        const VecVertex* v = VecPoolPointAt(doc, indexes[i]);
        // An index that is not live counts as a difference, and so does a NaN, which compares
        // unequal to itself. If nothing differs, indexes and references stay untouched.
        differs = !v || v->x != newPoints[i].x || v->y != newPoints[i].y || v->z != newPoints[i].z;
    }
    if (!differs) return 1;
    const size_t bytes = static_cast<size_t>(n) * sizeof(int32_t);
    auto* old = static_cast<int32_t*>(KernelMemAlloc(bytes));
    if (!old) return FLT_ERR_NO_MEMORY;
    // VecPoolAddSet writes the new indexes over the old ones, which are still needed to release
    // the old points or to restore the array after a failure.
    std::memcpy(old, indexes, bytes);
    const int r = VecPoolAddSet(doc, n, newPoints, indexes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
    if (r != 1) {
        std::memcpy(indexes, old, bytes);
        KernelMemFree(old);
        return r;
    }
    // Released after the new points are in place. A point that occurs in both sets thus keeps at
    // least one reference and is not removed in between.
    VecPoolReleaseSet(doc, n, old, -1, -1, -1, -1, 0);
    KernelMemFree(old);
    if (changed) *changed = 1;
    return 1;
}

namespace {
template <typename Record>
int ReplaceWith(VectorDocument* doc, int kind, const Record* record, int32_t* index,
                int (*add)(VectorDocument*, const Record*)) {
    // The new entry is added and referenced before the old one is released. If both turn out to be
    // the same entry with one reference, its count goes from 1 to 2 and back to 1; in the other
    // order it would be removed first. On an error the caller's index is unchanged.
    const int fresh = add(doc, record);
    if (fresh < 0) return fresh;
    // A bitmap entry carries its first reference already.
    if (kind != VEC_POOL_BITMAP) {
        const int r = VecPoolRef(doc, kind, fresh, 1);
        if (r != 1) return r;
    }
    if (*index != -1) VecPoolRef(doc, kind, *index, 0);
    *index = fresh;
    return 1;
}

// Patterns are compared field by field because their points pointers can differ while the points
// agree. Other kinds are compared as raw bytes, so a differing pointer or handle inside counts as
// a change.
bool BrushReplaceEqual(const VecBrush& stored, const VecBrush& given) {
    if (stored.kind == VEC_BRUSH_PATTERN || given.kind == VEC_BRUSH_PATTERN)
        return stored.kind == given.kind && stored.size == given.size && PatternFieldsEqual(stored, given);
    return std::memcmp(&stored, &given, sizeof stored) == 0;
}
}  // namespace

int VecPoolReplacePen(VectorDocument* doc, const VecPen* pen, int32_t* index) {
    if (!doc || !pen || !index) return FLT_ERR_BAD_ARGUMENT;
    VecPen stored;
    // An equal pen keeps its index and count. An index that cannot be read, such as -1, falls
    // through to the replacement, which for -1 has nothing to release.
    if (VecPoolGetPen(doc, *index, &stored) == 1 && VecPenEqual(stored, *pen)) return 1;
    return ReplaceWith(doc, VEC_POOL_PEN, pen, index, VecPoolAddPen);
}

int VecPoolReplaceBrush(VectorDocument* doc, const VecBrush* brush, int32_t* index) {
    if (!doc || !brush || !index) return FLT_ERR_BAD_ARGUMENT;
    VecBrush stored;
    if (VecPoolGetBrush(doc, *index, &stored, nullptr, nullptr) == 1 && BrushReplaceEqual(stored, *brush)) return 1;
    return ReplaceWith(doc, VEC_POOL_BRUSH, brush, index, VecPoolAddBrush);
}

int VecPoolReplaceFont(VectorDocument* doc, const VecFont* font, int32_t* index, int* changed) {
    if (!doc || !font || !index) return FLT_ERR_BAD_ARGUMENT;
    if (changed) *changed = 0;
    VecFont stored;
    if (VecPoolGetFont(doc, *index, &stored) == 1 && std::memcmp(&stored.font, &font->font, sizeof stored.font) == 0)
        return 1;
    // Set before the replacement is tried, so it reports that the fonts differ, not that the new
    // one was stored; the result tells that. The comparison covers all bytes of the font,
    // including those after the name's terminator.
    if (changed) *changed = 1;
    return ReplaceWith(doc, VEC_POOL_FONT, font, index, VecPoolAddFont);
}

// Replaces without comparing, so even an identical bitmap gets a new entry with a copy of its
// pixels.
int VecPoolReplaceBitmap(VectorDocument* doc, const VecBitmapEntry* bitmap, int32_t* index) {
    if (!doc || !bitmap || !index) return FLT_ERR_BAD_ARGUMENT;
    return ReplaceWith(doc, VEC_POOL_BITMAP, bitmap, index, VecPoolAddBitmap);
}

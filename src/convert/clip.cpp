// Clip paths: an element naming a clipPath gets, in front of its own object,
// one clip-path object per outline of the clipPath's children, together the
// union of the outlines. The children were converted earlier in the walk;
// their objects give the outlines.
#include "convert/clip.h"

#include <cstring>

#include "base/codes.h"
#include "convert/place.h"
#include "platform/kernel.h"
#include "vector/objects.h"
#include "vector/store.h"

namespace {

constexpr int kNoCopy = 8;

struct Outline {
    VecVertex* points = nullptr;
    uint8_t* types = nullptr;
    int count = 0;
    ~Outline() {
        KernelMemFree(points);
        KernelMemFree(types);
    }
};

bool Allocate(Outline* o, int count) {
    o->points = static_cast<VecVertex*>(KernelMemAlloc(sizeof(VecVertex) * static_cast<size_t>(count)));
    o->types = static_cast<uint8_t*>(KernelMemAlloc(static_cast<size_t>(count)));
    o->count = count;
    return o->points && o->types;
}

// The figure closes on its last drawing point; a trailing move-to never
// takes the close bit (it would make an invalid type byte).
void CloseLast(uint8_t* types, int count) {
    for (int i = count - 1; i >= 0; --i) {
        if ((types[i] & ~PT_CLOSEFIGURE) != PT_MOVETO) {
            types[i] |= PT_CLOSEFIGURE;
            return;
        }
    }
}


// The clip stands beside the element: in its group when it has one, so that
// it takes effect where the group's clone draws the element. Every outline
// after the element's first joins the clip, so that it clips to their union.
int AddClipObject(SvgConvertContext* cx, const VecPathDesc& d, int* added) {
    VecPathDesc joined = d;
    if (*added > 0) joined.header.flags |= VEC_OBJ_FLAG_CLIP_UNION;
    VecObjectHeader out{};
    const int result = SvgConvertAddBesideElement(cx, VEC_OBJ_PATH, &joined, &out);
    if (result == 1) ++*added;
    return result;
}

// A copy of the points at z 0 as a clip outline, with their type bytes, or
// as one figure of lines when types is null: 1, 0 for nothing to copy, 8
// when a copy cannot be made.
int CopyOutline(const VecVertex* points, const uint8_t* types, int count, Outline* o) {
    if (count <= 0 || !points) return 0;
    if (!Allocate(o, count)) return kNoCopy;
    for (int i = 0; i < count; ++i) {
        o->points[i] = VecVertex{points[i].x, points[i].y, 0, 0};
        o->types[i] = types ? types[i] : (i == 0 ? PT_MOVETO : PT_LINETO);
    }
    return 1;
}

// A closed figure through the points; fewer than three enclose nothing.
int FigureOutline(const VecVertex* points, int count, Outline* o) {
    return count < 3 ? 0 : CopyOutline(points, nullptr, count, o);
}

// The outline of a polygon or a path: baked rectangles, circles and
// ellipses become these, and clip as they did before. -1 for other types.
int PointListOutline(SvgConvertContext* cx, const VecObjectHeader& header, Outline* o) {
    int result = -1;
    if (header.type == VEC_OBJ_POLYGON) {
        VecPolygonDesc polygon{};
        if (VecObjectGetData(cx->document, &header, VEC_OBJ_POLYGON, &polygon) != 1) return 0;
        result = FigureOutline(polygon.points, polygon.count, o);
        VecObjectFreeData(VEC_OBJ_POLYGON, &polygon);
    } else if (header.type == VEC_OBJ_PATH) {
        VecPathDesc path{};
        if (VecObjectGetData(cx->document, &header, VEC_OBJ_PATH, &path) != 1) return 0;
        result = path.types ? CopyOutline(path.points, path.types, path.count, o) : 0;
        VecObjectFreeData(VEC_OBJ_PATH, &path);
    }
    return result;
}

// The header of the object at the map entry, searched in its own container.
bool FindObject(SvgConvertContext* cx, const SvgObjectMapEntry& entry, VecObjectHeader* out) {
    SvgObjectSearch search{entry.layer, entry.group, entry.slot, 0, {}};
    if (entry.layer >= 0) {
        VecDocEnumObjects(cx->document, SvgConvertFindObjectByIndex, &search, 0);
    } else {
        const VecContainerHandle group{static_cast<int32_t>(sizeof(VecContainerHandle)), entry.group};
        VecGroupEnumObjects(cx->document, &group, SvgConvertFindObjectByIndex, &search, 0);
    }
    *out = search.out;
    return search.found != 0;
}

// The outline of the object at the map entry: 1 with o filled, 0 when the
// object gives none, 8 when a copy cannot be made.
int OutlineOf(SvgConvertContext* cx, const SvgObjectMapEntry& entry, Outline* o) {
    VecObjectHeader header{};
    if (!FindObject(cx, entry, &header)) return 0;
    if (header.type == VEC_OBJ_RECTANGLE) {
        VecRectDesc rect{};
        if (VecObjectGetData(cx->document, &header, VEC_OBJ_RECTANGLE, &rect) != 1) return 0;
        VecObjectFreeData(VEC_OBJ_RECTANGLE, &rect);
        const VecVertex corners[5] = {{rect.corner1.x, rect.corner1.y, 0, 0},
                                      {rect.corner2.x, rect.corner1.y, 0, 0},
                                      {rect.corner2.x, rect.corner2.y, 0, 0},
                                      {rect.corner1.x, rect.corner2.y, 0, 0},
                                      {rect.corner1.x, rect.corner1.y, 0, 0}};
        return FigureOutline(corners, 5, o);
    }
    if (const int result = PointListOutline(cx, header, o); result >= 0) return result;
    // Curved objects and text keep an outline of their own.
    alignas(8) unsigned char data[512] = {};
    static_assert(sizeof(VecTextDesc) <= sizeof(data) && sizeof(VecRectDesc) <= sizeof(data));
    if (header.type < 1 || header.type > VEC_OBJ_SPLINE) return 0;
    if (VecObjectGetData(cx->document, &header, header.type, data) != 1) return 0;
    VecObjectFreeData(header.type, data);
    const VecPathList* path = VecObjectGetPath(cx->document, &header);
    if (!path || !path->types) return 0;
    return CopyOutline(path->points, path->types, path->count, o);
}

bool SameKey(const SvgClipCacheEntry& e, const SvgObjectMapEntry& m) {
    return e.layer == m.layer && e.group == m.group && e.slot == m.slot;
}

// Keeps the outline under the entry's key. A cache that cannot grow only
// costs building the outline again.
void Remember(SvgConvertContext* cx, const SvgObjectMapEntry& key, Outline* o, const VecPathDesc& d) {
    const size_t bytes = sizeof(SvgClipCacheEntry) * (static_cast<size_t>(cx->clipCacheCount) + 1);
    auto* grown = static_cast<SvgClipCacheEntry*>(KernelMemRealloc(cx->clipCache, bytes));
    if (!grown) return;
    cx->clipCache = grown;
    grown[cx->clipCacheCount++] = SvgClipCacheEntry{key.layer, key.group, key.slot, d};
    o->points = nullptr;  // the cache owns them now
    o->types = nullptr;
}

// Adds the clip objects of one child, counted in added; 1 to go on (a
// child without an object or an outline adds nothing to the union), else
// the failure to answer.
int ClipFromChild(SvgConvertContext* cx, int child, int* added) {
    const SvgObjectMapEntry* found = SvgConvertFindMapEntry(cx, child);
    if (!found) return 1;
    const SvgObjectMapEntry key = *found;
    bool cached = false;
    for (int k = 0; k < cx->clipCacheCount; ++k) {
        if (!SameKey(cx->clipCache[k], key)) continue;
        cached = true;
        // The add copies the points into the document.
        const int result = AddClipObject(cx, cx->clipCache[k].clipPath, added);
        if (result != 1) return result;
    }
    if (cached) return 1;
    Outline o;
    int result = OutlineOf(cx, key, &o);
    if (result != 1) return result == 0 ? 1 : result;
    CloseLast(o.types, o.count);
    const VecPathDesc d = SvgClipObjectDescription(o.points, o.types, o.count);
    result = AddClipObject(cx, d, added);
    if (result != 1) return result;
    Remember(cx, key, &o, d);
    return 1;
}

int ClipFromRecord(SvgConvertContext* cx, const SvgElementRecord& clip, int* added) {
    for (int k = 0; k < clip.childCount; ++k) {
        const int result = ClipFromChild(cx, clip.children[k], added);
        if (result != 1) return result;
    }
    return 1;
}

}  // namespace

VecPathDesc SvgClipObjectDescription(VecVertex* points, uint8_t* types, int count) {
    VecPathDesc d{};
    VecObjectHeaderInit(&d.header);
    d.header.size = sizeof(VecPathDesc);
    d.header.type = VEC_OBJ_PATH;
    d.header.flags = VEC_OBJ_FLAG_CLIP_PATH;
    d.pen.size = sizeof(VecPen);
    d.pen.style = PS_NULL;
    d.brush.size = sizeof(VecBrush);
    d.brush.kind = VEC_BRUSH_GDI;
    d.brush.gdi.lbStyle = BS_HOLLOW;
    d.points = points;
    d.types = types;
    d.count = count;
    return d;
}

int SvgConvertFindObjectByIndex(VectorDocument*, VecObjectHeader* header, void* user) {
    auto* search = static_cast<SvgObjectSearch*>(user);
    if (header->layer == search->layer && header->group == search->group && header->slot == search->slot) {
        std::memcpy(&search->out, header, sizeof(VecObjectHeader));
        search->found = 1;
    }
    return 1;
}

int SvgConvertClipPath(SvgConvertContext* cx, SvgReadContext* reader, int elementIndex) {
    if (!cx || !reader) return FLT_ERR_BAD_ARGUMENT;
    SvgPropertyBlock* block = nullptr;
    SvgPropertyBlockOf(reader, elementIndex, &block);
    if (!block || !block->clipPath.id) return 1;
    const size_t length = std::strlen(block->clipPath.id);
    auto* id = static_cast<char*>(KernelMemAlloc(length + 1));
    if (!id) return kNoCopy;
    std::memcpy(id, block->clipPath.id, length + 1);
    int result = 1;
    int added = 0;
    for (int k = 0; k < reader->idCount && result == 1; ++k) {
        const SvgIdEntry& entry = reader->ids[k];
        if (!entry.id || std::strcmp(entry.id, id) != 0) continue;
        const SvgElementRecord* record = SvgReadRecordAt(reader, entry.recordIndex);
        if (record && record->type == SVG_ELEMENT_CLIP_PATH) result = ClipFromRecord(cx, *record, &added);
    }
    KernelMemFree(id);
    return result;
}

void SvgConvertFreeClipCache(SvgConvertContext* cx) {
    for (int k = 0; k < cx->clipCacheCount; ++k) {
        KernelMemFree(cx->clipCache[k].clipPath.points);
        KernelMemFree(cx->clipCache[k].clipPath.types);
    }
    KernelMemFree(cx->clipCache);
    cx->clipCache = nullptr;
    cx->clipCacheCount = 0;
}

// The conversion driver: one pass over the element records in document
// order, with a stack of open groups and of open links.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "convert/baked.h"
#include "convert/clip.h"
#include "convert/context.h"
#include "convert/text.h"
#include "convert/convert.h"
#include "base/codes.h"
#include "base/requests.h"
#include "platform/kernel.h"
#include "platform/runtime_heap.h"
#include "svg/dispatch/read_document.h"
#include "vector/containers.h"
#include "vector/document.h"
#include "vector/events.h"
#include "vector/objects.h"
#include "vector/readback.h"
#include "vector/transform.h"
#include "vector/view.h"

namespace {

constexpr int kMapGrowBy = 1000;
constexpr int kCloneFlags = 8;

// An open a element. The node and matrix are what its transform changed,
// restored when the link ends.
struct AnchorState {
    int lastRecord;
    char* href;  // runtime heap, "#" kept; null for an a without href
    // The group that was innermost when the link opened, null outside every group. It cannot be
    // popped before the link ends, because its subtree holds the whole link and links close ahead
    // of groups at each record.
    SvgGroupStackNode* node;
    // The node's matrix as it was before the link's transform; it has meaning only when node is
    // set.
    SvgMatrix matrix;
};

struct LinkState {
    std::vector<AnchorState> open;  // innermost last
    // Hrefs still held here belong to links left open when the walk stopped on a failure;
    // CloseLinks frees and removes the rest. AnchorState has no destructor of its own, so the
    // copies the vector makes while growing never free an href twice.
    ~LinkState() {
        for (AnchorState& a : open) RuntimeFree(a.href);
    }
};

// Lists the elements whose own objects take a hyperlink. A g is not among them: its children are
// tested one by one as the walk reaches them.
bool IsLinkCapable(int type) {
    switch (type) {
        case SVG_ELEMENT_USE: case SVG_ELEMENT_IMAGE: case SVG_ELEMENT_PATH: case SVG_ELEMENT_RECT:
        case SVG_ELEMENT_CIRCLE: case SVG_ELEMENT_ELLIPSE: case SVG_ELEMENT_LINE: case SVG_ELEMENT_POLYLINE:
        case SVG_ELEMENT_POLYGON: case SVG_ELEMENT_TEXT:
            return true;
        default:
            return false;
    }
}

// The last record of each record's subtree: records are in pre-order, so a
// subtree is one run of indexes.
int SubtreeEnds(const SvgReadContext* reader, std::vector<int>* ends) {
    const int n = reader->recordCount;
    try {
        ends->resize(static_cast<size_t>(n > 0 ? n : 0));
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
    for (int i = 0; i < n; ++i) (*ends)[i] = i;
    // Going backwards, a record's own end is final before it is passed to its parent, since its
    // children all have higher indexes. With parents {-1, 0, 1, 0}, record 3 raises ends[0] to 3,
    // record 2 raises ends[1] to 2, and the result is {3, 2, 2, 3}. A parent index that is
    // negative or not below i is ignored.
    for (int i = n - 1; i > 0; --i) {
        const int p = reader->records[i].parent;
        if (p >= 0 && p < i && (*ends)[i] > (*ends)[p]) (*ends)[p] = (*ends)[i];
    }
    return 1;
}

void InitContext(SvgConvertContext* cx, VectorDocument* doc, SvgReadContext* reader, FltInfoRequest* info,
                 FltLoadRequest* load) {
    // Everything not set below starts as zero or null, and ReleaseContext counts on that for the
    // scratch points, the clip cache and the last image when none was ever made.
    std::memset(cx, 0, sizeof(*cx));
    cx->document = doc;
    cx->strokeColor = 0;
    cx->fillColor = 0xFFFFFF;
    cx->pen.size = sizeof(VecPen);
    cx->pen.width = 1;
    cx->pen.widthY = 1;
    cx->brush.size = sizeof(VecBrush);
    cx->brush.gdi.lbColor = 0xFFFFFF;
    cx->fillMode = SVG_FILL_ALTERNATE;
    cx->visible = 1;
    cx->display = 1;
    cx->reader = reader;
    VecSlotArrayInit(&cx->objectMap, sizeof(SvgObjectMapEntry), kMapGrowBy, VEC_FREE_SLOT_MARKER);
    cx->clipObject = -1;
    cx->groupDesc.size = sizeof(VecGroupDesc);
    std::strncpy(cx->groupDesc.name, SVG_DEFAULT_GROUP_NAME, sizeof(cx->groupDesc.name) - 1);
    cx->fontSizePx = -1;
    cx->percentBaseWidth = -1;
    cx->percentBaseHeight = -1;
    cx->info = info;
    cx->load = load;
    // The open groups are kept on the reader, and the context only mirrors the top one. The walk
    // starts with none open.
    reader->groupStackTop = nullptr;
    reader->groupActive = 0;
}

// Copies the top of the reader's stack into the context. It has to follow each push and pop: after
// a pop the old currentGroup points to freed memory, and after a push new objects would still go
// to the enclosing group.
void TakeGroupFromTop(SvgConvertContext* cx) {
    cx->currentGroup = static_cast<SvgGroupStackNode*>(cx->reader->groupStackTop);
    if (cx->currentGroup) cx->currentGroupHandle = cx->currentGroup->group;
    else cx->currentGroupHandle = {};
    cx->groupActive = cx->reader->groupActive;
}

int ConvertPolyline(SvgConvertContext* cx, int index, SvgPolyData* poly, VecObjectHeader* out) {
    LOGBRUSH brush;
    VecBrushToLogBrush(&cx->brush, &brush);
    // A polyline with brush style 0 and at least three points is added as a polygon so that its
    // inside is filled. Two points enclose nothing and stay a polyline.
    if (brush.lbStyle == 0 && poly->pointCount >= 3)
        return SvgConvertPolygon(cx, index, poly->pointCount, poly->points, poly->transform, out);
    return SvgConvertPolyline(cx, index, poly->pointCount, poly->points, poly->transform, out);
}

int ConvertShape(SvgConvertContext* cx, int index, SvgElementRecord* record, VecObjectHeader* out) {
    switch (record->type) {
        case SVG_ELEMENT_IMAGE: return SvgConvertImage(cx, index, SvgAreaOf<SvgImageData>(record), out);
        case SVG_ELEMENT_PATH: return SvgConvertPath(cx, index, SvgAreaOf<SvgPathElementData>(record), out);
        case SVG_ELEMENT_RECT: return SvgConvertRect(cx, index, SvgAreaOf<SvgRectData>(record), out);
        case SVG_ELEMENT_CIRCLE: return SvgConvertCircle(cx, index, SvgAreaOf<SvgCircleData>(record), out);
        case SVG_ELEMENT_ELLIPSE: return SvgConvertEllipse(cx, index, SvgAreaOf<SvgEllipseData>(record), out);
        case SVG_ELEMENT_LINE: return SvgConvertLine(cx, index, SvgAreaOf<SvgLineData>(record), out);
        case SVG_ELEMENT_POLYLINE: return ConvertPolyline(cx, index, SvgAreaOf<SvgPolyData>(record), out);
        case SVG_ELEMENT_POLYGON: {
            SvgPolyData* poly = SvgAreaOf<SvgPolyData>(record);
            return SvgConvertPolygon(cx, index, poly->pointCount, poly->points, poly->transform, out);
        }
        default: return 1;
    }
}

void NameGroup(SvgConvertContext* cx) {
    char* name = cx->groupDesc.name;
    const size_t size = sizeof(cx->groupDesc.name);
    std::memset(name, 0, size);
    std::strncpy(name, SVG_DEFAULT_GROUP_NAME, size - 1);
    // The first group keeps the bare name and the number trails the count by one: the second group
    // is "My Group0", the third "My Group1".
    if (cx->groupsMade == 0) return;
    const size_t used = std::strlen(name);
    // The limit leaves the last byte of the name free for the terminator written next, because
    // to_chars writes none.
    const auto end = std::to_chars(name + used, name + size - 1, cx->groupsMade - 1).ptr;
    *end = '\0';
}

// Opens a group: pushes a node whose matrix already includes the enclosing groups, then makes the
// document group its members go into. The group is drawn only once CloseGroups places a clone of
// it.
int ConvertGroup(SvgConvertContext* cx, int lastRecord, SvgElementRecord* record, const SvgPropertyBlock* block) {
    auto** top = reinterpret_cast<SvgGroupStackNode**>(&cx->reader->groupStackTop);
    cx->reader->groupActive = 1;
    if (SvgGroupStackPush(top, lastRecord, SvgAreaOf<SvgGroupData>(record)->transform) != 1) {
        // The push left the stack as it was, so the active flag set above goes back to whether an
        // enclosing group is open.
        cx->reader->groupActive = *top != nullptr;
        TakeGroupFromTop(cx);
        return FLT_ERR_NO_MEMORY;
    }
    (*top)->hidden = block && block->display == SVG_DISPLAY_NONE;
    // Numbered in order, the first try is free: appending numbers to a name
    // that is taken costs a search of every group per number tried.
    NameGroup(cx);
    // The handle is written into the node, so TakeGroupFromTop must come after this call to copy
    // the filled handle. On failure the node stays on the stack; the walk ends and ReleaseContext
    // frees it.
    const int result = VecGroupAdd(cx->document, &cx->groupDesc, &(*top)->group, VEC_NAME_AUTO_NUMBER);
    if (result == 1) ++cx->groupsMade;
    TakeGroupFromTop(cx);
    return result;
}

// Opens a link and works its transform into the matrix of the group around it, so that placing the
// link's elements needs no extra step. CloseLinks puts the saved matrix back.
int OpenLink(SvgConvertContext* cx, LinkState* links, int lastRecord, SvgElementRecord* record) {
    const SvgAnchorData* anchor = SvgAreaOf<SvgAnchorData>(record);
    AnchorState state{lastRecord, nullptr, cx->currentGroup, {}};
    // Saved before the transform below changes it. Nested links in one group each save what they
    // found, and closing them innermost first brings back the group's first matrix.
    if (state.node) state.matrix = state.node->matrix;
    if (anchor->href) {
        state.href = SvgCopyText(anchor->href);
        if (!state.href) return FLT_ERR_NO_MEMORY;
    }
    try {
        links->open.push_back(state);
    } catch (const std::bad_alloc&) {
        // The link state did not take the entry, so the href copy is still owned here.
        RuntimeFree(state.href);
        return FLT_ERR_NO_MEMORY;
    }
    cx->insideLink = 1;
    // Outside every group there is no matrix for the link's transform.
    if (anchor->transform && state.node) {
        const SvgMatrix start = state.node->matrix;
        SvgConvertComposeTransforms(anchor->transform, &state.node->matrix, &start);
    }
    return 1;
}

int AttachLinks(SvgConvertContext* cx, const LinkState& links) {
    // Only the innermost link counts: an a without href inside one with href leaves its elements
    // without a hyperlink.
    if (links.open.empty() || !links.open.back().href) return 1;
    VecHyperlink link{};
    // The struct starts zeroed and the copy stops one byte short, so a target that is too long is
    // cut but still terminated.
    std::strncpy(link.target, links.open.back().href, sizeof(link.target) - 1);
    int result = 1;
    // These are the objects AddFiniteObject noted for this element, at most
    // SVG_ELEMENT_OBJECT_MAX. Clip objects are added without being noted and so get no hyperlink.
    for (int k = 0; k < cx->elementObjectCount && result == 1; ++k)
        result = VecObjectAddHyperlink(cx->document, &cx->elementObjects[k], &link);
    return result;
}

void CloseLinks(SvgConvertContext* cx, LinkState* links, int index) {
    // Several links can end at the same record, and an a without children ends at its own index,
    // in the same step that opened it.
    while (!links->open.empty() && links->open.back().lastRecord <= index) {
        AnchorState& state = links->open.back();
        if (state.node) state.node->matrix = state.matrix;
        RuntimeFree(state.href);
        links->open.pop_back();
    }
    // An outer link may still be open after an inner one closes, so the flag falls only with the
    // last of them.
    if (links->open.empty()) cx->insideLink = 0;
}

int CloseGroups(SvgConvertContext* cx, int index) {
    auto** top = reinterpret_cast<SvgGroupStackNode**>(&cx->reader->groupStackTop);
    // Groups ending at the same record close from the inside out. With g 0 holding g 1 holding
    // path 2, index 2 first places the clone of group 1 inside group 0, then the clone of group 0
    // in the document.
    while (*top && (*top)->lastRecord <= index) {
        VecCloneDesc clone{};
        VecObjectHeaderInit(&clone.header);
        clone.header.size = sizeof(VecCloneDesc);
        clone.header.type = VEC_OBJ_CLONE;
        clone.group = (*top)->group;
        clone.cloneFlags = kCloneFlags;
        // The clone is placed at unit scale because the members already had the group's matrix
        // applied when they were added; scaling here would apply it twice.
        clone.scale = {1, 1, 1, 0};
        // A group that draws nothing is placed hidden, so that its place
        // takes no part in the extent.
        const bool hidden = (*top)->hidden || (*top)->drawnMembers == 0;
        if (hidden) clone.header.flags |= VEC_OBJ_FLAG_HIDDEN;
        VecObjectHeader out{};
        SvgGroupStackNode* enclosing = (*top)->next;
        const int result = enclosing ? VecGroupAddObject(cx->document, &enclosing->group, VEC_OBJ_CLONE, &clone, &out)
                                     : VecObjectAdd(cx->document, nullptr, VEC_OBJ_CLONE, &clone, &out);
        // The node is not popped on failure; ReleaseContext frees whatever is left on the stack.
        if (result != 1) return result;
        // Counted before the enclosing group is itself tested for closing, so a group whose
        // members are all hidden groups is hidden too.
        if (enclosing && !hidden) ++enclosing->drawnMembers;
        SvgGroupStackPop(top, &cx->reader->groupActive);
        TakeGroupFromTop(cx);
    }
    return 1;
}

// Ends the clip of the element just converted.
int ResetClip(SvgConvertContext* cx) {
    if (!cx->clipPending) return 1;
    cx->clipPending = 0;
    VecRenderOptions options{};
    // The options are read, changed in one field and written back, so the document's other
    // settings survive.
    int result = VecDocGetRenderOptions(cx->document, &options);
    if (result != 1) return result;
    options.clipCombineMode = 5;
    result = VecDocSetRenderOptions(cx->document, &options);
    if (result != 1) return result;
    VecPathDesc empty{};
    VecObjectHeaderInit(&empty.header);
    empty.header.size = sizeof(VecPathDesc);
    empty.header.type = VEC_OBJ_PATH;
    empty.header.flags = VEC_OBJ_FLAG_CLIP_PATH;
    // Pen style 5 and brush style 1 are the null pen and hollow brush that clip.cpp gives its clip
    // outlines. The path has no points, and it goes to the same container as the element because
    // the element's group and link are still open.
    empty.pen.size = sizeof(VecPen);
    empty.pen.style = 5;
    empty.brush.size = sizeof(VecBrush);
    empty.brush.gdi.lbStyle = 1;
    VecObjectHeader out{};
    return SvgConvertAddBesideElement(cx, VEC_OBJ_PATH, &empty, &out);
}

int ConvertRecord(SvgConvertContext* cx, LinkState* links, int index, int lastRecord) {
    SvgElementRecord* record = &cx->reader->records[index];
    SvgPropertyBlock* block = nullptr;
    SvgPropertyBlockOf(cx->reader, index, &block);
    // The element's display has to be in the context before the conversion calls below run.
    cx->display = record->display;
    VecObjectHeader out{};
    switch (record->type) {
        case SVG_ELEMENT_SVG: {
            int result = SvgConvertPrologue(cx, block);
            if (result != 1) return result;
            SvgSvgData* svg = SvgAreaOf<SvgSvgData>(record);
            result = SvgConvertBeginViewport(cx, svg);
            cx->reader->rootXmlSpace = svg->xmlSpace;
            return result;
        }
        case SVG_ELEMENT_G: return ConvertGroup(cx, lastRecord, record, block);
        case SVG_ELEMENT_A: return OpenLink(cx, links, lastRecord, record);
        case SVG_ELEMENT_USE: return SvgConvertUse(cx, index, SvgAreaOf<SvgUseData>(record), &out);
        case SVG_ELEMENT_IMAGE: case SVG_ELEMENT_PATH: case SVG_ELEMENT_RECT: case SVG_ELEMENT_CIRCLE:
        case SVG_ELEMENT_ELLIPSE: case SVG_ELEMENT_LINE: case SVG_ELEMENT_POLYLINE: case SVG_ELEMENT_POLYGON: {
            int result = SvgConvertPrologue(cx, block);
            if (result != 1) return result;
            if (block && block->clipPath.kind == SVG_REFERENCE_URL) {
                // The clip objects must be added ahead of the shape they clip, so this call cannot
                // move below ConvertShape.
                result = SvgConvertClipPath(cx, cx->reader, index);
                if (result != 1) return result;
                // Set even when no clipPath has the id and nothing was added, since that case also
                // answers 1; ResetClip then still runs for this element.
                cx->clipPending = 1;
            }
            return ConvertShape(cx, index, record, &out);
        }
        case SVG_ELEMENT_TEXT: return SvgConvertText(cx, index, cx->reader, &out);
        default:
            // The elements inside a text come with its runs; the rest adds nothing.
            return 1;
    }
}

// A drawn shape's record is read by nothing after its own conversion (a
// clip path reads its shapes, which are not drawn): what it owns goes then.
bool DoneWhenConverted(const SvgElementRecord* record) {
    if (record->display != 1) return false;
    switch (record->type) {
        case SVG_ELEMENT_PATH: case SVG_ELEMENT_RECT: case SVG_ELEMENT_CIRCLE: case SVG_ELEMENT_ELLIPSE:
        case SVG_ELEMENT_LINE: case SVG_ELEMENT_POLYLINE: case SVG_ELEMENT_POLYGON:
            return true;
        default:
            return false;
    }
}

// Converts the records in index order and stops at the first failure. The order matters beyond
// drawing: it keeps the object map sorted by element, which SvgConvertFindMapEntry relies on.
int Walk(SvgConvertContext* cx, LinkState* links) {
    std::vector<int> ends;
    int result = SubtreeEnds(cx->reader, &ends);
    for (int i = 0; i < cx->reader->recordCount && result == 1; ++i) {
        // Content that is not drawn in place (below defs, clipPath and the
        // like) is converted hidden wherever it stands: clips and uses find it.
        SvgElementRecord* record = &cx->reader->records[i];
        // Cleared for each record, so that AttachLinks never sees the objects of an earlier
        // element.
        cx->elementObjectCount = 0;
        // Taken before the conversion, when the open links are exactly the ones around this
        // element.
        const bool linked = IsLinkCapable(record->type) && !links->open.empty();
        result = ConvertRecord(cx, links, i, ends[i]);
        if (result == 1 && linked) result = AttachLinks(cx, *links);
        if (result != 1) break;
        if (DoneWhenConverted(record)) SvgReleaseElementArea(record);
        // The clip ends beside the element, before its group or link closes.
        result = ResetClip(cx);
        // Links close before groups, because CloseLinks writes the saved matrix into a group node
        // that CloseGroups may free in this same step.
        CloseLinks(cx, links, i);
        if (result == 1) result = CloseGroups(cx, i);
    }
    return result;
}

// Runs after success and failure alike, so it also has to deal with groups left open by a walk
// that stopped early.
void ReleaseContext(SvgConvertContext* cx) {
    auto** top = reinterpret_cast<SvgGroupStackNode**>(&cx->reader->groupStackTop);
    while (*top) SvgGroupStackPop(top, &cx->reader->groupActive);
    SvgConvertFreeClipCache(cx);
    VecSlotArrayFree(&cx->objectMap);
    KernelMemFree(cx->scratch);
    cx->scratch = nullptr;
    KernelBitmapFree(&cx->lastImage.bitmap.desc);
    RuntimeFree(cx->lastImageId);
}

bool AllFinite(const VecVertex* points, int count) {
    for (int k = 0; k < count; ++k)
        if (!VecVertexFinite(points[k])) return false;
    return true;
}

// Looks only at the numbers that give an object its place and size. Types without a case here pass
// as finite, so a new type with geometry of its own needs a case.
bool GeometryFinite(int type, const void* description) {
    switch (type) {
        case VEC_OBJ_LINE: {
            auto* d = static_cast<const VecLineDesc*>(description);
            return VecVertexFinite(d->start) && VecVertexFinite(d->end);
        }
        case VEC_OBJ_RECTANGLE: {
            auto* d = static_cast<const VecRectDesc*>(description);
            return VecVertexFinite(d->corner1) && VecVertexFinite(d->corner2);
        }
        case VEC_OBJ_RASTER: {
            auto* d = static_cast<const VecRasterDesc*>(description);
            return VecVertexFinite(d->corner1) && VecVertexFinite(d->corner2);
        }
        case VEC_OBJ_CIRCLE: {
            auto* d = static_cast<const VecCircleDesc*>(description);
            return VecVertexFinite(d->centre) && std::isfinite(d->radius);
        }
        case VEC_OBJ_ELLIPSE: {
            auto* d = static_cast<const VecEllipseDesc*>(description);
            return VecVertexFinite(d->centre) && std::isfinite(d->radiusX) && std::isfinite(d->radiusY);
        }
        case VEC_OBJ_POLYLINE: {
            auto* d = static_cast<const VecPolylineDesc*>(description);
            return AllFinite(d->points, d->count);
        }
        case VEC_OBJ_POLYGON: {
            auto* d = static_cast<const VecPolygonDesc*>(description);
            return AllFinite(d->points, d->count);
        }
        case VEC_OBJ_PATH: {
            auto* d = static_cast<const VecPathDesc*>(description);
            return AllFinite(d->points, d->count);
        }
        case VEC_OBJ_TEXT: {
            auto* d = static_cast<const VecTextDesc*>(description);
            return VecVertexFinite(d->anchor) && std::isfinite(d->height) && std::isfinite(d->width);
        }
        default:
            return true;
    }
}

// SvgConvertAddObject for geometry already known to be finite.
int AddFiniteObject(SvgConvertContext* cx, int type, void* description, int elementIndex, VecObjectHeader* out) {
    auto* header = static_cast<VecObjectHeader*>(description);
    // The cast needs the header to be the first member of the description. The value is the clip
    // object slot found for the element, or -1 for none.
    header->userValue = cx->clipObject;
    int result = SvgConvertAddBesideElement(cx, type, description, out);
    if (result != 1) return result;
    // A further object is still added and still gets its map entry, but it would get no hyperlink.
    if (cx->elementObjectCount < SVG_ELEMENT_OBJECT_MAX) cx->elementObjects[cx->elementObjectCount++] = *out;
    const SvgObjectMapEntry entry{elementIndex, out->layer, out->group, out->slot};
    result = VecSlotArrayPush(&cx->objectMap, &entry, sizeof(entry));
    // A push answers a negative code on failure and any other value on success, including 0, which
    // is turned into the 1 callers test for.
    return result < 0 ? result : 1;
}

}  // namespace

void SvgMatrixIdentity(SvgMatrix* m) { *m = {1, 0, 0, 1, 0, 0}; }

// The result applies t first and then m. With m a move by (10, 0) and t a scale by 2, a is 2 and e
// is 10, so x = 3 goes to 16. The product is built in a local first, so result may be the same
// matrix as m or t.
void SvgMatrixMultiply(SvgMatrix* result, const SvgMatrix* m, const SvgMatrix* t) {
    const SvgMatrix r{m->a * t->a + m->c * t->b, m->b * t->a + m->d * t->b, m->a * t->c + m->c * t->d,
                      m->b * t->c + m->d * t->d, m->a * t->e + m->c * t->f + m->e, m->b * t->e + m->d * t->f + m->f};
    *result = r;
}

bool SvgMatrixIsIdentity(const SvgMatrix* m) {
    // The comparison is exact: a matrix that is off by rounding counts as a change, and so does
    // one holding NaN. A null matrix is not the identity.
    return m && m->a == 1 && m->b == 0 && m->c == 0 && m->d == 1 && m->e == 0 && m->f == 0;
}

// Reads the values as they stand, so a translate or scale written with one number must have its
// second value filled in beforehand.
bool SvgTransformStepMatrix(const SvgTransform* step, SvgMatrix* out) {
    const double* v = step->values;
    switch (step->kind) {
        case SVG_TRANSFORM_TRANSLATE: *out = {1, 0, 0, 1, v[0], v[1]}; return true;
        case SVG_TRANSFORM_SCALE: *out = {v[0], 0, 0, v[1], 0, 0}; return true;
        case SVG_TRANSFORM_ROTATE: {
            // Whole turns go first, so that a large angle keeps its precision.
            const double degrees = std::isfinite(v[0]) ? std::fmod(v[0], 360.0) : 0;
            // Degrees to radians. For a quarter turn about (10, 0) the cosine is 0 and the sine 1,
            // up to rounding, which gives e = 10 and f = -10: the point (10, 0) maps to x = 10 and
            // y = 10 - 10 = 0, so the centre stays put.
            const double r = degrees * 0.017453292519943295;
            const double cs = std::cos(r), sn = std::sin(r);
            // About the centre (cx, cy): translate(cx, cy) rotate(a) translate(-cx, -cy).
            const double cx = v[1], cy = v[2];
            *out = {cs, sn, -sn, cs, cx - cs * cx + sn * cy, cy - sn * cx - cs * cy};
            return true;
        }
        case SVG_TRANSFORM_MATRIX: *out = {v[0], v[1], v[2], v[3], v[4], v[5]}; return true;
        default: return false;
    }
}

void SvgConvertComposeTransforms(const SvgTransform* list, SvgMatrix* out, const SvgMatrix* start) {
    // Copied first, so start and out may be the same matrix.
    SvgMatrix current = *start;
    *out = current;
    for (const SvgTransform* step = list; step; step = step->next) {
        SvgMatrix m;
        if (!SvgTransformStepMatrix(step, &m)) continue;
        // Each step is multiplied on the right, so the last step in the list acts on the points
        // first and start acts last. An empty list gives start unchanged.
        SvgMatrixMultiply(out, &current, &m);
        current = *out;
    }
}

void SvgConvertListMatrix(const SvgTransform* list, SvgMatrix* out) {
    SvgMatrix identity;
    SvgMatrixIdentity(&identity);
    SvgConvertComposeTransforms(list, out, &identity);
}

int SvgGroupStackPush(SvgGroupStackNode** top, int lastRecord, const SvgTransform* list) {
    auto* node = static_cast<SvgGroupStackNode*>(KernelMemAllocZeroed(sizeof(SvgGroupStackNode), 1));
    if (!node) return FLT_ERR_NO_MEMORY;
    node->lastRecord = lastRecord;
    SvgMatrix start;
    if (*top) start = (*top)->matrix;
    else SvgMatrixIdentity(&start);
    // The node holds the full matrix from the outermost group down, so placing an object needs
    // only the top node and never a walk down the stack.
    SvgConvertComposeTransforms(list, &node->matrix, &start);
    node->next = *top;
    *top = node;
    return 1;
}

void SvgGroupStackPop(SvgGroupStackNode** top, int* active) {
    SvgGroupStackNode* node = *top;
    if (!node) return;
    *top = node->next;
    KernelMemFree(node);
    // The flag drops only when the last group is gone; leaving a nested group keeps it set.
    if (!*top && active) *active = 0;
}

int SvgConvertAddBesideElement(SvgConvertContext* cx, int type, const void* description, VecObjectHeader* out) {
    // Inside a link, objects go straight into the document even when a group is open, and the
    // group's count of drawn members is not raised for them.
    if (!cx->groupActive || cx->insideLink || !cx->currentGroup)
        return VecObjectAdd(cx->document, nullptr, type, description, out);
    const int result = VecGroupAddObject(cx->document, &cx->currentGroupHandle, type, description, out);
    // Only members that take part in the extent are counted; CloseGroups hides the clone of a
    // group whose count is still 0.
    if (result == 1 && VecObjectCountsForBounds(static_cast<const VecObjectHeader*>(description)->flags))
        ++cx->currentGroup->drawnMembers;
    return result;
}

int SvgConvertAddObject(SvgConvertContext* cx, int type, void* description, int elementIndex, VecObjectHeader* out) {
    // A matrix can carry finite geometry out of range: such an object is left
    // out, and out says so with type 0.
    if (!GeometryFinite(type, description)) {
        *out = VecObjectHeader{};
        return 1;
    }
    return AddFiniteObject(cx, type, description, elementIndex, out);
}

int SvgConvertPlaceObject(SvgConvertContext* cx, int type, void* description, const SvgTransform* list,
                          int elementIndex, VecObjectHeader* out) {
    SvgMatrix element;
    SvgConvertListMatrix(list, &element);
    return SvgConvertPlaceObjectBy(cx, type, description, &element, elementIndex, out);
}

int SvgConvertPlaceObjectBy(SvgConvertContext* cx, int type, void* description, const SvgMatrix* element,
                            int elementIndex, VecObjectHeader* out) {
    // Geometry that overflowed cannot be drawn or measured: it is left out
    // before any outline is built from it.
    if (!GeometryFinite(type, description)) return 1;
    SvgMatrix m;
    SvgBakedMatrix(cx, element, &m);
    // The plain case keeps the object's own type, so a circle stays a circle; mapping would turn
    // it into a path.
    if (SvgMatrixIsIdentity(&m)) return AddFiniteObject(cx, type, description, elementIndex, out);
    return SvgConvertAddMappedObject(cx, type, description, m, elementIndex, out);
}

const SvgObjectMapEntry* SvgConvertFindMapEntry(const SvgConvertContext* cx, int elementIndex) {
    // Entries are appended in record order and never removed, so the first
    // entry of an element is found by halving.
    const auto* entries = static_cast<const SvgObjectMapEntry*>(cx->objectMap.data);
    const int n = cx->objectMap.used;
    if (!entries || n <= 0) return nullptr;
    // A filled path has two entries under one index, and the lower bound lands on the first. An
    // element that added no object has no entry, so the search stops at a later element or at the
    // end, and the answer is null.
    const SvgObjectMapEntry* first =
        std::lower_bound(entries, entries + n, elementIndex,
                         [](const SvgObjectMapEntry& e, int index) { return e.elementIndex < index; });
    return first != entries + n && first->elementIndex == elementIndex ? first : nullptr;
}

int SvgConvertDocument(VectorDocument* doc, SvgReadContext* reader, FltInfoRequest* info, FltLoadRequest* load) {
    if (!doc || !reader) return FLT_ERR_BAD_ARGUMENT;
    SvgConvertContext cx;
    InitContext(&cx, doc, reader, info, load);
    int result;
    {
        LinkState links;
        // The links end with this block, before ReleaseContext frees the group nodes they point
        // to.
        result = Walk(&cx, &links);
    }
    ReleaseContext(&cx);
    if (result != 1) return result;
    // Extent, origin and camera are set only when the whole walk succeeded, once the objects are
    // all in the document.
    result = VecDocSetExtent(doc, nullptr, nullptr);
    if (result == 1) result = VecDocSetOrigin(doc, nullptr);
    if (result == 1) result = VecDocSetCamera(doc, nullptr);
    return result;
}

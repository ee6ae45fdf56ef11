// The conversion driver: one pass over the element records in document
// order, with a stack of open groups and of open links.
#include "convert/convert.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "convert/clip.h"
#include "convert/context.h"
#include "convert/matrix.h"
#include "convert/paint.h"
#include "convert/place.h"
#include "convert/shapes.h"
#include "convert/text.h"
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
#include "vector/slot_array.h"
#include "vector/store.h"
#include "vector/transform.h"
#include "vector/view.h"

namespace {

constexpr int kMapGrowBy = 1000;
constexpr int kCloneFlags = 8;
// Counts released records, not all records visited. Walk compares its running count with this
// first and then raises the limit by half at each trim.
constexpr int kFirstTrim = 8192;  // released records

// An open a element. Its transform changes the matrix its content is
// placed by (its group's, or the one outside every group), which gets the
// saved value back when the link ends.
struct AnchorState {
    // The link closes once the walk has passed this record, the last of the a element's subtree.
    // An a without children holds its own index here and closes in the same step that opened it.
    int lastRecord;
    char* href;  // runtime heap, "#" kept; null for an a without href
    // Borrowed: it points at the matrix in a group's stack node or at the context's outerMatrix.
    // The node has to outlive the link, which is why links are closed before groups.
    SvgMatrix* changed;
    SvgMatrix saved;
};

// The stack owns the href copies. AnchorState has no destructor, so a copy made when the vector
// grows shares the pointer without freeing it. The destructor here covers links still open when
// the walk stops on a failure; it frees their text and leaves the matrices alone.
struct LinkState {
    std::vector<AnchorState> open;  // innermost last
    ~LinkState() {
        for (AnchorState& a : open) RuntimeFree(a.href);
    }
};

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
    // Each record starts as its own subtree, which is already the answer for a leaf.
    for (int i = 0; i < n; ++i) (*ends)[i] = i;
    // Going backwards, a record's end is final before it is passed to its parent, so one pass is
    // enough. With parents -1, 0, 1, 1, 0 the ends start as 0, 1, 2, 3, 4; record 4 gives record 0
    // the end 4, record 3 gives record 1 the end 3, and the result is 4, 3, 2, 3, 4.
    for (int i = n - 1; i > 0; --i) {
        const int p = reader->records[i].parent;
        // A parent index that is negative or not before its child is ignored, which also keeps the
        // index inside the vector.
        if (p >= 0 && p < i && (*ends)[i] > (*ends)[p]) (*ends)[p] = (*ends)[i];
    }
    return 1;
}

void InitContext(SvgConvertContext* cx, VectorDocument* doc, SvgReadContext* reader, FltInfoRequest* info,
                 FltLoadRequest* load) {
    *cx = SvgConvertContext{};
    cx->document = doc;
    cx->strokeColor = 0;
    cx->fillColor = 0xFFFFFF;
    cx->pen.size = sizeof(VecPen);
    cx->pen.width = 1;
    cx->pen.widthY = 1;
    cx->brush.size = sizeof(VecBrush);
    cx->brush.gdi.lbColor = 0xFFFFFF;
    cx->fillMode = ALTERNATE;
    cx->visible = 1;
    cx->display = 1;
    cx->reader = reader;
    VecSlotArrayInit(&cx->objectMap, sizeof(SvgObjectMapEntry), kMapGrowBy, VEC_FREE_SLOT_MARKER);
    cx->clipObject = -1;
    cx->groupDesc.size = sizeof(VecGroupDesc);
    // The context was zeroed above, so copying at most size - 1 characters leaves a terminator in
    // place.
    std::strncpy(cx->groupDesc.name, SVG_DEFAULT_GROUP_NAME, sizeof(cx->groupDesc.name) - 1);
    cx->fontSizePx = -1;
    cx->percentBaseWidth = -1;
    cx->percentBaseHeight = -1;
    cx->info = info;
    cx->load = load;
    // The group stack lives in the reader, not in the context. It must start empty, because
    // CloseGroups and ReleaseContext pop whatever it holds.
    reader->groupStackTop = nullptr;
    reader->groupActive = 0;
}

// The reader's stack is the authority, and the context holds a copy of its top node, handle and
// active flag. Call this after a push, a pop or a newly written group handle, or later elements
// would be placed by a stale group.
void TakeGroupFromTop(SvgConvertContext* cx) {
    cx->currentGroup = static_cast<SvgGroupStackNode*>(cx->reader->groupStackTop);
    if (cx->currentGroup) cx->currentGroupHandle = cx->currentGroup->group;
    else cx->currentGroupHandle = {};
    cx->groupActive = cx->reader->groupActive;
}

int ConvertPolyline(SvgConvertContext* cx, int index, SvgPolyData* poly, VecObjectHeader* out) {
    LOGBRUSH brush;
    VecBrushToLogBrush(&cx->brush, &brush);
    // A polyline that is to be filled goes through the polygon conversion, which needs three
    // points to enclose an area. Two points with a solid brush, or five points with another brush
    // style, stay a polyline.
    if (brush.lbStyle == BS_SOLID && poly->pointCount >= 3)
        return SvgConvertPolygon(cx, index, poly->pointCount, poly->points, poly->transform, out);
    return SvgConvertPolyline(cx, index, poly->pointCount, poly->points, poly->transform, out);
}

// The record's type selects the data area it is read as, so each case must name the structure
// belonging to that type. ConvertRecord passes exactly the types listed here, and the default adds
// nothing.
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
    // The first group takes the plain name and later ones are numbered from 0: "My Group", "My
    // Group0", "My Group1". The count rises after a successful add, so a failed one uses up no
    // number.
    if (cx->groupsMade == 0) return;
    const size_t used = std::strlen(name);
    // The limit passed here stops one short of the array's end, which keeps room for the
    // terminator written next.
    const auto end = std::to_chars(name + used, name + size - 1, cx->groupsMade - 1).ptr;
    *end = '\0';
}

// Opens a group in two halves: a node on the reader's stack, then the document's group, whose
// handle is written into that node. Nothing draws the group yet; CloseGroups places it when its
// subtree has ended.
int ConvertGroup(SvgConvertContext* cx, int lastRecord, SvgElementRecord* record, const SvgPropertyBlock* block) {
    auto** top = reinterpret_cast<SvgGroupStackNode**>(&cx->reader->groupStackTop);
    cx->reader->groupActive = 1;
    if (SvgGroupStackPush(top, lastRecord, SvgAreaOf<SvgGroupData>(record)->transform, &cx->outerMatrix) != 1) {
        // The flag was raised before the push, so after a failure it is worked out again from
        // whether an enclosing group is still open.
        cx->reader->groupActive = *top != nullptr;
        TakeGroupFromTop(cx);
        return FLT_ERR_NO_MEMORY;
    }
    (*top)->hidden = block && SvgGroupHidden(block);
    // Numbered in order, the first try is free: appending numbers to a name
    // that is taken costs a search of every group per number tried.
    NameGroup(cx);
    const int result = VecGroupAdd(cx->document, &cx->groupDesc, &(*top)->group, VEC_NAME_AUTO_NUMBER);
    if (result == 1) ++cx->groupsMade;
    // This has to follow the add, since the handle copied into the context is filled in by it. If
    // the add failed, the node stays on the stack and ReleaseContext removes it.
    TakeGroupFromTop(cx);
    return result;
}

int OpenLink(SvgConvertContext* cx, LinkState* links, int lastRecord, SvgElementRecord* record) {
    const SvgAnchorData* anchor = SvgAreaOf<SvgAnchorData>(record);
    // The link's transform is worked into the matrix already in use at this place, so the content
    // needs no separate lookup for links. The state keeps the present value for CloseLinks to put
    // back.
    SvgMatrix* placing = cx->currentGroup ? &cx->currentGroup->matrix : &cx->outerMatrix;
    AnchorState state{lastRecord, nullptr, placing, *placing};
    if (anchor->href) {
        state.href = SvgCopyText(anchor->href);
        if (!state.href) return FLT_ERR_NO_MEMORY;
    }
    try {
        links->open.push_back(state);
    } catch (const std::bad_alloc&) {
        // The state never reached the vector, so LinkState's destructor would not free this copy.
        RuntimeFree(state.href);
        return FLT_ERR_NO_MEMORY;
    }
    // The matrix changes after the push has succeeded, so a failure above leaves the placement as
    // it was. The saved copy serves as input while the live matrix is being changed.
    if (anchor->transform) SvgConvertComposeTransforms(anchor->transform, placing, &state.saved);
    return 1;
}

int AttachLinks(SvgConvertContext* cx, const LinkState& links) {
    // The innermost link alone decides: an a without href inside one with href gives its content
    // no link.
    if (links.open.empty() || !links.open.back().href) return 1;
    VecHyperlink link{};
    // The target has a fixed size, and a longer href is cut to fit; the zeroed record supplies the
    // terminator. The loop then attaches the link to both objects when a filled path made two.
    std::strncpy(link.target, links.open.back().href, sizeof(link.target) - 1);
    int result = 1;
    for (int k = 0; k < cx->elementObjectCount && result == 1; ++k)
        result = VecObjectAddHyperlink(cx->document, &cx->elementObjects[k], &link);
    return result;
}

void CloseLinks(LinkState* links, int index) {
    // Links are undone innermost first, so nested links that end together leave the outermost
    // saved value in force. If the matrix went from M0 to M1 to M2, the first pass restores M1 and
    // the second M0.
    while (!links->open.empty() && links->open.back().lastRecord <= index) {
        AnchorState& state = links->open.back();
        *state.changed = state.saved;
        RuntimeFree(state.href);
        links->open.pop_back();
    }
}

// A finished group becomes visible through a clone of it, added to the enclosing group or, at the
// outermost level, to the document itself. Several groups may end at the same record; they close
// from the inside out, so each clone goes into a group that is still open.
int CloseGroups(SvgConvertContext* cx, int index) {
    auto** top = reinterpret_cast<SvgGroupStackNode**>(&cx->reader->groupStackTop);
    while (*top && (*top)->lastRecord <= index) {
        VecCloneDesc clone{};
        VecObjectHeaderInit(&clone.header);
        clone.header.size = sizeof(VecCloneDesc);
        clone.header.type = VEC_OBJ_CLONE;
        clone.group = (*top)->group;
        clone.cloneFlags = kCloneFlags;
        clone.scale = {1, 1, 1, 0};
        // A group that draws nothing is placed hidden, so that its place
        // takes no part in the extent.
        const bool hidden = (*top)->hidden || (*top)->drawnMembers == 0;
        if (hidden) clone.header.flags |= VEC_OBJ_FLAG_HIDDEN;
        VecObjectHeader out{};
        SvgGroupStackNode* enclosing = (*top)->next;
        const int result = enclosing ? VecGroupAddObject(cx->document, &enclosing->group, VEC_OBJ_CLONE, &clone, &out)
                                     : VecObjectAdd(cx->document, nullptr, VEC_OBJ_CLONE, &clone, &out);
        // The node is left on the stack when the add fails; ReleaseContext pops it later.
        if (result != 1) return result;
        // A drawn clone counts as a member of the enclosing group, while a hidden one does not. A
        // g whose sole content is an empty g is therefore placed hidden too.
        if (enclosing && !hidden) ++enclosing->drawnMembers;
        // The node is popped last, since its handle, flags and link to the enclosing node were
        // needed for the clone.
        SvgGroupStackPop(top, &cx->reader->groupActive);
        TakeGroupFromTop(cx);
    }
    return 1;
}

// Ends the clip of the element just converted.
int ResetClip(SvgConvertContext* cx) {
    // Called after each converted record, but it does something only when that record's clip was
    // set up.
    if (!cx->clipPending) return 1;
    cx->clipPending = 0;
    VecRenderOptions options{};
    int result = VecDocGetRenderOptions(cx->document, &options);
    if (result != 1) return result;
    // The combine mode is set before the object without points is added, so that this object
    // replaces the clip instead of being combined with it.
    options.clipCombineMode = VEC_CLIP_COPY;
    result = VecDocSetRenderOptions(cx->document, &options);
    if (result != 1) return result;
    VecPathDesc empty = SvgClipObjectDescription(nullptr, nullptr, 0);
    VecObjectHeader out{};
    return SvgConvertAddBesideElement(cx, VEC_OBJ_PATH, &empty, &out);
}

// Converts one record without its children, which follow as records of their own in the walk.
// lastRecord matters for g and a elements, which stay open until the walk reaches it.
int ConvertRecord(SvgConvertContext* cx, LinkState* links, int index, int lastRecord) {
    SvgElementRecord* record = &cx->reader->records[index];
    SvgPropertyBlock* block = nullptr;
    // The block may stay null for an element without properties, hence the tests before it is read
    // below.
    SvgPropertyBlockOf(cx->reader, index, &block);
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
                // The clip objects must be in the container before the shape, because a clip acts
                // on what is drawn after it.
                result = SvgConvertClipPath(cx, cx->reader, index);
                if (result != 1) return result;
                // Also set when no clipPath had the id, as SvgConvertClipPath answers 1 then;
                // ResetClip still adds its ending object.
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

// For each record the order is: convert, attach links, release, end the clip, close links, close
// groups. The first failure stops the walk, and what is still open is left to LinkState's
// destructor and ReleaseContext.
int Walk(SvgConvertContext* cx, LinkState* links) {
    std::vector<int> ends;
    int result = SubtreeEnds(cx->reader, &ends);
    int released = 0, trimAt = kFirstTrim;
    for (int i = 0; i < cx->reader->recordCount && result == 1; ++i) {
        // Content that is not drawn in place (below defs, clipPath and the
        // like) is converted hidden wherever it stands: clips and uses find it.
        SvgElementRecord* record = &cx->reader->records[i];
        // Emptied for each record, so that AttachLinks sees the objects of this element and not
        // those of an earlier one.
        cx->elementObjectCount = 0;
        const bool linked = IsLinkCapable(record->type) && !links->open.empty();
        result = ConvertRecord(cx, links, i, ends[i]);
        if (result == 1 && linked) result = AttachLinks(cx, *links);
        if (result != 1) break;
        // What a pattern holds is drawn only as the pattern's paint, which
        // the fills take by its id: it adds no objects, hidden or not.
        const bool pattern = record->type == SVG_ELEMENT_PATTERN;
        if (SvgRecordDoneWhenConverted(record)) {
            SvgReleaseRecord(cx->reader, i);
            // The pages the released records leave go back while the
            // document grows, so that the two never add up; each trim walks
            // the whole heap, so they come ever further apart.
            if (++released == trimAt) {
                RuntimeTrim();
                // The limits run 8192, 12288, 18432 and so on, each half as large again as the one
                // before.
                trimAt += trimAt / 2;
            }
        }
        // Jumps to the last record below the pattern, and the closing steps then use the new
        // index. For a pattern at 5 whose subtree ends at 9, a group or link that also ends at 9
        // closes here.
        if (pattern) i = ends[i];
        // The clip ends beside the element, before its group or link closes.
        result = ResetClip(cx);
        CloseLinks(links, i);
        if (result == 1) result = CloseGroups(cx, i);
    }
    return result;
}

// Serves both outcomes of the walk. Groups still open after a failure are popped without placing a
// clone. The calls follow the two allocators: scratch and the clip cache are kernel memory, the
// image id is from the runtime heap.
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

}  // namespace

int SvgConvertDocument(VectorDocument* doc, SvgReadContext* reader, FltInfoRequest* info, FltLoadRequest* load) {
    if (!doc || !reader) return FLT_ERR_BAD_ARGUMENT;
    SvgConvertContext cx;
    InitContext(&cx, doc, reader, info, load);
    int result;
    {
        // The inner block ends the links' life before ReleaseContext pops the group nodes that
        // their matrix pointers may refer to.
        LinkState links;
        result = Walk(&cx, &links);
    }
    ReleaseContext(&cx);
    if (result != 1) return result;
    // Extent, origin and camera are set after a complete walk, once the objects they concern are
    // in the document. A failed walk returns before this, and the objects added until then are not
    // taken back here.
    result = VecDocSetExtent(doc, nullptr, nullptr);
    if (result == 1) result = VecDocSetOrigin(doc, nullptr);
    if (result == 1) result = VecDocSetCamera(doc, nullptr);
    return result;
}

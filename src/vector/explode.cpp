// Exploding objects: the event around it, and the pieces.
#include "vector/explode.h"

#include <cstring>

#include "vector/events.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/path_walk.h"
#include "vector/slot_array.h"
#include "vector/store.h"

namespace {

// Replaces an object by simpler pieces in such a way that a failure can be taken back.
// VecExplodeBegin records the source and its pen, the shape routines all end in VecExplodeAdd,
// which stores a piece and notes its header, and VecExplodeFinish either queues the source for
// deletion or drops the noted pieces. VecExplodeObject runs that sequence around a maker function.
// Since the source is only queued, it stays until the outermost event closes.
VecObjectHeader* AddedAt(VecExplodePieces* p, int i) {
    return static_cast<VecObjectHeader*>(VecSlotArrayGet(&p->added, i));
}

// LinePiece and BezierPiece fit the callback shape of the path walker and the cubic flattener;
// user must be the VecExplodePieces being filled.
int LinePiece(void* user, const VecVertex& a, const VecVertex& b) {
    return VecExplodeLine(static_cast<VecExplodePieces*>(user), a, b);
}

// A piece that is not to stay goes with the queued deletions, or at once
// when the queue cannot take it.
void DropPiece(VectorDocument* doc, const VecObjectHeader* piece) {
    if (VecDeferredAdd(doc, piece, 1, 0) != 1) VecObjectRemove(doc, piece, 1);
}

int BezierPiece(void* user, const VecVertex controls[4]) {
    return VecExplodeBezier(static_cast<VecExplodePieces*>(user), controls);
}

// Every enumerated object's header first, so that the pieces added on the
// way are not exploded in turn.
int ExplodeEvery(VectorDocument* doc, int flags) {
    VecSlotArray list;
    VecSlotArrayInit(&list, sizeof(VecObjectHeader), 10, VEC_FREE_SLOT_MARKER);
    VecEnumQuery query{};
    query.mode = VEC_QUERY_COLLECT;
    query.list = &list;
    int result = VecDocEnumObjects(doc, VecEnumQueryCallback, &query, flags);
    bool partial = false;
    for (int i = 0; i < list.live && result == 1; ++i) {
        const VecObjectHeader header = *static_cast<VecObjectHeader*>(VecSlotArrayGet(&list, i));
        // The other bits of flags steer the enumeration, so only VEC_EXPLODE_ALL is passed on.
        const int one = VecObjectExplodeOne(doc, &header, flags & VEC_EXPLODE_ALL);
        // A partial object does not stop the run, as any other failure does; it shows up in the
        // final answer only if all the rest succeeded.
        if (one == VEC_RESULT_PARTIAL) partial = true;
        else result = one;
    }
    VecSlotArrayFree(&list);
    return result == 1 && partial ? VEC_RESULT_PARTIAL : result;
}

}  // namespace

int VecObjectExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecEventScope scope(doc, VEC_EVENT_OBJECT_EXPLODE, flags);
    scope.event.object = const_cast<VecObjectHeader*>(header);
    if (const int veto = scope.Open(); veto != 1) return veto;
    // One event covers the whole run, and a null object in it tells the callback that no single
    // object is meant.
    return scope.Close(header ? VecObjectExplodeOne(doc, header, flags) : ExplodeEvery(doc, flags));
}

// Pair each call with VecExplodeFinish, which frees the list started here.
void VecExplodeBegin(VecExplodePieces* p, VectorDocument* doc, const VecObjectHeader& source, const VecPen& pen,
                     int flags) {
    std::memset(p, 0, sizeof *p);
    p->doc = doc;
    p->source = source;
    p->pen = pen;
    p->flags = flags;
    VecSlotArrayInit(&p->added, sizeof(VecObjectHeader), 10, VEC_FREE_SLOT_MARKER);
}

int VecExplodeFinish(VecExplodePieces* p, int result) {
    if (result == 1 || result == VEC_RESULT_PARTIAL) {
        // Queuing the source can itself fail. The result then turns into that failure and the
        // block below takes the pieces back, so source and pieces do not both remain.
        result = VecDeferredAdd(p->doc, &p->source, 1, 0);
        if (result == 1 && p->partial) result = VEC_RESULT_PARTIAL;
    }
    if (result != 1 && result != VEC_RESULT_PARTIAL)
        for (int i = 0; i < p->added.live; ++i) DropPiece(p->doc, AddedAt(p, i));
    VecSlotArrayFree(&p->added);
    return result;
}

// A piece the list cannot hold goes at once, as the failure takes back the
// others.
int VecExplodeAdd(VecExplodePieces* p, int type, void* description) {
    auto* header = static_cast<VecObjectHeader*>(description);
    // The header is initialised anew below, so the size is saved and put back; it is the one
    // header value the maker supplies.
    const int32_t size = header->size;
    VecObjectHeaderInit(header);
    header->size = size;
    header->type = type;
    header->rop2 = p->source.rop2;
    header->flags = p->source.flags;
    VecObjectHeader added{};
    const VecContainerHandle container{static_cast<int32_t>(sizeof(VecContainerHandle)),
                                       p->source.layer == -1 ? p->source.group : p->source.layer};
    const int result = p->source.layer == -1 ? VecGroupAddObject(p->doc, &container, type, description, &added)
                                             : VecObjectAdd(p->doc, &container, type, description, &added);
    if (result == VEC_RESULT_PARTIAL) {
        p->partial = 1;
        // Answered as success so that the remaining pieces are still made; VecExplodeFinish turns
        // the note into a 2.
        return 1;
    }
    if (result != 1) return result;
    if (VecSlotArrayPush(&p->added, &added, sizeof added) < 0) {
        DropPiece(p->doc, &added);
        return FLT_ERR_NO_MEMORY;
    }
    return 1;
}

int VecExplodeLine(VecExplodePieces* p, const VecVertex& a, const VecVertex& b) {
    VecLineDesc line;
    std::memset(&line, 0, sizeof line);
    line.header.size = sizeof line;
    // Only the coordinates are taken over; the fourth member of the source vertex is set to 0.
    line.start = {a.x, a.y, a.z, 0};
    line.end = {b.x, b.y, b.z, 0};
    line.pen = p->pen;
    return VecExplodeAdd(p, VEC_OBJ_LINE, &line);
}

int VecExplodeLines(VecExplodePieces* p, const VecVertex* points, int n, int closed) {
    int result = 1;
    for (int i = 1; i < n && result == 1; ++i) result = VecExplodeLine(p, points[i - 1], points[i]);
    // Four closed points give four lines. Two closed points give one, because the closing line
    // would only retrace it.
    if (result == 1 && closed && n > 2) result = VecExplodeLine(p, points[n - 1], points[0]);
    return result;
}

int VecExplodeBezier(VecExplodePieces* p, const VecVertex controls[4]) {
    // Flattened, each chord comes back through LinePiece and is a piece of its own, so one curve
    // can leave several entries to take back.
    if (p->flags & VEC_EXPLODE_ALL) return VecCubicChords(controls, LinePiece, p);
    VecVertex points[4];
    for (int i = 0; i < 4; ++i) points[i] = {controls[i].x, controls[i].y, controls[i].z, 0};
    VecPolylineDesc bezier;
    std::memset(&bezier, 0, sizeof bezier);
    bezier.header.size = sizeof bezier;
    bezier.points = points;
    bezier.count = 4;
    bezier.pen = p->pen;
    return VecExplodeAdd(p, VEC_OBJ_POLYBEZIER, &bezier);
}

int VecExplodePolyBezier(VecExplodePieces* p, const VecVertex* points, int n) {
    int result = 1;
    // Neighbouring curves share an end point, hence the step of 3: seven points give curves from 0
    // to 3 and from 3 to 6. Points at the end that do not complete a curve are ignored, so six
    // points give one.
    for (int i = 0; i + 3 < n && result == 1; i += 3) result = VecExplodeBezier(p, points + i);
    return result;
}

int VecExplodePath(VecExplodePieces* p, const VecVertex* points, const uint8_t* types, int n, int closes) {
    const VecPathVisitor visitor{LinePiece, BezierPiece, p};
    return VecPathWalk(points, types, n, closes, visitor);
}

int VecExplodeObject(VectorDocument* doc, const VecObjectHeader* header, int flags, VecExplodeMaker make) {
    if (!doc || !header || !make) return FLT_ERR_BAD_ARGUMENT;
    VecAnyDesc desc;
    std::memset(&desc, 0, sizeof desc);
    const int type = header->type;
    int result = VecObjectGetData(doc, header, type, &desc);
    if (result == 1) {
        VecPen pen{};
        VecOps(type).getAttrs(&desc, &pen, nullptr, nullptr);
        VecExplodePieces pieces;
        // The fetched header serves as the source, so the mix mode and flags given to the pieces
        // come from the description and not from the caller's header.
        VecExplodeBegin(&pieces, doc, desc.header, pen, flags);
        // Finish runs whatever the maker answers, since it both takes back pieces after a failure
        // and frees the list.
        result = VecExplodeFinish(&pieces, make(&pieces, &desc));
    }
    VecObjectFreeData(type, &desc);
    return result;
}

// Exploding objects into simpler ones: the entry point that raises the
// event, and the routines the types' Explode handlers make their pieces
// with. The pieces go into the object's own layer or group with its mix
// mode, flags and pen; the object itself is queued for deletion and goes
// when the outermost operation ends.
#pragma once
#include <cstdint>

#include "vector/records.h"

// One object, or every enumerated object (flags as VecDocEnumObjects takes
// them) when header is null; 2 when some piece could not be added.
int VecObjectExplode(VectorDocument* doc, const VecObjectHeader* header, int flags);

// The pieces one object is being replaced by.
struct VecExplodePieces {
    VectorDocument* doc;
    VecObjectHeader source;  // where the pieces go, and their mix mode and flags
    VecPen pen;
    int32_t flags;    // VEC_EXPLODE_ALL: cubics become lines too
    int32_t partial;  // some add answered 2
    VecSlotArray added;
};

void VecExplodeBegin(VecExplodePieces* pieces, VectorDocument* doc, const VecObjectHeader& source, const VecPen& pen,
                     int flags);
// Ends the replacement: on 1 or 2 the object is queued for deletion and the
// result is 2 when partial; on a failure every piece added is queued for
// deletion instead and the failure returned.
int VecExplodeFinish(VecExplodePieces* pieces, int result);

int VecExplodeLine(VecExplodePieces* pieces, const VecVertex& a, const VecVertex& b);
// Lines between consecutive points, and from the last to the first when
// closed.
int VecExplodeLines(VecExplodePieces* pieces, const VecVertex* points, int n, int closed);
// A four-point polybezier, or with VEC_EXPLODE_ALL ten lines along it.
int VecExplodeBezier(VecExplodePieces* pieces, const VecVertex controls[4]);
int VecExplodePolyBezier(VecExplodePieces* pieces, const VecVertex* points, int n);
// Line-tos and Bezier-tos of a PolyDraw list; with closes, close marks close
// their figures.
int VecExplodePath(VecExplodePieces* pieces, const VecVertex* points, const uint8_t* types, int n, int closes);
// Adds one piece: a description of the type whose header holds its size;
// the rest of the header is filled here.
int VecExplodeAdd(VecExplodePieces* pieces, int type, void* description);

// Makes the pieces of a fetched description.
using VecExplodeMaker = int (*)(VecExplodePieces* pieces, VecAnyDesc* desc);
// What most Explode handlers are: the object's description fetched, its
// pieces made with its own pen, and the replacement finished.
int VecExplodeObject(VectorDocument* doc, const VecObjectHeader* header, int flags, VecExplodeMaker make);

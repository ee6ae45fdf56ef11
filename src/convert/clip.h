// Clip-path objects made from the outlines of a clipPath's converted
// children, and the cache that lets a clip used again be copied.
#pragma once
#include "convert/context.h"

// One outline built for the object at (layer, group, slot); slots are per
// container, so all three make the key. The description owns its points
// and type bytes (kernel memory).
struct SvgClipCacheEntry {
    int layer;
    int group;
    int slot;
    VecPathDesc clipPath;
};

// Enumeration user data: the header of the object at (layer, group, slot).
struct SvgObjectSearch {
    int layer;
    int group;
    int slot;
    int found;
    VecObjectHeader out;
};

// A clip-path object of the given outline, drawn by nothing: null pen and
// hollow brush. Without points it ends the clip in force.
VecPathDesc SvgClipObjectDescription(VecVertex* points, uint8_t* types, int count);

// Copies the visited header into the search when it is the one sought;
// answers 1 always, so the enumeration runs to its end.
int SvgConvertFindObjectByIndex(VectorDocument* doc, VecObjectHeader* header, void* user);

// The clip-path objects for an element whose properties name a clip: 1
// (also when no clipPath has the id), 8 when a copy cannot be made, or the
// failure of an add.
int SvgConvertClipPath(SvgConvertContext* cx, SvgReadContext* reader, int elementIndex);

// Releases the cache's copies, then the array.
void SvgConvertFreeClipCache(SvgConvertContext* cx);

// Where an element's objects go: into the open group, or the active layer
// outside groups, each recorded in the object map so that
// clips and uses find them. Placing through matrices is above, in baked.h.
#pragma once
#include "convert/context.h"

// Whether the geometry of a description of the given type is finite.
bool SvgConvertGeometryFinite(int type, const void* description);
// Adds an object where the element's objects go, without recording it: the
// clip objects of an element stand beside it.
int SvgConvertAddBesideElement(SvgConvertContext* cx, int type, const void* description, VecObjectHeader* out);
// Adds an object there and records it for the element. Geometry that is not
// finite is left out: 1, with out of type 0.
int SvgConvertAddObject(SvgConvertContext* cx, int type, void* description, int elementIndex, VecObjectHeader* out);
// The same for geometry already known to be finite.
int SvgConvertAddFiniteObject(SvgConvertContext* cx, int type, void* description, int elementIndex,
                              VecObjectHeader* out);
// The first object map entry of an element, or null.
const SvgObjectMapEntry* SvgConvertFindMapEntry(const SvgConvertContext* cx, int elementIndex);

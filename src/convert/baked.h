// Objects placed through the group matrix and their own transform, the
// matrix worked into their points.
#pragma once
#include "convert/context.h"

// Placement through the group matrix and the element's transform list, its
// steps acting about the user-space origin, the last one first: mapped when
// the two together move anything, else added as described.
int SvgConvertPlaceObject(SvgConvertContext* cx, int type, void* description, const SvgTransform* list,
                          int elementIndex, VecObjectHeader* out);
// The same with the element's matrix already composed.
int SvgConvertPlaceObjectBy(SvgConvertContext* cx, int type, void* description, const SvgMatrix* element,
                            int elementIndex, VecObjectHeader* out);

// The matrix an element's points take: the active group's matrix times the
// element's own (its whole transform list, composed in SVG's order).
void SvgBakedMatrix(const SvgConvertContext* cx, const SvgMatrix* element, SvgMatrix* out);
// Adds the object with its geometry mapped by m (SVG user space): rectangles
// become polygons, circles and ellipses paths; a text stays a text under a
// plain rotation and uniform scale, else becomes its outline.
int SvgConvertAddMappedObject(SvgConvertContext* cx, int type, void* description, const SvgMatrix& m,
                              int elementIndex, VecObjectHeader* out);
// The turn, in whole degrees about z, that a raster needs after its corners
// were mapped by m; 0 when m is no plain (uniformly scaled) rotation.
int SvgBakedRasterAngle(const SvgMatrix* m);

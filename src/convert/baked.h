// Objects added with a matrix worked into their points.
#pragma once
#include "convert/context.h"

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

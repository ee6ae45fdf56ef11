// Objects added with a matrix worked into their points.
#pragma once
#include "convert/context.h"

// The combined matrix for an element: the active group's matrix times the
// element's matrix steps (its other steps are applied after the add).
void SvgBakedMatrix(const SvgConvertContext* cx, const SvgTransform* list, SvgMatrix* out);
// The turn, in whole degrees about z, that a raster needs after its corners
// were mapped by m; 0 when m is no plain (uniformly scaled) rotation.
int SvgBakedRasterAngle(const SvgMatrix* m);

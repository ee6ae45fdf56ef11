// Shapes and images into vector objects, and the path builder they share.
#pragma once
#include <cstdint>

#include "convert/context.h"

// Declares one converter per kind of SVG shape, and the helpers that build a path piece by piece.
// The append helpers take the same SvgPathBuilder, so a path accumulates in its desc from call to
// call. Coordinates passed as SvgPoint or double are separate from the stored points that desc
// holds.
int SvgConvertRect(SvgConvertContext* cx, int index, SvgRectData* rect, VecObjectHeader* out);
int SvgConvertCircle(SvgConvertContext* cx, int index, SvgCircleData* circle, VecObjectHeader* out);
int SvgConvertEllipse(SvgConvertContext* cx, int index, SvgEllipseData* ellipse, VecObjectHeader* out);
int SvgConvertLine(SvgConvertContext* cx, int index, SvgLineData* line, VecObjectHeader* out);
int SvgConvertPolyline(SvgConvertContext* cx, int index, int count, const SvgPoint* points,
                       const SvgTransform* list, VecObjectHeader* out);
int SvgConvertPolygon(SvgConvertContext* cx, int index, int count, const SvgPoint* points,
                      const SvgTransform* list, VecObjectHeader* out);
int SvgConvertPath(SvgConvertContext* cx, int index, SvgPathElementData* path, VecObjectHeader* out);
int SvgConvertImage(SvgConvertContext* cx, int index, SvgImageData* image, VecObjectHeader* out);
int SvgConvertUse(SvgConvertContext* cx, int index, SvgUseData* use, VecObjectHeader* out);

// The path builder: points in stored coordinates, types in PolyDraw codes.
struct SvgPathBuilder {
    VecPathDesc* desc;
    int capacity;
    // The append calls for curves take no start point, so a segment's start has to come from the
    // builder. Don't mix this pair with desc's points, which are in stored coordinates.
    double x, y;  // current point, user space
};
int SvgConvertGrowPoints(SvgPathBuilder* builder, int n);
int SvgConvertAppendPoint(SvgConvertContext* cx, SvgPathBuilder* builder, double x, double y, uint8_t type);
int SvgConvertAppendCubic(SvgConvertContext* cx, SvgPathBuilder* builder, const SvgPoint& c1, const SvgPoint& c2,
                          const SvgPoint& end);
// PolyDraw has only cubic curves. The cubic equal to a quadratic with start 0, control 3 and end 6
// has controls 2 and 4.
int SvgConvertAppendQuadratic(SvgConvertContext* cx, SvgPathBuilder* builder, const SvgPoint& control,
                              const SvgPoint& end);
int SvgConvertAppendArc(SvgConvertContext* cx, SvgPathBuilder* builder, double rx, double ry, double rotation,
                        int largeArc, int sweep, const SvgPoint& end);
// Takes the arc by centre and angles; sweep is an extent here, but a flag in SvgConvertAppendArc.
int SvgConvertArcToBeziers(SvgConvertContext* cx, SvgPathBuilder* builder, const SvgPoint& centre, double rx,
                           double ry, double start, double sweep, double rotation);
void SvgPathBuilderFree(SvgPathBuilder* builder);

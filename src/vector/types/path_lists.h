// Path lists: the polygonal form curved objects are kept, drawn and written
// in, and the builders that flatten descriptions into it.
#pragma once
#include <cstdint>

#include "vector/records.h"

// PolyDraw codes of a path list.
enum : uint8_t {
    VEC_PT_CLOSE = 1,
    VEC_PT_LINETO = 2,
    VEC_PT_BEZIERTO = 4,
    VEC_PT_MOVETO = 6,
};

constexpr double VEC_ELLIPSE_KAPPA = 0.5522847498308;
constexpr int VEC_BEZIER_SAMPLES = 66;
constexpr int VEC_ARC_MAX_POINTS = 13;

void VecPathListInit(VecPathList* list);
void VecPathListFree(VecPathList* list);
int VecPathListAlloc(int count, VecPathList* list);
void VecPathListSetTypes(VecPathList* list, double z, int close);

int VecPathListEllipse(VecPathList* list, const VecVertex* centre, double radiusX, double radiusY);
int VecPathListArc(VecPathList* list, const VecVertex* centre, double radiusX, double radiusY, double startAngle,
                   double sweepAngle);
int VecPathListPieChord(VecPathList* list, const VecVertex* centre, double radius, double startAngle,
                        double sweepAngle, int objectType);
int VecArcToBeziers(const VecVertex* centre, double radiusX, double radiusY, double startAngle, double sweepAngle,
                    VecVertex out[VEC_ARC_MAX_POINTS]);
double VecArcParamAngle(double radiusX, double radiusY, double angle);
void VecArcPoint(double angle, double radiusX, double radiusY, const VecVertex* centre, double* x, double* y);

int VecPathListPolyBezier(VecPathList* list, int count, const VecVertex* points);
int VecPathListBezierChain(VecPathList* list, int segmentCount, const int* degrees, const VecVertex* points);
int VecBezierSegmentSample(const VecVertex* controls, VecVertex* samples, int degree);
// Reduces degree + 1 float pairs in place; the first pair is the result.
void VecBezierCasteljauFloat(float* pairs, float weightA, float weightB, int degree);

// Spline flags: the quadratic clamped B-spline, else the natural cubic.
constexpr int32_t VEC_SPLINE_QUADRATIC = 0x20;
int VecPathListSpline(VecPathList* list, int count, const VecVertex* points, int splineFlags);
int VecPathListNaturalSpline(VecPathList* list, int count, const VecVertex* points);
int VecNaturalSplineSamples(int count, const double* p, double* out);
int VecPathListBSpline(VecPathList* list, int count, const VecVertex* points);
int VecBSplineSamples(int count, const int* knots, const VecVertex* points, VecVertex* out);

// The path of a description of type 5, 7 to 12, 18 or 19 (-506 otherwise).
int VecObjectBuildPath(const void* description, VecPathList* out);
void VecObjectFreePath(VecPathList* list);
// Builds the text outline; registered by the text objects, absent until then.
using VecTextOutlineBuilder = int (*)(VecPathList* list, const VecTextDesc* text);
void VecPathSetTextBuilder(VecTextOutlineBuilder builder);

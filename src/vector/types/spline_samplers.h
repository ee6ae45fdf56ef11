// Samplers of the two spline kinds: a natural cubic spline through every
// control point and a quadratic clamped uniform B-spline, 60 samples per
// segment, in device pixels.
#pragma once
#include "platform/win_types.h"

constexpr int VEC_SPLINE_SAMPLES = 60;
constexpr int VEC_SPLINE_ORDER = 3;

// Points a spline of n control points samples to (60n - 59), or -1 when n is
// below 3 or the count does not fit an int.
int VecSplineSampleCount(int n);

// A sampled coordinate: its whole part, plus one when the fraction is above
// one half (positive values round half down, negative ones towards zero).
LONG VecSplineRound(double v);

double VecCubicEval(double t, double a, double b, double c, double d);
int VecSplineNaturalPoints(const POINT* control, int n, POINT* out);
int VecSplineClampedKnots(int* knots, int n, int order);
int VecSplineSampleBSpline(const int* knots, int n, int order, const POINT* control, POINT* out, int m);
double VecSplineBasis(int i, int k, const int* knots, double t);

// Drawing Bezier chain segments on device points.
#pragma once
#include "platform/win_types.h"

// Samples are taken at t = k / 65, k = 0 .. 65.
constexpr int VEC_BEZIER_CHAIN_STEPS = 65;

int VecBezierChainDrawSegment(HDC dc, const POINT* points, int count, int degree, int dashed);
void VecBezierCasteljau(float* pairs, float a, float b, int degree);

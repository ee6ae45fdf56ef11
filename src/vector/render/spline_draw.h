// Drawing the two spline kinds over device points.
#pragma once
#include "platform/win_types.h"

int VecSplineDrawNatural(HDC dc, const POINT* control, int n, int dashed);
int VecSplineDrawBSpline(HDC dc, const POINT* control, int n, int dashed);

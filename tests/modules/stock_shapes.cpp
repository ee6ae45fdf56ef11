// A stock-shape library for tests. Shape 0 is the diagonal of the square,
// shape 1 a closed triangle; the others misbehave in the ways a library can.
#include "vector/records.h"

namespace {

enum Shape { kDiagonal, kTriangle, kNoPoints, kNegativeCount, kRefuses, kShapeCount };

struct Point {
    double x, y, z;
    uint8_t type;
};

constexpr Point kDiagonalPoints[] = {{-1, -1, 0, 6}, {1, 1, 0, 2}};
constexpr Point kTrianglePoints[] = {{-1, -1, 0, 2}, {1, -1, 0, 2}, {0, 1, 0, 3}};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int K_VecStockGetCount() { return kShapeCount; }

__attribute__((visibility("default"))) int K_VecStockGetPointCount(int shape) {
    switch (shape) {
        case kDiagonal: return 2;
        case kTriangle: return 3;
        case kNegativeCount: return -5;
        case kRefuses: return 2;
        default: return 0;
    }
}

#ifndef STOCK_WITHOUT_POLY_POINT
__attribute__((visibility("default"))) int K_VecStockGetPolyPoint(int shape, VecPathList* list) {
    const Point* points = shape == kDiagonal ? kDiagonalPoints : shape == kTriangle ? kTrianglePoints : nullptr;
    if (!points || !list || !list->points || !list->types) return 0;
    for (int i = 0; i < list->count; ++i) {
        list->points[i] = {points[i].x, points[i].y, points[i].z, 0};
        list->types[i] = points[i].type;
    }
    return 1;
}
#endif
}

// Polyline (4), polybezier (5), path (13) and spline (19) objects: any number
// of points kept as an owned list of pool indexes. The polygon (6) shares the
// layout and lives with the rectangle it is made from.
#pragma once
#include <cstdint>
#include <cstring>

#include "vector/records.h"

struct VecObjectOps;

constexpr int32_t VEC_SPLINE_QUADRATIC = 0x20;

#pragma pack(push, 1)
struct VecPolylinePart {
    int32_t* pointIndexes;
    int32_t pointCount;
    int32_t penIndex;
};
struct VecPathPart {
    int32_t* pointIndexes;
    int32_t pointCount;
    uint8_t* types;
    int32_t penIndex;
    int32_t brushIndex;
};
struct VecSplinePart {
    int32_t* pointIndexes;
    int32_t pointCount;
    int32_t penIndex;
    int32_t splineFlags;
};
#pragma pack(pop)

static_assert(sizeof(VecPathPart) <= VEC_TYPE_PART_SIZE);

inline VecPathPart VecPathPartOf(const VecObjectRecord* record) {
    VecPathPart part;
    std::memcpy(&part, record->typePart, sizeof part);
    return part;
}

void VecPointListTypesRegister(VecObjectOps& ops);

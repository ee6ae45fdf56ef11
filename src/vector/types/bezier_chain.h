// Bezier chains (18): Bezier segments of their own degree each, sharing end
// points. Segment i starts at the sum of the degrees before it.
#pragma once
#include <cstdint>

#include "platform/win_types.h"
#include "vector/records.h"

struct VecObjectOps;

// Sampling a segment costs degree squared per sample, so a hostile chain
// could stall drawing: one segment's degree and the sum of the squared
// degrees of the whole chain are bounded, and longer chains are refused.
constexpr int VEC_BEZIER_CHAIN_MAX_DEGREE = 1024;
constexpr int64_t VEC_BEZIER_CHAIN_MAX_WORK = int64_t{1} << 26;
// Samples are taken at t = k / 65, k = 0 .. 65.
constexpr int VEC_BEZIER_CHAIN_STEPS = 65;

#pragma pack(push, 1)
struct VecBezierChainPart {
    int32_t* pointIndexes;
    int32_t segmentCount;
    int32_t penIndex;
    int32_t* degrees;
};
#pragma pack(pop)

static_assert(sizeof(VecBezierChainPart) <= VEC_TYPE_PART_SIZE);

// 1 plus the sum of the degrees; -1 when the list cannot be a chain (no
// segments, a degree below 2 or above the bound, too much work, or a sum
// past what an index list can hold).
int VecBezierChainPointCount(int segmentCount, const int* degrees);
int VecBezierChainValidate(void* description);
int VecBezierChainDrawSegment(HDC dc, const POINT* points, int count, int degree, int dashed);
void VecBezierCasteljau(float* pairs, float a, float b, int degree);

void VecBezierChainTypesRegister(VecObjectOps& ops);

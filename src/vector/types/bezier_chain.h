// Bezier chains (18): Bezier segments of their own degree each, sharing end
// points. Segment i starts at the sum of the degrees before it.
#pragma once
#include <cstdint>
#include <cstring>

#include "vector/records.h"

// Sampling a segment costs degree squared per sample, so a hostile chain
// could stall drawing: one segment's degree and the sum of the squared
// degrees of the whole chain are bounded, and longer chains are refused.
constexpr int VEC_BEZIER_CHAIN_MAX_DEGREE = 1024;
constexpr int64_t VEC_BEZIER_CHAIN_MAX_WORK = int64_t{1} << 26;

#pragma pack(push, 1)
struct VecBezierChainPart {
    int32_t* pointIndexes;
    int32_t segmentCount;
    int32_t penIndex;
    int32_t* degrees;
};
#pragma pack(pop)

static_assert(sizeof(VecBezierChainPart) <= VEC_TYPE_PART_SIZE);

inline VecBezierChainPart VecBezierChainPartOf(const VecObjectRecord* record) { return VecTypePartOf<VecBezierChainPart>(record); }

// 1 plus the sum of the degrees; -1 when the list cannot be a chain (no
// segments, a degree below 2 or above the bound, too much work, or a sum
// past what an index list can hold).
int VecBezierChainPointCount(int segmentCount, const int* degrees);
// The point count of a stored chain (0 once released).
int VecBezierChainStoredCount(const VecBezierChainPart& part);

// A bitmap's region: bands of rows that share one sorted list of disjoint
// column pairs, so a row's segments are a lookup. Each region is one kernel
// block that its bitmap's block owns. Internal to the kernel.
#pragma once
#include "platform/win_types.h"

struct KernelRegion;

// The union of the rectangles (right and bottom exclusive) inside a width x
// height bitmap; 1, or -1 when memory runs out.
int KernelRegionFromRects(const RECT* rects, int count, int width, int height, KernelRegion** region);
// The bounding rectangle, all 0 for an empty region.
RECT KernelRegionBox(const KernelRegion* region);
// The row's (start, end) column pairs: answers how many it has and copies at
// most maxPairs of them.
int KernelRegionPairs(const KernelRegion* region, int row, int* pairs, int maxPairs);

// Regions own their memory; a copy is 1 or -1.
void KernelRegionRelease(KernelRegion* region);
int KernelRegionClone(const KernelRegion* from, KernelRegion** to);

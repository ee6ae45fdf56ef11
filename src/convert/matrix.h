// Matrices of transform lists, and the stack of open groups whose nodes
// carry the matrix each group's members take.
#pragma once
#include "convert/context.h"

void SvgMatrixIdentity(SvgMatrix* m);
void SvgMatrixMultiply(SvgMatrix* result, const SvgMatrix* m, const SvgMatrix* t);
bool SvgMatrixIsIdentity(const SvgMatrix* m);
// The matrix of one transform step; false for the skew steps, which count for nothing.
bool SvgTransformStepMatrix(const SvgTransform* step, SvgMatrix* out);
void SvgConvertComposeTransforms(const SvgTransform* list, SvgMatrix* out, const SvgMatrix* start);
// The same from identity: the matrix of an element's own transform list.
void SvgConvertListMatrix(const SvgTransform* list, SvgMatrix* out);

// The group stack: 1, or -1 when no node could be made. A node starts from
// the matrix of the node below it, or from outside (identity when null).
int SvgGroupStackPush(SvgGroupStackNode** top, int lastRecord, const SvgTransform* list,
                      const SvgMatrix* outside = nullptr);
void SvgGroupStackPop(SvgGroupStackNode** top, int* active);

// Matrices of transform lists, and the stack of open groups whose nodes
// carry the matrix each group's members take.
#include "convert/matrix.h"

#include <cmath>

#include "base/codes.h"
#include "platform/kernel.h"

// Turns each transform step into an affine matrix that maps x to a*x + c*y + e and y to b*x + d*y
// + f, then folds a list from first to last into one product. Pushing a group folds its list onto
// the matrix already in force, so a node holds the whole product and popping needs no inverse.
void SvgMatrixIdentity(SvgMatrix* m) { *m = {1, 0, 0, 1, 0, 0}; }

// The product applies t first, then m: translate(10, 0) times scale(2, 2) takes x = 3 to 16, not
// 26.
void SvgMatrixMultiply(SvgMatrix* result, const SvgMatrix* m, const SvgMatrix* t) {
    // Built in a local, so result may be the same matrix as m or t.
    const SvgMatrix r{m->a * t->a + m->c * t->b, m->b * t->a + m->d * t->b, m->a * t->c + m->c * t->d,
                      m->b * t->c + m->d * t->d, m->a * t->e + m->c * t->f + m->e, m->b * t->e + m->d * t->f + m->f};
    *result = r;
}

// The comparison is exact, without tolerance; null counts as not identity.
bool SvgMatrixIsIdentity(const SvgMatrix* m) {
    return m && m->a == 1 && m->b == 0 && m->c == 0 && m->d == 1 && m->e == 0 && m->f == 0;
}

bool SvgTransformStepMatrix(const SvgTransform* step, SvgMatrix* out) {
    const double* v = step->values;
    switch (step->kind) {
        case SVG_TRANSFORM_TRANSLATE: *out = {1, 0, 0, 1, v[0], v[1]}; return true;
        case SVG_TRANSFORM_SCALE: *out = {v[0], 0, 0, v[1], 0, 0}; return true;
        case SVG_TRANSFORM_ROTATE: {
            // Whole turns go first, so that a large angle keeps its precision.
            const double degrees = std::isfinite(v[0]) ? std::fmod(v[0], 360.0) : 0;
            const double r = degrees * 0.017453292519943295;
            const double cs = std::cos(r), sn = std::sin(r);
            // About the centre (cx, cy): translate(cx, cy) rotate(a) translate(-cx, -cy).
            const double cx = v[1], cy = v[2];
            *out = {cs, sn, -sn, cs, cx - cs * cx + sn * cy, cy - sn * cx - cs * cy};
            return true;
        }
        case SVG_TRANSFORM_MATRIX: *out = {v[0], v[1], v[2], v[3], v[4], v[5]}; return true;
        default: return false;
    }
}

// An empty list yields start itself.
void SvgConvertComposeTransforms(const SvgTransform* list, SvgMatrix* out, const SvgMatrix* start) {
    SvgMatrix current = *start;
    *out = current;
    for (const SvgTransform* step = list; step; step = step->next) {
        SvgMatrix m;
        // A skipped step leaves m unset, so it must not reach the product.
        if (!SvgTransformStepMatrix(step, &m)) continue;
        SvgMatrixMultiply(out, &current, &m);
        current = *out;
    }
}

void SvgConvertListMatrix(const SvgTransform* list, SvgMatrix* out) {
    SvgMatrix identity;
    SvgMatrixIdentity(&identity);
    SvgConvertComposeTransforms(list, out, &identity);
}

int SvgGroupStackPush(SvgGroupStackNode** top, int lastRecord, const SvgTransform* list, const SvgMatrix* outside) {
    auto* node = static_cast<SvgGroupStackNode*>(KernelMemAllocZeroed(sizeof(SvgGroupStackNode), 1));
    // Fails before *top changes, so the stack stays as it was.
    if (!node) return FLT_ERR_NO_MEMORY;
    node->lastRecord = lastRecord;
    SvgMatrix start;
    if (*top) start = (*top)->matrix;
    else if (outside) start = *outside;
    else SvgMatrixIdentity(&start);
    SvgConvertComposeTransforms(list, &node->matrix, &start);
    node->next = *top;
    *top = node;
    return 1;
}

// Popping an empty stack leaves active alone; it is cleared only when the last node goes.
void SvgGroupStackPop(SvgGroupStackNode** top, int* active) {
    SvgGroupStackNode* node = *top;
    if (!node) return;
    *top = node->next;
    KernelMemFree(node);
    if (!*top && active) *active = 0;
}

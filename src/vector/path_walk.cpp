// The walk of a PolyDraw list.
#include "vector/path_walk.h"

#include "platform/gdi/gdi_types.h"
#include "vector/geometry.h"

// Splits a point list into lines and cubics for a visitor, and cuts a cubic into straight chords.
// The walk keeps the index of the current figure's start for closing it, and both loops stop at
// the first answer other than 1.
int VecPathWalk(const VecVertex* points, const uint8_t* types, int count, int closes, const VecPathVisitor& visitor) {
    if (!points || !types) return 1;
    int start = 0;
    for (int i = 0; i < count;) {
        // The close mark is a bit on top of the type, so it is masked off here: a closing line-to,
        // 3, becomes 2. The first point counts as a move-to whatever its type, which keeps
        // points[i - 1] in range.
        const int type = types[i] & ~PT_CLOSEFIGURE;
        int last = i;
        int result = 1;
        if (type == PT_MOVETO || i == 0) {
            start = i;
        } else if (type == PT_LINETO) {
            result = visitor.line(visitor.user, points[i - 1], points[i]);
        } else if (type == PT_BEZIERTO) {
            if (count - i < 3) return 1;
            const VecVertex controls[4] = {points[i - 1], points[i], points[i + 1], points[i + 2]};
            result = visitor.bezier(visitor.user, controls);
            last = i + 2;
        }
        if (result != 1) return result;
        // For a cubic the mark is looked for on its last point: a cubic at index 1 ends at 3, and
        // the walk resumes at 4.
        if (closes && (types[last] & PT_CLOSEFIGURE) && !VecVertexEqual(&points[last], &points[start])) {
            result = visitor.line(visitor.user, points[last], points[start]);
            if (result != 1) return result;
        }
        i = last + 1;
    }
    return 1;
}

VecVertex VecCubicPoint(const VecVertex c[4], double t) {
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return {b0 * c[0].x + b1 * c[1].x + b2 * c[2].x + b3 * c[3].x,
            b0 * c[0].y + b1 * c[1].y + b2 * c[2].y + b3 * c[3].y,
            b0 * c[0].z + b1 * c[1].z + b2 * c[2].z + b3 * c[3].z, 0};
}

int VecCubicChords(const VecVertex controls[4], int (*chord)(void* user, const VecVertex& a, const VecVertex& b),
                   void* user) {
    VecVertex previous = controls[0];
    // The last step has t = 10 / 10, exactly 1, so the chords end on the fourth control point
    // without a rounding gap.
    for (int k = 1; k <= VEC_CUBIC_CHORDS; ++k) {
        const VecVertex next = VecCubicPoint(controls, static_cast<double>(k) / VEC_CUBIC_CHORDS);
        const int result = chord(user, previous, next);
        if (result != 1) return result;
        previous = next;
    }
    return 1;
}

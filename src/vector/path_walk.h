// The pieces of a PolyDraw point list in drawing order, for the code that
// takes a path apart: hit tests and explode.
#pragma once
#include <cstdint>

#include "vector/records.h"

// Gets each piece; any answer but 1 ends the walk and is its result.
struct VecPathVisitor {
    int (*line)(void* user, const VecVertex& a, const VecVertex& b);
    int (*bezier)(void* user, const VecVertex controls[4]);
    void* user;
};

// A line for each line-to, a cubic for each Bezier-to (the point before it
// and the three it takes); a move-to only starts a figure. With closes, a
// close mark also closes its figure with a line back to the figure's start
// (none when the figure already ends there). A Bezier-to without its three
// points ends the walk.
int VecPathWalk(const VecVertex* points, const uint8_t* types, int count, int closes, const VecPathVisitor& visitor);

// The cubic's point at t in 0..1.
VecVertex VecCubicPoint(const VecVertex controls[4], double t);
// Cubics are taken apart into this many chords.
constexpr int VEC_CUBIC_CHORDS = 10;
// Gives each chord of the cubic in turn to chord; any answer but 1 ends the
// walk and is its result.
int VecCubicChords(const VecVertex controls[4], int (*chord)(void* user, const VecVertex& a, const VecVertex& b),
                   void* user);

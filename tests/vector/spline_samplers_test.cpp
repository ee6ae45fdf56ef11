/*
 * Checks the natural spline and the clamped B-spline samplers, along with the counting, knot and
 * rounding helpers they rest on. For both curves the output is sized by VecSplineSampleCount
 * before the sampler fills it. Three control points give 121 samples, 60 for each span and one for
 * the end, so the middle control point is compared with sample 60.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "vector/types/spline_samplers.h"

namespace {

// Needs at least three control points: for two the count is -1, which as a vector size is so large
// that the constructor throws.
std::vector<POINT> Natural(const std::vector<POINT>& control) {
    std::vector<POINT> out(VecSplineSampleCount(static_cast<int>(control.size())));
    EXPECT_EQ(VecSplineNaturalPoints(control.data(), static_cast<int>(control.size()), out.data()), 1);
    return out;
}

// The knots must be filled before sampling, and there are as many as control points plus the
// order.
std::vector<POINT> BSpline(const std::vector<POINT>& control) {
    const int n = static_cast<int>(control.size());
    std::vector<int> knots(n + VEC_SPLINE_ORDER);
    VecSplineClampedKnots(knots.data(), n, VEC_SPLINE_ORDER);
    std::vector<POINT> out(VecSplineSampleCount(n));
    EXPECT_EQ(VecSplineSampleBSpline(knots.data(), n, VEC_SPLINE_ORDER, control.data(), out.data(),
                                     static_cast<int>(out.size())),
              1);
    return out;
}

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

TEST(SplineSamplers, NaturalPassesThroughEveryControlPoint) {
    const std::vector<POINT> control = {{0, 0}, {50, 80}, {120, 10}};
    std::vector<POINT> out = Natural(control);
    ASSERT_EQ(out.size(), 121u);
    EXPECT_TRUE(Same(out[0], control[0]));
    EXPECT_TRUE(Same(out[60], control[1]));
    EXPECT_TRUE(Same(out[120], control[2]));
}

TEST(SplineSamplers, CollinearEvenPointsGiveAStraightLine) {
    std::vector<POINT> out = Natural({{0, 0}, {60, 60}, {120, 120}, {180, 180}});
    // x and y are rounded separately, hence the tolerance of one.
    for (const POINT& p : out) EXPECT_LE(std::abs(p.x - p.y), 1) << p.x << "," << p.y;
}

TEST(SplineSamplers, BSplineIsClampedToItsEnds) {
    const std::vector<POINT> control = {{0, 0}, {50, 80}, {120, 10}};
    std::vector<POINT> out = BSpline(control);
    ASSERT_EQ(out.size(), 121u);
    EXPECT_TRUE(Same(out.front(), control.front()));
    EXPECT_TRUE(Same(out.back(), control.back()));
    EXPECT_FALSE(Same(out[60], control[1]));  // pulled towards, not through
}

TEST(SplineSamplers, ClampedKnots) {
    int knots[8];
    VecSplineClampedKnots(knots, 5, 3);
    // Five points of order 3 need 5 + 3 = 8 knots. Each end value is repeated three times, which
    // ties the curve to its end points.
    const int expected[8] = {0, 0, 0, 1, 2, 3, 3, 3};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(knots[i], expected[i]) << i;
}

TEST(SplineSamplers, SamplesRoundHalfDownAndNegativesTowardsZero) {
    EXPECT_EQ(VecSplineRound(2.5), 2);
    EXPECT_EQ(VecSplineRound(2.6), 3);
    EXPECT_EQ(VecSplineRound(-2.7), -2);
    // A value that does not fit an int comes out as INT_MIN.
    EXPECT_EQ(VecSplineRound(1e300), INT_MIN);
    // 1 + 2 + 4 + 8 = 15.
    EXPECT_DOUBLE_EQ(VecCubicEval(2, 1, 1, 1, 1), 15);
}

TEST(SplineSamplers, RefusesTooFewOrTooManyPoints) {
    EXPECT_EQ(VecSplineSampleCount(2), -1);
    // At 60 samples a span this would be 2,399,999,941, more than an int can hold.
    EXPECT_EQ(VecSplineSampleCount(40000000), -1);
    EXPECT_EQ(VecSplineSampleCount(3), 121);
    POINT p[2] = {{0, 0}, {1, 1}};
    POINT out[64];
    EXPECT_EQ(VecSplineNaturalPoints(p, 2, out), -1);
}

}  // namespace

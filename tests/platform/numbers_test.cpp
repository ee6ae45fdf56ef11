/*
 * Checks that TruncToInt drops the fraction toward zero and answers INT32_MIN for whatever does
 * not fit, infinities and NaN included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/numbers.h"

TEST(TruncToInt, TruncatesAndSaturatesToIntMin) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The range counts after truncation: 2147483647.9 still gives 2147483647, while 2147483648.0
    // is out.
    struct Case {
        double in;
        int32_t out;
    } cases[] = {{2.9, 2},       {-2.9, -2},          {2147483647.9, 2147483647}, {-2147483648.9, INT32_MIN},
                 {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN}, {1e300, INT32_MIN}, {inf, INT32_MIN},
                 {-inf, INT32_MIN}, {nan, INT32_MIN}};
    for (const Case& c : cases) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
}

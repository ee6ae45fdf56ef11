/*
 * Checks one export with a null request, without any fixture.
 */
#include <gtest/gtest.h>

#include "filter/kivosvg.h"

TEST(Exports, NullRequestsAreRefused) {
    EXPECT_EQ(fltInfo(nullptr), FLT_ERR_BAD_ARGUMENT);
}

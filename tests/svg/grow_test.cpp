/*
 * Checks the growth of a heap array whose pointer and capacity belong to the caller: the sizes it
 * passes through, the zeroed new entries, and that a refused growth changes neither pointer nor
 * capacity.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/runtime_heap.h"
#include "platform/test_hooks.h"
#include "svg/grow.h"

namespace {

TEST(GrowArray, FirstRoomThenDoublingWithZeroedEntries) {
    int* items = nullptr;
    int capacity = 0;
    std::vector<int> capacities;
    for (int count = 0; count < 50; ++count) {
        ASSERT_TRUE(SvgGrowArray(&items, &capacity, count, 5));
        // Records a capacity only when it changes, and checks the new entries before any of them
        // is written.
        if (capacities.empty() || capacities.back() != capacity) {
            capacities.push_back(capacity);
            for (int i = count; i < capacity; ++i) EXPECT_EQ(items[i], 0) << i;
        }
        items[count] = count + 1;
    }
    // The first room is 5 and each full array doubles; 50 entries do not fit in 40, hence the 80.
    EXPECT_EQ(capacities, (std::vector<int>{5, 10, 20, 40, 80}));
    EXPECT_EQ(items[49], 50);
    RuntimeFree(items);
}

TEST(GrowArray, RefusalsLeaveTheArrayAsItWas) {
    int16_t kept[4] = {1, 2, 3, 4};
    int16_t* items = kept;
    // Doubling 2^29 two-byte entries would pass 2 GiB: refused before any allocation.
    int capacity = 1 << 29;
    // Passing the capacity as the count says the array is full, which forces a growth.
    EXPECT_FALSE(SvgGrowArray(&items, &capacity, capacity, 5));
    EXPECT_EQ(items, kept);
    EXPECT_EQ(capacity, 1 << 29);

    int* grown = nullptr;
    int room = 0;
    ASSERT_TRUE(SvgGrowArray(&grown, &room, 0, 4));
    int* before = grown;
    PlatformTestFailAllocation(AllocSource::Runtime, 1);
    const bool result = SvgGrowArray(&grown, &room, room, 4);
    PlatformTestFailAllocation(AllocSource::Runtime, 0);
    EXPECT_FALSE(result);
    EXPECT_EQ(grown, before);
    EXPECT_EQ(room, 4);
    RuntimeFree(grown);
}

}  // namespace

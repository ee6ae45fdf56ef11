/*
 * Moves an array to a larger block and stores the new pointer and capacity only once everything
 * has succeeded.
 */
#include "svg/grow.h"

#include <cstdint>
#include <cstring>

#include "platform/runtime_heap.h"

namespace {

constexpr uint64_t kMaxArrayBytes = INT32_MAX;

}  // namespace

bool SvgGrowBlock(void** items, int* capacity, int count, int first, size_t entrySize, SvgNewEntries fill) {
    if (count < *capacity) return true;
    const uint64_t next = *capacity < first ? static_cast<uint64_t>(first) : uint64_t{static_cast<uint32_t>(*capacity)} * 2;
    // Dividing the limit, rather than multiplying next by entrySize, keeps the check itself from
    // overflowing.
    if (entrySize == 0 || next > kMaxArrayBytes / entrySize) return false;
    void* grown = RuntimeRealloc(*items, static_cast<size_t>(next * entrySize));
    if (!grown) return false;
    if (fill == SvgNewEntries::Zeroed) {
        // Only the tail is cleared: growing from 15 to 30 zeroes entries 15 to 29.
        const uint64_t kept = static_cast<uint64_t>(*capacity) * entrySize;
        std::memset(static_cast<unsigned char*>(grown) + kept, 0, static_cast<size_t>(next * entrySize - kept));
    }
    *items = grown;
    *capacity = static_cast<int>(next);
    return true;
}

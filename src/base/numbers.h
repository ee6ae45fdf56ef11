// Double to 32-bit integer as the x86 conversion does it: truncation toward
// zero, and INT_MIN for NaN and for every value out of range. Every value
// from a file that becomes an integer goes through here.
#pragma once
#include <climits>
#include <cstdint>

inline int32_t TruncToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

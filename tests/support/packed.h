// Packed records put pointers at unaligned offsets; assertions bind
// references, so tests read such fields through a copy.
#pragma once

template <typename T>
T Copy(T value) {
    return value;
}

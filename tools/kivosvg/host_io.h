// The host's per-thread settings: file callbacks over the kernel's POSIX
// functions, which translate the run-time open flags and refuse files of
// 2 GiB or more.
#pragma once
#include "filter/kivosvg.h"

struct HostIo {
    ThreadSettings settings{};
    int lastOpenErrno = 0;  // errno of the last failed open
};

void HostIoInit(HostIo* io);

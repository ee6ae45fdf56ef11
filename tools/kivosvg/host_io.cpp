/*
 * Fills a HostIo's thread settings with callbacks that hand file work on to the kernel's file
 * functions.
 */
#include "host_io.h"

#include <cerrno>
#include <cstring>

#include "platform/kernel32.h"

namespace {

int Open(const char* name, int flags, int mode, void* user) {
    int handle = KernelFileOpen(name, flags, mode, nullptr);
    // Read at once, before another call can change errno. The open callback's user pointer is the
    // HostIo.
    if (handle < 0) static_cast<HostIo*>(user)->lastOpenErrno = errno;
    return handle;
}

int Read(int handle, void* buffer, unsigned count, void*) { return KernelFileRead(handle, buffer, count, nullptr); }

int Write(int handle, const void* buffer, unsigned count, void*) {
    return KernelFileWrite(handle, buffer, count, nullptr);
}

int64_t Seek(int handle, int64_t offset, int origin, void*) { return KernelFileSeek(handle, offset, origin, nullptr); }

int Close(int handle, void*) { return KernelFileClose(handle, nullptr); }

}  // namespace

void HostIoInit(HostIo* io) {
    ThreadSettings& s = io->settings;
    std::memset(&s, 0, sizeof s);
    s.open = Open;
    s.read = Read;
    s.write = Write;
    s.seek = Seek;
    s.close = Close;
    // The settings point back at io, so a copied or moved HostIo would still report its errors to
    // the old one.
    s.openUser = io;
    s.copiedSettings[0] = 7;
    s.copiedSettings[1] = 150;
    s.copiedSettings[2] = 150;
    s.copiedSettings[3] = 1;
    GetTempPathA(sizeof s.tempDirectory, s.tempDirectory);
}

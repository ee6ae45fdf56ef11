/*
 * Looks up the calling thread's settings record afresh on each call, so a newly adopted callback
 * takes effect from the next call on.
 */
#include "base/file_io.h"

#include <climits>
#include <cstdint>

#include "base/settings.h"

int FltFileOpen(const char* name, int flags, int mode) {
    ThreadSettings* r = ThreadSettingsCurrent();
    return r->open ? r->open(name, flags, mode, r->openUser) : -1;
}

int FltFileRead(int handle, void* buffer, unsigned count) {
    ThreadSettings* r = ThreadSettingsCurrent();
    // A missing callback answers 0 bytes here, not -1.
    return r->read ? r->read(handle, buffer, count, r->readUser) : 0;
}

int FltFileWrite(int handle, const void* buffer, unsigned count) {
    ThreadSettings* r = ThreadSettingsCurrent();
    return r->write ? r->write(handle, buffer, count, r->writeUser) : 0;
}

int FltFileSeek(int handle, long offset, int origin) {
    ThreadSettings* r = ThreadSettingsCurrent();
    if (!r->seek) return -1;
    int64_t position = r->seek(handle, offset, origin, r->seekUser);
    // A position that does not fit an int becomes -1 instead of wrapping: 3000000000 would
    // otherwise turn into -1294967296.
    return position > INT_MAX || position < INT_MIN ? -1 : static_cast<int>(position);
}

void FltFileClose(int handle) {
    ThreadSettings* r = ThreadSettingsCurrent();
    if (r->close) r->close(handle, r->closeUser);
}

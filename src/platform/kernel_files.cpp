// The kernel's default file functions over POSIX, its file copy and its
// per-thread value.
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"

namespace {

// Supplies file functions with plain integer results over POSIX descriptors, plus a whole-file
// copy and an integer kept separately for each thread. KernelFileOpen translates the RT_ flags and
// mode bits, then hands out the descriptor itself as the handle that read, write, seek and close
// take. Interrupted reads and writes are retried, so callers do not see EINTR from them.
thread_local int t_threadValue;

// Reads and seeks work in 32-bit sizes: larger files are refused at open.
constexpr off_t kLargestFile = static_cast<off_t>(INT32_MAX);

// Gives 1 at end of input and 0 on the first real error.
int CopyAll(int from, int to) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n == 0) return 1;
        if (n < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        // write may accept just part of the buffer, so the rest is offered again from where it
        // stopped.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return 0;
            }
            done += w;
        }
    }
}

}  // namespace

extern "C" {

int KernelTranslateOpenFlags(int flags) {
    int result = O_RDONLY;
    // Read-write is tested first and wins when both access bits are set.
    if (flags & RT_O_RDWR)
        result = O_RDWR;
    else if (flags & RT_O_WRONLY)
        result = O_WRONLY;
    if (flags & RT_O_APPEND) result |= O_APPEND;
    if (flags & RT_O_CREAT) result |= O_CREAT;
    if (flags & RT_O_TRUNC) result |= O_TRUNC;
    if (flags & RT_O_EXCL) result |= O_EXCL;
    // Creating with write access also empties an existing file, even when RT_O_TRUNC is not given.
    if ((flags & RT_O_CREAT) && (flags & (RT_O_RDWR | RT_O_WRONLY))) result |= O_TRUNC;
    return result | O_CLOEXEC;
}

// Each permission goes to owner, group and others alike; the process umask then narrows it for a
// new file.
int KernelTranslateOpenMode(int mode) {
    int result = 0;
    if (mode & RT_S_IREAD) result |= S_IRUSR | S_IRGRP | S_IROTH;
    if (mode & RT_S_IWRITE) result |= S_IWUSR | S_IWGRP | S_IWOTH;
    return result;
}

int KernelFileOpen(const char* name, int flags, int mode, void*) {
    if (!name) return -1;
    int fd = open(name, KernelTranslateOpenFlags(flags), KernelTranslateOpenMode(mode));
    if (fd < 0) return -1;
    struct stat info;
    // The limit is exclusive: a regular file of 2147483646 bytes opens, one of 2147483647 does
    // not. Pipes and devices are not measured.
    if (fstat(fd, &info) != 0 || (S_ISREG(info.st_mode) && info.st_size >= kLargestFile)) {
        close(fd);
        errno = EFBIG;
        return -1;
    }
    return fd;
}

int KernelFileRead(int handle, void* buffer, unsigned count, void*) {
    // Keeps the byte count within the int that is returned.
    if (count > INT32_MAX) count = INT32_MAX;
    for (;;) {
        ssize_t n = read(handle, buffer, count);
        if (n >= 0) return static_cast<int>(n);
        if (errno != EINTR) return 0;
    }
}

int KernelFileWrite(int handle, const void* buffer, unsigned count, void*) {
    if (count > INT32_MAX) count = INT32_MAX;
    const char* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = write(handle, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // After an error this is the number of bytes that did go out, so a result below count signals
    // the failure.
    return static_cast<int>(done);
}

int64_t KernelFileSeek(int handle, int64_t offset, int origin, void*) {
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return -1;
    off_t position = lseek(handle, static_cast<off_t>(offset), whence);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

int KernelFileClose(int handle, void*) { return close(handle) == 0 ? 0 : -1; }

int KernelFileCopy(const char* source, const char* destination) {
    if (!source || !destination) return 0;
    int from = open(source, O_RDONLY | O_CLOEXEC);
    if (from < 0) return 0;
    int to = open(destination, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (to < 0) {
        close(from);
        return 0;
    }
    int ok = CopyAll(from, to);
    close(from);
    // Some file systems report a delayed write error only at close, so its result decides success
    // too.
    if (close(to) != 0) ok = 0;
    return ok;
}

void KernelStartup() {}
int KernelThreadValueGet() { return t_threadValue; }
void KernelThreadValueSet(int value) { t_threadValue = value; }

}  // extern "C"

/*
 * Serves the file callbacks from strings in memory. Settings hands out the static callbacks with
 * the MemoryFiles object as their user value, and each callback casts that value back. Positions
 * belong to handles, so two handles on one file move independently. The lock guards the handle
 * table, while the call counters are atomic and are raised before it is taken. The object must
 * outlive its use through those settings.
 */
#include "support/file_fake.h"

#include <algorithm>
#include <cstring>

struct MemoryFilesAccess {
    static MemoryFiles* Of(void* user) { return static_cast<MemoryFiles*>(user); }

    static int Open(const char* name, int, int, void* user) {
        MemoryFiles* m = Of(user);
        ++m->opens;
        // The call is already counted, so refused opens show up in opens. The null check must come
        // before the name is turned into a std::string.
        if (m->failOpen || !name) return -1;
        // This Open takes the lock itself; holding it here would deadlock, since std::mutex is not
        // recursive.
        return m->Open(name);
    }

    static int Read(int handle, void* buffer, unsigned count, void* user) {
        MemoryFiles* m = Of(user);
        ++m->reads;
        std::lock_guard<std::mutex> lock(m->lock_);
        auto it = m->handles_.find(handle);
        // An unknown handle reads like the end of a file, whereas Seek and Close answer -1 for it.
        if (it == m->handles_.end()) return 0;
        MemoryFiles::Handle& h = it->second;
        const std::string& data = m->files[h.name];
        // Seek accepts positions past the end: size 10 and position 15 would give -5, which
        // becomes 0.
        long available = std::max(0L, static_cast<long>(data.size()) - h.position);
        long n = std::min(static_cast<long>(count), available);
        // The limit covers all reads of one handle together: with a limit of 5 and 3 delivered, 2
        // more bytes may follow, even after seeking back.
        if (m->deliverLimit >= 0) n = std::min(n, std::max(0L, m->deliverLimit - h.delivered));
        std::memcpy(buffer, data.data() + h.position, static_cast<size_t>(n));
        h.position += n;
        h.delivered += n;
        return static_cast<int>(n);
    }

    static int Write(int handle, const void* buffer, unsigned count, void* user) {
        MemoryFiles* m = Of(user);
        ++m->writes;
        std::lock_guard<std::mutex> lock(m->lock_);
        auto it = m->handles_.find(handle);
        if (it == m->handles_.end()) return 0;
        // Writes only collect in written; the stored file and the handle's position stay
        // unchanged.
        m->written.append(static_cast<const char*>(buffer), count);
        return static_cast<int>(count);
    }

    static int64_t Seek(int handle, int64_t offset, int origin, void* user) {
        MemoryFiles* m = Of(user);
        ++m->seeks;
        std::lock_guard<std::mutex> lock(m->lock_);
        auto it = m->handles_.find(handle);
        if (it == m->handles_.end()) return -1;
        MemoryFiles::Handle& h = it->second;
        const long size = static_cast<long>(m->files[h.name].size());
        // An unknown origin gives -1 and is refused below, as is a target before the start.
        const long base = origin == 0 ? 0 : origin == 1 ? h.position : origin == 2 ? size : -1;
        if (base < 0 || base + offset < 0) return -1;
        h.position = static_cast<long>(base + offset);
        return h.position;
    }

    static int Close(int handle, void* user) {
        MemoryFiles* m = Of(user);
        ++m->closes;
        std::lock_guard<std::mutex> lock(m->lock_);
        return m->handles_.erase(handle) ? 0 : -1;
    }
};

int MemoryFiles::Open(const std::string& name) {
    std::lock_guard<std::mutex> lock(lock_);
    if (!files.count(name)) return -1;
    // Numbers only go up, so a closed handle is not mistaken for a newer one.
    int handle = next_++;
    handles_[handle] = Handle{name, 0, 0};
    return handle;
}

ThreadSettings MemoryFiles::Settings() {
    ThreadSettings s;
    std::memset(&s, 0, sizeof s);
    s.open = MemoryFilesAccess::Open;
    s.read = MemoryFilesAccess::Read;
    s.write = MemoryFilesAccess::Write;
    s.seek = MemoryFilesAccess::Seek;
    s.close = MemoryFilesAccess::Close;
    s.openUser = s.readUser = s.writeUser = s.seekUser = s.closeUser = this;
    return s;
}

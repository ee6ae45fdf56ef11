// KERNEL32 file and global-memory services over POSIX.
#include "platform/kernel32_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

// Maps Windows-style file calls onto POSIX ones and keeps heap blocks behind integer handles.
// Failures go through Fail, which stores a Windows error code in this per-thread value; successful
// calls leave the old code in place, except GlobalUnlock, which clears it. The global-memory calls
// share one table and id counter under a single lock, and a handle works from GlobalAlloc until
// GlobalFree removes its entry.
thread_local DWORD t_lastError;

DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT: return ERROR_PATH_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case ENAMETOOLONG: return ERROR_BUFFER_OVERFLOW;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        default: return ERROR_GEN_FAILURE;
    }
}

// Sets the error and passes the result through, so a failing path is one return. T comes from the
// argument, hence the typed zeros at the calls.
template <typename T>
T Fail(DWORD code, T result) {
    t_lastError = code;
    return result;
}

constexpr size_t kMaxPath = 260;

struct GlobalBlock {
    void* data;
    size_t size;
    int32_t locks;
};

std::mutex g_globalLock;
std::unordered_map<HGLOBAL, GlobalBlock> g_globals;
HGLOBAL g_nextGlobal = 1;

}  // namespace

extern "C" {

DWORD GetLastError() { return t_lastError; }

UINT GetTempFileNameA(const char* pathName, const char* prefix, UINT /*unique*/, char* tempFileName) {
    if (!pathName || !tempFileName || !pathName[0]) return Fail(ERROR_INVALID_PARAMETER, 0u);
    std::string name = pathName;
    if (name.back() != '/') name += '/';
    // Only the first three prefix characters count; a separator in them would
    // put the file somewhere else.
    std::string head = prefix ? std::string(prefix, strnlen(prefix, 3)) : std::string();
    if (head.find('/') != std::string::npos) return Fail(ERROR_INVALID_PARAMETER, 0u);
    name += head + "XXXXXX.tmp";
    if (name.size() + 1 > kMaxPath) return Fail(ERROR_BUFFER_OVERFLOW, 0u);
    // The 4 is the length of ".tmp"; the six X before it are replaced in place. For "/tmp" and
    // prefix "abcd" the template is "/tmp/abcXXXXXX.tmp". The file is created in the same step,
    // which reserves the name.
    int fd = mkstemps(name.data(), 4);
    if (fd < 0) return Fail(ErrorFromErrno(errno), 0u);
    close(fd);
    std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    // Any nonzero value will do; derive one from the random part.
    UINT value = 0;
    for (size_t i = name.size() - 10; i < name.size() - 4; ++i) value = value * 31 + static_cast<unsigned char>(name[i]);
    // 0 would mean failure, so a value whose low 16 bits are all zero becomes 1.
    return (value & 0xFFFFu) ? (value & 0xFFFFu) : 1u;
}

BOOL CreateDirectoryA(const char* pathName, const void*) {
    if (!pathName || !pathName[0]) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (mkdir(pathName, 0777) == 0) return TRUE;
    // Saved at once, because the stat below may overwrite errno.
    const int error = errno;
    if (error == EEXIST) {
        struct stat info;
        // stat follows links, so a link to a directory counts as a directory, while a dangling
        // link gives ERROR_FILE_EXISTS.
        const bool directory = stat(pathName, &info) == 0 && S_ISDIR(info.st_mode);
        return Fail(directory ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS, FALSE);
    }
    return Fail(ErrorFromErrno(error), FALSE);
}

BOOL DeleteFileA(const char* fileName) {
    if (!fileName || !fileName[0]) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    struct stat info;
    // lstat looks at the link itself, so a link to a directory is removed like a file instead of
    // being refused below.
    if (lstat(fileName, &info) != 0) return Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno), FALSE);
    if (S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED, FALSE);
    if (unlink(fileName) != 0) return Fail(ErrorFromErrno(errno), FALSE);
    return TRUE;
}

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    // At least one byte is requested, since malloc(0) may return null and would pass for lack of
    // memory. GlobalSize still reports the 0 asked for.
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!data) return Fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{0});
    std::lock_guard<std::mutex> lock(g_globalLock);
    // Ids are never 0 and never one still in use, even after wrapping.
    while (g_nextGlobal == 0 || g_globals.count(g_nextGlobal)) ++g_nextGlobal;
    const HGLOBAL handle = g_nextGlobal++;
    g_globals[handle] = GlobalBlock{data, bytes, 0};
    return handle;
}

void* GlobalLock(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_globalLock);
    auto it = g_globals.find(memory);
    if (it == g_globals.end()) return Fail(ERROR_INVALID_HANDLE, static_cast<void*>(nullptr));
    ++it->second.locks;
    return it->second.data;
}

BOOL GlobalUnlock(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_globalLock);
    auto it = g_globals.find(memory);
    if (it == g_globals.end()) return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (it->second.locks > 0) --it->second.locks;
    // FALSE means either a bad handle or a count that reached 0, and the cleared error tells them
    // apart. After two locks, the first unlock gives TRUE and the second FALSE with ERROR_SUCCESS.
    t_lastError = ERROR_SUCCESS;
    return it->second.locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL memory) {
    std::lock_guard<std::mutex> lock(g_globalLock);
    auto it = g_globals.find(memory);
    return it == g_globals.end() ? Fail(ERROR_INVALID_HANDLE, size_t{0}) : it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    void* data = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_globalLock);
        auto it = g_globals.find(memory);
        if (it == g_globals.end()) return Fail(ERROR_INVALID_HANDLE, memory);
        data = it->second.data;
        // The entry goes while the lock is held, so if two threads free the same handle, only one
        // gets the pointer.
        g_globals.erase(it);
    }
    std::free(data);
    return 0;
}

}  // extern "C"

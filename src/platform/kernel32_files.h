// KERNEL32 temporary files, directories, file deletion, the thread's last
// error and global memory blocks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_GEN_FAILURE = 31;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

extern "C" {

DWORD GetLastError();

// Creates a new empty file "<pathName>/<prefix><random>.tmp" (at most three
// characters of prefix, no '/'), with a name nobody can predict, and writes
// the name into tempFileName (260 characters). The name is always random,
// whatever `unique` says, and the file exists on return, so the name stays
// reserved. Nonzero on success; 0 with the last error set otherwise.
UINT GetTempFileNameA(const char* pathName, const char* prefix, UINT unique, char* tempFileName);
// Nonzero when made. An existing directory fails with ERROR_ALREADY_EXISTS;
// an existing entry that is not a directory with ERROR_FILE_EXISTS, so that
// callers treating "already exists" as success always get a directory.
BOOL CreateDirectoryA(const char* pathName, const void* securityAttributes);
// Removes a file (never a directory); nonzero on success.
BOOL DeleteFileA(const char* fileName);

// Global memory blocks behind 32-bit ids, safe to use from any thread.
// GlobalAlloc gives 0 on failure; GlobalFree gives 0 on success and the
// handle when it is not a live block.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);  // nonzero while still locked
size_t GlobalSize(HGLOBAL memory);   // 0 for a handle that is not live
HGLOBAL GlobalFree(HGLOBAL memory);

}  // extern "C"

#pragma GCC visibility pop

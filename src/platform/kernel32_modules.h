// Libraries loaded by name at run time. A toolkit-style name ("KIVOEFX.DLL")
// stands for lib<name>.so: looked for in the folder of the calling library,
// the platform library's folder, each folder of KIVO_MODULE_PATH
// (colon-separated), then the system's search path.
#pragma once
#include "platform/win_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

using FARPROC = void (*)();

extern "C" {
// 0 when no such library can be loaded. Loading a library twice gives the
// same handle; each load needs its FreeLibrary.
HMODULE LoadLibraryA(const char* name);
// Null for an unknown function, an ordinal or a bad handle.
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
}

#pragma GCC visibility pop

// Run-time libraries: toolkit names mapped to shared objects, opened with
// dlopen only (never through a shell), behind 32-bit module handles.
#include "platform/kernel32_modules.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Opens shared objects by name and hands out numeric handles for them. LoadLibraryA maps a plain
// name to a file name, tries a list of folders and registers what dlopen returns; a name with a
// slash goes to dlopen unchanged. The table has one entry per library, and its load count runs in
// step with dlopen's own, so each FreeLibrary gives back one load and the last removes the entry.
// The mutex covers the table and the next handle, while the dl calls run outside it.
struct Module {
    void* library;
    long loads;
};

std::mutex g_lock;
std::unordered_map<HMODULE, Module> g_modules;
HMODULE g_nextModule = 0x10000000;

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the text is folded, so the suffix must be passed in lower case.
bool EndsWithFolded(const std::string& text, const char* suffix) {
    const std::string s(suffix);
    if (text.size() < s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (FoldAscii(text[text.size() - s.size() + i]) != s[i]) return false;
    return true;
}

// "KIVOEFX.DLL", "C:\\TOOLKIT\\KIVOEFX.DLL" and "kivoefx" all give
// "libkivoefx.so"; a name already in the shared-object form stays. Empty when
// the name cannot be a file name of its own.
std::string SharedObjectName(const char* name) {
    std::string base(name);
    // The colon counts as a separator so that a drive without a backslash, as in "C:KIVOEFX.DLL",
    // is cut off too.
    const size_t cut = base.find_last_of("\\:");
    if (cut != std::string::npos) base.erase(0, cut + 1);
    if (base.empty() || base == "." || base == "..") return {};
    for (unsigned char c : base)
        if (c < 0x20 || c == 0x7F) return {};
    if (EndsWithFolded(base, ".so") || base.find(".so.") != std::string::npos) return base;
    if (EndsWithFolded(base, ".dll")) base.resize(base.size() - 4);
    // A bare ".dll" has nothing left at this point and is refused.
    if (base.empty()) return {};
    std::string mapped = "lib";
    for (char c : base) mapped += FoldAscii(c);
    return mapped + ".so";
}

// Asks the loader which object contains the address and keeps its folder with the trailing slash,
// ready for a file name. An empty result means unknown, and OpenFirst skips it.
std::string FolderOf(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname) return {};
    std::string file(info.dli_fname);
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return {};
    return file.substr(0, slash + 1);
}

void* OpenFirst(const std::string& base, const void* caller) {
    std::vector<std::string> folders;
    folders.push_back(FolderOf(caller));
    folders.push_back(FolderOf(reinterpret_cast<const void*>(&LoadLibraryA)));
    if (const char* extra = std::getenv("KIVO_MODULE_PATH")) {
        std::string list(extra);
        size_t start = 0;
        // For "/a:/b" start takes the values 0 and 3, then 6, which is past the length of 5 and
        // ends the loop.
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            std::string folder = list.substr(start, end - start);
            // Empty or relative entries would search the working folder.
            if (!folder.empty() && folder[0] == '/') {
                if (folder.back() != '/') folder += '/';
                folders.push_back(folder);
            }
            start = end + 1;
        }
    }
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        if (void* library = dlopen((folder + base).c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
    // Without a slash in the name, dlopen goes through the system's own search path.
    return dlopen(base.c_str(), RTLD_NOW | RTLD_LOCAL);
}

HMODULE Register(void* library) {
    std::lock_guard<std::mutex> lock(g_lock);
    // dlopen returns the same pointer for a library that is already open, so comparing pointers
    // finds the earlier entry.
    for (auto& [handle, module] : g_modules) {
        if (module.library == library) {
            ++module.loads;
            return handle;  // dlopen counted this load too
        }
    }
    HMODULE handle = g_nextModule++;
    // Zero tells callers that loading failed, so the counter restarts instead of handing it out.
    if (g_nextModule == 0) g_nextModule = 0x10000000;
    g_modules[handle] = Module{library, 1};
    return handle;
}

}  // namespace

extern "C" {

HMODULE LoadLibraryA(const char* name) {
    if (!name || !*name) return 0;
    // Must be taken in this function itself: inside a helper the address would lie in this
    // library, and the caller's folder would not be searched.
    const void* caller = __builtin_return_address(0);
    void* library = nullptr;
    if (std::string(name).find('/') != std::string::npos) {
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    } else {
        const std::string base = SharedObjectName(name);
        if (!base.empty()) library = OpenFirst(base, caller);
    }
    return library ? Register(library) : 0;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    // Ordinals arrive as small numbers in the pointer.
    if (!name || reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr;
    void* library = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_modules.find(module);
        if (it == g_modules.end()) return nullptr;
        library = it->second.library;
    }
    return reinterpret_cast<FARPROC>(dlsym(library, name));
}

BOOL FreeLibrary(HMODULE module) {
    void* library = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_modules.find(module);
        if (it == g_modules.end()) return FALSE;
        library = it->second.library;
        // dlclose below runs on every call, not just the last, because each load did its own
        // dlopen.
        if (--it->second.loads == 0) g_modules.erase(it);
    }
    dlclose(library);
    return TRUE;
}

}  // extern "C"

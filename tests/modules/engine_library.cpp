// A rendering-engine library for tests: instances are plain counters, and
// EngineTestFrees tells how many were freed. Built once whole and once
// without ReleaseDC.
#include <cstdlib>

#include "platform/win_types.h"

struct VectorDocument;

namespace {
int g_frees = 0;
struct Instance {
    HWND window;
    int flags;
};
}  // namespace

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

ENGINE_EXPORT void* K_VecEngineCreate(HWND window, int, int flags, int* status) {
    auto* e = static_cast<Instance*>(std::malloc(sizeof(Instance)));
    if (status) *status = e ? 1 : -1;
    if (e) *e = Instance{window, flags};
    return e;
}
ENGINE_EXPORT int K_VecEngineFree(void* instance) {
    std::free(instance);
    ++g_frees;
    return 1;
}
ENGINE_EXPORT int K_VecEngineSetViewport(VectorDocument*, const RECT*) { return 1; }
ENGINE_EXPORT int K_VecEnginePaint(HDC, VectorDocument*, int) { return 1; }
ENGINE_EXPORT int K_VecEngineRealize(HDC, VectorDocument*, int, int) { return 1; }
ENGINE_EXPORT HDC K_VecEngineGetDC(VectorDocument*) { return 0; }
#ifndef ENGINE_WITHOUT_RELEASE_DC
ENGINE_EXPORT void K_VecEngineReleaseDC(VectorDocument*, HDC) {}
#endif
ENGINE_EXPORT int EngineTestFrees() { return g_frees; }

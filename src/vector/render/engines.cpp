// Placeholder engine table: the built-in GDI engine owns no instance.
#include "vector/render/engines.h"

#include <mutex>

#include "vector/document.h"

namespace {
std::once_flag g_engineTableOnce;
}

void VecEngineTableInit() {
    std::call_once(g_engineTableOnce, [] {});
}

int VecEngineFree(VectorDocument* doc) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    if (!doc->engineInstance) return 1;
    // No engine library can create an instance yet; a foreign one is left alone.
    return 1;
}

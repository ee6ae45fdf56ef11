// Runs every registered layout check in a 32-bit build.
#include "layout/layout_check.h"

// sizeof(void*) is known when compiling, so a 64-bit build stops here instead of reporting wrong
// sizes at run time.
static_assert(sizeof(void*) == 4, "the layout test is a 32-bit program");

namespace layout {
namespace {

constexpr int kMaxChecks = 256;
// Zeroed before dynamic initialisation starts, so Registrar objects in other files can add to it
// before main.
CheckFunction g_functions[kMaxChecks];
int g_count = 0;
int g_passed = 0;
int g_failed = 0;

}  // namespace

Registrar::Registrar(CheckFunction f) {
    if (g_count < kMaxChecks) g_functions[g_count++] = f;
}

void Check(const char* what, size_t actual, size_t expected) {
    if (actual == expected) {
        ++g_passed;
        return;
    }
    ++g_failed;
    std::printf("FAILED %s: %zu, expected %zu\n", what, actual, expected);
}

}  // namespace layout

int main() {
    for (int i = 0; i < layout::g_count; ++i) layout::g_functions[i]();
    std::printf("%d passed, %d failed\n", layout::g_passed, layout::g_failed);
    // A run in which no check passed also answers 1, so an empty list cannot look like success.
    return layout::g_failed == 0 && layout::g_passed > 0 ? 0 : 1;
}

// Fails when two folders of the source tree include from each other, directly
// or through others, so that the layers can be read one after another.
#include <cstdio>

#include "layering/layering.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE-ROOT\n", argv[0]);
        return 2;
    }
    const auto cycles = layering::FolderCycles(layering::ReadFolderGraph(argv[1]));
    for (const auto& cycle : cycles) {
        std::fprintf(stderr, "folders that include from each other:");
        for (const auto& folder : cycle) std::fprintf(stderr, " %s", folder.c_str());
        std::fprintf(stderr, "\n");
    }
    if (cycles.empty()) std::printf("layering: no two folders include from each other\n");
    return cycles.empty() ? 0 : 1;
}

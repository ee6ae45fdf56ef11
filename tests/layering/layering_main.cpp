// Fails when two folders of the source tree include from each other, when
// files include or call each other round, or when a header declares a
// function another file defines, so that the code can be read one layer, and
// one file, after another.
#include <cstdio>

#include "layering/layering.h"

namespace {

// The one set of files allowed to call each other, by path below the source
// root. Empty: no two files of the tree need to call each other.
const std::vector<std::string> kAllowedKnot = {};

void PrintList(const char* what, const std::vector<std::string>& items, const char* separator) {
    std::fprintf(stderr, "%s:", what);
    for (size_t i = 0; i < items.size(); ++i) std::fprintf(stderr, "%s %s", i ? separator : "", items[i].c_str());
    std::fprintf(stderr, "\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE-ROOT\n", argv[0]);
        return 2;
    }
    const layering::SourceTree tree = layering::ReadTree(argv[1]);
    const auto folderCycles = layering::Cycles(layering::FolderGraph(tree));
    for (const auto& cycle : folderCycles) PrintList("folders that include from each other", cycle, "");
    const auto circles = layering::FileCircles(tree, kAllowedKnot);
    for (const auto& circle : circles) PrintList("circle of files", circle, ",");
    const auto misplaced = layering::DeclaredElsewhere(tree);
    for (const auto& m : misplaced)
        std::fprintf(stderr, "declared in %s:%d, defined in %s:%d: %s\n", m.header.c_str(), m.line, m.definedIn.c_str(),
                     m.definedLine, m.name.c_str());
    const bool clean = folderCycles.empty() && circles.empty() && misplaced.empty();
    if (clean) std::printf("layering: no circle of folders or files, every function defined beside its declaration\n");
    return clean ? 0 : 1;
}

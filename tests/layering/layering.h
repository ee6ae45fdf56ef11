// How the files of a source tree depend on each other (includes between
// folders; includes and calls between files), and the sets of folders or
// files that reach each other round.
#pragma once
#include <compare>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "layering/scan.h"

namespace layering {

struct SourceFile {
    // The tree's files it includes, relative to the root. An include is
    // looked up beside the including file first, then below the root; names
    // found in neither are left out.
    std::vector<std::string> includes;
    std::vector<Function> declared;
    std::vector<Function> defined;
    std::set<std::string> used;  // identifiers, as ScanFunctions gives them
};
// Every .h, .hpp, .cpp and .cc file below the root, by its path relative to it.
using SourceTree = std::map<std::string, SourceFile>;
SourceTree ReadTree(const std::filesystem::path& root);

using Graph = std::map<std::string, std::set<std::string>>;

// Every strongly connected set of two or more nodes, each sorted.
std::vector<std::vector<std::string>> Cycles(const Graph& graph);

// Folders ("." for the root itself), each with the folders it includes from.
Graph FolderGraph(const SourceTree& tree);

// A function a header declares and a file of another folder defines, none of
// the header's own unit (the header and the source of the same name beside
// it): whoever includes the header depends on a folder its includes do not
// show.
struct Misplaced {
    std::string header;
    int line;
    std::string definedIn;
    int definedLine;
    std::string name;
    auto operator<=>(const Misplaced&) const = default;
};
std::vector<Misplaced> DeclaredElsewhere(const SourceTree& tree);

// Every set of files of two or more units that reach each other through
// includes and calls (a file names a function another file defines, with a
// declaration in sight), each sorted. A set whose units all hold a file of
// allowedKnot is left out.
std::vector<std::vector<std::string>> FileCircles(const SourceTree& tree, const std::vector<std::string>& allowedKnot);

}  // namespace layering

// The folder graph of a source tree: an edge from a file's folder to the
// folder of every quoted include it names, and the sets of folders that
// reach each other through those edges.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

// Folders relative to the root ("." for the root itself), each with the
// folders it includes from. An include is looked up beside the including
// file first, then below the root; names found in neither are left out.
using FolderGraph = std::map<std::string, std::set<std::string>>;
FolderGraph ReadFolderGraph(const std::filesystem::path& root);

// Every strongly connected set of two or more folders, each sorted.
std::vector<std::vector<std::string>> FolderCycles(const FolderGraph& graph);

}  // namespace layering

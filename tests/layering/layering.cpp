/*
 * Turns a source tree into a graph of folders and finds the groups of folders that reach each
 * other. ReadFolderGraph scans each source file line by line, resolves the quoted includes to
 * files and records an edge between the two folders. FolderCycles takes only that graph and never
 * touches the disk, so the two can be used apart.
 */
#include "layering/layering.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

namespace fs = std::filesystem;

namespace layering {
namespace {

bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

std::string FolderOf(const fs::path& file, const fs::path& root) {
    return fs::relative(file.parent_path(), root).lexically_normal().generic_string();
}

// The file an include names, or an empty path when it is not in the tree.
fs::path Resolve(const fs::path& including, const std::string& name, const fs::path& root) {
    // The including file's own folder is tried first, so a name present in both places resolves to
    // the neighbour, as a quoted include does in the usual compilers.
    for (const fs::path& base : {including.parent_path(), root}) {
        const fs::path candidate = (base / name).lexically_normal();
        if (fs::is_regular_file(candidate)) return candidate;
    }
    return {};
}

}  // namespace

FolderGraph ReadFolderGraph(const fs::path& rootIn) {
    const fs::path root = fs::absolute(rootIn).lexically_normal();
    // The match is textual: an include inside an #if block counts whichever way the condition
    // goes, and one in angle brackets never matches.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    FolderGraph graph;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
        const std::string from = FolderOf(entry.path(), root);
        // Indexing creates the entry, so a folder without outgoing edges is still a key of the
        // graph.
        graph[from];
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include)) continue;
            const fs::path target = Resolve(entry.path(), m[1].str(), root);
            if (target.empty()) continue;
            const std::string to = FolderOf(target, root);
            // Edges within one folder are dropped, which is why a component of one folder can't be
            // a cycle later on.
            if (to != from) graph[from].insert(to);
        }
    }
    return graph;
}

// Tarjan's strongly connected components; the graph is a few dozen folders.
std::vector<std::vector<std::string>> FolderCycles(const FolderGraph& graph) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> cycles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        auto it = graph.find(v);
        if (it != graph.end()) {
            for (const std::string& w : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    // For a -> b -> c -> a the indices are 0, 1, 2; c finds a still on the stack
                    // and takes low 0, which passes back through b. A visited folder that has left
                    // the stack belongs to a finished component and must not lower the value.
                    low[v] = std::min(low[v], index[w]);
                }
            }
        }
        // Only the first folder reached in a component keeps low equal to its index; the others
        // stay on the stack until it pops them all.
        if (low[v] != index[v]) return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            component.push_back(w);
        } while (w != v);
        if (component.size() > 1) {
            std::sort(component.begin(), component.end());
            cycles.push_back(component);
        }
    };
    for (const auto& [folder, targets] : graph) {
        if (!index.count(folder)) visit(folder);
        for (const std::string& t : targets)
            if (!index.count(t)) visit(t);
    }
    std::sort(cycles.begin(), cycles.end());
    return cycles;
}

}  // namespace layering

/*
 * Reads a source tree into one record per file, then finds dependency circles and misplaced
 * declarations from those records alone, without going back to the disk. Paths relative to the
 * root, normalized and with forward slashes, are the keys that tie an include to its file's
 * record, so every step must spell them the same way. FolderGraph and FileGraph turn the records
 * into graphs of the kind Cycles searches; FileCircles chains FileGraph and Cycles and filters the
 * result. DeclaredElsewhere needs no graph and matches declarations with definitions directly.
 */
#include "layering/layering.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace layering {
namespace {

bool IsHeader(const fs::path& p) { return p.extension() == ".h" || p.extension() == ".hpp"; }
bool IsSource(const fs::path& p) { return IsHeader(p) || p.extension() == ".cpp" || p.extension() == ".cc"; }

// "a/b/x.h" gives "a/b"; a file directly in the root has an empty parent and gives ".", so the
// root has a name as a graph node.
std::string FolderOf(const std::string& file) {
    const std::string folder = fs::path(file).parent_path().generic_string();
    return folder.empty() ? "." : folder;
}

// A header and the source of the same name in its folder.
std::string UnitOf(const std::string& file) { return fs::path(file).replace_extension().generic_string(); }

// The file an include names, relative to the root, or empty when it is not
// in the tree.
std::string Resolve(const fs::path& including, const std::string& name, const fs::path& root) {
    for (const fs::path& base : {including.parent_path(), root}) {
        // Normalizing folds "a/../b/x.h" into "b/x.h", the spelling ReadTree uses as key. Without
        // it the same file would appear as two nodes.
        const fs::path candidate = (base / name).lexically_normal();
        if (fs::is_regular_file(candidate)) return candidate.lexically_relative(root).generic_string();
    }
    return {};
}

SourceFile ReadFile(const fs::path& file, const fs::path& root) {
    // Matches only quoted includes; those in angle brackets are ignored. The text is not
    // preprocessed, so an include inside an inactive #if counts as well.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    SourceFile out;
    std::istringstream lines(content);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        // The match points into the line, so the name must be taken out before the next getline
        // overwrites it.
        if (!std::regex_search(line, m, include)) continue;
        std::string target = Resolve(file, m[1].str(), root);
        if (!target.empty()) out.includes.push_back(std::move(target));
    }
    Functions found = ScanFunctions(content);
    out.declared = std::move(found.declared);
    out.defined = std::move(found.defined);
    out.used = std::move(found.used);
    return out;
}

// The file and every file its includes reach.
std::set<std::string> Reach(const SourceTree& tree, const std::string& file) {
    // A file joins the work list only when it is first seen, which is what ends the walk when
    // headers include each other.
    std::set<std::string> seen{file};
    std::vector<std::string> todo{file};
    while (!todo.empty()) {
        const auto it = tree.find(todo.back());
        todo.pop_back();
        if (it == tree.end()) continue;
        for (const std::string& target : it->second.includes)
            if (seen.insert(target).second) todo.push_back(target);
    }
    return seen;
}

// "ns::Type::Run" gives "Run". Used words are plain identifiers, so definitions have to be looked
// up by this last part.
std::string BareName(const std::string& name) {
    const size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Edges between files: one includes the other, or names a function the
// other defines and that a declaration it sees (its own, or one its includes
// reach) makes callable. Calls are followed to the file that defines them,
// so a header several sources define (one per subsystem) closes no circle
// of its own.
Graph FileGraph(const SourceTree& tree) {
    std::multimap<std::string, std::pair<std::string, std::string>> definitions;  // bare name -> name, file
    for (const auto& [file, source] : tree)
        for (const Function& f : source.defined) definitions.emplace(BareName(f.name), std::pair(f.name, file));
    Graph graph;
    for (const auto& [file, source] : tree) {
        // Creates the node even when the file has no edges. Later insertions into the map do not
        // move it, so the reference stays valid.
        std::set<std::string>& to = graph[file];
        to.insert(source.includes.begin(), source.includes.end());
        std::set<std::string> visible;
        for (const std::string& seen : Reach(tree, file))
            if (const auto it = tree.find(seen); it != tree.end())
                for (const Function& f : it->second.declared) visible.insert(f.name);
        for (const std::string& word : source.used) {
            for (auto [d, end] = definitions.equal_range(word); d != end; ++d) {
                const auto& [name, definer] = d->second;
                // The bare name alone is too weak. If a::Load and b::Load are defined in two files
                // and only a::Load is declared in sight, the word Load adds an edge to the first
                // file only.
                if (visible.count(name) && definer != file) to.insert(definer);
            }
        }
        to.erase(file);
    }
    return graph;
}

}  // namespace

SourceTree ReadTree(const fs::path& rootIn) {
    // lexically_relative compares paths as text, so the root must be absolute and normalized like
    // the paths built from it.
    const fs::path root = fs::absolute(rootIn).lexically_normal();
    SourceTree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
        tree[entry.path().lexically_relative(root).generic_string()] = ReadFile(entry.path(), root);
    }
    return tree;
}

// Tarjan's strongly connected components; the graphs are a few hundred nodes.
std::vector<std::vector<std::string>> Cycles(const Graph& graph) {
    // index is the order in which nodes are first visited; low is the smallest index known to be
    // reachable among nodes still on the stack.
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
                    // A node already off the stack belongs to a finished component and must not
                    // lower this one, or separate circles would be merged.
                    low[v] = std::min(low[v], index[w]);
                }
            }
        }
        // Only the first visited node of a component keeps low equal to index. For a -> b -> a, a
        // gets 0 and b gets 1; b's low drops to 0, so b returns here and a then pops both.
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
    for (const auto& [node, targets] : graph) {
        if (!index.count(node)) visit(node);
        for (const std::string& t : targets)
            if (!index.count(t)) visit(t);
    }
    // Makes the result independent of the order of the visits.
    std::sort(cycles.begin(), cycles.end());
    return cycles;
}

Graph FolderGraph(const SourceTree& tree) {
    Graph graph;
    for (const auto& [file, source] : tree) {
        const std::string from = FolderOf(file);
        // Gives a folder without outgoing includes its node too.
        graph[from];
        for (const std::string& target : source.includes)
            if (FolderOf(target) != from) graph[from].insert(FolderOf(target));
    }
    return graph;
}

std::vector<Misplaced> DeclaredElsewhere(const SourceTree& tree) {
    struct Definition {
        std::string file;
        int line;
    };
    // The number of parameters is part of the key, so overloads of different arity are kept apart;
    // those of equal arity share an entry.
    std::map<std::pair<std::string, int>, std::vector<Definition>> definitions;
    for (const auto& [file, source] : tree)
        for (const Function& f : source.defined) definitions[{f.name, f.arity}].push_back({file, f.line});
    std::vector<Misplaced> out;
    for (const auto& [header, source] : tree) {
        if (!IsHeader(header)) continue;
        for (const Function& f : source.declared) {
            const auto it = definitions.find({f.name, f.arity});
            if (it == definitions.end()) continue;
            const auto& defs = it->second;
            const auto own = [&](const Definition& d) { return UnitOf(d.file) == UnitOf(header); };
            // One definition in the header's own unit settles the matter, even if other folders
            // define the function as well. Otherwise each definition in another folder is
            // reported, while one in a different file of the same folder is not.
            if (std::any_of(defs.begin(), defs.end(), own)) continue;
            for (const Definition& d : defs)
                if (FolderOf(d.file) != FolderOf(header)) out.push_back({header, f.line, d.file, d.line, f.name});
        }
    }
    std::sort(out.begin(), out.end());
    // unique drops only neighbours that are equal, so the sort must come first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::vector<std::string>> FileCircles(const SourceTree& tree, const std::vector<std::string>& allowedKnot) {
    std::set<std::string> knot;
    // Extensions are stripped, so naming "a/x.h" also covers "a/x.cpp".
    for (const std::string& file : allowedKnot) knot.insert(UnitOf(file));
    std::vector<std::vector<std::string>> circles;
    for (auto& files : Cycles(FileGraph(tree))) {
        std::set<std::string> units;
        for (const std::string& f : files) units.insert(UnitOf(f));
        if (units.size() < 2) continue;  // a header and its own source
        // With a and b allowed, a circle of just those two is dropped, but one through a, b and c
        // is reported whole.
        if (std::all_of(units.begin(), units.end(), [&](const std::string& u) { return knot.count(u); })) continue;
        circles.push_back(std::move(files));
    }
    return circles;
}

}  // namespace layering

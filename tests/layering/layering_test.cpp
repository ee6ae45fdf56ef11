/*
 * Builds small source trees in a temporary folder, reads them back with ReadTree and compares the
 * results of Cycles, FileCircles and DeclaredElsewhere with exact lists. The fixture starts each
 * of its tests with an empty root, and the test writes its files before it calls ReadTree, which
 * sees only what is on disk by then. Two further tests hand C++ text straight to ScanFunctions and
 * need no files. The expected lists are compared whole, so their order counts as well as their
 * contents.
 */
#include "layering/layering.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "layering/scan.h"

namespace fs = std::filesystem;

namespace {

// The test's own name is part of the folder name, so two tests of this fixture in one run never
// share a root.
class LayeringTree : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("layering_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that stopped before TearDown can leave files behind, and ReadTree would take them
        // for part of the tree.
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const std::string& name, const std::string& text) {
        // Names may hold several levels, as in "e/sub/five.h", and an ofstream creates no folders
        // by itself.
        fs::create_directories((root_ / name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk when the
        // test reads the tree.
        std::ofstream(root_ / name) << text;
    }
    fs::path root_;
};

TEST_F(LayeringTree, DownwardIncludesFormNoCycle) {
    Write("base/codes.h", "#pragma once\n");
    Write("model/doc.h", "#include \"base/codes.h\"\n");
    // Of the three includes only the first leaves the folder: "draw.h" lies beside the source, and
    // <vector> is not a file of the tree.
    Write("render/draw.cpp", "#include \"model/doc.h\"\n#include \"draw.h\"\n#include <vector>\n");
    // A quoted include that matches no file of the tree must add no folder to the graph.
    Write("render/draw.h", "#include \"missing/elsewhere.h\"\n");
    const auto graph = layering::FolderGraph(layering::ReadTree(root_));
    // The set holds direct steps only: base is reached through model and so does not appear, nor
    // do render itself or "missing".
    EXPECT_EQ(graph.at("render"), std::set<std::string>{"model"});
    EXPECT_TRUE(layering::Cycles(graph).empty());
}

TEST_F(LayeringTree, FoldersThatReachEachOtherAreNamed) {
    Write("a/one.h", "#include \"b/two.h\"\n");
    Write("b/two.h", "#include \"c/three.h\"\n");
    // Blanks before and after the hash are legal, and without this include the circle a, b, c
    // would stay open.
    Write("c/three.h", "  #  include \"a/one.h\"\n");
    // d reaches the circle but nothing in it leads back to d, so d must be absent from the result.
    Write("d/four.h", "#include \"a/one.h\"\n");
    // Both includes of this pair are relative to the including file: "../six.h" leads from e/sub
    // to e, and "sub/five.h" from e to e/sub. A folder and its subfolder count as two.
    Write("e/sub/five.h", "#include \"../six.h\"\n");
    Write("e/six.h", "#include \"sub/five.h\"\n");
    const auto cycles = layering::Cycles(layering::FolderGraph(layering::ReadTree(root_)));
    const std::vector<std::vector<std::string>> expected = {{"a", "b", "c"}, {"e", "e/sub"}};
    EXPECT_EQ(cycles, expected);
}

// Every function a clean tree holds, by kind, name and arity: what the
// scanner keeps and what it leaves out.
TEST(LayeringScan, KeepsPlainFunctionsAtNamespaceScopeOnly) {
    const std::string text = R"cpp(// int InComment(int a);
#include "x.h"
#define MACRO_FN(a) int Macro(a);
int Declared(int a, const char* b = "f(;){");
[[nodiscard]] const char* const* Pointers(void);
std::map<int, std::pair<int, int>> Templated(std::vector<int> v, int (*cb)(int));
extern "C" {
int CLinkage(struct Item* item, ...);
}
namespace outer { namespace inner {
long Nested(int
            a, int b);
}  // namespace inner
}  // namespace outer
static int Hidden(int a);
inline int Inline(int a) { return a; }
constexpr int Constant(int a) { return a; }
template <typename T> T Generic(T t);
int Thing::Member(int a) { return a; }
int operator+(Thing a, Thing b);
struct Thing { int Method(int a); Thing(int a) {} };
using Callback = int (*)(int);
int (*pointer)(int) = nullptr;
Thing object(1, 2);
int value = Compute(3);
auto lambda = [](int a) { return a; };
const char* text = "int InString(int a);";
const char* raw = R"x(int InRaw(int a) { )x";
const long big = 1'000'000;
namespace { int Anonymous(int a) { return a; } }
extern "C" __attribute__((visibility("default"))) int Exported(int a) {
    int Local(int b);
    return a;
}
int Defined(int a, int b) noexcept {
    if (a) { return Call(b); }
    return 0;
}
auto Trailing() -> int { return 0; }
)cpp";
    const layering::Functions found = layering::ScanFunctions(text);
    // Tuples of name, arity and line let the whole result be compared at once, in source order.
    std::vector<std::tuple<std::string, int, int>> declared, defined;
    for (const auto& f : found.declared) declared.emplace_back(f.name, f.arity, f.line);
    for (const auto& f : found.defined) defined.emplace_back(f.name, f.arity, f.line);
    const std::vector<std::tuple<std::string, int, int>> wantDeclared = {
        {"Declared", 2, 4}, {"Pointers", 0, 5}, {"Templated", 2, 6}, {"CLinkage", 2, 8},
        {"outer::inner::Nested", 2, 11}};
    // Local is declared inside the body of Exported and must not show up among the declared
    // functions, since bodies are skipped.
    const std::vector<std::tuple<std::string, int, int>> wantDefined = {
        {"Exported", 1, 31}, {"Defined", 2, 35}, {"Trailing", 0, 39}};
    EXPECT_EQ(declared, wantDeclared);
    EXPECT_EQ(defined, wantDefined);
    // Calls and references count as uses; member access and the functions'
    // own names do not.
    EXPECT_TRUE(found.used.count("Call"));
    // The variable that Compute initialises is no function, yet its statement still counts as a
    // place of use.
    EXPECT_TRUE(found.used.count("Compute"));
    EXPECT_FALSE(found.used.count("Defined"));
    EXPECT_FALSE(found.used.count("InComment"));
    EXPECT_FALSE(found.used.count("InString"));
    EXPECT_FALSE(found.used.count("InRaw"));
}

TEST(LayeringScan, MemberAccessIsNoUse) {
    // The blanks around the dot check that member access is recognised across spaces too.
    const auto used =
        layering::ScanFunctions("void F(Thing* t, Thing u) { t->Find(1); u . Insert(2); Erase(3); }").used;
    EXPECT_FALSE(used.count("Find"));
    EXPECT_FALSE(used.count("Insert"));
    EXPECT_TRUE(used.count("Erase"));
}

TEST_F(LayeringTree, FilesThatIncludeOrCallEachOtherAreNamed) {
    // Two headers of one folder that include each other.
    Write("model/a.h", "#pragma once\n#include \"model/b.h\"\n");
    // "a.h" is found beside the including file and "model/b.h" from the root. Both must lead to
    // the same two paths, or the circle does not close.
    Write("model/b.h", "#pragma once\n#include \"a.h\"\n");
    // Two sources that call each other through their own headers.
    Write("reader/frame.h", "int FrameRead(int element);\n");
    Write("reader/style.h", "int StyleApply(int element);\n");
    Write("reader/frame.cpp", "#include \"reader/frame.h\"\n#include \"reader/style.h\"\n"
                              "int FrameRead(int element) { return StyleApply(element); }\n");
    Write("reader/style.cpp", "#include \"reader/style.h\"\n#include \"reader/frame.h\"\n"
                              "int StyleApply(int element) { return element ? FrameRead(element - 1) : 0; }\n");
    const auto tree = layering::ReadTree(root_);
    // The includes stay inside model and inside reader, so the folder graph is free of cycles
    // while the files are not.
    EXPECT_TRUE(layering::Cycles(layering::FolderGraph(tree)).empty());
    const std::vector<std::vector<std::string>> expected = {{"model/a.h", "model/b.h"},
                                                            {"reader/frame.cpp", "reader/style.cpp"}};
    // For reader the circle names the two sources that hold the calls, not the headers that
    // declare them.
    EXPECT_EQ(layering::FileCircles(tree, {}), expected);
    EXPECT_TRUE(layering::DeclaredElsewhere(tree).empty());
}

TEST_F(LayeringTree, DeclarationDefinedInAnUpperFolderClosesACircle) {
    // The core declares an outline that a type above it defines, so the core
    // calls up into the types although it includes only its own header.
    Write("core/objects.h", "#pragma once\nint ObjectBounds(int id);\nint CurvedOutline(int id);\n");
    Write("core/objects.cpp", "#include \"core/objects.h\"\n"
                              "int ObjectBounds(int id) { return CurvedOutline(id) + 1; }\n");
    Write("types/curved.h", "#pragma once\n#include \"core/objects.h\"\n");
    Write("types/curved.cpp", "#include \"types/curved.h\"\n\n"
                              "int CurvedOutline(int id) { return id ? ObjectBounds(id - 1) : 0; }\n");
    const auto tree = layering::ReadTree(root_);
    // Only types includes core, so includes alone show no circle; it appears once calls are
    // followed to the file that defines the function.
    EXPECT_TRUE(layering::Cycles(layering::FolderGraph(tree)).empty());
    const std::vector<std::vector<std::string>> circles = {{"core/objects.cpp", "types/curved.cpp"}};
    EXPECT_EQ(layering::FileCircles(tree, {}), circles);
    // ObjectBounds stands in the same header but is defined in core/objects.cpp, so CurvedOutline
    // is the only entry.
    const std::vector<layering::Misplaced> misplaced = {{"core/objects.h", 3, "types/curved.cpp", 3, "CurvedOutline"}};
    EXPECT_EQ(layering::DeclaredElsewhere(tree), misplaced);
}

TEST_F(LayeringTree, LayeredTreeHasNoCircle) {
    // One header for a subsystem whose functions two sources define: both
    // include it, neither calls the other, and its inline code calls down.
    // A header whose inline code calls its own source is one unit.
    Write("base/numbers.h", "#pragma once\nint Clamp(int v);\ninline int Clamp2(int v) { return Clamp(Clamp(v)); }\n");
    Write("base/numbers.cpp", "#include \"base/numbers.h\"\nint Clamp(int v) { return v < 0 ? 0 : v; }\n");
    Write("gdi/gdi.h", "#pragma once\n#include \"base/numbers.h\"\nint Select(int dc);\nint Delete(int object);\n"
                       "inline int Reselect(int dc) { return Clamp(dc); }\n");
    Write("gdi/dc.cpp", "#include \"gdi/gdi.h\"\nint Select(int dc) { return Reselect(dc); }\n");
    Write("gdi/objects.cpp", "#include \"gdi/gdi.h\"\nint Delete(int object) { return object; }\n");
    // A caller above: its own static of the same name, member calls and a
    // comment name functions without using them.
    Write("render/draw.h", "#pragma once\nint Draw(int dc);\n");
    Write("render/draw.cpp", "#include \"render/draw.h\"\n#include \"gdi/gdi.h\"\n"
                             "namespace { int Helper(int a) { return a; } }\n"
                             "int Draw(int dc) { return Reselect(dc) + Helper(dc); }\n");
    Write("render/cache.cpp", "#include \"render/draw.h\"\n// Delete(0) would draw\n"
                              "static int Delete(int a) { return a; }\n"
                              "int Flush(Cache* c) { return c->Select(1) + Delete(2) + Draw(3); }\n");
    // A declaration elsewhere with another arity is another function.
    Write("base/codes.h", "#pragma once\nint Delete(int object, int flags);\n");
    const auto tree = layering::ReadTree(root_);
    EXPECT_TRUE(layering::FileCircles(tree, {}).empty());
    // Select and Delete are declared in gdi/gdi.h but defined in dc.cpp and objects.cpp beside it,
    // and that must not be reported either.
    EXPECT_TRUE(layering::DeclaredElsewhere(tree).empty());
    EXPECT_TRUE(layering::Cycles(layering::FolderGraph(tree)).empty());
}

TEST_F(LayeringTree, AllowedKnotIsNotReported) {
    for (const std::string stem : {"doc/document", "doc/events", "doc/view", "doc/containers"}) {
        const std::string name = stem.substr(stem.find('/') + 1);
        Write(stem + ".h", "#pragma once\nint Fn_" + name + "(int a);\n");
    }
    // Writes a source whose function calls the other file's function. For "doc/view" and
    // "doc/containers" it defines Fn_view, which returns Fn_containers(a). Calling it both ways
    // round makes a circle of two.
    auto source = [&](const std::string& stem, const std::string& other) {
        const std::string name = stem.substr(stem.find('/') + 1);
        const std::string callee = other.substr(other.find('/') + 1);
        Write(stem + ".cpp",
              "#include \"" + other + ".h\"\nint Fn_" + name + "(int a) { return Fn_" + callee + "(a); }\n");
    };
    source("doc/document", "doc/events");
    source("doc/events", "doc/document");
    source("doc/view", "doc/containers");
    source("doc/containers", "doc/view");
    const auto tree = layering::ReadTree(root_);
    const std::vector<std::vector<std::string>> both = {{"doc/containers.cpp", "doc/view.cpp"},
                                                        {"doc/document.cpp", "doc/events.cpp"}};
    EXPECT_EQ(layering::FileCircles(tree, {}), both);
    const std::vector<std::vector<std::string>> rest = {{"doc/containers.cpp", "doc/view.cpp"}};
    // The knot names events by its header while the circle holds its source, and it must match all
    // the same.
    EXPECT_EQ(layering::FileCircles(tree, {"doc/document.cpp", "doc/events.h"}), rest);
    // A knot names the only set allowed, not every set that touches it.
    EXPECT_EQ(layering::FileCircles(tree, {"doc/document.cpp", "doc/events.cpp", "doc/view.cpp"}), rest);
}

}  // namespace

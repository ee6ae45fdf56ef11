// The functions a C++ source text declares or defines at namespace scope, as
// far as a text reader can tell. It misses some rather than guess: static,
// inline, constexpr and template functions, members, operators, anything in
// an anonymous namespace or behind a macro are left out.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace layering {

struct Function {
    std::string name;  // with its namespaces, "ns::Name"
    int arity = 0;     // parameters, so that overloads stay apart
    int line = 0;      // of the name, from 1
};

struct Functions {
    std::vector<Function> declared;  // "type Name(...);"
    std::vector<Function> defined;   // "type Name(...) {"
    std::set<std::string> used;      // identifiers, but not members after "." or "->" nor the names above
};

Functions ScanFunctions(const std::string& text);

}  // namespace layering

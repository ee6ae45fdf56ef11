// A tiny check registry for the 32-bit layout program: each *_layout.cpp file
// registers its records' sizes and offsets.
#pragma once
#include <cstddef>
#include <cstdio>

namespace layout {

using CheckFunction = void (*)();

struct Registrar {
    explicit Registrar(CheckFunction f);
};

void Check(const char* what, size_t actual, size_t expected);

}  // namespace layout

#define LAYOUT_SIZE(T, n) ::layout::Check("sizeof " #T, sizeof(T), n)
#define LAYOUT_AT(T, field, n) ::layout::Check(#T "." #field, offsetof(T, field), n)
#define LAYOUT_CHECKS(name)                                   \
    static void name();                                       \
    static ::layout::Registrar name##_registrar(name);        \
    static void name()

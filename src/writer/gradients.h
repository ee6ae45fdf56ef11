// Gradient brushes in a saved file: each distinct brush becomes one SVG
// gradient in the head's defs, in the nearest form SVG has for its layout,
// with its two colours as the stops; fills refer to it by id.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <tuple>

#include "vector/records.h"

struct SvgEmitter;

// The distinct gradients of one save, in first-use order. The steps are no
// part of a gradient: SVG's gradients are smooth.
struct SvgGradientDefs {
    struct Entry {
        VecBrushGradient brush;
        std::string id;
    };
    std::deque<Entry> entries;  // ids stay where they are while more are added
    std::map<std::tuple<int32_t, COLORREF, COLORREF>, size_t> byKey;
};

// The id of the gradient that paints like the brush, made on first use; null
// when the brush's type is no layout (nothing SVG could paint for it). May
// throw std::bad_alloc.
const char* SvgGradientId(SvgGradientDefs* defs, const VecBrushGradient& brush);

// Puts the gradient elements into the head's defs, where the emitter marked
// its end. Writes nothing when there are none.
void SvgEmitGradientDefs(SvgEmitter* emitter, const SvgGradientDefs& defs);

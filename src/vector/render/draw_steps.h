// Steps the Draw handlers share: the pen and brush an object draws with, the
// projection of its points, and the fill without a GDI outline.
#pragma once
#include <cstdint>

#include "vector/render/render.h"

// The pen the object draws with: its own, unless a clone's stays selected.
struct VecDrawPen {
    VecPen record{};
    bool fetched = false;
    bool styledWide() const { return fetched && VecPenIsStyledWide(&record); }
};

// Fetches the object's pen when the context or the object asks for it; the
// pool's failure, else 1.
int VecDrawFetchPen(VecRenderContext* ctx, const VecObjectRecord* record, int32_t index, VecDrawPen* pen);
void VecDrawUsePen(VecRenderContext* ctx, const VecDrawPen& pen);
// Fetches the object's brush under the same rule; false when none was
// fetched, with the pool's failure in result.
bool VecDrawFetchBrush(VecRenderContext* ctx, const VecObjectRecord* record, int32_t index, VecBrush* brush,
                       int* result);
// Fetches the brush and fills the projected shape with it.
int VecDrawFillWith(VecRenderContext* ctx, const VecObjectRecord* record, int32_t index, const uint8_t* types);

// Projects pool points (or a list's vertices, or a two-corner box); false
// when nothing is to be drawn.
bool VecDrawProject(VecRenderContext* ctx, int n, const int32_t* indexes);
bool VecDrawProjectList(VecRenderContext* ctx, const VecPathList* list);
bool VecDrawProjectBox(VecRenderContext* ctx, const int32_t indexes[2]);

// Fills without an outline: the dash walker draws that.
void VecDrawFillWithoutOutline(HDC dc, const POINT* points, int n);

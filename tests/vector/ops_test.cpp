// The operation table and the Draw column: a handler in every slot, and one
// row for the types that share every handler.
#include <gtest/gtest.h>

#include <iterator>

#include "vector/ops.h"
#include "vector/render/draw.h"

namespace {

TEST(OperationTable, EveryTypeFillsEverySlot) {
    // Type numbers start at 1, so entry 0 of either table is not looked at. A type added below
    // VEC_OBJ_TYPE_COUNT is covered by the loop without a change here.
    for (int type = 1; type < VEC_OBJ_TYPE_COUNT; ++type) {
        const VecObjectOps& o = VecOps(type);
        // The position in this array is the slot number a failure prints: 0 is points, 15 is
        // write, and 16 is the draw handler, which comes from the separate VecDrawColumn.
        const bool filled[] = {o.points != nullptr,       o.hitTest != nullptr,          o.store != nullptr,
                               o.updateBounds != nullptr, o.getData != nullptr,          o.setData != nullptr,
                               o.freeData != nullptr,     o.explode != nullptr,          o.validate != nullptr,
                               o.copyData != nullptr,     o.transform != nullptr,        o.release != nullptr,
                               o.setAttrs != nullptr,     o.getAttrs != nullptr,         o.emitTransformed != nullptr,
                               o.write != nullptr,        VecDrawColumn[type] != nullptr};
        for (size_t slot = 0; slot < std::size(filled); ++slot)
            EXPECT_TRUE(filled[slot]) << "type " << type << ", slot " << slot;
    }
    // Addresses are compared, not contents, so a second row with equal handlers would fail.
    EXPECT_EQ(&VecOps(VEC_OBJ_POLYLINE), &VecOps(VEC_OBJ_POLYBEZIER));
    EXPECT_EQ(&VecOps(VEC_OBJ_PIE), &VecOps(VEC_OBJ_CHORD));
    EXPECT_EQ(VecDrawColumn[VEC_OBJ_POLYLINE], VecDrawColumn[VEC_OBJ_POLYBEZIER]);
    EXPECT_EQ(VecDrawColumn[VEC_OBJ_PIE], VecDrawColumn[VEC_OBJ_CHORD]);
}

}  // namespace

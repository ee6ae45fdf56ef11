// The operation table and the Draw column: a handler in every slot, a real
// one wherever the type has behaviour of its own, and one row for the types
// that share every handler.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <type_traits>
#include <typeindex>

#include "vector/ops.h"
#include "vector/render/draw.h"

namespace {

// One column of the table: the types whose slot only gives the trivial
// answer (1, or no outline), and typed access to the handlers.
struct Column {
    const char* slot;
    uint32_t trivialTypes;  // bit per type
    const void* (*handler)(int type);
    const void* succeed;  // VecOpSucceed (or VecOpNoOutline) for the slot's signature
    std::type_index signature;
    // Calls the handler with null and zero arguments and tells whether it
    // gave the trivial answer: safe for a trivial handler only.
    bool (*answersNothing)(int type);

    bool Trivial(int type) const { return (trivialTypes >> type) & 1; }
};

template <typename Result, typename... Args>
bool AnswersNothing(Result (*handler)(Args...)) {
    if constexpr (std::is_pointer_v<Result>)
        return handler(Args{}...) == nullptr;
    else
        return handler(Args{}...) == 1;
}

template <typename Handler>
const void* TrivialHandler() {
    if constexpr (std::is_same_v<Handler, VecOutlineOp>)
        return reinterpret_cast<const void*>(&VecOpNoOutline);
    else
        return reinterpret_cast<const void*>(static_cast<Handler>(VecOpSucceed));
}

template <auto Member>
auto Row(int type) {
    return VecOps(type).*Member;
}
auto Draw(int type) { return VecDrawColumn[type]; }

template <auto Get>
Column Slot(const char* slot, std::initializer_list<int> trivialTypes) {
    using Handler = decltype(Get(1));
    uint32_t bits = 0;
    for (int type : trivialTypes) bits |= uint32_t{1} << type;
    return {slot,
            bits,
            [](int type) { return reinterpret_cast<const void*>(Get(type)); },
            TrivialHandler<Handler>(),
            typeid(Handler),
            [](int type) { return AnswersNothing(Get(type)); }};
}

// Every slot, with the types that have no behaviour of their own in it.
const Column kColumns[] = {
    Slot<Row<&VecObjectOps::points>>("points", {}),
    Slot<Row<&VecObjectOps::hitTest>>("hitTest", {}),
    Slot<Row<&VecObjectOps::store>>("store", {}),
    Slot<Row<&VecObjectOps::updateBounds>>("updateBounds", {16}),
    Slot<Row<&VecObjectOps::getData>>("getData", {16}),
    Slot<Row<&VecObjectOps::setData>>("setData", {16}),
    Slot<Row<&VecObjectOps::freeData>>("freeData", {1, 2, 3, 7, 8, 9, 10, 11, 12, 16, 17}),
    Slot<Row<&VecObjectOps::explode>>("explode", {2, 15, 16}),
    Slot<Row<&VecObjectOps::validate>>("validate", {1, 2, 3, 7, 8, 9, 10, 11, 12, 15, 16, 17}),
    Slot<Row<&VecObjectOps::copyData>>("copyData", {}),
    Slot<Row<&VecObjectOps::transform>>("transform", {16}),
    Slot<Row<&VecObjectOps::release>>("release", {16}),
    Slot<Row<&VecObjectOps::setAttrs>>("setAttrs", {15, 16}),
    Slot<Row<&VecObjectOps::getAttrs>>("getAttrs", {15, 16}),
    Slot<Row<&VecObjectOps::emitTransformed>>("emitTransformed", {16}),
    Slot<Row<&VecObjectOps::write>>("write", {16}),
    Slot<Row<&VecObjectOps::outline>>("outline", {1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 17, 18, 19}),
    Slot<Draw>("draw", {16}),
};
// A slot added to the rows needs its line above.
static_assert(sizeof(VecObjectOps) == (std::size(kColumns) - 1) * sizeof(void*));

TEST(OperationTable, EveryTypeFillsEverySlot) {
    for (const Column& column : kColumns)
        for (int type = 1; type < VEC_OBJ_TYPE_COUNT; ++type)
            EXPECT_NE(column.handler(type), nullptr) << column.slot << ", type " << type;
    EXPECT_EQ(&VecOps(VEC_OBJ_POLYLINE), &VecOps(VEC_OBJ_POLYBEZIER));
    EXPECT_EQ(&VecOps(VEC_OBJ_PIE), &VecOps(VEC_OBJ_CHORD));
    EXPECT_EQ(VecDrawColumn[VEC_OBJ_POLYLINE], VecDrawColumn[VEC_OBJ_POLYBEZIER]);
    EXPECT_EQ(VecDrawColumn[VEC_OBJ_PIE], VecDrawColumn[VEC_OBJ_CHORD]);
}

// The trivial handlers are whatever fills the trivial slots, and
// VecOpSucceed; no slot where a type has behaviour of its own holds one.
TEST(OperationTable, RealHandlersWhereATypeHasBehaviour) {
    std::map<std::type_index, std::set<const void*>> trivial;
    for (const Column& column : kColumns) {
        trivial[column.signature].insert(column.succeed);
        for (int type = 1; type < VEC_OBJ_TYPE_COUNT; ++type) {
            if (!column.Trivial(type) || !column.handler(type)) continue;
            EXPECT_TRUE(column.answersNothing(type)) << column.slot << ", type " << type;
            trivial[column.signature].insert(column.handler(type));
        }
    }
    for (const Column& column : kColumns)
        for (int type = 1; type < VEC_OBJ_TYPE_COUNT; ++type) {
            if (column.Trivial(type)) continue;
            EXPECT_EQ(trivial[column.signature].count(column.handler(type)), 0u)
                << column.slot << ", type " << type << " holds a trivial handler";
        }
}

}  // namespace

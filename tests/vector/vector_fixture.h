// A document with one active layer, and small description builders.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "platform/test_hooks.h"
#include "vector/containers.h"
#include "vector/doc_init.h"
#include "vector/document.h"
#include "vector/pool.h"
#include "vector/slot_array.h"
#include "vector/store.h"

// Builds pens, brushes and zeroed object descriptions, and supplies a gtest fixture whose document
// already holds one active layer. The description builders stack on one another: a blank
// description gets its header, then its points, then its pen and brush, and comes back by value.
// The fixture counts live kernel blocks before the document is initialised and again after it is
// freed, so a block leaked during a test fails that test.
inline VecPen SolidPen(COLORREF color, int width = 1) {
    VecPen p{};
    p.size = sizeof p;
    p.style = PS_SOLID;
    p.width = width;
    p.color = color;
    return p;
}

inline VecBrush SolidBrush(COLORREF color) {
    VecBrush b{};
    b.size = sizeof b;
    b.kind = VEC_BRUSH_GDI;
    b.gdi.lbStyle = BS_SOLID;
    b.gdi.lbColor = color;
    return b;
}

template <typename Desc>
Desc BlankDesc(int type) {
    Desc d;
    std::memset(&d, 0, sizeof d);
    // The memset has to come first, as it would wipe the header. Size and type follow the
    // initialiser, so these values win over its own.
    VecObjectHeaderInit(&d.header);
    d.header.size = sizeof d;
    d.header.type = type;
    return d;
}

inline VecRectDesc RectDesc(double x1, double y1, double x2, double y2, COLORREF pen = 0) {
    auto d = BlankDesc<VecRectDesc>(VEC_OBJ_RECTANGLE);
    d.corner1 = {x1, y1, 0, 0};
    d.corner2 = {x2, y2, 0, 0};
    d.pen = SolidPen(pen);
    // COLORREF keeps red in its low byte, so 0xFF is red, written to SVG as #FF0000.
    d.brush = SolidBrush(0xFF);
    return d;
}

inline VecLineDesc LineDesc(double x1, double y1, double x2, double y2) {
    auto d = BlankDesc<VecLineDesc>(VEC_OBJ_LINE);
    d.start = {x1, y1, 0, 0};
    d.end = {x2, y2, 0, 0};
    d.pen = SolidPen(0);
    return d;
}

class VectorDoc : public ::testing::Test {
protected:
    void SetUp() override {
        kernelBlocks_ = PlatformLiveAllocations(AllocSource::Kernel);
        ASSERT_EQ(VecDocInit(&doc), 1);
        VecLayerDesc desc{};
        desc.size = sizeof desc;
        std::strcpy(desc.name, "0");
        desc.visible = 1;
        ASSERT_EQ(VecLayerAdd(&doc, &desc, &layer, 0), 1);
        ASSERT_EQ(VecLayerSetActive(&doc, &layer), 1);
    }
    void TearDown() override {
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        // A callback or lock that a test left set is cleared before the free.
        doc.eventCallback = nullptr;
        doc.locked = 0;
        EXPECT_EQ(VecDocFree(&doc), 1);
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernelBlocks_) << "kernel blocks leaked";
    }
    VecObjectRecord* Record(const VecObjectHeader& h) { return VecObjectResolve(&doc, &h, 0, nullptr); }
    int32_t Refs(int kind, int32_t index) {
        const VecSlotArray* a = kind == VEC_POOL_PEN ? &doc.pool.pens : &doc.pool.points;
        if (!VecSlotArrayIsLive(a, index)) return 0;
        const auto* p = static_cast<const uint8_t*>(VecSlotArrayGet(a, index));
        int32_t r;
        // The count lies 64 bytes into a pen, 24 into a point. The mask drops the top bit:
        // 0x80000002 reads as 2.
        std::memcpy(&r, p + (kind == VEC_POOL_PEN ? 64 : 24), 4);
        return r & INT32_MAX;
    }

    VectorDocument doc{};
    VecContainerHandle layer{};
    long kernelBlocks_ = 0;
};

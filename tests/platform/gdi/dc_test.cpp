// Device contexts and objects: SaveDC/RestoreDC, selection and deletion,
// stale handles, memory, screen and window DCs, the call journal.
#include <algorithm>
#include <thread>
#include <vector>

#include "platform/gdi/bitmap_dc.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/user32_draw.h"
#include "platform/test_hooks.h"

using namespace gditest;

namespace {

// Snapshot of the DC state that SaveDC and RestoreDC are expected to carry. Handles are compared
// by value, so an identical-looking pen under another handle counts as a change, and position and
// clip are compared member by member because POINT and RECT have no operator==. A field added here
// must also be read in Probe, compared in operator== and altered in Scribble, or the tests will
// not notice when it is lost.
struct StateProbe {
    HGDIOBJ pen, brush, font;
    int rop2, bkMode, fillMode;
    COLORREF bk, text;
    UINT align;
    POINT position;
    RECT clip;
    bool operator==(const StateProbe& o) const {
        return pen == o.pen && brush == o.brush && font == o.font && rop2 == o.rop2 && bkMode == o.bkMode &&
               fillMode == o.fillMode && bk == o.bk && text == o.text && align == o.align &&
               position.x == o.position.x && position.y == o.position.y && clip.left == o.clip.left &&
               clip.top == o.clip.top && clip.right == o.clip.right && clip.bottom == o.clip.bottom;
    }
};

StateProbe Probe(HDC dc) {
    // Aggregate initialisation follows the declaration order of StateProbe, so reordering its
    // fields means reordering these calls. The two empty braces zero position and clip, which the
    // next two calls fill through pointers.
    StateProbe p{GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_FONT),
                 GetROP2(dc), GetBkMode(dc), GetPolyFillMode(dc), GetBkColor(dc), GetTextColor(dc), GetTextAlign(dc),
                 {}, {}};
    GetCurrentPositionEx(dc, &p.position);
    GetClipBox(dc, &p.clip);
    return p;
}

// Changes each field that Probe reads, so that a restore which forgets one shows up in the
// comparison. The three objects stay selected afterwards, so the caller can delete them only once
// the DC has let go of them.
void Scribble(HDC dc, HPEN pen, HBRUSH brush, HFONT font) {
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SelectObject(dc, font);
    SetROP2(dc, R2_XORPEN);
    SetBkMode(dc, TRANSPARENT);
    SetPolyFillMode(dc, WINDING);
    SetBkColor(dc, RGB(1, 2, 3));
    SetTextColor(dc, RGB(4, 5, 6));
    SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    MoveToEx(dc, 7, 8, nullptr);
    // Intersecting can only shrink a clip: on a 16x16 canvas the clip box goes from (0,0,16,16) to
    // (1,1,5,5).
    IntersectClipRect(dc, 1, 1, 5, 5);
}

TEST(GdiDcState, RestoreDCBringsBackEverythingSaved) {
    Canvas canvas(16, 16);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    HBRUSH brush = CreateSolidBrush(RGB(8, 8, 8));
    LOGFONTA lf{};
    lf.lfHeight = -12;
    HFONT font = CreateFontIndirectA(&lf);
    // Taken before anything is selected, because the last restore must lead back to exactly this
    // state.
    const StateProbe initial = Probe(canvas.dc());
    EXPECT_EQ(initial.rop2, R2_COPYPEN);
    EXPECT_EQ(initial.bkMode, OPAQUE);
    EXPECT_EQ(initial.fillMode, ALTERNATE);
    EXPECT_EQ(initial.pen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(initial.brush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(initial.font, GetStockObject(SYSTEM_FONT));

    // SaveDC returns the level it has just stored. Level 1 holds the defaults and level 2, saved
    // further down, holds the scribbled state.
    EXPECT_EQ(SaveDC(canvas.dc()), 1);
    Scribble(canvas.dc(), pen, brush, font);
    const StateProbe changed = Probe(canvas.dc());
    // Without a visible change here the restores below could pass while doing nothing.
    EXPECT_FALSE(changed == initial);
    EXPECT_EQ(SaveDC(canvas.dc()), 2);
    // Pen, mix mode and clip are altered once more so that restoring level 2 has something to
    // undo. The null region drops the clip altogether, so the restore must also bring back the
    // small box.
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    SetROP2(canvas.dc(), R2_BLACK);
    SelectClipRgn(canvas.dc(), 0);
    // A negative argument counts back from the newest save, so -1 takes level 2 and removes it
    // from the stack, leaving level 1.
    EXPECT_TRUE(RestoreDC(canvas.dc(), -1));
    EXPECT_TRUE(Probe(canvas.dc()) == changed);
    EXPECT_FALSE(DeleteObject(pen)) << "still selected";
    // A positive argument names an absolute level. Restoring level 1 empties the stack, which is
    // why both the absolute and the relative form fail afterwards.
    EXPECT_TRUE(RestoreDC(canvas.dc(), 1));
    EXPECT_TRUE(Probe(canvas.dc()) == initial);
    EXPECT_FALSE(RestoreDC(canvas.dc(), 1)) << "that level is gone";
    EXPECT_FALSE(RestoreDC(canvas.dc(), -1));
    // These deletions double as a check that the DC went back to the stock objects, since a
    // selected object refuses to be deleted.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
}

TEST(GdiDcState, RestoringAnObjectDeletedMeanwhileFallsBackToStock) {
    Canvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    SelectObject(canvas.dc(), pen);
    SaveDC(canvas.dc());
    // With the stock pen selected, the created pen is held by the saved state alone. That does not
    // count as a selection, so the deletion below must succeed.
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    ASSERT_TRUE(DeleteObject(pen));
    // The saved state now names a handle that finds nothing, and the DC must end up with a usable
    // pen rather than the dead handle.
    RestoreDC(canvas.dc(), -1);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
}

TEST(GdiObjects, StaleHandlesFindNothingAndAreNotReused) {
    // Counts are compared with this starting value, so objects that already exist do not disturb
    // the test.
    const long before = GdiLiveObjects();
    HBRUSH first = CreateSolidBrush(RGB(1, 1, 1));
    ASSERT_NE(first, 0u);
    EXPECT_EQ(GdiLiveObjects(), before + 1);
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_FALSE(DeleteObject(first));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectA(first, sizeof lb, &lb), 0);
    HBRUSH second = CreateSolidBrush(RGB(1, 1, 1));
    // Even a brush of the same colour, made right after the deletion, must get a new handle;
    // otherwise an old copy of the first handle would silently reach it.
    EXPECT_NE(second, first);
    Canvas canvas(4, 4);
    EXPECT_EQ(SelectObject(canvas.dc(), first), 0u);
    // The previous brush returned here is still the stock one, which proves that the failed
    // selection of the stale handle left the DC untouched.
    EXPECT_EQ(SelectObject(canvas.dc(), second), GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(second)) << "selected";
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_EQ(GdiLiveObjects(), before + 1) << "only the canvas DC is left";
}

TEST(GdiObjects, StockObjectsArePermanent) {
    for (int index : {WHITE_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_PALETTE}) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, 0u) << index;
        // Deleting a stock object reports success but has no effect: the same handle comes back
        // from GetStockObject and still has a type.
        EXPECT_TRUE(DeleteObject(stock));
        EXPECT_EQ(GetStockObject(index), stock);
        EXPECT_NE(GetObjectType(stock), 0u);
    }
    // Index 9 falls in the gap between NULL_PEN, which is 8, and the stock fonts, which begin at
    // 10.
    EXPECT_EQ(GetStockObject(9), 0u);
    EXPECT_EQ(GetStockObject(-1), 0u);
    LOGPEN white{};
    // A LOGPEN takes 4 bytes for the style, 8 for the width as a POINT and 4 for the colour, 16 in
    // all.
    EXPECT_EQ(GetObjectA(GetStockObject(WHITE_PEN), sizeof white, &white), 16);
    EXPECT_EQ(white.lopnColor, kWhite);
    LOGFONTA system{};
    // Five 4-byte numbers, eight single bytes and a 32-character face name make 60 bytes.
    EXPECT_EQ(GetObjectA(GetStockObject(SYSTEM_FONT), sizeof system, &system), 60);
}

TEST(GdiDcKinds, MemoryDcDrawsIntoItsSelectedBitmap) {
    const long before = GdiLiveObjects();
    HDC memory = CreateCompatibleDC(0);
    ASSERT_NE(memory, 0u);
    EXPECT_EQ(GetObjectType(memory), OBJ_MEMDC);
    EXPECT_NE(GetPixel(memory, 0, 0), CLR_INVALID) << "a 1x1 bitmap before any is selected";
    EXPECT_EQ(GetPixel(memory, 1, 0), CLR_INVALID);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 6, 4);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_NE(old, 0u);
    // Painted white first, so the test does not depend on what a new bitmap contains.
    PatBlt(memory, 0, 0, 6, 4, WHITENESS);
    MoveToEx(memory, 0, 3, nullptr);
    LineTo(memory, 6, 3);
    EXPECT_EQ(GetPixel(memory, 5, 3), kBlack);
    EXPECT_EQ(GetPixel(memory, 5, 2), kWhite);
    BITMAP info{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 6);
    EXPECT_EQ(info.bmBitsPixel, 24);
    // A second DC shows the exclusive hold: while the first DC has the bitmap, it can be neither
    // selected elsewhere nor deleted. Deleting that DC, without putting the old bitmap back,
    // releases it.
    HDC other = CreateCompatibleDC(memory);
    EXPECT_EQ(SelectObject(other, bitmap), 0u) << "a bitmap lives in one DC at a time";
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_NE(SelectObject(other, bitmap), 0u) << "freed with its DC";
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GdiLiveObjects(), before);
}

TEST(GdiDcKinds, KernelBitmapDcFollowsThePixelsItWasMadeFor) {
    BitmapDescription desc{};
    ASSERT_EQ(KernelBitmapInit(&desc, KERNEL_BITMAP_DESC_SIZE, 4, 2, 24), 1);
    ASSERT_EQ(KernelBitmapAllocData(&desc, 1), 1);
    HDC dc = KernelBitmapGetDC(&desc);
    ASSERT_NE(dc, 0u);
    // The kernel replaces the pixel block; the DC must draw into the new one.
    ASSERT_EQ(KernelBitmapRotate(&desc, 9000, 1, kWhite), 1);
    // The turn swaps the sides, 4x2 becoming 2x4. Pixel (1,3) is therefore the last one of the new
    // block and would lie outside the old one, so writing it shows that the DC uses the new size
    // too.
    ASSERT_EQ(desc.width, 2);
    ASSERT_EQ(desc.height, 4);
    EXPECT_NE(SetPixel(dc, 1, 3, RGB(10, 20, 30)), CLR_INVALID);
    // Row 3, column 1: three full rows, then one pixel of three bytes. The bytes are stored blue,
    // green, red.
    const uint8_t* p = KernelBitmapPixels(&desc) + 3 * desc.bytesPerRow + 3;
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    KernelBitmapReleaseDC(dc);
    EXPECT_EQ(GetObjectType(dc), 0u);
    KernelBitmapFree(&desc);
}

TEST(GdiDcKinds, ScreenAndWindowDcs) {
    HDC screen = GetDC(0);
    ASSERT_NE(screen, 0u);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    // The two axes get different values so that a mix-up would show, and the DC that is already
    // open must report the change. The setting is put back below because it outlives this DC.
    GdiTestSetScreenDpi(120, 144);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 144);
    GdiTestSetScreenDpi(96, 96);
    EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);
    EXPECT_TRUE(BeginPath(screen)) << "paths need no pixels";
    EXPECT_TRUE(Rectangle(screen, 0, 0, 4, 4));
    EXPECT_TRUE(EndPath(screen));
    // With a size of 0 GetPath stores nothing and returns the number of points, here the four
    // corners.
    EXPECT_EQ(GetPath(screen, nullptr, nullptr, 0), 4);
    EXPECT_EQ(ReleaseDC(0, screen), 1);

    EXPECT_EQ(GetDC(0x7FFFFFFF), 0u);
    HWND window = GdiTestCreateWindow(5, 3);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(GetPixel(dc, 4, 2), kWhite);
    SetPixel(dc, 4, 2, kBlack);
    // A release that names the wrong window must be refused and leave the DC open, so that the
    // proper release after it still returns 1.
    EXPECT_EQ(ReleaseDC(window + 1, dc), 0);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    HDC again = GetDC(window);
    EXPECT_EQ(GetPixel(again, 4, 2), kBlack) << "the window keeps its surface";
    ReleaseDC(window, again);
    GdiTestDestroyWindow(window);
}

TEST(GdiDcKinds, JournalRecordsTheCallsMadeOnTheDc) {
    Canvas canvas(8, 8);
    GdiJournalStart(canvas.dc());
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 6, 0);
    SetROP2(canvas.dc(), R2_NOT);
    PatBlt(canvas.dc(), 1, 2, 3, 4, PATCOPY);
    // Arguments are recorded as decimal numbers: R2_NOT is 6 and PATCOPY, 0x00F00021, is 15728673.
    // Taking the journal also empties it, as the next check shows.
    EXPECT_EQ(GdiJournalTake(canvas.dc()),
              (std::vector<std::string>{"MoveToEx(0,0)", "LineTo(6,0)", "SetROP2(6)", "PatBlt(1,2,3,4,15728673)"}));
    EXPECT_TRUE(GdiJournalTake(canvas.dc()).empty());
}

TEST(GdiDcKinds, AllocationFailureGivesNoObjectAndNoLeak) {
    DeleteDC(CreateCompatibleDC(0));  // the permanent objects exist first
    HBITMAP original = CreateCompatibleBitmap(0, 4, 4);
    // Blocks and objects are counted separately, since a failed creation could leave pixel memory
    // without a handle or a handle without pixels. Both counts include the original bitmap, so it
    // is deleted after they are compared.
    const long blocks = PlatformLiveAllocations(AllocSource::Kernel);
    const long objects = GdiLiveObjects();
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(CreateCompatibleBitmap(0, 100, 100), 0u);
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(CopyImage(original, IMAGE_BITMAP, 0, 0, 0), 0u);
    // Injection is switched off here, so the two refusals below come from the sizes themselves.
    // 0x10000 times 0x10000 is 2^32 pixels, a product that would wrap to 0 in 32 bits.
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    EXPECT_EQ(CreateCompatibleBitmap(0, 0x10000, 0x10000), 0u) << "more than the size limit";
    EXPECT_EQ(CreateCompatibleBitmap(0, -1, 5), 0u);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), blocks);
    EXPECT_EQ(GdiLiveObjects(), objects);
    DeleteObject(original);
}

}  // namespace

namespace {

TEST(GdiObjects, ThreadsShareTheTableSafely) {
    const long before = GdiLiveObjects();
    // Each thread draws on its own canvas; what the threads share is the object table behind the
    // handles.
    auto work = [](int seed) {
        Canvas canvas(16, 16);
        for (int i = 0; i < 200; ++i) {
            HBRUSH brush = CreateSolidBrush(RGB(seed, i, 0));
            HRGN region = CreateRectRgn(0, 0, 8 + i % 8, 8);
            HGDIOBJ old = SelectObject(canvas.dc(), brush);
            // The DC keeps a copy of the region, so the region can be deleted while the clip is in
            // force. The brush is different: it must be deselected first.
            SelectClipRgn(canvas.dc(), region);
            PatBlt(canvas.dc(), 0, 0, 16, 16, PATCOPY);
            SelectObject(canvas.dc(), old);
            EXPECT_TRUE(DeleteObject(brush));
            EXPECT_TRUE(DeleteObject(region));
        }
        // The region is at least 8 wide, so (0,0) is painted in each round and keeps the colour of
        // the last one, i = 199.
        EXPECT_EQ(canvas.At(0, 0), RGB(seed, 199, 0));
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work, t + 1);
    for (auto& t : threads) t.join();
    EXPECT_EQ(GdiLiveObjects(), before);
}

// Objects made on one thread are found, used and deleted on another; what
// a DC on one thread holds cannot be deleted from another; handles from
// threads working at once never collide.
TEST(GdiObjects, ObjectsMadeOnOneThreadServeAnother) {
    const long before = GdiLiveObjects();
    constexpr int kThreads = 8, kEach = 100;
    // Each maker appends to its own vector, so the vectors need no lock; the joins come before
    // anything reads them.
    std::vector<HBRUSH> made[kThreads];
    std::vector<std::thread> makers;
    for (int t = 0; t < kThreads; ++t)
        makers.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i) made[t].push_back(CreateSolidBrush(RGB(t, i, 7)));
        });
    for (auto& t : makers) t.join();
    std::vector<HBRUSH> all;
    for (const auto& some : made) all.insert(all.end(), some.begin(), some.end());
    // std::unique compares neighbours only, so the 800 handles are sorted to bring equal ones
    // together.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end()) << "handles collide";
    EXPECT_EQ(std::count(all.begin(), all.end(), 0u), 0);

    {
        Canvas holder(4, 4);
        HGDIOBJ held = SelectObject(holder.dc(), made[0][0]);
        std::thread user([&made] {
            Canvas canvas(4, 4);
            EXPECT_FALSE(DeleteObject(made[0][0])) << "selected in a DC of another thread";
            // The walk covers each brush but made[0][0], which the other thread's DC still holds;
            // thread 0's list therefore starts at 1.
            for (int t = 0; t < kThreads; ++t)
                for (int i = t == 0 ? 1 : 0; i < kEach; ++i) {
                    const HBRUSH brush = made[t][i];
                    HGDIOBJ old = SelectObject(canvas.dc(), brush);
                    PatBlt(canvas.dc(), 0, 0, 4, 4, PATCOPY);
                    EXPECT_EQ(canvas.At(1, 1), RGB(t, i, 7));
                    SelectObject(canvas.dc(), old);
                    EXPECT_TRUE(DeleteObject(brush));
                    EXPECT_EQ(GetObjectType(brush), 0u) << "a deleted handle finds nothing";
                }
        });
        // The join must come before the brush is deselected, or the deletion expected to fail in
        // the other thread could succeed.
        user.join();
        SelectObject(holder.dc(), held);
        EXPECT_TRUE(DeleteObject(made[0][0]));
    }
    EXPECT_EQ(GdiLiveObjects(), before);
}

}  // namespace

namespace {

TEST(GdiDcKinds, ThreadJournalRecordsObjectCallsToo) {
    Canvas canvas(4, 4);
    GdiThreadJournalStart();
    LOGBRUSH solid{BS_SOLID, 0, 0};
    HPEN pen = ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &solid, 0, nullptr);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
    const std::vector<std::string> calls = GdiThreadJournalTake();
    // Four calls are expected: create, select, select back, delete. The canvas was made before the
    // journal started, so its own set-up is not among them.
    ASSERT_EQ(calls.size(), 4u);
    // PS_COSMETIC and PS_SOLID are both zero, hence the leading 0.
    EXPECT_EQ(calls[0], "ExtCreatePen(0,1,0,0,0)");
    EXPECT_EQ(calls[1], "SelectObject(" + std::to_string(pen) + ")");
    EXPECT_EQ(calls[3], "DeleteObject(" + std::to_string(pen) + ")");
    DeleteObject(CreateSolidBrush(0));  // not recorded once stopped
    EXPECT_TRUE(GdiThreadJournalTake().empty());
}

}  // namespace

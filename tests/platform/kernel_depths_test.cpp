// The kernel's bitmaps of every depth: descriptions, palettes, row
// conversions, colour resolution, regions and row spans.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_raster.h"
#include "platform/test_hooks.h"

namespace {

// Owns a kernel bitmap for the length of a scope. An order of 0 keeps the colour order that
// creation chose, which for 12 bits is grey; another value replaces it afterwards. The constructor
// uses EXPECT because ASSERT returns from the function, which a constructor does not allow.
struct Bitmap {
    BitmapDescription desc{};
    Bitmap(int w, int h, int bits, int order = 0) {
        EXPECT_EQ(KernelBitmapCreate(&desc, w, h, bits), 1) << bits;
        if (order) desc.colorOrder = order;
    }
    ~Bitmap() { KernelBitmapFree(&desc); }
    // Reads the row size from the description on each call, so it stays right after a conversion
    // has changed the depth.
    uint8_t* Row(int y) { return KernelBitmapPixels(&desc) + static_cast<size_t>(y) * desc.bytesPerRow; }
};

// A format description without pixel data.
BitmapDescription Format(int bits, int order = 0, int low = 0, int high = -1) {
    // The width of 64 is only nominal, as the conversion calls are given their own. lowBit and
    // highBit select the bits of a sample that carry its value; with the default of 0 and -1 the
    // whole sample does, as the 12-bit conversion to 65520 below shows.
    BitmapDescription f;
    EXPECT_EQ(KernelBitmapInit(&f, KERNEL_BITMAP_DESC_SIZE, 64, 1, bits), 1);
    f.colorOrder = order;
    f.lowBit = low;
    f.highBit = high;
    return f;
}

constexpr int kGrey = KERNEL_COLOR_ORDER_GRAY;

TEST(KernelDepths, EveryDepthIsDescribedWithItsRowsAndColours) {
    struct Case {
        int bits, order, rowBytes, colorCount, grey;
    } cases[] = {
        {1, 0, 4, 2, 1},     {2, 0, 4, 4, 1},     {3, 0, 4, 8, 1},    {4, 0, 4, 16, 1},  {5, 0, 4, 32, 1},
        {6, 0, 4, 64, 1},    {7, 0, 8, 128, 1},   {8, 0, 8, 256, 1},  {12, 0, 8, 0, 1},  {16, 0, 12, 0, 0},
        {16, kGrey, 12, 0, 1}, {24, 0, 16, 0, 0}, {32, 0, 20, 0, 0},  {48, 0, 32, 0, 0}, {64, 0, 40, 0, 0},
    };
    // Rows are rounded up to whole bytes and then to multiples of four: five pixels of 7 bits take
    // 35 bits, 5 bytes, and so 8. Up to 8 bits there are 2^bits colours; deeper bitmaps have no
    // palette and report 0.
    for (const Case& c : cases) {
        Bitmap b(5, 2, c.bits, c.order);
        EXPECT_EQ(b.desc.bytesPerRow, c.rowBytes) << c.bits;
        EXPECT_EQ(b.desc.colorCount, c.colorCount) << c.bits;
        EXPECT_EQ(KernelBitmapIsGray(&b.desc), c.grey) << c.bits << " " << c.order;
        RGBQUAD colors[256];
        EXPECT_EQ(KernelBitmapGetColors(&b.desc, colors, 256), c.colorCount);
    }
    Bitmap twelve(3, 1, 12);
    EXPECT_EQ(twelve.desc.highBit, 11);
    EXPECT_EQ(twelve.desc.colorOrder, kGrey);

    // A colour palette makes a palette depth colour; the default is a grey ramp.
    Bitmap four(3, 1, 4);
    RGBQUAD colors[16];
    ASSERT_EQ(KernelBitmapGetColors(&four.desc, colors, 16), 16);
    // Sixteen entries spread over 0 to 255 are 17 apart, so entry 5 is 5 * 17 = 85.
    EXPECT_EQ(colors[5].rgbRed, 85);
    // One entry with unequal components is enough to make the bitmap count as colour.
    colors[5].rgbRed = 200;
    ASSERT_EQ(KernelBitmapSetColors(&four.desc, colors, 16), 1);
    EXPECT_EQ(KernelBitmapIsGray(&four.desc), 0);
    BitmapDescription copy;
    ASSERT_EQ(KernelBitmapCopy(&copy, &four.desc, KERNEL_BITMAP_DESC_SIZE), 1);
    EXPECT_EQ(KernelBitmapIsGray(&copy), 0) << "the copy has the palette";
    KernelBitmapFree(&copy);
    BitmapDescription bare = Format(4);
    // A description that was only initialised, without pixel data, refuses a palette with -13.
    EXPECT_EQ(KernelBitmapSetColors(&bare, colors, 16), -13);
}

TEST(KernelDepths, RowsGoToTheWorkingFormatsAndBackUnchanged) {
    // Each row holds the kinds of sample its format has, spare and padding
    // bits set; it goes back over itself, as rows are written back.
    struct Case {
        BitmapDescription format, work;
        std::vector<uint8_t> row;
    } cases[] = {
        {Format(1), Format(8), {0xA5, 0x3C}},
        {Format(3), Format(8), {0x29, 0xCB, 0x7E}},
        {Format(6), Format(8), {0xFC, 0x10, 0x83}},
        {Format(8), Format(8), {0, 7, 200, 255}},
        {Format(12, kGrey, 2, 9), Format(16, kGrey), {0xAB, 0xCD, 0xEF}},
        {Format(16), Format(24), {0x34, 0x92, 0xFF, 0xFF, 0x00, 0x80}},
        {Format(16, kGrey, 4, 11), Format(16, kGrey), {0xCD, 0xAB, 0x01, 0x80}},
        {Format(32), Format(24), {1, 2, 3, 44, 250, 251, 252, 0}},
        {Format(64), Format(48), {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (Case& c : cases) {
        // The width follows from the row's size: 3 bytes at 6 bits give 24 / 6 = 4 pixels.
        const int width = static_cast<int>(c.row.size() * 8 / c.format.bitsPerPixel);
        std::vector<uint8_t> work(static_cast<size_t>(KernelConvertRowBytes(width, c.work.bitsPerPixel)));
        ASSERT_EQ(KernelConvertBuffer(work.data(), &c.work, c.row.data(), &c.format, width), 1)
            << c.format.bitsPerPixel;
        // The target starts as a copy of the row because the working format does not carry
        // everything. The fourth byte of a 32-bit pixel, for instance, is lost in 24 bits and must
        // survive from what is already there.
        std::vector<uint8_t> back = c.row;
        ASSERT_EQ(KernelConvertBuffer(back.data(), &c.format, work.data(), &c.work, width), 1);
        EXPECT_EQ(back, c.row) << c.format.bitsPerPixel << " bits";
    }

    // What a grey window carries, scaled to 16 bits: 12 bits of 4095 are
    // 65520; bits outside a window stay as they are in the target.
    BitmapDescription twelve = Format(12), sixteen = Format(16, kGrey), window = Format(16, kGrey, 4, 11);
    // Packed samples start at the high bits, so FF F0 00 holds 0xFFF and then 0x000.
    const uint8_t full[3] = {0xFF, 0xF0, 0x00};
    uint8_t wide[4] = {};
    ASSERT_EQ(KernelConvertBuffer(wide, &sixteen, full, &twelve, 2), 1);
    EXPECT_EQ(wide[0] | (wide[1] << 8), 65520);
    EXPECT_EQ(wide[2] | (wide[3] << 8), 0);
    const uint8_t sample[2] = {0xCD, 0xAB};
    ASSERT_EQ(KernelConvertBuffer(wide, &sixteen, sample, &window, 1), 1);
    // Bits 4 to 11 of 0xABCD are 0xBC, which move to the top of the 16-bit sample.
    EXPECT_EQ(wide[0] | (wide[1] << 8), 0xBC00);
    uint8_t target[2] = {0x34, 0x12};
    ASSERT_EQ(KernelConvertBuffer(target, &window, wide, &sixteen, 1), 1);
    // Going back, 0xBC replaces bits 4 to 11 of 0x1234, while the outer digits 1 and 4 stay.
    EXPECT_EQ(target[0] | (target[1] << 8), 0x1BC4);
    BitmapDescription inverted = Format(16, kGrey, 9, 3);
    // A window whose low bit lies above its high bit is refused.
    EXPECT_EQ(KernelConvertBuffer(target, &inverted, wide, &sixteen, 1), -13);
}

// A row converted into its own format keeps, as any conversion does, the
// target's bits the source does not carry.
TEST(KernelDepths, RowsInTheirOwnFormatKeepTheTargetsUncarriedBits) {
    // Source and target share a format, which invites a plain byte copy, but that would overwrite
    // bits that belong to the target. In the 5-5-5 case source 0x1234 and target 0x8000 give
    // 0x9234; in the packed case three 4-bit pixels end in the middle of a byte, so the low half
    // of 0x0A stays and the result is 0x3A.
    struct Case {
        const char* name;
        BitmapDescription format;
        int width;
        std::vector<uint8_t> source, target, expected;
    } cases[] = {
        {"5-5-5 spare bit", Format(16), 1, {0x34, 0x12}, {0x00, 0x80}, {0x34, 0x92}},
        {"grey window", Format(16, kGrey, 4, 11), 1, {0xCD, 0xAB}, {0x34, 0x12}, {0xC4, 0x1B}},
        {"packed last byte", Format(4), 3, {0x12, 0x3F}, {0x00, 0x0A}, {0x12, 0x3A}},
        {"12-bit last byte", Format(12), 1, {0xAB, 0xC5}, {0x00, 0x0F}, {0xAB, 0xCF}},
    };
    for (Case& c : cases) {
        ASSERT_EQ(KernelConvertBuffer(c.target.data(), &c.format, c.source.data(), &c.format, c.width), 1) << c.name;
        EXPECT_EQ(c.target, c.expected) << c.name;
    }
}

TEST(KernelDepths, ColourResolutionTakesTheNearestPaletteEntry) {
    Bitmap two(4, 1, 2);
    // RGBQUAD stores blue, green, red, so these entries are black, red, green and white.
    const RGBQUAD palette[4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 255, 255, 0}};
    ASSERT_EQ(KernelBitmapSetColors(&two.desc, palette, 4), 1);
    BitmapDescription colour = Format(24);
    KernelColorRes* state = nullptr;
    ASSERT_EQ(KernelColorResStart(&colour, &two.desc, palette, 4, &state), 1);
    const uint8_t row[12] = {30, 30, 30, 10, 10, 250, 20, 200, 10, 200, 200, 200};  // blue, green, red
    uint8_t packed = 0;
    ASSERT_EQ(KernelColorResRow(state, row, &packed, 4), 1);
    // The nearest entries are 0, 1, 2 and 3; packed from the high bits down they are 00 01 10 11,
    // or 0x1B.
    EXPECT_EQ(packed, 0x1B) << "black, red, green, white";
    KernelColorResEnd(state);

    // Grey rows into a grey ramp.
    Bitmap four(2, 1, 4);
    RGBQUAD ramp[16];
    KernelBitmapGetColors(&four.desc, ramp, 16);
    BitmapDescription grey = Format(8);
    ASSERT_EQ(KernelColorResStart(&grey, &four.desc, ramp, 16, &state), 1);
    // The ramp's steps are 17 apart: 16 is nearest to entry 1 (17) and 240 to entry 14 (238),
    // packed as 0x1E.
    const uint8_t levels[2] = {16, 240};
    ASSERT_EQ(KernelColorResRow(state, levels, &packed, 2), 1);
    EXPECT_EQ(packed, 0x1E);
    KernelColorResEnd(state);

    // A 24-bit target has no palette to resolve to, and an empty palette offers no nearest entry;
    // both are refused.
    EXPECT_EQ(KernelColorResStart(&colour, &colour, palette, 4, &state), -13);
    EXPECT_EQ(KernelColorResStart(&colour, &two.desc, palette, 0, &state), -13);
    const long live = PlatformLiveAllocations(AllocSource::Kernel);
    // Makes the next kernel allocation fail. Passing 0 afterwards switches the failure off, or it
    // could reach later code. The start must then return -1, leave a null state and keep no
    // memory, which the count taken beforehand shows.
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(KernelColorResStart(&colour, &two.desc, palette, 4, &state), -1);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), live);
}

// Returns a row's segments as a flat list of start and end columns, the end excluded. The first
// call only counts, and the second fills room for n pairs. Errors also come back as an empty list,
// so tests that expect an error code call the kernel directly.
std::vector<int> Segments(const BitmapDescription* b, int row) {
    const int n = KernelRegionRowSegments(b, row, nullptr, 0);
    std::vector<int> pairs(static_cast<size_t>(2 * (n > 0 ? n : 0)));
    if (n > 0) {
        EXPECT_EQ(KernelRegionRowSegments(b, row, pairs.data(), n), n);
    }
    return pairs;
}

TEST(KernelDepths, RegionsAreUnionsOfRectanglesInsideTheBitmap) {
    Bitmap b(10, 6, 24);
    EXPECT_EQ(Segments(&b.desc, 3), (std::vector<int>{0, 10})) << "no region: the whole bitmap";
    // The third rectangle lies right of the 10 columns and the fourth has no width, so neither
    // adds to the region or its bounds.
    const RECT rects[] = {{3, 2, 8, 4}, {1, 1, 4, 3}, {20, 0, 30, 2}, {9, 5, 9, 6}};
    ASSERT_EQ(KernelRegionSetRects(&b.desc, rects, 4), 1);
    RECT bounds{};
    ASSERT_EQ(KernelRegionBounds(&b.desc, &bounds), 1);
    EXPECT_EQ(bounds.left, 1);
    EXPECT_EQ(bounds.top, 1);
    EXPECT_EQ(bounds.right, 8);
    EXPECT_EQ(bounds.bottom, 4);
    // In row 2 the rectangles 3 to 8 and 1 to 4 overlap and must come out as the single segment 1
    // to 8.
    const std::vector<int> expected[6] = {{}, {1, 4}, {1, 8}, {3, 8}, {}, {}};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(Segments(&b.desc, row), expected[row]) << row;
    // Rows run from 0 to 5, so row 6 is the first one refused.
    EXPECT_EQ(KernelRegionRowSegments(&b.desc, 6, nullptr, 0), -13);

    // A copy has the region; failing to copy it leaves nothing behind.
    BitmapDescription copy;
    ASSERT_EQ(KernelBitmapCopy(&copy, &b.desc, KERNEL_BITMAP_DESC_SIZE), 1);
    EXPECT_EQ(Segments(&copy, 2), (std::vector<int>{1, 8}));
    // Without its region the copy covers the whole bitmap again, so row 0 goes from no segments to
    // 0 to 10.
    KernelRegionFree(&copy);
    EXPECT_EQ(Segments(&copy, 0), (std::vector<int>{0, 10}));
    KernelBitmapFree(&copy);
    const long live = PlatformLiveAllocations(AllocSource::Kernel);
    // The copy allocates at least twice. Failing the second allocation checks that what the first
    // one obtained is released.
    for (long n : {1, 2}) {
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        EXPECT_EQ(KernelBitmapCopy(&copy, &b.desc, KERNEL_BITMAP_DESC_SIZE), -1) << n;
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), live);
    }
    // Fails each of the first four allocations in turn. The old region must still answer
    // afterwards, so the new one has to be complete before it takes its place.
    for (long n : {1, 2, 3, 4}) {
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        EXPECT_EQ(KernelRegionSetRects(&b.desc, rects, 1), -1) << n;
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        EXPECT_EQ(Segments(&b.desc, 2), (std::vector<int>{1, 8})) << "the region stays";
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), live);
    }

    // An empty region has empty bounds and no segments.
    ASSERT_EQ(KernelRegionSetRects(&b.desc, nullptr, 0), 1);
    ASSERT_EQ(KernelRegionBounds(&b.desc, &bounds), 1);
    EXPECT_EQ(bounds.right - bounds.left, 0);
    EXPECT_EQ(KernelRegionRowSegments(&b.desc, 2, nullptr, 0), 0);
    EXPECT_EQ(KernelRegionSetRects(&b.desc, nullptr, 2), -13);
}

TEST(KernelDepths, PackedSpansStartOnWholeBytesAndWriteOnlyTheirPixels) {
    Bitmap mono(20, 1, 1), nibbles(6, 1, 4);
    uint8_t buffer[4] = {};
    EXPECT_EQ(KernelBitmapGetRowSpan(&mono.desc, buffer, 0, 8, 12), 1);
    // Column 4 of a 1-bit row lies inside a byte, as does column 3 at two pixels per byte, so
    // neither span can start there. Column 8 above can.
    EXPECT_EQ(KernelBitmapGetRowSpan(&mono.desc, buffer, 0, 4, 8), -13);
    EXPECT_EQ(KernelBitmapGetRowSpan(&nibbles.desc, buffer, 0, 3, 2), -13);

    // Pixels 2 to 5 written from a span starting at column 2, inside pairs
    // (2, 3) and (4, 9): columns 2, 4 and 5 change, 3 keeps its value.
    std::memset(nibbles.Row(0), 0x77, 3);
    // Holds the values 1, 2, 3, 4 for columns 2 to 5. The second pair runs past the span and is
    // cut at its end.
    const uint8_t span[2] = {0x12, 0x34};
    const int pairs[] = {2, 3, 4, 9};
    ASSERT_EQ(KernelBitmapPutRowSegments(&nibbles.desc, span, 0, 2, 4, pairs, 2), 1);
    EXPECT_EQ(nibbles.Row(0)[0], 0x77);
    // Column 2 takes the 1, while column 3 lies between the pairs and keeps its 7.
    EXPECT_EQ(nibbles.Row(0)[1], 0x17);
    EXPECT_EQ(nibbles.Row(0)[2], 0x34);
    ASSERT_EQ(KernelBitmapGetRowSpan(&nibbles.desc, buffer, 0, 2, 4), 1);
    EXPECT_EQ(buffer[0], 0x17);
}

// The fill is stored at the bitmap's own depth first, so the expected values show its rounding. At
// 2 bits RGB(90, 80, 80) lands on the ramp's 85. At 16 bits red 200 becomes 25 of 31 and returns
// as 206. Pure red in grey weighs about 0.299 * 255, which gives 76.
TEST(KernelDepths, EveryDepthFillsAndConvertsToColour) {
    struct Case {
        int bits, order;
        COLORREF fill;
        uint8_t blue, green, red;  // the first pixel after conversion to 24 bits
    } cases[] = {
        {1, 0, RGB(255, 255, 255), 255, 255, 255}, {2, 0, RGB(90, 80, 80), 85, 85, 85},
        {5, 0, RGB(255, 255, 255), 255, 255, 255}, {7, 0, RGB(0, 0, 0), 0, 0, 0},
        {12, 0, RGB(255, 255, 255), 255, 255, 255}, {16, 0, RGB(200, 100, 50), 49, 99, 206},
        {16, kGrey, RGB(255, 0, 0), 76, 76, 76},    {48, 0, RGB(200, 100, 50), 50, 100, 200},
        {64, 0, RGB(200, 100, 50), 50, 100, 200},
    };
    for (const Case& c : cases) {
        Bitmap b(3, 2, c.bits, c.order);
        KernelBitmapFill(&b.desc, c.fill);
        // Source and target are the same description, so the bitmap is converted in place and must
        // come out with the new row size.
        ASSERT_EQ(KernelBitmapConvertDepth(&b.desc, &b.desc, KERNEL_BITMAP_DESC_SIZE, 24, 0x10002, 0, 0, 0, 0, 0), 1)
            << c.bits;
        // Two pixels of three bytes are skipped, so this is the last pixel of the last row. The
        // fill is uniform, so it has the same colour as the others.
        const uint8_t* p = b.Row(1) + 6;
        EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{c.blue, c.green, c.red})) << c.bits;
    }
}

TEST(KernelDepths, SettingsAtZeroHideTheStatusCallback) {
    KernelStatusCallbackSet([](int, void*) { return 1; }, nullptr);
    int first = 0, second = 0;
    // Swaps the caller's two values with the stored settings: the variables come back as 1 and the
    // settings become 0.
    KernelSettingsExchange(&first, &second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    KernelStatusCallback callback = nullptr;
    KernelStatusCallbackGet(&callback, nullptr);
    EXPECT_EQ(callback, nullptr);
    // The variables still hold the two 1s, so a second swap restores the settings. The callback
    // shows up again without being set anew, so it had been hidden and not removed.
    KernelSettingsExchange(&first, &second);
    KernelStatusCallbackGet(&callback, nullptr);
    EXPECT_NE(callback, nullptr);
    // The callback outlives this test unless it is cleared, and later tests could then run into
    // it.
    KernelStatusCallbackSet(nullptr, nullptr);
}

}  // namespace

// The engine table, engine release with the document, and the built-in
// engine's back buffer.
#include <cstdlib>
#include <set>
#include <string>

#include "platform/kernel32_modules.h"
#include "platform/test_hooks.h"
#include "vector/document.h"
#include "vector/objects.h"
#include "vector/render/engines.h"
#include "vector/render/render_fixture.h"
#include "vector/transform.h"

namespace {

// Points the module search at the test engine libraries for one test.
class ModulePath {
public:
    // The old value is copied into a std::string before setenv runs, because setenv may invalidate
    // the pointer that getenv returned. `had_` tells an unset variable from one set to an empty
    // string, so the destructor can bring back either state.
    ModulePath() {
        if (const char* old = std::getenv("KIVO_MODULE_PATH")) saved_ = old, had_ = true;
        setenv("KIVO_MODULE_PATH", KIVO_ENGINE_MODULE_DIR, 1);
    }
    // Runs on each way out of the test, also when a failed ASSERT returns early, so a later test
    // does not search the test engine directory by accident.
    ~ModulePath() {
        if (had_) setenv("KIVO_MODULE_PATH", saved_.c_str(), 1);
        else unsetenv("KIVO_MODULE_PATH");
    }

private:
    std::string saved_;
    bool had_ = false;
};

using Engines = RenderDoc;

// Comparing the function pointers themselves shows that slot 0 is wired to the GdiEngine
// functions, and not merely marked as loaded.
TEST_F(Engines, TableListsTheBuiltInEngine) {
    VecEnginesLoad(0);
    const VecEngineTable& t = VecEngines();
    EXPECT_EQ(t.loaded[0], 1);
    EXPECT_EQ(t.create[0], &GdiEngineCreate);
    EXPECT_EQ(t.free[0], &GdiEngineFree);
    EXPECT_EQ(t.paint[0], &GdiEnginePaint);
    EXPECT_EQ(t.releaseDC[0], &GdiEngineReleaseDC);
    EXPECT_EQ(t.loaded[3], 0);
}

TEST_F(Engines, DocumentWithoutEngineFreesAsOne) {
    EXPECT_EQ(VecEngineFree(&doc), 1);
    EXPECT_EQ(static_cast<void*>(doc.engineInstance), nullptr);
    EXPECT_EQ(+doc.engineIndex, 0);
}

// A refused free must leave the document as it was: the instance pointer and the index both stay,
// so the caller can still see which engine could not be freed.
TEST_F(Engines, UnfreeableEngineIsANormalFailureAndKeepsItsInstance) {
    ModulePath path;
    // The address of this local serves as the instance. It belongs to no engine, so the test only
    // holds if VecEngineFree refuses by index and leaves the pointer alone.
    int marker = 0;
    // 2: its library lacks a function, so it never loads; 3: never filled.
    for (int index : {2, 3, 4, -1}) {
        doc.engineIndex = index;
        doc.engineInstance = &marker;
        EXPECT_EQ(VecEngineFree(&doc), VEC_ENGINE_ERR_UNAVAILABLE) << index;
        EXPECT_EQ(static_cast<void*>(doc.engineInstance), &marker) << index;
        EXPECT_EQ(+doc.engineIndex, index);
    }
    EXPECT_EQ(VecEngines().loaded[2], 0);
    // Detaches the marker, so that nothing after the test body finds a pointer to a dead local in
    // the document.
    doc.engineIndex = 0;
    doc.engineInstance = nullptr;
}

TEST_F(Engines, LibraryEngineIsFreedWithItsDocument) {
    // Must come before VecEnginesLoad and LoadLibraryA, since both look for the library by the
    // path set here.
    ModulePath path;
    VecEnginesLoad(1);
    ASSERT_EQ(VecEngines().loaded[1], 1);
    // The test takes its own module reference, so `frees` stays callable after the document has
    // released its engine. FreeLibrary at the end gives the reference back.
    HMODULE module = LoadLibraryA("KIVOVGL.DLL");
    ASSERT_NE(module, 0u);
    auto frees = reinterpret_cast<int (*)()>(GetProcAddress(module, "EngineTestFrees"));
    ASSERT_NE(frees, nullptr);
    // Only the difference is tested, because the library's counter may already have moved before
    // this test began.
    const int before = frees();
    int status = 0;
    doc.engineInstance = VecEngines().create[1](0, 0, 0, &status);
    ASSERT_EQ(status, 1);
    // The index picks the table slot whose free function gets the instance, so it has to name the
    // slot that created it. It is set only after creation has succeeded.
    doc.engineIndex = 1;
    ASSERT_EQ(VecDocFree(&doc), 1);
    EXPECT_EQ(frees(), before + 1);
    EXPECT_EQ(static_cast<void*>(doc.engineInstance), nullptr);
    EXPECT_EQ(+doc.engineIndex, 0);
    FreeLibrary(module);
}

// Creation stores the window value as given and leaves both buffer handles 0. In BufferedEngine
// they are non-zero once GdiEngineSetViewport has run, so an engine that never gets a viewport has
// no GDI objects of its own to release.
TEST_F(Engines, CreateAndItsOutOfMemory) {
    int status = 0;
    auto* e = static_cast<GdiEngine*>(GdiEngineCreate(7, 0, 1, &status));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(e->size, 20);
    EXPECT_EQ(e->window, 7u);
    EXPECT_EQ(e->backBuffer, 0u);
    EXPECT_EQ(e->memoryDC, 0u);
    EXPECT_EQ(GdiEngineFree(e), 1);
    EXPECT_EQ(GdiEngineFree(nullptr), 1);

    // Makes the next kernel allocation fail. `status` still holds 1 from the first creation, so
    // reading -1 afterwards proves that the failure path writes it too.
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(GdiEngineCreate(7, 0, 1, &status), nullptr);
    EXPECT_EQ(status, -1);
}

// A built-in engine with a back buffer on a test window, red square drawn.
class BufferedEngine : public RenderDoc {
protected:
    static constexpr int kW = 24, kH = 16;
    // The window layer keeps a block from its first use; take it before
    // the leak count starts.
    static void SetUpTestSuite() {
        HWND w = GdiTestCreateWindow(1, 1);
        HDC wdc = GetDC(w);
        HDC memory = CreateCompatibleDC(wdc);
        HBITMAP bitmap = CreateCompatibleBitmap(wdc, 1, 1);
        ReleaseDC(w, wdc);
        DeleteDC(memory);
        DeleteObject(bitmap);
        GdiTestDestroyWindow(w);
    }
    // The order matters: GdiEngineSetViewport works on the engine found in the document, so
    // instance and index are set first. The same rectangle is then stored in the document, and the
    // extent is set last.
    void SetUp() override {
        RenderDoc::SetUp();
        window = GdiTestCreateWindow(kW, kH);
        ASSERT_NE(window, 0u);
        int status = 0;
        doc.engineInstance = GdiEngineCreate(window, 0, GDI_ENGINE_BACK_BUFFER, &status);
        ASSERT_EQ(status, 1);
        doc.engineIndex = 0;
        const RECT v{0, 0, kW, kH};
        ASSERT_EQ(GdiEngineSetViewport(&doc, &v), 1);
        doc.viewport = v;
        // The extent is as large as the viewport and centred on the origin, 24 x 16 units on 24 x
        // 16 pixels. The origin therefore falls at about pixel (12, 8), inside the 8-unit square,
        // while pixel (1, 1) stays clear of it.
        const VecVertex lo{-kW / 2.0, -kH / 2.0, 0, 0}, hi{kW / 2.0, kH / 2.0, 0, 0};
        ASSERT_EQ(VecDocSetExtent(&doc, &lo, &hi), 1);
        auto r = RectDesc(-4, -4, 4, 4, 0x0000FF);
        r.brush = SolidBrush(0x0000FF);
        square = Add(VEC_OBJ_RECTANGLE, &r);
    }
    // The engine goes before the window it was created for, and both go before the base fixture
    // tears down the document.
    void TearDown() override {
        EXPECT_EQ(VecEngineFree(&doc), 1);
        GdiTestDestroyWindow(window);
        RenderDoc::TearDown();
    }
    GdiEngine* Engine() { return static_cast<GdiEngine*>(doc.engineInstance); }
    // Takes and releases a device context for each read, so none stays open across a paint.
    COLORREF WindowPixel(int x, int y) {
        HDC wdc = GetDC(window);
        const COLORREF c = GetPixel(wdc, x, y);
        ReleaseDC(window, wdc);
        return c;
    }
    // Gathers the distinct colours in the window. Two mean a hard-edged square on white; more mean
    // that blended edge pixels have appeared.
    std::set<COLORREF> WindowColours() {
        std::set<COLORREF> colours;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) colours.insert(WindowPixel(x, y));
        return colours;
    }

    HWND window = 0;
    VecObjectHeader square{};
};

// An equal size must keep the very same bitmap. After the larger size only the device context is
// tested, because a new bitmap may be given the value of a freed handle and comparing the two
// would prove nothing.
TEST_F(BufferedEngine, ViewportMakesTheBufferOnceForItsSize) {
    const HBITMAP first = Engine()->backBuffer;
    EXPECT_NE(first, 0u);
    EXPECT_NE(Engine()->memoryDC, 0u);
    const RECT same{0, 0, kW, kH};
    EXPECT_EQ(GdiEngineSetViewport(&doc, &same), 1);
    EXPECT_EQ(Engine()->backBuffer, first);
    const RECT larger{0, 0, kW + 8, kH};
    EXPECT_EQ(GdiEngineSetViewport(&doc, &larger), 1);
    EXPECT_NE(Engine()->memoryDC, 0u);

    Engine()->flags = 0;  // without a back buffer, nothing to do
    EXPECT_EQ(GdiEngineSetViewport(&doc, &same), 1);
}

TEST_F(BufferedEngine, PaintsThroughTheBufferOnlyWhenChanged) {
    // Bit 0 marks the document as changed: a paint that finds it set redraws the buffer and clears
    // it.
    doc.stateFlags |= 1;
    ASSERT_EQ(GdiEnginePaint(0, &doc, 1), 1);
    EXPECT_EQ(doc.stateFlags & 1, 0);
    EXPECT_EQ(WindowPixel(kW / 2, kH / 2), 0x0000FFu);

    // Unchanged: the old buffer is shown, though the square is gone now.
    ASSERT_EQ(VecObjectDelete(&doc, &square, 0), 1);
    // Cleared by hand, because a set bit would make the next paint redraw the buffer without the
    // square. The window is then whitened, so red at the centre can only have come from the old
    // buffer.
    doc.stateFlags &= ~1;
    HDC wdc = GetDC(window);
    PatBlt(wdc, 0, 0, kW, kH, WHITENESS);
    ReleaseDC(window, wdc);
    GdiJournalStart(Engine()->memoryDC);
    ASSERT_EQ(GdiEnginePaint(0, &doc, 1), 1);
    for (const std::string& call : GdiJournalTake(Engine()->memoryDC))
        EXPECT_EQ(call.rfind("BitBlt", 0), 0u) << "drawn into the buffer: " << call;
    EXPECT_EQ(WindowPixel(kW / 2, kH / 2), 0x0000FFu);

    doc.stateFlags |= 1;
    ASSERT_EQ(GdiEnginePaint(0, &doc, 1), 1);
    EXPECT_EQ(WindowPixel(kW / 2, kH / 2), 0xFFFFFFu);
}

TEST_F(BufferedEngine, AntiAliasingThresholdSmoothsTheCopy) {
    doc.stateFlags |= 1;
    ASSERT_EQ(GdiEnginePaint(0, &doc, 1), 1);
    EXPECT_EQ(WindowColours(), (std::set<COLORREF>{0x0000FF, 0xFFFFFF})) << "threshold 0 copies unchanged";

    // Bit 0 was cleared by the first paint and is not set again, so this paint smooths what the
    // buffer already holds. Flat areas keep their colour, as the corner and centre show; only
    // pixels near the edge may take new ones.
    doc.renderOptions.antiAliasThreshold = 10;
    doc.renderOptions.antiAliasMode = 3;
    doc.renderOptions.antiAliasKernel = 1;
    ASSERT_EQ(GdiEnginePaint(0, &doc, 1), 1);
    EXPECT_GT(WindowColours().size(), 2u);
    EXPECT_EQ(WindowPixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(WindowPixel(kW / 2, kH / 2), 0x0000FFu);

    // A pass that fails shows the plain buffer, and leaks nothing.
    doc.renderOptions.antiAliasKernel = 99;
    ASSERT_EQ(GdiEnginePaint(0, &doc, 1), 1);
    EXPECT_EQ(WindowColours(), (std::set<COLORREF>{0x0000FF, 0xFFFFFF}));
}

TEST_F(BufferedEngine, WindowDeviceContextsAndRealize) {
    HDC wdc = GdiEngineGetDC(&doc);
    EXPECT_NE(wdc, 0u);
    GdiEngineReleaseDC(&doc, wdc);
    // Realize draws into the fixture's own device context instead of the window, so the result is
    // read with Pixel and not WindowPixel.
    EXPECT_EQ(GdiEngineRealize(dc, &doc, 0, 1), 1);
    EXPECT_EQ(Pixel(kW / 2, kH / 2), 0x0000FFu);
}

}  // namespace

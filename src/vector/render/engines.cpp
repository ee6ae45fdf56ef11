// The engine table and the built-in GDI engine.
#include "vector/render/engines.h"

#include <mutex>

#include "base/codes.h"
#include "platform/gdi/bitmap_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/user32_draw.h"
#include "platform/kernel.h"
#include "platform/kernel32_modules.h"
#include "platform/kernel_raster.h"
#include "vector/document.h"
#include "vector/render/antialias.h"
#include "vector/render/render.h"

namespace {

// Starts zeroed, so a null pointer or a loaded value of 0 marks an engine that has not been filled
// in.
VecEngineTable g_table{};
std::once_flag g_builtinOnce;
std::mutex g_libraryMutex;  // library loading may race with a second document's free

// Indexed like the table. Entry 0 is built in and entry 3 has no name; VecEnginesLoad must pass
// only 1 and 2, as LoadLibraryEntry uses the name unchecked.
constexpr const char* kLibraryNames[VEC_ENGINE_COUNT] = {nullptr, "KIVOVGL.DLL", "KIVOVDX.DLL", nullptr};

void FillBuiltin() {
    g_table.create[0] = GdiEngineCreate;
    g_table.free[0] = GdiEngineFree;
    g_table.setViewport[0] = GdiEngineSetViewport;
    g_table.paint[0] = GdiEnginePaint;
    g_table.realize[0] = GdiEngineRealize;
    g_table.getDC[0] = GdiEngineGetDC;
    g_table.releaseDC[0] = GdiEngineReleaseDC;
    g_table.loaded[0] = 1;
    VecDocSetEngineRelease(VecEngineFree);
}

// Clears the flag on a miss and never sets it, so one flag started as true sums up a whole series
// of lookups.
template <typename Fn>
Fn Lookup(HMODULE module, const char* name, bool& all) {
    FARPROC proc = GetProcAddress(module, name);
    if (!proc) all = false;
    return reinterpret_cast<Fn>(proc);
}

// Libraries stay loaded for the life of the process, as their functions may
// be in the table.
void LoadLibraryEntry(int index) {
    HMODULE module = LoadLibraryA(kLibraryNames[index]);
    if (!module) return;
    bool all = true;
    g_table.create[index] = Lookup<VecEngineCreateFn>(module, "K_VecEngineCreate", all);
    g_table.free[index] = Lookup<VecEngineFreeFn>(module, "K_VecEngineFree", all);
    g_table.setViewport[index] = Lookup<VecEngineSetViewportFn>(module, "K_VecEngineSetViewport", all);
    g_table.paint[index] = Lookup<VecEnginePaintFn>(module, "K_VecEnginePaint", all);
    g_table.realize[index] = Lookup<VecEngineRealizeFn>(module, "K_VecEngineRealize", all);
    g_table.getDC[index] = Lookup<VecEngineGetDCFn>(module, "K_VecEngineGetDC", all);
    g_table.releaseDC[index] = Lookup<VecEngineReleaseDCFn>(module, "K_VecEngineReleaseDC", all);
    // One missing function leaves the entry unloaded although the pointers that were found stay in
    // it, so readers must check loaded and not just a pointer.
    g_table.loaded[index] = all ? 1 : 0;
}

// The cast holds only for an instance made by GdiEngineCreate; null stands for no document or no
// instance.
GdiEngine* Instance(VectorDocument* doc) { return doc ? static_cast<GdiEngine*>(doc->engineInstance) : nullptr; }

// The DC goes first because GDI does not delete a bitmap that is still selected. Zeroing both
// handles allows a repeated call and makes GdiEnginePaint treat the engine as unbuffered.
void DropBuffer(GdiEngine* engine) {
    if (engine->memoryDC) DeleteDC(engine->memoryDC);
    if (engine->backBuffer) DeleteObject(engine->backBuffer);
    engine->memoryDC = 0;
    engine->backBuffer = 0;
}

// Smooths the back buffer into a kernel bitmap and shows that; 0 when the
// bitmap could not be made or the pass failed, so the caller shows the
// plain buffer.
bool PaintAntiAliased(HDC target, VectorDocument* doc, HDC memoryDC) {
    const RECT& v = doc->viewport;
    BitmapDescription bitmap{};
    if (KernelBitmapCreate(&bitmap, v.right - v.left, v.bottom - v.top, 24) != 1) return false;
    HDC kernelDC = KernelBitmapGetDC(&bitmap);
    if (!kernelDC) {
        KernelBitmapFree(&bitmap);
        return false;
    }
    BitBlt(kernelDC, v.left, v.top, v.right, v.bottom, memoryDC, v.left, v.top, SRCCOPY);
    const VecRenderOptions& o = doc->renderOptions;
    // Smoothing changes the kernel bitmap only. The back buffer keeps its plain pixels, so it can
    // be shown again without rendering, and the target stays untouched if the pass fails.
    bool smoothed = AntiAliasBitmap(&bitmap, static_cast<unsigned>(o.antiAliasThreshold), o.antiAliasMode,
                                    o.antiAliasKernel) == 1;
    if (smoothed) BitBlt(target, v.left, v.top, v.right, v.bottom, kernelDC, v.left, v.top, SRCCOPY);
    // Released on every path: a failed pass must not leak the DC and pixels.
    KernelBitmapReleaseDC(kernelDC);
    KernelBitmapFree(&bitmap);
    return smoothed;
}

}  // namespace

const VecEngineTable& VecEngines() { return g_table; }

void VecEnginesLoad(int loadLibraries) {
    std::call_once(g_builtinOnce, FillBuiltin);
    if (!loadLibraries) return;
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    // Every call that asks for libraries tries both again, so one that was absent earlier can
    // still be picked up.
    for (int index = 1; index <= 2; ++index) LoadLibraryEntry(index);
}

int VecEngineFree(VectorDocument* doc) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecEnginesLoad(0);
    const int index = doc->engineIndex;
    if (index < 0 || index >= VEC_ENGINE_COUNT) return VEC_ENGINE_ERR_UNAVAILABLE;
    VecEngineFreeFn freeFn;
    {
        // This has to happen before the lock is taken: VecEnginesLoad(1) locks the same mutex,
        // which is not recursive, and would deadlock.
        if (index != 0 && !g_table.create[index]) VecEnginesLoad(1);
        std::lock_guard<std::mutex> lock(g_libraryMutex);
        // An entry whose library lacks a function holds what it found.
        freeFn = g_table.loaded[index] ? g_table.free[index] : nullptr;
    }
    // An instance no engine can free stays with the document.
    if (!freeFn) return VEC_ENGINE_ERR_UNAVAILABLE;

    // Called outside the lock, with the pointer copied under it. On failure the document keeps its
    // instance and index, so freeing can be tried again; entry 0 accepts a null instance and
    // returns 1.
    const int result = freeFn(doc->engineInstance);
    if (result == 1) {
        doc->engineInstance = nullptr;
        doc->engineIndex = 0;
    }
    return result;
}

// Makes the instance without a DC or bitmap; GdiEngineSetViewport adds those when the back buffer
// flag is set. The caller may pass a null status.
void* GdiEngineCreate(HWND window, int, int flags, int* status) {
    VecEnginesLoad(0);  // so that the document can free what is made here
    auto* engine = static_cast<GdiEngine*>(KernelMemAlloc(sizeof(GdiEngine)));
    if (!engine) {
        if (status) *status = -1;
        return nullptr;
    }
    *engine = GdiEngine{static_cast<int32_t>(sizeof(GdiEngine)), window, flags, 0, 0};
    if (status) *status = 1;
    return engine;
}

int GdiEngineFree(void* instance) {
    auto* engine = static_cast<GdiEngine*>(instance);
    if (!engine) return 1;
    DropBuffer(engine);
    KernelMemFree(engine);
    return 1;
}

// Compares the new size with the viewport the document still holds, so it must be called before
// the document takes over the new one. Engines without the back buffer flag return 1 at once.
int GdiEngineSetViewport(VectorDocument* doc, const RECT* viewport) {
    GdiEngine* engine = Instance(doc);
    if (!engine || !(engine->flags & GDI_ENGINE_BACK_BUFFER)) return 1;
    if (!viewport) return FLT_ERR_BAD_ARGUMENT;
    if (engine->memoryDC && viewport->right == doc->viewport.right && viewport->bottom == doc->viewport.bottom)
        return 1;
    DropBuffer(engine);
    HDC windowDC = GetDC(engine->window);
    if (!windowDC) return -1;
    engine->memoryDC = CreateCompatibleDC(windowDC);
    // The buffer reaches from 0 to right and bottom, so viewport (10, 20)-(410, 320) gets 410 by
    // 320 pixels. It is made from the window's DC because a fresh memory DC would yield a
    // monochrome bitmap.
    engine->backBuffer = CreateCompatibleBitmap(windowDC, viewport->right, viewport->bottom);
    ReleaseDC(engine->window, windowDC);
    // If any step fails, the half-made buffer is dropped and painting goes straight to the target.
    if (engine->memoryDC && engine->backBuffer && SelectObject(engine->memoryDC, engine->backBuffer)) return 1;
    DropBuffer(engine);
    return -1;
}

int GdiEnginePaint(HDC target, VectorDocument* doc, int mode) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    GdiEngine* engine = Instance(doc);
    if (!engine) return VecDocRender(target, doc, mode);

    // A null target borrows the window's DC, which is given back at the end under the same
    // condition.
    HDC dc = target ? target : GetDC(engine->window);
    if (!dc) return -1;
    const RECT& v = doc->viewport;
    HDC drawDC = dc;
    HPALETTE savedPalette = 0;
    const bool buffered = engine->memoryDC != 0;
    if (buffered) {
        drawDC = engine->memoryDC;
        if (doc->palette) {
            savedPalette = SelectPalette(drawDC, doc->palette, TRUE);
            RealizePalette(drawDC);
        }
        // In mode 0 the target's present pixels go into the buffer first, so that the document is
        // drawn over them.
        if (mode == 0 && target) BitBlt(drawDC, 0, 0, v.right, v.bottom, target, v.left, v.top, SRCCOPY);
    }

    int result = 1;
    // A buffered document is rendered only after a change; otherwise the kept pixels are shown and
    // the result is 1. Unbuffered painting has nothing kept and renders each time.
    if ((doc->stateFlags & VEC_STATE_CHANGED) || !buffered) {
        result = VecDocRender(drawDC, doc, mode);
        doc->stateFlags &= ~VEC_STATE_CHANGED;
    }

    if (buffered) {
        // A threshold of 0 turns smoothing off; a failed smoothing pass falls back to the same
        // plain copy.
        if (doc->renderOptions.antiAliasThreshold == 0 || !PaintAntiAliased(dc, doc, drawDC))
            BitBlt(dc, v.left, v.top, v.right, v.bottom, drawDC, v.left, v.top, SRCCOPY);
        if (savedPalette) SelectPalette(drawDC, savedPalette, TRUE);
    }
    if (!target) ReleaseDC(engine->window, dc);
    return result;
}

int GdiEngineRealize(HDC dc, VectorDocument* doc, int, int erase) { return VecDocRender(dc, doc, erase); }

HDC GdiEngineGetDC(VectorDocument* doc) {
    GdiEngine* engine = Instance(doc);
    return engine ? GetDC(engine->window) : 0;
}

void GdiEngineReleaseDC(VectorDocument* doc, HDC dc) {
    GdiEngine* engine = Instance(doc);
    if (engine) ReleaseDC(engine->window, dc);
}

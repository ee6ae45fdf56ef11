// The rendering-engine table: the built-in GDI engine and the two engine
// libraries loaded by name, each offering the same seven operations.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

struct VectorDocument;

constexpr int VEC_ENGINE_COUNT = 4;
// Engine release with an index outside the table or without a Free entry.
constexpr int VEC_ENGINE_ERR_UNAVAILABLE = -13;

using VecEngineCreateFn = void* (*)(HWND window, int reserved, int flags, int* status);
using VecEngineFreeFn = int (*)(void* instance);
using VecEngineSetViewportFn = int (*)(VectorDocument* doc, const RECT* viewport);
using VecEnginePaintFn = int (*)(HDC target, VectorDocument* doc, int mode);
using VecEngineRealizeFn = int (*)(HDC dc, VectorDocument* doc, int reserved, int erase);
using VecEngineGetDCFn = HDC (*)(VectorDocument* doc);
using VecEngineReleaseDCFn = void (*)(VectorDocument* doc, HDC dc);

struct VecEngineTable {
    VecEngineCreateFn create[VEC_ENGINE_COUNT];
    VecEngineFreeFn free[VEC_ENGINE_COUNT];
    VecEngineSetViewportFn setViewport[VEC_ENGINE_COUNT];
    VecEnginePaintFn paint[VEC_ENGINE_COUNT];
    VecEngineRealizeFn realize[VEC_ENGINE_COUNT];
    VecEngineGetDCFn getDC[VEC_ENGINE_COUNT];
    VecEngineReleaseDCFn releaseDC[VEC_ENGINE_COUNT];
    int loaded[VEC_ENGINE_COUNT];
};

#pragma pack(push, 1)
struct GdiEngine {  // 20
    int32_t size;
    HWND window;
    int32_t flags;  // bit 0: paint through a back buffer
    HBITMAP backBuffer;
    HDC memoryDC;
};
#pragma pack(pop)
static_assert(sizeof(GdiEngine) == 20);

constexpr int32_t GDI_ENGINE_BACK_BUFFER = 0x1;

// The process-wide table; entries are filled by VecEnginesLoad.
const VecEngineTable& VecEngines();
// Fills entry 0, and with loadLibraries the two engine libraries. The first
// call also tells the document how its engine instance is freed.
void VecEnginesLoad(int loadLibraries);
// Frees the document's engine instance; a document without one frees as 1.
int VecEngineFree(VectorDocument* doc);

extern "C" {
void* GdiEngineCreate(HWND window, int reserved, int flags, int* status);
int GdiEngineFree(void* instance);
int GdiEngineSetViewport(VectorDocument* doc, const RECT* viewport);
int GdiEnginePaint(HDC target, VectorDocument* doc, int mode);
int GdiEngineRealize(HDC dc, VectorDocument* doc, int reserved, int erase);
HDC GdiEngineGetDC(VectorDocument* doc);
void GdiEngineReleaseDC(VectorDocument* doc, HDC dc);
}

// The GDI renderer of the vector document: the render context every Draw
// handler receives and the shared drawing routines they call.
#pragma once
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "platform/win_types.h"
#include "vector/records.h"

#pragma pack(push, 1)
// The seven words of a one-entry EXTLOGPEN, compared as bytes by the cache.
struct VecPenDesc {
    uint32_t style;
    uint32_t width;
    uint32_t brushStyle;
    COLORREF color;
    uint32_t hatch;
    uint32_t entryCount;
    uint32_t firstEntry;
};
#pragma pack(pop)
static_assert(sizeof(VecPenDesc) == 28);

struct VecRenderContext {
    HDC dc;
    int cloneDepth;
    VectorDocument* doc;
    VecTransform transform;
    VecView view;
    int rop2;
    int savedRop2;
    COLORREF savedBkColor;
    COLORREF savedTextColor;
    int savedBkMode;
    HGDIOBJ savedPen;
    HPEN pen;
    VecPenDesc penDesc;
    HGDIOBJ savedBrush;
    HBRUSH brush;
    LOGBRUSH brushDesc;
    HGDIOBJ savedFont;
    HFONT font;
    LOGFONTA fontDesc;
    PALETTEENTRY paletteEntries[256];
    const PALETTEENTRY* paletteColours;  // null without a palette
    int paletteCount;                    // entries the palette really filled
    VecPointBuffer points;
    int selectedPass;
    int usePen;
    int useBrush;
    double pixelsPerUnit;
    HRGN savedClip;  // the caller's clip, back at release; 0 without one
};

// The projected points of the last projection, and how many there are.
inline POINT* VecRenderPoints(VecRenderContext* ctx) { return static_cast<POINT*>(ctx->points.points.data); }
inline int VecRenderPointCount(const VecRenderContext* ctx) { return ctx->points.points.live; }

// Draws the whole document into the device context; erase first when asked.
int VecDocRender(HDC dc, VectorDocument* doc, int erase);
// Readies the device context and the context's transform, view and point
// buffer, erasing the viewport when asked; VecRenderEnd gives the caller's
// objects, colours, modes and clip back.
void VecRenderBegin(VecRenderContext* ctx, int erase);
void VecRenderEnd(VecRenderContext* ctx);
int VecRenderPass(VecRenderContext* ctx, int selectedPass);
int VecDrawObject(VecRenderContext* ctx, VecObjectRecord* record);
void VecDrawSetRop2(VecRenderContext* ctx, const VecObjectHeader* record);
// 1: the object is handled (culled, or drawn as one pixel); 0: draw it.
int VecDrawCullOrDot(VecRenderContext* ctx, const VecObjectRecord* record, int penIndex);
void VecDrawSelectPen(VecRenderContext* ctx, const VecPen* pen, int selected, const VecSelectionStyle* selection,
                      int deviceWidth);
void VecPenToExtDesc(const LOGPEN* pen, uint32_t description[7], int* deviceWidth);
// Selects the renderer's font for a text box of document width and height;
// 0 when the text would be under a pixel high and is not to be drawn.
int VecDrawSelectFont(VecRenderContext* ctx, const VecFont* font, double width, double height);
void VecDrawSelectBrush(VecRenderContext* ctx, const VecBrush* brush, int selected,
                        const VecSelectionStyle* selection);
COLORREF VecPaletteNearestColour(COLORREF colour, const PALETTEENTRY* entries, int count);
int VecDrawPath(HDC dc, const POINT* points, const uint8_t* types, int n, int closed, int evenOdd,
                int fillThenOutline, int toClip);
int VecDrawReplayPoints(HDC dc, const POINT* points, const uint8_t* types, int n, int dashed);
void VecDrawClipToObject(VecRenderContext* ctx, const VecObjectRecord* record, int evenOdd);
// Fills the shape whose points are projected: a plain brush is selected,
// the others are painted here and leave the outline brush selected (fill.h).
void VecDrawFill(VecRenderContext* ctx, const VecBrush* brush, int selected, const VecSelectionStyle* selection,
                 int objectFlags, const uint8_t* types);

// A fetched pen whose style is dash, dot, dash-dot or dash-dot-dot and whose
// width is above one: its outline is drawn by the dash walker.
bool VecPenIsStyledWide(const VecPen* pen);

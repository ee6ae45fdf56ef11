// The GDI layer: device contexts, drawing objects, paths, regions, palettes
// and text over 24-bit kernel bitmaps.
#pragma once
#include "platform/gdi/gdi_types.h"
#include "platform/win_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM user);

extern "C" {
// Objects.
HGDIOBJ GetStockObject(int index);
// A bitmap that is not stock can be selected into one DC at a time, since it records the DC that
// owns it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are shared by every thread and are never deleted.
BOOL DeleteObject(HGDIOBJ object);
int GetObjectA(HGDIOBJ object, int size, void* buffer);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
// A width of 0 stands for a one-pixel pen. The width as created is kept beside the drawn one for
// reading back.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count, const DWORD* entries);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The brush holds its own copy of the bitmap's pixels.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// Device contexts and their state.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
// The drawing state is stacked whole: selected objects, colours, modes, current position and clip.
// The path and the journal sit in the DC beside that state and are not part of it.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int level);
int GetROP2(HDC dc);
int SetROP2(HDC dc, int mode);
COLORREF GetBkColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
int GetBkMode(HDC dc);
int SetBkMode(HDC dc, int mode);
COLORREF GetTextColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
int GetPolyFillMode(HDC dc);
// Polygon and PolyPolygon obey this when they draw. Rectangle, Ellipse, Pie and Chord do not
// consult it. A new DC starts with ALTERNATE.
int SetPolyFillMode(HDC dc, int mode);
UINT GetTextAlign(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
// Matters to Arc, Pie and Chord, where it picks which way round the curve runs between the two
// radial points. A new DC goes counterclockwise.
int SetArcDirection(HDC dc, int direction);
BOOL SetMiterLimit(HDC dc, float limit, float* old);
// LineTo, PolylineTo, PolyBezierTo and PolyDraw start from this position and move it. Polyline,
// PolyBezier, the polygons and the box shapes leave it alone.
BOOL GetCurrentPositionEx(HDC dc, POINT* point);

// Drawing.
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
// Takes one start point and three more for each curve, so 4, 7 or 10 points. Other counts return
// FALSE and draw nothing.
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);
BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count);
// Each entry of types is a move, a line or one of three curve points in a row, and the last point
// of a line or curve may carry the close flag. The whole list is checked before drawing.
BOOL PolyDraw(HDC dc, const POINT* points, const BYTE* types, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
// The polygons' points lie end to end in one array: counts of 3 and 4 read 7 points. Each polygon
// needs at least 2.
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
// Corners may come in any order. The right and bottom edges are exclusive when drawn: a box from 0
// to 10 has its frame on 0 and 9.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// The start and end points only set directions from the centre. When both give the same direction,
// the whole ellipse is drawn.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);

// Paths.
BOOL BeginPath(HDC dc);
// The recording calls return nothing, so a point that could not be stored is remembered in the DC
// and makes this call fail.
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
BOOL CloseFigure(HDC dc);
BOOL FillPath(HDC dc);
BOOL StrokePath(HDC dc);
BOOL StrokeAndFillPath(HDC dc);
BOOL FlattenPath(HDC dc);
int GetPath(HDC dc, POINT* points, BYTE* types, int count);  // -1 on error
BOOL SelectClipPath(HDC dc, int mode);
HRGN PathToRegion(HDC dc);

// Regions and clipping.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, RECT* box);
// A DC without a clip draws on its whole surface, and that is how a new one starts.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int GetClipRgn(HDC dc, HRGN region);  // 1 with a copy, 0 without a clip, -1 on error
int GetClipBox(HDC dc, RECT* box);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);

// Palettes.
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);  // CLR_INVALID on failure
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);

// Text.
HFONT CreateFontIndirectA(const LOGFONTA* font);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
int GetTextCharacterExtra(HDC dc);
// The extra goes after each character of a run, so 4 characters with an extra of 2 come out 8
// wider. It starts at 0 and belongs to the state that SaveDC keeps.
int SetTextCharacterExtra(HDC dc, int extra);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx);
int EnumFontFamiliesExA(HDC dc, const LOGFONTA* font, FONTENUMPROCA callback, LPARAM user, DWORD flags);
}

#pragma GCC visibility pop

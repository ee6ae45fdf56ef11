// GDI records and constants shared by the vector document and the GDI layer.
// Records keep the Windows layouts with 32-bit handles.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

#pragma pack(push, 1)
// Packing to one byte makes the byte counts in these comments exact, since no padding can slip in.
// The size matters because GetObjectA compares the caller's buffer with it: a LOGPEN needs 16
// bytes.
struct LOGPEN {  // 16 bytes
    UINT lopnStyle;
    // Only x carries the pen width; GetObjectA always writes y as 0.
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH {  // 12 bytes
    UINT lbStyle;
    COLORREF lbColor;
    uint32_t lbHatch;  // hatch style, or an HBITMAP for BS_PATTERN
};

constexpr int LF_FACESIZE = 32;

// Five 4-byte numbers, eight single bytes and the 32-byte name make 60.
struct LOGFONTA {  // 60 bytes
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

// Eleven 4-byte numbers and nine single bytes make 53. Natural alignment would round that up to
// 56, so this record must stay inside the pack region.
struct TEXTMETRICA {  // 53 bytes
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct PALETTEENTRY {  // 4 bytes
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// Extended pen read-back: the 32-bit form with the hatch word as a handle.
struct EXTLOGPEN32 {  // 24 + 4 * entry count bytes
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    uint32_t elpHatch;
    DWORD elpNumEntries;
    // Declared with one element but used as a run of elpNumEntries values. Lengths must therefore
    // be built from the offset of this field, not from sizeof, which already counts one entry: two
    // entries take 24 + 2 * 4 = 32 bytes, while sizeof is 28.
    DWORD elpStyleEntry[1];
};
using EXTLOGPEN = EXTLOGPEN32;
using LOGBRUSH32 = LOGBRUSH;

// The creator must allocate room for all palNumEntries entries behind the 4-byte head, as
// CreatePalette reads that many. A palette of 256 colours takes 4 + 256 * 4 = 1028 bytes.
struct LOGPALETTE {  // 4 + 4 * entry count bytes
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

struct BITMAP {  // 24 bytes on the 32-bit build
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    // A real pointer, unlike the 32-bit handles in the other records, so the record grows to 28
    // bytes where pointers have 8.
    void* bmBits;
};

struct ENUMLOGFONTEXA {  // 188 bytes
    LOGFONTA elfLogFont;
    char elfFullName[64];
    char elfStyle[32];
    char elfScript[32];
};
#pragma pack(pop)

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// Same index as NULL_BRUSH, so the two names give one object and can't both be cases of one
// switch.
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// Object types.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
// GetObjectType answers this for a memory DC and OBJ_DC for the other DC types.
constexpr DWORD OBJ_MEMDC = 10;
// Pens made by ExtCreatePen report this type and the others OBJ_PEN, though both are one kind in
// the object table. GetCurrentObject takes either value for the selected pen.
constexpr DWORD OBJ_EXTPEN = 11;

// Colour flags: a palette index or a palette-relative colour.
constexpr COLORREF PALETTEINDEX_FLAG = 0x01000000;
constexpr COLORREF PALETTERGB_FLAG = 0x02000000;
// The flag sits above the three colour bytes, so an index can't disturb it: PALETTEINDEX(5) is
// 0x01000005.
constexpr COLORREF PALETTEINDEX(WORD index) { return PALETTEINDEX_FLAG | index; }

// Ternary raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
// The third byte of each code is a truth table, indexed by pattern * 4 + source * 2 + destination.
// Here 0x88 has bits 3 and 7 set, the two cases where source and destination are both 1, whatever
// the pattern is.
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Arc direction, brush origin-free hatch size, ExtTextOut options.
constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Device capabilities.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int RC_PALETTE = 0x0100;

// Character sets, weights and font types for enumeration.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// Image copies.
constexpr UINT IMAGE_BITMAP = 0;

// All bits set, so it can't be confused with a palette index; GetNearestPaletteIndex returns it
// when the handle is not a palette.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Pen styles.
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
// The highest style CreatePen accepts; the two above it can only be had through ExtCreatePen.
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT PS_USERSTYLE = 7;
constexpr UINT PS_ALTERNATE = 8;
// A pen style packs four fields, each read through its own mask. 0x00012201 is geometric
// (0x10000), mitred (0x2000), flat-capped (0x200) and dashed (1). Round caps, round joins and
// cosmetic are zero, so they can only be recognised by masking and comparing, not by testing a
// bit.
constexpr UINT PS_STYLE_MASK = 0x0000000F;
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
constexpr UINT PS_COSMETIC = 0x00000000;
constexpr UINT PS_GEOMETRIC = 0x00010000;
constexpr UINT PS_TYPE_MASK = 0x000F0000;

// Brush styles and hatches.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = 1;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr UINT BS_INDEXED = 4;
constexpr UINT BS_DIBPATTERN = 5;
constexpr UINT HS_HORIZONTAL = 0;
constexpr UINT HS_VERTICAL = 1;
constexpr UINT HS_FDIAGONAL = 2;
constexpr UINT HS_BDIAGONAL = 3;
constexpr UINT HS_CROSS = 4;
// ValidHatch uses this as its upper bound, so it must stay the largest hatch value.
constexpr UINT HS_DIAGCROSS = 5;

// Mix modes.
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
// A mode less one is a truth table indexed by pen * 2 + destination. 13 - 1 is binary 1100, which
// is 1 exactly where the pen is 1; R2_NOP gives 1010, which follows the destination.
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Region combine modes and results; fill modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
// SelectClipPath checks a mode as a range from RGN_AND to this value, so the five modes must stay
// contiguous.
constexpr int RGN_COPY = 5;
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int ALTERNATE = 1;
// The path code compares the DC's fill mode with this value alone; anything else fills by the
// alternate rule.
constexpr int WINDING = 2;

// Point types of paths and PolyDraw.
constexpr BYTE PT_CLOSEFIGURE = 0x01;
constexpr BYTE PT_LINETO = 0x02;
constexpr BYTE PT_BEZIERTO = 0x04;
// This value is the line and curve bits together, so a point's type must be compared as a whole
// after PT_CLOSEFIGURE is masked off. Testing the line bit alone would also match a move.
constexpr BYTE PT_MOVETO = 0x06;

// Text alignment.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the TA_RIGHT bit, just as TA_BASELINE contains TA_BOTTOM, so alignments must be
// compared under a mask covering the whole field.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

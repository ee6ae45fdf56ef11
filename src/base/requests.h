// The records the caller hands the filter (per-thread settings, file
// information, the document holder, the three requests) and the callbacks
// they carry. Records are packed with the fields at their fixed offsets
// (given in the comments for the 32-bit layout); bytes the filter neither
// reads nor writes are reserved. On 64-bit builds only the pointers widen.
#pragma once
#include <cstdint>

#include "platform/kernel.h"
#include "platform/win_types.h"

struct VectorDocument;

constexpr int FLT_FORMAT_SVG = 247;
constexpr int FLT_FORMAT_SVG_EMBEDDED = 289;
constexpr int FLT_LOAD_RASTER = 0;
constexpr int FLT_LOAD_VECTOR = 1;
constexpr int FLT_SIZE_FIT = 0;
constexpr int FLT_SIZE_EXACT = 1;
constexpr int FLT_SIZE_BY_WIDTH = 2;
constexpr int FLT_SIZE_BY_HEIGHT = 3;
constexpr int FLT_DEFAULT_WIDTH = 640;
constexpr int FLT_DEFAULT_HEIGHT = 480;
constexpr int FLT_ROW_FLAGS = 3;
constexpr int FLT_ROW_FIRST = 4;
constexpr int FLT_ROW_LAST = 8;

// Hot-key callback of a settings record: (key, modifiers, user) -> 1 to keep
// the hot key.
using HotKeyCallback = int (*)(int key, int modifiers, void* user);

// Receives one rendered row: (file-information pointer of the load request,
// target bitmap, row bytes, flags, delivery index, line count 1, user value).
// 1 continues; anything else stops the delivery and becomes fltLoad's result.
using FltRowCallback = int (*)(void* fileInfo, BitmapDescription* target, unsigned char* row, int flags, int index,
                               int lineCount, void* user);
// Loads an image file named as the SVG writes it: (name, out, 164, 0, 1, 0, 0)
// -> 1 when `out` describes a bitmap that owns its pixels.
using FltImageFileLoader = int (*)(const char* fileName, BitmapDescription* out, int descSize, int a, int b, int c,
                                   int d);
// Decodes image bytes: (data, out, 164, 0, 1, length, 0, 0) -> 1 when loaded.
using FltImageMemoryLoader = int (*)(const void* data, BitmapDescription* out, int descSize, int a, int b,
                                     int dataLength, int c, int d);
// Writes a bitmap as an image file: (file name, bitmap, format, bits per
// pixel) -> 1 when the whole file is written. The writer passes a name that
// GetTempFileNameA made (the file exists, empty, and is to be overwritten),
// format 75 (PNG) and 24 bits. Any other answer is a failure the writer
// passes up unchanged, after removing that file.
using FltBitmapFileSaver = int (*)(const char* fileName, const BitmapDescription* bitmap, int format,
                                   int bitsPerPixel);
// Encodes a bitmap into a global memory block: (bitmap, format, bits per
// pixel or 0 for the bitmap's own, out handle, out byte count) -> 1 with a
// GlobalAlloc handle and the count of encoded bytes at its start (at most
// GlobalSize of the handle). The filter frees the handle with GlobalFree.
// Any other answer leaves no handle to free and is passed up unchanged.
using FltBitmapMemorySaver = int (*)(const BitmapDescription* bitmap, int format, int bitsPerPixel, HGLOBAL* memory,
                                     int* byteCount);

#pragma pack(push, 1)

// The caller's per-thread settings; the filter keeps its own records in the
// same layout (392 bytes).
struct ThreadSettings {
    int32_t unused0;                 // 0
    IoOpenCallback open;             // 4
    IoReadCallback read;             // 8
    IoWriteCallback write;           // 12
    IoSeekCallback seek;             // 16
    IoCloseCallback close;           // 20
    void* openUser;                  // 24
    void* readUser;                  // 28
    void* writeUser;                 // 32
    void* seekUser;                  // 36
    void* closeUser;                 // 40
    int32_t copiedSettings[4];       // 44: copied on adoption
    int32_t keptSettings[5];         // 60: never copied
    char tempDirectory[260];         // 80
    uint8_t reserved340[16];         // 340
    HWND hotKeyWindow;               // 356
    int32_t hotKeyCode;              // 360
    int32_t hotKeyModifiers;         // 364
    HotKeyCallback hotKeyCallback;   // 368
    void* hotKeyUser;                // 372
    uint8_t reserved376[12];         // 376
    int32_t kernelThreadValue;       // 388
};

struct FltFileInfo {
    uint8_t reserved0[4];   // 0
    int32_t format;         // 4
    uint8_t reserved8[16];  // 8
    int32_t width;          // 24
    int32_t height;         // 28
    int32_t bitsPerPixel;   // 32
    uint8_t reserved36[4];  // 36
    int32_t imageSize;      // 40
    uint8_t reserved44[20]; // 44
    int32_t one64;          // 64
    int32_t one68;          // 68
    uint8_t reserved72[8];  // 72
    int32_t passA;          // 80
    int32_t passB;          // 84
};

// Made by fltInfo, freed by fltFreeData.
struct FltDocumentHolder {
    VectorDocument* document;
    int32_t owned;  // 1: fltInfo made the document itself
};

struct FltCacheRecord {
    uint8_t reserved0[1156];
    FltDocumentHolder* holder;  // 1156
};

struct FltInfoRequest {
    uint8_t reserved0[4];                // 0
    int32_t fileHandle;                  // 4: already opened by the caller
    FltFileInfo* fileInfo;               // 8
    FltCacheRecord* cache;               // 12
    uint8_t reserved16[16];              // 16
    int32_t width;                       // 32
    int32_t height;                      // 36
    int32_t sizeMode;                    // 40
    VectorDocument* document;            // 44
    uint8_t reserved48[12];              // 48
    ThreadSettings* settings;            // 60
    uint8_t reserved64[456];             // 64
    int32_t passA;                       // 520
    int32_t passB;                       // 524
    uint8_t reserved528[96];             // 528
    FltImageMemoryLoader memoryLoader;   // 624
    FltImageFileLoader fileLoader;       // 628
};

struct FltLoadRequest {
    const char* fileName;                // 0
    BitmapDescription* target;           // 4
    uint8_t reserved8[4];                // 8
    FltRowCallback rowCallback;          // 12
    void* rowUser;                       // 16
    uint8_t reserved20[8];               // 20
    FltImageFileLoader fileLoader;       // 28
    uint8_t reserved32[48];              // 32
    int32_t width;                       // 80
    int32_t height;                      // 84
    void* fileInfo;                      // 88
    FltCacheRecord* cache;               // 92
    uint8_t reserved96[24];              // 96
    int32_t stretch;                     // 120
    VectorDocument* document;            // 124
    uint8_t reserved128[1620];           // 128
    int32_t mode;                        // 1748
    uint8_t reserved1752[4];             // 1752
    ThreadSettings* settings;            // 1756
    uint8_t reserved1760[16];            // 1760
    int32_t passA;                       // 1776
    int32_t passB;                       // 1780
};

struct FltSaveRequest {
    const char* fileName;                // 0
    uint8_t reserved4[8];                // 4
    int32_t format;                      // 12
    uint8_t reserved16[1718];            // 16
    int32_t mode;                        // 1734
    uint8_t reserved1738[148];           // 1738
    VectorDocument* document;            // 1886
    uint8_t reserved1890[28];            // 1890
    ThreadSettings* settings;            // 1918
    uint8_t reserved1922[538];           // 1922
    FltBitmapMemorySaver memorySaver;    // 2460
    uint8_t reserved2464[1662];          // 2464
    FltBitmapFileSaver fileSaver;        // 4126
};

#pragma pack(pop)

// The toolkit kernel: memory, bitmap descriptions and pixel data, rows,
// default file functions, file copy and the per-thread value.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

#pragma pack(push, 1)
// The kernel's raster record; 164 bytes on every build.
struct BitmapDescription {
    int32_t size;            // 0: 164
    uint8_t reserved4[8];    // 4
    int32_t width;           // 12
    int32_t height;          // 16
    int32_t bitsPerPixel;    // 20
    int32_t bytesPerRow;     // 24
    uint8_t reserved28[8];   // 28
    int32_t flags;           // 36: bit 0 pixel data allocated
    int32_t colorCount;      // 40
    uint32_t handle;         // 44: the kernel's id of the pixel data
    uint8_t attribute;       // 48
    uint8_t reserved49[3];   // 49
    int32_t colorOrder;      // 52: 0 is blue, green, red; KERNEL_COLOR_ORDER_GRAY
    uint8_t reserved56[16];  // 56
    int32_t passA;           // 72: passed through from a load request
    int32_t passB;           // 76
    uint8_t reserved80[24];  // 80
    int32_t lowBit;          // 104: the significant bits of grey samples
    int32_t highBit;         // 108: -1 stands for the top bit
    uint8_t reserved112[52]; // 112
};
#pragma pack(pop)

constexpr int32_t KERNEL_BITMAP_DESC_SIZE = 164;
constexpr int32_t KERNEL_BITMAP_HAS_DATA = 0x1;
// 16-bit samples in this colour order are grey, not 5-5-5 colour; 12-bit
// bitmaps are always grey.
constexpr int32_t KERNEL_COLOR_ORDER_GRAY = 1;

// Default file functions; the same shapes as the caller's I/O callbacks.
// Open flags and permission bits are the Windows run-time values.
using IoOpenCallback = int (*)(const char* name, int flags, int mode, void* user);
using IoReadCallback = int (*)(int handle, void* buffer, unsigned count, void* user);
using IoWriteCallback = int (*)(int handle, const void* buffer, unsigned count, void* user);
using IoSeekCallback = int64_t (*)(int handle, int64_t offset, int origin, void* user);
using IoCloseCallback = int (*)(int handle, void* user);

constexpr int RT_O_RDONLY = 0x0;
constexpr int RT_O_WRONLY = 0x1;
constexpr int RT_O_RDWR = 0x2;
constexpr int RT_O_APPEND = 0x8;
constexpr int RT_O_CREAT = 0x100;
constexpr int RT_O_TRUNC = 0x200;
constexpr int RT_O_EXCL = 0x400;
constexpr int RT_O_TEXT = 0x4000;
constexpr int RT_O_BINARY = 0x8000;
constexpr int RT_S_IREAD = 0x100;
constexpr int RT_S_IWRITE = 0x80;

extern "C" {

// Memory. Blocks of these four go back to KernelMemFree; null is accepted.
void* KernelMemAlloc(size_t size);
void* KernelMemAllocZeroed(size_t size, int zero);
void* KernelMemRealloc(void* block, size_t size);  // null: old block intact
void KernelMemFree(void* block);

// Bitmaps of 1 to 8 (palette), 12 (grey), 16, 24, 32, 48 and 64 bits per
// pixel. Results: 1 success; -13 a refused description; -1 out of memory.
int KernelBitmapInit(BitmapDescription* desc, int descSize, int width, int height, int bitsPerPixel);
int KernelBitmapAllocData(BitmapDescription* desc, int zero);
// The copy owns its pixels and has the source's palette and region.
int KernelBitmapCopy(BitmapDescription* dst, const BitmapDescription* src, int descSize);
void KernelBitmapFree(BitmapDescription* desc);
// Every pixel the colour; palette depths take the nearest entry.
void KernelBitmapFill(BitmapDescription* desc, COLORREF color);
void KernelBitmapAccessBegin(BitmapDescription* desc);
void KernelBitmapAccessEnd(BitmapDescription* desc);
// Row 0 is the top row; copies min(byteCount, bytesPerRow) bytes. 1, or -13.
int KernelBitmapGetRow(const BitmapDescription* desc, void* buffer, int row, int byteCount);
int KernelBitmapSetRow(BitmapDescription* desc, const void* buffer, int row, int byteCount);
// Rotates counter-clockwise by hundredths of a degree into an enlarged
// bitmap; uncovered pixels get the fill colour.
int KernelBitmapRotate(BitmapDescription* desc, int angle, int flags, COLORREF fill);
// The pixel memory of a description with data, or null.
uint8_t* KernelBitmapPixels(const BitmapDescription* desc);

void KernelStartup();
int KernelThreadValueGet();
void KernelThreadValueSet(int value);

int KernelFileOpen(const char* name, int flags, int mode, void* user);
int KernelFileRead(int handle, void* buffer, unsigned count, void* user);
int KernelFileWrite(int handle, const void* buffer, unsigned count, void* user);
int64_t KernelFileSeek(int handle, int64_t offset, int origin, void* user);
int KernelFileClose(int handle, void* user);
int KernelFileCopy(const char* source, const char* destination);  // 0 on failure

// Translates Windows run-time open flags to POSIX ones. Opening for write
// with create also truncates, so a shorter rewrite leaves no old tail.
int KernelTranslateOpenFlags(int flags);
int KernelTranslateOpenMode(int mode);

}  // extern "C"

#pragma GCC visibility pop

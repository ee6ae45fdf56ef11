// Device contexts on kernel bitmaps. For now a context only remembers its
// bitmap; drawing through it comes with the rest of the GDI layer.
#include <mutex>
#include <unordered_map>

#include "platform/gdi/bitmap_dc.h"

namespace {

std::mutex g_lock;
std::unordered_map<HDC, BitmapDescription*> g_contexts;
HDC g_next = 0x10000;

}  // namespace

HDC GdiCreateBitmapDC(BitmapDescription* desc) {
    if (!desc) return 0;
    std::lock_guard<std::mutex> lock(g_lock);
    HDC dc = g_next++;
    g_contexts[dc] = desc;
    return dc;
}

void GdiReleaseBitmapDC(HDC dc) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_contexts.erase(dc);
}

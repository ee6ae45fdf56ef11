// Arbitrary bytes loaded as an SVG file into a small target bitmap, and the
// same bytes drawn as a path with a pen of their choosing, so that hostile
// coordinates, widths and dash styles reach the renderer whatever the reader
// makes of the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/settings.h"
#include "filter/kivosvg.h"
#include "platform/gdi/bitmap_dc.h"
#include "platform/kernel.h"
#include "support/file_fake.h"
#include "vector/containers.h"
#include "vector/doc_init.h"
#include "vector/document.h"
#include "vector/objects.h"
#include "vector/render/render.h"
#include "vector/store.h"
#include "vector/transform.h"

namespace {

constexpr int kSize = 24;

int IgnoreRow(void*, BitmapDescription*, unsigned char*, int, int, int, void*) { return 1; }

void Load(const uint8_t* data, size_t size) {
    MemoryFiles files;
    files.files["f.svg"].assign(reinterpret_cast<const char*>(data), size);
    ThreadSettings settings = files.Settings();
    ThreadSettingsAdopt(&settings);
    std::vector<uint8_t> request(sizeof(FltLoadRequest));
    auto* load = reinterpret_cast<FltLoadRequest*>(request.data());
    BitmapDescription target{};
    FltFileInfo info{};
    load->fileName = "f.svg";
    load->target = &target;
    load->rowCallback = IgnoreRow;
    load->width = kSize;
    load->height = kSize;
    load->fileInfo = &info;
    load->mode = FLT_LOAD_RASTER;
    load->settings = &settings;
    fltLoad(load);
}

template <typename T>
T Take(const uint8_t*& p, const uint8_t* end) {
    T v{};
    if (end - p >= static_cast<ptrdiff_t>(sizeof v)) {
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
    } else {
        p = end;
    }
    return v;
}

void DrawPath(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    VectorDocument doc{};
    if (VecDocInit(&doc) != 1) return;
    VecLayerDesc layerDesc{};
    layerDesc.size = sizeof layerDesc;
    std::strcpy(layerDesc.name, "0");
    layerDesc.visible = 1;
    VecContainerHandle layer{};
    VecLayerAdd(&doc, &layerDesc, &layer, 0);

    VecPathDesc path{};
    VecObjectHeaderInit(&path.header);
    path.header.size = sizeof path;
    path.header.type = VEC_OBJ_PATH;
    path.header.flags = Take<uint8_t>(p, end) & 0x38;
    path.pen.size = sizeof path.pen;
    path.pen.style = Take<uint8_t>(p, end) & 0x7;
    // Widths stay modest: the GDI layer's stroker, not the renderer, is slow
    // with pens of a million pixels.
    path.pen.width = Take<uint8_t>(p, end);
    path.pen.color = 0x000080;
    path.brush.size = sizeof path.brush;
    path.brush.gdi = {BS_SOLID, 0x008000, 0};
    std::vector<VecVertex> points;
    std::vector<uint8_t> types;
    while (end - p >= 9 && points.size() < 64) {
        const uint8_t type = Take<uint8_t>(p, end);
        // Coordinates within a short's range: lines that span the whole int
        // range overflow the GDI layer's cosmetic stepper, a fault of its own.
        const double x = Take<int16_t>(p, end) / 8.0, y = Take<int16_t>(p, end) / 8.0;
        p += end - p >= 4 ? 4 : end - p;
        points.push_back({x, y, 0, 0});
        types.push_back(static_cast<uint8_t>(2 + type % 5));
    }
    if (!points.empty()) {
        path.count = static_cast<int>(points.size());
        path.points = points.data();
        path.types = types.data();
        VecObjectHeader header{};
        VecObjectAdd(&doc, &layer, VEC_OBJ_PATH, &path, &header);
    }
    VecDocSetExtent(&doc, nullptr, nullptr);
    doc.viewport = RECT{0, 0, kSize, kSize};
    BitmapDescription bitmap{};
    KernelBitmapInit(&bitmap, KERNEL_BITMAP_DESC_SIZE, kSize, kSize, 24);
    if (KernelBitmapAllocData(&bitmap, 1) == 1) {
        if (HDC dc = KernelBitmapGetDC(&bitmap)) {
            VecDocRender(dc, &doc, 1);
            KernelBitmapReleaseDC(dc);
        }
        KernelBitmapFree(&bitmap);
    }
    VecDocFree(&doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Load(data, size);
    DrawPath(data, size);
    return 0;
}

// The vector document record and its lifecycle.
// Placeholder: only the fields the filter entry touches, at their offsets; the
// full record comes with the vector document itself.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

struct VecCamera;

#pragma pack(push, 1)
struct VectorDocument {
    int32_t size;             // 0: sizeof(VectorDocument)
    uint32_t stamp;           // 4
    int32_t locked;           // 8
    int32_t pointSharingOff;  // 12
    RECT viewport;            // 16
    int32_t panX;             // 32
    int32_t panY;             // 36
    COLORREF background;      // 40
    int32_t activeLayer;      // 44
    uint8_t reserved48[465];  // 48
    int32_t renderMode;       // 513
    int32_t fitMode;          // 517
    uint8_t reserved521[452]; // 521
};
#pragma pack(pop)

constexpr uint32_t VEC_DOC_STAMP = 0x17623408;

int VecDocInit(VectorDocument* doc);
int VecDocFree(VectorDocument* doc);
int VecDocSetPan(VectorDocument* doc, const int32_t pan[2]);
int VecDocFitSize(VectorDocument* doc, int mode, uint32_t* width, uint32_t* height);
int VecDocSetCamera(VectorDocument* doc, const VecCamera* camera);

// The state of one conversion, which its parts share: the driver, units and
// paints, shapes and images, baked transforms, placement and clips.
#pragma once
#include <cstdint>

#include "svg/element_areas.h"
#include "svg/read_context.h"
#include "vector/records.h"

struct FltInfoRequest;
struct FltLoadRequest;

constexpr const char* SVG_DEFAULT_LAYER_NAME = "0";
constexpr const char* SVG_DEFAULT_GROUP_NAME = "My Group";

// x' = a x + c y + e, y' = b x + d y + f, in SVG user space.
struct SvgMatrix {
    double a, b, c, d, e, f;
};

// One open g element; kernel memory.
struct SvgGroupStackNode {
    int lastRecord;  // the group closes after this record, the last of its subtree
    VecContainerHandle group;
    SvgMatrix matrix;
    SvgGroupStackNode* next;
    int hidden;        // the g's display is none: nothing below it is drawn
    int drawnMembers;  // members that are neither hidden nor clip paths
};

// Where an element's object went: slots are per container, so the
// container is part of the key.
struct SvgObjectMapEntry {
    int elementIndex;
    int layer;
    int group;
    int slot;
};

// Objects of the element being converted: a filled path makes two.
constexpr int SVG_ELEMENT_OBJECT_MAX = 2;

struct SvgClipCacheEntry;

struct SvgConvertContext {
    VectorDocument* document;
    COLORREF strokeColor;
    COLORREF fillColor;
    VecPen pen;
    VecBrush brush;
    int fillMode;  // ALTERNATE or WINDING, as a polygon takes it
    double yOrigin;
    VecVertex* scratch;  // polyline and polygon points; kernel memory
    int scratchCount;
    int visible;
    int display;
    SvgReadContext* reader;
    VecSlotArray objectMap;  // SvgObjectMapEntry
    int clipObject;          // slot for the next object's userValue, -1 none
    int linearGradient;
    int radialGradient;
    COLORREF gradientColor[2];
    int gradientType;        // the brush layout of the resolved gradient
    double gradientVector[2];  // a linear one's vector, in the painted element's user space
    int gradientTurns;         // the vector is its own: the layout turns with the object
    COLORREF currentColor;   // the color property of the element being converted
    SvgGroupStackNode* currentGroup;
    int groupActive;
    // What content outside every group is placed by: the transforms of the
    // links open there (a group's node carries its own).
    SvgMatrix outerMatrix{1, 0, 0, 1, 0, 0};
    VecGroupDesc groupDesc;
    int groupsMade;
    VecContainerHandle currentGroupHandle;
    // The last converted image with an id, which a use may draw again: the
    // id (runtime heap), its description in its own user space holding a
    // bitmap of its own, and its own transform.
    char* lastImageId;
    VecRasterDesc lastImage;
    SvgMatrix lastImageMatrix;
    int fontSizePx;
    int percentBaseWidth;
    int percentBaseHeight;
    int clipPending;
    SvgClipCacheEntry* clipCache;  // kernel memory; see convert/clip.h
    int clipCacheCount;
    FltInfoRequest* info;
    FltLoadRequest* load;
    VecObjectHeader elementObjects[SVG_ELEMENT_OBJECT_MAX];
    int elementObjectCount;
};

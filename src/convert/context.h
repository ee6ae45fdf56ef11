// The state of one conversion and the operations its parts share: the
// driver, units and paints, shapes and images, baked transforms and clips.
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
// The polygon fill modes of a converted path.
constexpr int SVG_FILL_ALTERNATE = 1;
constexpr int SVG_FILL_WINDING = 2;

struct SvgClipCacheEntry;

struct SvgConvertContext {
    VectorDocument* document;
    COLORREF strokeColor;
    COLORREF fillColor;
    VecPen pen;
    VecBrush brush;
    int fillMode;  // SVG_FILL_ALTERNATE or SVG_FILL_WINDING
    double yOrigin;
    VecVertex* scratch;  // polyline and polygon points; kernel memory
    int scratchCount;
    int visible;
    int display;
    int insideLink;
    SvgReadContext* reader;
    VecSlotArray objectMap;  // SvgObjectMapEntry
    int clipObject;          // slot for the next object's userValue, -1 none
    int linearGradient;
    int radialGradient;
    COLORREF gradientColor[2];
    int gradientType;        // the brush layout of the resolved gradient
    COLORREF currentColor;   // the color property of the element being converted
    SvgGroupStackNode* currentGroup;
    int groupActive;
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

// Matrices.
void SvgMatrixIdentity(SvgMatrix* m);
void SvgMatrixMultiply(SvgMatrix* result, const SvgMatrix* m, const SvgMatrix* t);
bool SvgMatrixIsIdentity(const SvgMatrix* m);
// The matrix of one transform step; false for the skew steps, which count for nothing.
bool SvgTransformStepMatrix(const SvgTransform* step, SvgMatrix* out);
void SvgConvertComposeTransforms(const SvgTransform* list, SvgMatrix* out, const SvgMatrix* start);
// The same from identity: the matrix of an element's own transform list.
void SvgConvertListMatrix(const SvgTransform* list, SvgMatrix* out);

// The group stack: 1, or -1 when no node could be made.
int SvgGroupStackPush(SvgGroupStackNode** top, int lastRecord, const SvgTransform* list);
void SvgGroupStackPop(SvgGroupStackNode** top, int* active);

// Adds an object to the current group (or the active layer inside a link
// or outside groups) and records it for the element. Geometry that is not
// finite is left out: 1, with out of type 0.
int SvgConvertAddObject(SvgConvertContext* cx, int type, void* description, int elementIndex, VecObjectHeader* out);
// Adds an object where the element's objects go, without recording it: the
// clip objects of an element stand beside it.
int SvgConvertAddBesideElement(SvgConvertContext* cx, int type, const void* description, VecObjectHeader* out);
// Placement through the group matrix and the element's transform list, its
// steps acting about the user-space origin, the last one first: mapped when
// the two together move anything, else added as described.
int SvgConvertPlaceObject(SvgConvertContext* cx, int type, void* description, const SvgTransform* list,
                          int elementIndex, VecObjectHeader* out);
// The same with the element's matrix already composed.
int SvgConvertPlaceObjectBy(SvgConvertContext* cx, int type, void* description, const SvgMatrix* element,
                            int elementIndex, VecObjectHeader* out);
// The clip-path objects for an element whose properties name a clip: 1
// (also when no clipPath has the id), 8 when a copy cannot be made, or the
// failure of an add.
int SvgConvertClipPath(SvgConvertContext* cx, SvgReadContext* reader, int elementIndex);
// The first object map entry of an element, or null.
const SvgObjectMapEntry* SvgConvertFindMapEntry(const SvgConvertContext* cx, int elementIndex);

// Units, pens, brushes and colours.
int SvgConvertLengthToPixels(SvgLength* length, int vertical, int directional, int fontSize, int baseWidth,
                             int baseHeight);
// Font size, pen, brush, visibility and clip object from an element's
// properties, the first step of converting it; 1 without properties.
int SvgConvertPrologue(SvgConvertContext* cx, const SvgPropertyBlock* block);
// Display none or visibility hidden: the element is not drawn.
bool SvgPropertiesHidden(const SvgPropertyBlock* block);
void SvgResolvePaint(SvgConvertContext* cx, const SvgPaint* paint, int* none, int isStroke);
COLORREF SvgPaintToColor(SvgConvertContext* cx, const SvgPaint* paint, int* none, int isStroke);
COLORREF SvgHexColor(const char* text);
void SvgPenStyleFromDash(SvgConvertContext* cx, const SvgPropertyBlock* block, int none);
void SvgHatchFromPatternId(SvgConvertContext* cx, const SvgPaint* fill, int none);
COLORREF SvgStopColor(SvgConvertContext* cx, const SvgPropertyBlock* stop);
int SvgConvertFindClipObject(SvgConvertContext* cx, const SvgPropertyBlock* block);
int SvgConvertBeginViewport(SvgConvertContext* cx, const SvgSvgData* svg);
// The href of a gradient record, or null.
const char* SvgGradientHref(const SvgElementRecord* record);

// Shapes and images.
int SvgConvertRect(SvgConvertContext* cx, int index, SvgRectData* rect, VecObjectHeader* out);
int SvgConvertCircle(SvgConvertContext* cx, int index, SvgCircleData* circle, VecObjectHeader* out);
int SvgConvertEllipse(SvgConvertContext* cx, int index, SvgEllipseData* ellipse, VecObjectHeader* out);
int SvgConvertLine(SvgConvertContext* cx, int index, SvgLineData* line, VecObjectHeader* out);
int SvgConvertPolyline(SvgConvertContext* cx, int index, int count, const SvgPoint* points,
                       const SvgTransform* list, VecObjectHeader* out);
int SvgConvertPolygon(SvgConvertContext* cx, int index, int count, const SvgPoint* points,
                      const SvgTransform* list, VecObjectHeader* out);
int SvgConvertPath(SvgConvertContext* cx, int index, SvgPathElementData* path, VecObjectHeader* out);
int SvgConvertImage(SvgConvertContext* cx, int index, SvgImageData* image, VecObjectHeader* out);
int SvgConvertUse(SvgConvertContext* cx, int index, SvgUseData* use, VecObjectHeader* out);

// The path builder: points in stored coordinates, types in PolyDraw codes.
struct SvgPathBuilder {
    VecPathDesc* desc;
    int capacity;
    double x, y;  // current point, user space
};
int SvgConvertGrowPoints(SvgPathBuilder* builder, int n);
int SvgConvertAppendPoint(SvgConvertContext* cx, SvgPathBuilder* builder, double x, double y, uint8_t type);
int SvgConvertAppendCubic(SvgConvertContext* cx, SvgPathBuilder* builder, const SvgPoint& c1, const SvgPoint& c2,
                          const SvgPoint& end);
int SvgConvertAppendQuadratic(SvgConvertContext* cx, SvgPathBuilder* builder, const SvgPoint& control,
                              const SvgPoint& end);
int SvgConvertAppendArc(SvgConvertContext* cx, SvgPathBuilder* builder, double rx, double ry, double rotation,
                        int largeArc, int sweep, const SvgPoint& end);
int SvgConvertArcToBeziers(SvgConvertContext* cx, SvgPathBuilder* builder, const SvgPoint& centre, double rx,
                           double ry, double start, double sweep, double rotation);
void SvgPathBuilderFree(SvgPathBuilder* builder);

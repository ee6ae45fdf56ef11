// Records of the vector document: the document itself, its slot arrays, the
// attribute pool's value records, containers, object headers, stored records,
// events and the object descriptions callers pass in.
//
// Every record is packed; offsets in the comments are those of the 32-bit
// layout. On 64-bit builds only the pointers widen, so size words and strides
// always hold sizeof.
#pragma once
#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi_types.h"
#include "platform/kernel.h"
#include "platform/win_types.h"
#include "base/codes.h"

// Result codes of the vector document; -500 and the shared ones are in
// filter/kivosvg.h.
enum : int {
    VEC_ERR_NO_LAYER = -502,
    VEC_ERR_LAYER_LOCKED = -503,
    VEC_ERR_LAYER_EXISTS = -504,
    VEC_ERR_NO_OBJECT = -505,
    VEC_ERR_BAD_TYPE = -506,
    VEC_ERR_BAD_PEN = -507,
    VEC_ERR_BAD_BRUSH = -508,
    VEC_ERR_BAD_FONT = -509,
    VEC_ERR_BAD_BITMAP = -510,
    VEC_ERR_BAD_POINT = -511,
    VEC_ERR_NO_GROUP = -518,
    VEC_ERR_GROUP_EXISTS = -519,
};

constexpr uint32_t VEC_DOC_STAMP = 0x17623408;
constexpr uint32_t VEC_FREE_SLOT_MARKER = 0xAA55AA55;

// Headers store the type as a plain int32_t, so a record can carry a number outside this list;
// check it against 1 to 19 before using it to index a table.
enum VecObjectType : int32_t {
    VEC_OBJ_NONE = 0,
    VEC_OBJ_VERTEX = 1,
    VEC_OBJ_LINE = 2,
    VEC_OBJ_RECTANGLE = 3,
    VEC_OBJ_POLYLINE = 4,
    VEC_OBJ_POLYBEZIER = 5,
    VEC_OBJ_POLYGON = 6,
    VEC_OBJ_ELLIPSE = 7,
    VEC_OBJ_CIRCLE = 8,
    VEC_OBJ_ARC = 9,
    VEC_OBJ_ELLIPSE_ARC = 10,
    VEC_OBJ_PIE = 11,
    VEC_OBJ_CHORD = 12,
    VEC_OBJ_PATH = 13,
    VEC_OBJ_TEXT = 14,
    VEC_OBJ_RASTER = 15,
    VEC_OBJ_STOCK = 16,
    VEC_OBJ_CLONE = 17,
    VEC_OBJ_BEZIER_CHAIN = 18,
    VEC_OBJ_SPLINE = 19,
};
// One more than the highest type, 19, so that a table of this length can be indexed by the type
// itself. A new type at the end has to raise it.
constexpr int VEC_OBJ_TYPE_COUNT = 20;  // entry 0 unused

enum : int32_t {
    VEC_OBJ_FLAG_SELECTED = 0x01,
    VEC_OBJ_FLAG_HIDDEN = 0x02,
    VEC_OBJ_FLAG_EXCLUDED = 0x04,
    VEC_OBJ_FLAG_FILL_THEN_OUTLINE = 0x08,
    VEC_OBJ_FLAG_CLIP_PATH = 0x10,
    VEC_OBJ_FLAG_EVEN_ODD = 0x20,
    VEC_OBJ_FLAG_OWN_PEN = 0x40,
    VEC_OBJ_FLAG_OWN_BRUSH = 0x80,
    // A clip path that joins the clip of the one before it (a union), where
    // a plain clip path combines by the document's clip mode.
    VEC_OBJ_FLAG_CLIP_UNION = 0x100,
};
// On a raster the even-odd bit asks for its alpha: a 32-bit image is painted blended.
constexpr int32_t VEC_OBJ_FLAG_RASTER_ALPHA = VEC_OBJ_FLAG_EVEN_ODD;

enum : int32_t {
    VEC_BRUSH_GDI = 0,
    VEC_BRUSH_BITMAP = 1,
    VEC_BRUSH_GRADIENT = 2,
    VEC_BRUSH_PATTERN = 3,
};
// Pattern kinds of a shape-pattern brush (VecBrushPattern::patternKind).
constexpr int32_t VEC_PATTERN_SQUARES = 1;
constexpr int32_t VEC_PATTERN_CIRCLES = 2;
constexpr int32_t VEC_PATTERN_TRIANGLES = 3;
constexpr int32_t VEC_PATTERN_LINES = 4;  // parallel lines at the pattern's angle
constexpr int32_t VEC_PATTERN_POLYGON = 5;
constexpr int32_t VEC_PATTERN_CUSTOM = 0xFFFFFF;
// A GDI brush whose style word is all ones asks for the effects library's
// gradient, from its colour to its hatch word, instead of a fill.
constexpr UINT VEC_BRUSH_STYLE_EFFECTS_GRADIENT = 0xFFFFFF;
constexpr int32_t VEC_PEN_DEVICE_WIDTH = 1007;

enum : int32_t { VEC_CONTAINER_LAYER = 1, VEC_CONTAINER_GROUP = 2 };

enum VecEventCode : int32_t {
    VEC_EVENT_FREE = 10001,
    VEC_EVENT_PAN = 10005,
    VEC_EVENT_TRANSLATE = 10010,
    VEC_EVENT_ROTATE = 10011,
    VEC_EVENT_SCALE = 10012,
    VEC_EVENT_ORIGIN = 10013,
    VEC_EVENT_EXTENT = 10017,
    VEC_EVENT_CAMERA = 10018,
    VEC_EVENT_LAYER_ADD = 10028,
    VEC_EVENT_LAYER_DELETE = 10029,
    VEC_EVENT_LAYER_EMPTY = 10030,
    VEC_EVENT_LAYER_ACTIVATE = 10033,
    VEC_EVENT_GROUP_ADD = 10034,
    VEC_EVENT_GROUP_DELETE = 10035,
    VEC_EVENT_GROUP_DELETE_CLONES = 10036,
    VEC_EVENT_GROUP_EMPTY = 10037,
    VEC_EVENT_OBJECT_ADD = 10040,
    VEC_EVENT_OBJECT_DELETE = 10041,
    VEC_EVENT_OBJECT_SET = 10043,
    VEC_EVENT_OBJECT_EXPLODE = 10044,
    VEC_EVENT_OBJECT_ATTRS = 10047,
    VEC_EVENT_GROUP_ADD_OBJECT = 10048,
};

struct VectorDocument;
struct VecObjectHeader;

#pragma pack(push, 1)

struct VecVertex {  // 28
    double x;
    double y;
    double z;
    // Bit 31 is the sign bit of this signed field: a marked entry with three references holds
    // 0x80000003 and compares as negative. Mask the bit off before testing or comparing the count.
    int32_t extra;  // in the pool: reference count, bit 31 a transform's mark
};

// The four fields after the size must keep their order and widths: style, width, widthY and color
// lie exactly as a 16-byte LOGPEN, and VecPenToLogPen copies them as one block when the pen is not
// extended.
struct VecPen {  // 64
    int32_t size;
    int32_t style;
    int32_t width;
    int32_t widthY;  // extended form: brush style
    COLORREF color;
    int32_t hatch;
    int32_t styleCount;
    int32_t styleEntries[8];
    // Nonzero selects the extended reading, in which the style is masked and widthY is not a
    // width; zero means the words from style to color can be taken as a LOGPEN.
    int32_t extended;
};

struct VecBrushGradient {
    // The colour that VecBrushToLogBrush reports for the whole gradient, as a solid brush.
    COLORREF colorA;  // 8
    COLORREF colorB;  // 12
    int32_t steps;    // 16
    int32_t gradientType;  // 20
};

// Gradient layouts (VecBrushGradient::gradientType): how the bands from
// colour a to colour b lie in the bounds. A reversed layout has the same
// bands with b in the first one. 16, 25, 28 and 31 are no layout.
enum : int32_t {
    VEC_GRADIENT_STRIPS_X = 0,  // vertical strips, a at the left
    VEC_GRADIENT_STRIPS_X_REVERSED = 1,
    VEC_GRADIENT_STRIPS_Y = 2,  // horizontal strips, a at the top
    VEC_GRADIENT_STRIPS_Y_REVERSED = 3,
    VEC_GRADIENT_DIAGONAL = 4,  // a in the top-left corner
    VEC_GRADIENT_DIAGONAL_RIGHT_REVERSED = 5,
    VEC_GRADIENT_DIAGONAL_RIGHT = 6,  // a in the top-right corner
    VEC_GRADIENT_DIAGONAL_REVERSED = 7,
    VEC_GRADIENT_TUBE_X = 8,  // a at the left and right edges, b down the middle
    VEC_GRADIENT_TUBE_X_REVERSED = 9,
    VEC_GRADIENT_TUBE_Y = 10,  // a at the top and bottom edges
    VEC_GRADIENT_TUBE_Y_REVERSED = 11,
    VEC_GRADIENT_DOUBLE = 12,  // a in the top-left and bottom-right corners
    VEC_GRADIENT_DOUBLE_REVERSED = 13,
    VEC_GRADIENT_DOUBLE_RIGHT = 14,  // a in the top-right and bottom-left corners
    VEC_GRADIENT_DOUBLE_RIGHT_REVERSED = 15,
    // Bands closing in on a corner from the two edges away from it.
    VEC_GRADIENT_CORNER_TOP_LEFT = 17,
    VEC_GRADIENT_CORNER_BOTTOM_LEFT = 18,
    VEC_GRADIENT_CORNER_TOP_RIGHT = 19,
    VEC_GRADIENT_CORNER_BOTTOM_RIGHT = 20,
    VEC_GRADIENT_CORNER_TOP_LEFT_REVERSED = 21,
    VEC_GRADIENT_CORNER_BOTTOM_LEFT_REVERSED = 22,
    VEC_GRADIENT_CORNER_TOP_RIGHT_REVERSED = 23,
    VEC_GRADIENT_CORNER_BOTTOM_RIGHT_REVERSED = 24,
    VEC_GRADIENT_RECTS = 26,  // nested rectangles, a at the edges
    VEC_GRADIENT_RECTS_REVERSED = 27,
    VEC_GRADIENT_ELLIPSES = 29,  // nested ellipses, a outside them
    VEC_GRADIENT_ELLIPSES_REVERSED = 30,  // a at the centre
    // Wedges about the centre, all from a, starting toward the side or corner named.
    VEC_GRADIENT_CONE_LEFT = 32,
    VEC_GRADIENT_CONE_RIGHT = 33,
    VEC_GRADIENT_CONE_TOP = 34,
    VEC_GRADIENT_CONE_BOTTOM = 35,
    VEC_GRADIENT_CONE_TOP_LEFT = 36,
    VEC_GRADIENT_CONE_BOTTOM_LEFT = 37,
    VEC_GRADIENT_CONE_TOP_RIGHT = 38,
    VEC_GRADIENT_CONE_BOTTOM_RIGHT = 39,
};
constexpr int VEC_GRADIENT_TYPE_COUNT = 40;

struct VecPatternPen {
    int32_t style;
    int32_t width;
    int32_t unused;
    COLORREF color;
};

struct VecBrushPattern {
    int32_t patternKind;   // 8
    VecPatternPen pen;     // 12
    // Handed out unchanged as the plain reading of a pattern brush, so it has to be a complete
    // LOGBRUSH whatever the pattern itself is.
    LOGBRUSH fallback;     // 28
    int32_t cellSize;      // 40
    double angle;          // 44
    int32_t value52;       // 52
    int32_t pointCount;    // 56
    POINT* points;         // 60
    int32_t kept[4];       // 64
};

struct VecBrush {  // 172
    int32_t size;
    // Set this together with the union member it selects; VecBrushToLogBrush goes by it alone and
    // cannot tell when the two disagree.
    int32_t kind;
    union {
        LOGBRUSH gdi;
        BitmapDescription bitmap;
        VecBrushGradient gradient;
        VecBrushPattern pattern;
        // Fixes the least size of the union, so a brush takes up the same room whichever kind it
        // is and can be copied whole without looking at the kind.
        uint8_t raw[164];
    };
};

struct VecFont {  // 64
    int32_t size;
    LOGFONTA font;
};

struct VecBitmapEntry {  // 168
    int32_t size;
    BitmapDescription desc;
};

struct VecSlotArray {  // 36
    int32_t size;
    // The extent of the array, not the number of entries: with used 5 and live 3, slots 0 to 4
    // must be walked and two of them skipped as free. The pool index hashes only slots from the
    // extent it last saw upwards, so it depends on a slot below that extent not being refilled
    // with a different value; a lookup by the new hash would miss it.
    int32_t used;
    int32_t live;
    int32_t capacity;
    int32_t lastFreed;
    uint32_t freeMarker;
    // The distance between slots, which for pool arrays must cover the reference count as well as
    // the value: a 64-byte pen makes a 68-byte entry.
    int32_t stride;
    int32_t growBy;
    void* data;
};

// Points, pens, brushes and fonts each have a VecIndexedKind for finding an equal record by hash;
// bitmaps have none, so VecPoolIndexFind cannot be asked for them.
struct VecAttributePool {  // 268
    int32_t size;
    VecVertex extentMin;  // 4
    VecVertex extentMax;  // 32
    VecVertex origin;     // 60
    VecSlotArray points;  // 88
    VecSlotArray pens;    // 124
    VecSlotArray brushes; // 160
    VecSlotArray fonts;   // 196
    VecSlotArray bitmaps; // 232
};

// Pool entries: the value followed by its reference count.
struct VecPenEntry {
    // The value comes first, so the address of an entry is also the address of its pen. The brush,
    // font and bitmap entries follow the same order.
    VecPen pen;
    int32_t refs;
};
struct VecBrushEntry {
    VecBrush brush;
    int32_t refs;
};
struct VecFontEntry {
    VecFont font;
    int32_t refs;
};
struct VecBitmapPoolEntry {
    VecBitmapEntry bitmap;
    int32_t refs;
};

struct VecTransformBlock {  // 88
    int32_t size;
    VecVertex scale;
    VecVertex rotation;
    VecVertex translation;
};

struct VecCamera {  // 60
    int32_t size;
    double theta;
    double phi;
    VecVertex target;
    double distance;
    int32_t perspective;
};

// What a selection style replaces in the selected pass.
enum : int32_t {
    VEC_SELECT_PEN_STYLE = 0x1,
    VEC_SELECT_PEN_WIDTH = 0x2,
    VEC_SELECT_PEN_COLOUR = 0x4,
    VEC_SELECT_BRUSH_STYLE = 0x8,  // style and hatch, unless hollow
    VEC_SELECT_BRUSH_COLOUR = 0x10,
};

// The flags decide which parts of the pen and brush count. With 0x5, for example, the pen's style
// and colour are replaced and its width is not, whatever width stands here.
struct VecSelectionStyle {  // 244
    int32_t size;
    int32_t flags;
    VecPen pen;
    VecBrush brush;
};

struct VecUnits {  // 61
    int32_t size;
    int32_t unitCode;
    double factor;
    // Together with the packing, the odd length makes the record 61 bytes, so whatever follows it
    // in the document starts at an odd offset.
    char name[41];
    int32_t zero;
};

constexpr int32_t VEC_HIT_INTERIORS = 0x1;  // hit parameters: closed shapes hit inside too

struct VecHitParams {  // 12
    int32_t size;
    int32_t tolerance;
    int32_t flags;
};

struct VecRenderOptions {  // 28
    int32_t textAsOutline;
    int32_t antiAliasThreshold;
    int32_t antiAliasMode;
    int32_t antiAliasKernel;
    int32_t clipCombineMode;
    // Held as eight bytes rather than as a pointer, so this record keeps its 28 bytes and the
    // fields after it do not shift further on 64-bit builds.
    uint8_t paletteCache[8];  // pointer bits of the palette colour cache
};

// Clip combine modes (VecRenderOptions::clipCombineMode): how a clip-path
// object's outline joins the clip in force, GDI's region combine modes.
enum : int32_t {
    VEC_CLIP_AND = RGN_AND,
    VEC_CLIP_OR = RGN_OR,
    VEC_CLIP_XOR = RGN_XOR,
    VEC_CLIP_DIFF = RGN_DIFF,
    VEC_CLIP_COPY = RGN_COPY,  // each clip-path object replaces the clip
};

// Declared early because the callback type below needs the name, while the full layout has to wait
// for the handles and descriptions it points to.
struct VecEvent;
using VecEventCallback = int (*)(VectorDocument* doc, int depth, VecEvent* event, void* user);
struct VecFont;
using VecFontCallback = int (*)(VectorDocument* doc, LOGFONTA* font, void* user);

// Many members are unaligned: the pool starts at 561, which puts the first double of its extentMin
// at 565. Access them through the packed struct, or copy them out, rather than through a plain
// double pointer or reference.
struct VectorDocument {  // 973
    int32_t size;                     // 0
    uint32_t stamp;                   // 4
    int32_t locked;                   // 8
    int32_t pointSharingOff;          // 12
    RECT viewport;                    // 16
    int32_t panX;                     // 32
    int32_t panY;                     // 36
    COLORREF background;              // 40
    int32_t activeLayer;              // 44
    VecTransformBlock viewTransform;  // 48
    VecCamera camera;                 // 136
    VecSelectionStyle selection;      // 196
    VecUnits units;                   // 440
    VecHitParams hit;                 // 501
    int32_t renderMode;               // 513
    int32_t fitMode;                  // 517
    int32_t reserved521;              // 521
    COLORREF reservedColor;           // 525
    VecRenderOptions renderOptions;   // 529
    HPALETTE palette;                 // 557
    // The hash index is keyed by the address of this member. After its arrays are freed or
    // initialised again, call VecPoolIndexDrop: the index notices a reset by itself only when an
    // extent has shrunk, so an array refilled to its old length before the next lookup would be
    // answered from stale hashes.
    VecAttributePool pool;            // 561
    int32_t stateFlags;               // 829
    VecSlotArray layers;              // 833
    VecSlotArray groups;              // 869
    VecSlotArray deferred;            // 905
    void* engineInstance;             // 941
    int32_t engineIndex;              // 945
    int32_t reserved949;              // 949
    int32_t eventDepth;               // 953
    VecEventCallback eventCallback;   // 957
    void* eventUser;                  // 961
    VecFontCallback fontCallback;     // 965
    void* fontUser;                   // 969
};

// The document's state flags.
enum : int32_t {
    // These are single bits of stateFlags and must be set and cleared by mask, so that marking a
    // change leaves the culling and text settings alone.
    VEC_STATE_CHANGED = 0x1,  // set by every modifying operation
    VEC_STATE_NO_CULL = 0x8,
    VEC_STATE_GDI_TEXT = 0x8000,  // every text drawn as plain GDI text
};

// Render modes 2 and 3 draw fills; any other draws every brush hollow.
constexpr int32_t VEC_RENDER_MODE_DEFAULT = 2;
// Accepts exactly 2 and 3, so zero, negative and unknown modes all count as not filling.
inline bool VecRenderModeFills(int mode) { return mode == 2 || mode == 3; }

struct VecObjectHeader {  // 32
    int32_t size;
    int32_t type;
    int32_t slot;
    int32_t layer;
    int32_t group;
    int32_t rop2;
    int32_t flags;
    int32_t userValue;
};

struct VecHyperlink {  // 272
    int32_t zero0;
    char target[264];
    int32_t zero268;
};

struct VecObjectExtension {  // 152
    void* buffer1;
    void* buffer2;
    VecObjectHeader* dependent1;
    VecObjectHeader* dependent2;
    VecHyperlink* links;
    int32_t linkCount;
    // The padding absorbs the change in pointer width, so the extension is 152 bytes on both
    // layouts: 128 bytes are left over with 4-byte pointers and 108 with 8-byte ones. A new field
    // has to be taken out of this sum.
    uint8_t unused[152 - 5 * sizeof(void*) - 4];
};

constexpr int VEC_TYPE_PART_SIZE = 76;

struct VecObjectRecord {  // 196
    // Must stay first: the address of a record is then also the address of its header, which is
    // the form in which events and dependents refer to objects.
    VecObjectHeader header;  // 0
    VecVertex boundsMin;     // 32
    VecVertex boundsMax;     // 60
    VecVertex centre;        // 88
    VecObjectExtension* extension;  // 116
    // Raw bytes whose meaning depends on header.type. They start at 120 only on the 32-bit layout;
    // the wider extension pointer moves them to 124 on 64-bit builds.
    uint8_t typePart[VEC_TYPE_PART_SIZE];  // 120
};

// A record's type part read out or written back whole: records are packed,
// so the part is copied rather than cast in place.
template <typename Part>
Part VecTypePartOf(const VecObjectRecord* record) {
    // Stops a part that is too large from being read past the record's end. It checks the size
    // only: the caller must ask for the part that belongs to the record's type, and the part must
    // be a plain struct that memcpy may fill.
    static_assert(sizeof(Part) <= VEC_TYPE_PART_SIZE);
    // The caller gets a copy, so changes to it reach the record only through VecTypePartSet. A
    // pointer inside the part is copied as a pointer, and both copies then refer to the same
    // array.
    Part part;
    std::memcpy(&part, record->typePart, sizeof part);
    return part;
}
// Writes only sizeof(Part) bytes and leaves the rest of the 76 as they were. Storing a part that
// is only the start of a longer one therefore keeps the tail.
template <typename Part>
void VecTypePartSet(VecObjectRecord* record, const Part& part) {
    static_assert(sizeof(Part) <= VEC_TYPE_PART_SIZE);
    std::memcpy(record->typePart, &part, sizeof part);
}

// Type parts of the fixed-point types and the polygon, which the renderer
// and the hit tests read too; the other types keep theirs in their headers.
struct VecVertexPart {
    int32_t pointIndex;
    int32_t penIndex;
};
struct VecLinePart {
    int32_t pointIndexes[2];
    int32_t penIndex;
};
// Holds indexes where VecRectDesc holds the corners, pen and brush themselves; this is how an
// object described in 324 bytes fits a type part with room for 76.
struct VecRectPart {
    int32_t pointIndexes[2];
    int32_t penIndex;
    int32_t brushIndex;
};
struct VecRasterPart {
    int32_t pointIndexes[2];
    int32_t bitmapIndex;
};
struct VecPolygonPart {
    // A pointer because the number of corners varies and the whole type part has room for only 19
    // four-byte indexes. Copies of the part share this array, so it must be freed once only.
    int32_t* pointIndexes;
    int32_t pointCount;
    int32_t penIndex;
    int32_t brushIndex;
    int32_t fillMode;
};

// The start of the clone's type part (vector/types/clone.h): the store and
// the containers read only the group it names, to refuse cycles and to find
// a group's clones.
struct VecClonePart {
    // These two fields must match the first two of the full clone part in order and width, since
    // the group is read by copying just these leading bytes.
    int32_t pointIndex;
    int32_t groupIndex;
};

struct VecContainerHandle {  // 8
    int32_t size;
    int32_t index;
};

// One layout serves layers and groups alike, and kind tells them apart. A group has the visible
// and locked words too, though VecGroupDesc offers no way to state them.
struct VecContainer {  // 185
    int32_t size;          // 0
    int32_t index;         // 4
    // Room for 40 characters and the terminator, the same length as in the layer and group
    // descriptions.
    char name[41];         // 8
    int32_t visible;       // 49
    int32_t locked;        // 53
    int32_t userValue;     // 57
    int32_t kind;          // 61
    VecVertex centre;      // 65
    VecVertex boundsMin;   // 93
    VecVertex boundsMax;   // 121
    VecSlotArray objects;  // 149
};

struct VecLayerDesc {  // 57
    int32_t size;
    char name[41];
    int32_t visible;
    int32_t locked;
    int32_t userValue;
};

struct VecGroupDesc {  // 49
    int32_t size;
    char name[41];
    int32_t userValue;
};

// The handles, data and vectors are const, while the object header and the two descriptions are
// not, so a callback is able to alter those in place. With eight pointers the record grows from 56
// to 88 bytes on 64-bit builds.
struct VecEvent {  // 56
    int32_t size;
    int32_t code;
    int32_t phase;
    int32_t result;
    VecObjectHeader* object;
    const void* data;
    const VecContainerHandle* layer;
    VecLayerDesc* layerDesc;
    const VecContainerHandle* group;
    VecGroupDesc* groupDesc;
    const VecVertex* vector1;
    const VecVertex* vector2;
    int32_t flags;
    int32_t zero;
};

struct VecDeferredEntry {  // 40
    // Held by value, so the entry keeps its own header and does not depend on the address of the
    // one it was copied from.
    VecObjectHeader header;
    int32_t deleteObject;
    int32_t savedFlags;
};

struct VecMatrix4 {  // 128
    double m[4][4];
};

// The matrices are stored beside the vectors and nothing in the struct ties them together: after
// changing the origin, scale, rotation or translation, both the matrix and its inverse have to be
// computed again.
struct VecTransform {
    VecVertex origin;
    VecVertex scale;
    VecVertex rotation;
    VecVertex translation;
    VecMatrix4 matrix;
    VecMatrix4 inverse;
};

// The sines, cosines, their products and the rotation matrices are plain stored values that do not
// follow the camera, so a change to its angles leaves them stale until the view is built again.
struct VecView {
    VecCamera camera;
    VecVertex origin;
    int32_t halfWidth;
    int32_t halfHeight;
    int32_t panOffsetX;
    int32_t panOffsetY;
    double scaleX;
    double scaleY;
    double sinTheta;
    double cosTheta;
    double sinPsi;
    double cosPsi;
    double sinPsiSinTheta;
    double cosPsiCosTheta;
    double sinThetaCosPsi;
    double sinPsiCosTheta;
    VecMatrix4 rotation;
    VecMatrix4 inverseRotation;
};

// A projected-point buffer: the POINT array and whether every point was in
// front of the camera.
struct VecPointBuffer {
    VecSlotArray points;
    int32_t pointsInFront;
};

// A single count covers both arrays, so points and types have to be kept the same length.
struct VecPathList {
    int32_t count;
    VecVertex* points;
    uint8_t* types;
};

// Object descriptions, one per type; each begins with the header.
struct VecVertexDesc {  // 124
    VecObjectHeader header;
    VecVertex point;  // 32
    VecPen pen;       // 60
};

struct VecLineDesc {  // 152
    VecObjectHeader header;
    VecVertex start;  // 32
    VecVertex end;    // 60
    VecPen pen;       // 88
};

struct VecRectDesc {  // 324
    VecObjectHeader header;
    VecVertex corner1;  // 32
    VecVertex corner2;  // 60
    VecPen pen;         // 88
    VecBrush brush;     // 152
};

struct VecPolylineDesc {  // 104
    VecObjectHeader header;
    // The description carries only a pointer, so copying it does not copy the points, and the
    // array must outlive every use of the copy.
    VecVertex* points;  // 32
    int32_t count;      // 36
    VecPen pen;         // 40
};

struct VecPolygonDesc {  // 280
    VecObjectHeader header;
    VecVertex* points;  // 32
    int32_t count;      // 36
    VecPen pen;         // 40
    VecBrush brush;     // 104
    int32_t fillMode;   // 276
};

struct VecEllipseDesc {  // 312
    VecObjectHeader header;
    VecVertex centre;  // 32
    VecPen pen;        // 60
    VecBrush brush;    // 124
    double radiusX;    // 296
    double radiusY;    // 304
};

struct VecCircleDesc {  // 304
    VecObjectHeader header;
    VecVertex centre;  // 32
    VecPen pen;        // 60
    VecBrush brush;    // 124
    double radius;     // 296
};

struct VecArcDesc {  // 148
    VecObjectHeader header;
    VecVertex centre;   // 32
    VecPen pen;         // 60
    double radius;      // 124
    double startAngle;  // 132
    double sweepAngle;  // 140
};

struct VecEllipseArcDesc {  // 156
    VecObjectHeader header;
    VecVertex centre;   // 32
    VecPen pen;         // 60
    double radiusX;     // 124
    double radiusY;     // 132
    double startAngle;  // 140
    double sweepAngle;  // 148
};

struct VecPieChordDesc {  // 320
    VecObjectHeader header;
    VecVertex centre;   // 32
    VecPen pen;         // 60
    VecBrush brush;     // 124
    double radius;      // 296
    double startAngle;  // 304
    double sweepAngle;  // 312
};

struct VecPathDesc {  // 280
    VecObjectHeader header;
    VecVertex* points;  // 32
    int32_t count;      // 36
    uint8_t* types;     // 40
    VecPen pen;         // 44
    VecBrush brush;     // 108
};

struct VecTextDesc {  // 384
    VecObjectHeader header;
    VecVertex anchor;  // 32
    char* text;        // 60
    int32_t flags;     // 64
    double height;     // 68
    double width;      // 76
    VecPen pen;        // 84
    VecBrush brush;    // 148
    VecFont font;      // 320
};

struct VecRasterDesc {  // 256
    VecObjectHeader header;
    VecVertex corner1;      // 32
    VecVertex corner2;      // 60
    VecBitmapEntry bitmap;  // 88
};

struct VecStockDesc {  // 336
    VecObjectHeader header;
    int32_t shapeIndex;       // 32
    HMODULE library;          // 36
    const char* libraryName;  // 40
    VecVertex corner1;        // 44
    VecVertex corner2;        // 72
    VecPen pen;               // 100
    VecBrush brush;           // 164
};

struct VecCloneDesc {  // 364
    VecObjectHeader header;
    VecVertex position;        // 32
    VecContainerHandle group;  // 60
    int32_t cloneFlags;        // 68
    VecPen pen;                // 72
    VecBrush brush;            // 136
    VecVertex scale;           // 308
    VecVertex rotation;        // 336
};

struct VecBezierChainDesc {  // 136
    VecObjectHeader header;
    VecVertex* points;     // 32
    int32_t segmentCount;  // 36
    VecPen pen;            // 40
    int32_t* degrees;      // 104
    uint8_t unused[28];    // 108
};

struct VecSplineDesc {  // 136
    VecObjectHeader header;
    VecVertex* points;   // 32
    int32_t count;       // 36
    VecPen pen;          // 40
    int32_t flags;       // 104
    uint8_t unused[28];  // 108
};

// Room for any description, for code that fetches one of unknown type.
union VecAnyDesc {
    // Each member starts with the header, so type can be read through this one before deciding
    // which member applies. On the 32-bit layout the text description sets the size of the union,
    // at 384 bytes.
    VecObjectHeader header;
    VecVertexDesc vertex;
    VecLineDesc line;
    VecRectDesc rect;
    VecPolylineDesc polyline;
    VecPolygonDesc polygon;
    VecEllipseDesc ellipse;
    VecCircleDesc circle;
    VecArcDesc arc;
    VecEllipseArcDesc ellipseArc;
    VecPieChordDesc pieChord;
    VecPathDesc path;
    VecTextDesc text;
    VecRasterDesc raster;
    VecStockDesc stock;
    VecCloneDesc clone;
    VecBezierChainDesc bezierChain;
    VecSplineDesc spline;
};

#pragma pack(pop)

// Checked here as well as in the copy templates, so a part that outgrows its room fails to compile
// even where no template is used with it.
static_assert(sizeof(VecVertexPart) <= VEC_TYPE_PART_SIZE);
static_assert(sizeof(VecRectPart) <= VEC_TYPE_PART_SIZE);
static_assert(sizeof(VecPolygonPart) <= VEC_TYPE_PART_SIZE);
// The pattern takes 72 of the 164 bytes on the 32-bit layout. Growing past raw would enlarge every
// brush and shift whatever follows one in the descriptions.
static_assert(sizeof(VecBrushPattern) <= 164);

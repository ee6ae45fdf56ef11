// Internals shared by the GDI layer's files: the object table, device
// contexts, surfaces, regions and the span painter.
#pragma once
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel.h"

struct FontFace;

namespace gdi {

// Shapes are never scanned beyond this distance from the origin: no surface
// reaches it, and it bounds the work a region made from huge coordinates costs.
constexpr int kCoordLimit = 1 << 18;

struct DPoint {
    double x;
    double y;
};
using Contour = std::vector<DPoint>;
using Contours = std::vector<Contour>;

// Whether x lies in a row's sorted [x0, x1) spans (null: the row has none).
inline bool InSpans(const std::vector<int>* xs, int x) {
    return xs && ((std::upper_bound(xs->begin(), xs->end(), x) - xs->begin()) & 1) == 1;
}

// A set of pixels as bands of rows sharing the same sorted [x0, x1) spans.
struct Region {
    struct Band {
        int y0;
        int y1;
        std::vector<int> xs;  // x0, x1 pairs, sorted, disjoint, not touching
    };
    std::vector<Band> bands;

    static Region FromRect(int left, int top, int right, int bottom);
    bool Empty() const { return bands.empty(); }
    RECT Box() const;
    int Kind() const;
    bool Contains(int x, int y) const;
    const std::vector<int>* Row(int y) const;
    // The same, starting the search at *band and leaving the band found
    // there: callers that walk rows in order find most rows at once.
    const std::vector<int>* Row(int y, size_t* band) const {
        const size_t i = *band, n = bands.size();
        if (i < n && bands[i].y0 <= y) {
            if (y < bands[i].y1) return &bands[i].xs;
            if (i + 1 < n && y < bands[i + 1].y1) {
                *band = i + 1;
                return y < bands[i + 1].y0 ? nullptr : &bands[i + 1].xs;
            }
        }
        return Search(y, band);
    }
    void Offset(int dx, int dy);
    bool operator==(const Region& other) const;
    // Appends rows [y0, y1) with these spans (rows must come in increasing order).
    void AppendRows(int y0, int y1, const std::vector<int>& xs);
    static Region Combine(const Region& a, const Region& b, int mode);

private:
    const std::vector<int>* Search(int y, size_t* band) const;
};

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette, Dc };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
    std::atomic<int> selected{0};  // selections in live DC states; stock objects keep none
};

// Counts a selection of an object that can be deleted. Stock objects are
// never deleted, and every thread selects them: they are not counted.
inline void CountSelection(Object* object, int change) {
    if (object && !object->stock) object->selected += change;
}

struct PenObj : Object {
    PenObj() : Object(Kind::Pen) {}
    bool extended = false;
    UINT style = PS_SOLID;  // full style word
    int width = 1;
    int logicalWidth = 1;  // as created, for read-back (0 is a one-pixel pen)
    COLORREF color = 0;
    UINT brushStyle = BS_SOLID;
    uint32_t hatch = 0;
    std::vector<DWORD> entries;
    UINT Dash() const { return style & PS_STYLE_MASK; }
    bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct BrushObj : Object {
    BrushObj() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    uint32_t hatch = 0;
    int patternWidth = 0;  // BS_PATTERN: a copy of the bitmap, 3 bytes a pixel
    int patternHeight = 0;
    std::vector<uint8_t> pattern;
};

struct FontObj : Object {
    FontObj() : Object(Kind::Font) {}
    ~FontObj() override;
    LOGFONTA font{};
    std::atomic<FontFace*> face{nullptr};  // stock fonts are shared and get theirs when first drawn
};

struct BitmapObj : Object {
    BitmapObj() : Object(Kind::Bitmap) {}
    ~BitmapObj() override { KernelMemFree(bits); }
    int width = 0;
    int height = 0;
    int stride = 0;
    uint8_t* bits = nullptr;  // 24-bit rows, top row first
    std::atomic<HDC> owner{0};  // the memory DC it is selected into
    // A bitmap is selected into one DC at a time; stock bitmaps into any.
    bool Claim(HDC dc) {
        HDC expected = 0;
        return stock || owner.compare_exchange_strong(expected, dc) || expected == dc;
    }
    void Release(HDC dc) {
        if (stock) return;
        HDC expected = dc;
        owner.compare_exchange_strong(expected, 0);
    }
};

struct RegionObj : Object {
    RegionObj() : Object(Kind::Region) {}
    Region region;
};

struct PaletteObj : Object {
    PaletteObj() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

// A pixel surface resolved at each call: a kernel bitmap's pixels can move.
struct Surface {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int step = 3;  // bytes a pixel
    bool Valid() const { return pixels != nullptr; }
};

// A DC's clip and its box, made together so that they cannot drift apart.
struct DcClip {
    explicit DcClip(Region r) : region(std::move(r)), box(region.Box()) {}
    Region region;
    RECT box;
};

template <class T>
struct Selected {
    HGDIOBJ handle = 0;
    std::shared_ptr<T> object;
};

struct DcState {
    Selected<PenObj> pen;
    Selected<BrushObj> brush;
    Selected<FontObj> font;
    Selected<PaletteObj> palette;
    Selected<BitmapObj> bitmap;  // memory DCs only
    int rop2 = R2_COPYPEN;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    COLORREF textColor = 0;
    int fillMode = ALTERNATE;
    POINT position{0, 0};
    UINT textAlign = TA_LEFT | TA_TOP;
    int charExtra = 0;
    int arcDirection = AD_COUNTERCLOCKWISE;
    float miterLimit = 10.0f;
    std::shared_ptr<const DcClip> clip;  // null: the whole surface
};

enum class DcType { Bitmap, Memory, Screen, Window };
enum class PathState { None, Open, Closed };

struct DcObj : Object {
    DcObj() : Object(Kind::Dc) {}
    ~DcObj() override;
    DcType type = DcType::Memory;
    BitmapDescription* desc = nullptr;   // bitmap DCs
    std::shared_ptr<BitmapObj> window;   // window DCs: the window's surface
    HWND hwnd = 0;
    HDC self = 0;
    DcState state;
    std::vector<DcState> saved;
    PathState pathState = PathState::None;
    std::vector<POINT> pathPoints;
    std::vector<BYTE> pathTypes;
    bool figureOpen = false;  // a move-to has started the current figure
    bool pathLost = false;    // a point could not be stored: EndPath fails
    std::unique_ptr<std::vector<std::string>> journal;
};

// The object table.
HGDIOBJ Insert(std::shared_ptr<Object> object);
// Files an object as stock: shared by every thread, never deleted.
HGDIOBJ InsertStock(std::shared_ptr<Object> object);
std::shared_ptr<Object> Find(HGDIOBJ handle);
bool Erase(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> FindAs(HGDIOBJ handle, Kind kind) {
    auto object = Find(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
}
inline std::shared_ptr<DcObj> FindDc(HDC dc) { return FindAs<DcObj>(dc, Kind::Dc); }
HGDIOBJ Stock(int index);
HGDIOBJ DefaultBitmapHandle();  // the 1x1 bitmap of a new memory DC
std::shared_ptr<BitmapObj> NewBitmap(int width, int height);  // null on failure

// Device contexts.
HDC NewDc(DcType type, BitmapDescription* desc, std::shared_ptr<BitmapObj> window, HWND hwnd);
Surface SurfaceOf(const DcObj& dc);
void Note(DcObj& dc, const char* call, std::initializer_list<long long> args = {});
// For calls without a DC: only the thread's journal sees them.
void NoteCall(const char* call, std::initializer_list<long long> args = {});
COLORREF ResolveColor(const DcObj& dc, COLORREF color);

// Where a drawing call may touch: the surface, its size and the clip.
struct Target {
    Surface surface;
    const Region* clip = nullptr;
    RECT bounds{0, 0, 0, 0};  // surface ∩ clip box
    mutable size_t band = 0;  // the clip band a row was last found in
    bool Empty() const { return bounds.right <= bounds.left || bounds.bottom <= bounds.top; }
    // The clip's spans of row y; null when nothing of the row is visible
    // (a target without a clip has no spans to give: check clip first).
    const std::vector<int>* ClipRow(int y) const { return clip->Row(y, &band); }
    bool Visible(int x, int y) const;
    // Calls run(a, b) for each piece of [x0, x1) that the clip leaves
    // visible on row y, left to right.
    template <class Run>
    [[gnu::always_inline]] void VisibleRuns(int y, int x0, int x1, Run&& run) const {
        if (!clip) {
            run(x0, x1);
            return;
        }
        const std::vector<int>* xs = ClipRow(y);
        if (!xs) return;
        // The first clip span that ends after x0 (rows hold few spans: a walk
        // finds it soonest), then on while they start before x1.
        const int* span = xs->data();
        const int* end = span + xs->size();
        while (span != end && span[1] <= x0) span += 2;
        for (; span != end && span[0] < x1; span += 2) {
            const int a = std::max(x0, span[0]), b = std::min(x1, span[1]);
            if (a < b) run(a, b);
        }
    }
    uint8_t* At(int x, int y) const {
        return surface.pixels + static_cast<size_t>(y) * surface.stride + static_cast<size_t>(x) * surface.step;
    }
};
Target TargetOf(const DcObj& dc);

// A colour under a mix mode, as byte masks (blue, green, red):
// out = set ^ (dest & keep). Modes that ignore the destination keep nothing,
// so their spans are plain copies.
struct Mix {
    uint8_t set[3];
    uint8_t keep[3];
    bool keeps = false;
    static Mix Of(int rop2, COLORREF color);
    void Write(uint8_t* p) const {
        if (!keeps) {
            p[0] = set[0], p[1] = set[1], p[2] = set[2];
            return;
        }
        for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(set[i] ^ (p[i] & keep[i]));
    }
};

// What a span is painted with.
struct Paint {
    enum Mode { None, Solid, Hatch, Pattern } mode = None;
    COLORREF color = 0;
    COLORREF background = 0;
    bool opaqueBackground = false;
    UINT hatch = 0;
    const BrushObj* brush = nullptr;
    int rop2 = R2_COPYPEN;
    Mix ink;   // color under rop2
    Mix back;  // background under rop2
};
Paint BrushPaint(const DcObj& dc, const BrushObj* brush, bool mix);
Paint SolidPaint(COLORREF color, int rop2);
// Paints [x0, x1) on rows [y0, y1), inside the surface and the clip.
void PaintRows(const Target& target, int y0, int y1, int x0, int x1, const Paint& paint);
bool HatchBit(UINT hatch, int x, int y);
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest);
COLORREF ReadPixel(const Surface& surface, int x, int y);
void WritePixel(const Surface& surface, int x, int y, COLORREF color);

// Rasterizing.
// Receives the run [x0, x1) of each row from y0 to y1 (exclusive) in turn.
using SpanSink = std::function<void(int y0, int y1, int x0, int x1)>;
// Calls span for every run of pixels whose centres are inside, top down; rows
// that cross alike come as one call.
void ScanContours(const Contours& contours, bool winding, const RECT& limit, const SpanSink& span);
void FillContours(const Target& target, const Contours& contours, bool winding, const Paint& paint);
// The pixels of a fill, within bounds when given (else the coordinate limit).
Region RegionFromContours(const Contours& contours, bool winding, const RECT* bounds = nullptr);
// Combines a region into the DC's clip by mode; the GDI region result.
int CombineClipRegion(DcObj& dc, const Region& region, int mode);
void AppendCubic(Contour* out, DPoint p0, DPoint p1, DPoint p2, DPoint p3);
// The 13 points (move plus four cubics) of an ellipse in a box.
void EllipseBeziers(double l, double t, double r, double b, std::vector<DPoint>* out);
// Cubic pieces of an arc from angle a0 sweeping by sweep radians (y up).
void ArcBeziers(double cx, double cy, double rx, double ry, double a0, double sweep, std::vector<DPoint>* out);

// Pens.
bool PenDraws(const PenObj* pen);
// Strokes the figures (closed ones joined at their start) with the DC's pen.
void StrokeFigures(DcObj& dc, const Target& target, const Contours& figures, const std::vector<bool>& closed);
void CosmeticLine(DcObj& dc, const Target& target, POINT from, POINT to);

// Paths.
bool PathRecording(const DcObj& dc);
void PathMoveTo(DcObj& dc, POINT p);
void PathLineTo(DcObj& dc, POINT p);
void PathBezierTo(DcObj& dc, POINT p1, POINT p2, POINT p3);
void PathClose(DcObj& dc);
// Flattens points with PT_ types into figures.
void FiguresFromTypes(const POINT* points, const BYTE* types, size_t count, Contours* figures,
                      std::vector<bool>* closed);

// Fonts: the face of the DC's font, created when first needed.
FontFace* FaceOf(DcObj& dc);

}  // namespace gdi

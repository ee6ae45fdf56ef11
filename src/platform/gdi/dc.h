// Device contexts: the surface a DC draws on, its drawing state, its clip and
// its path, and the journal of the calls made on it.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/region.h"
#include "platform/gdi/table.h"
#include "platform/kernel.h"
#include "platform/win_types.h"

namespace gdi {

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

inline std::shared_ptr<DcObj> FindDc(HDC dc) { return FindAs<DcObj>(dc, Kind::Dc); }
HDC NewDc(DcType type, BitmapDescription* desc, std::shared_ptr<BitmapObj> window, HWND hwnd);
Surface SurfaceOf(const DcObj& dc);
void Note(DcObj& dc, const char* call, std::initializer_list<long long> args = {});
// For calls without a DC: only the thread's journal sees them.
void NoteCall(const char* call, std::initializer_list<long long> args = {});
COLORREF ResolveColor(const DcObj& dc, COLORREF color);

}  // namespace gdi

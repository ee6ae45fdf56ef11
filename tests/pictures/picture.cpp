/*
 * Renders an SVG text held in memory through the filter and compares the pixels with a table row.
 * RenderPicture stores the text under one fixed name, then Identify runs fltInfo and Load runs
 * fltLoad with the same settings, file info and cache record; Load follows only if Identify
 * answered 1. During the load TakeRow receives the rows and stores them top row first.
 * PictureCheck then gathers one line for each box or probe that fails, and ExpectPicture reports
 * them with the SVG text.
 */
#include "pictures/picture.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "filter/kivosvg.h"
#include "image_io.h"
#include "support/file_fake.h"

namespace {

constexpr const char* kFileName = "picture.svg";

struct Sink {
    Picture* picture;
};

// Rows arrive bottom row first, blue, green, red.
int TakeRow(void*, BitmapDescription*, unsigned char* row, int, int index, int, void* user) {
    Picture* p = static_cast<Sink*>(user)->picture;
    // At height 100, index 0 lands on y = 99 and index 99 on y = 0. An index outside the picture
    // is refused before anything is written.
    const int y = p->height - 1 - index;
    if (y < 0 || y >= p->height) return FLT_ERR_BAD_ARGUMENT;
    for (int x = 0; x < p->width; ++x)
        p->pixels[static_cast<size_t>(y) * p->width + x] = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    return 1;
}

// The records are large and mostly reserved bytes: zeroed on the heap.
template <typename T>
std::unique_ptr<T, void (*)(void*)> Zeroed() {
    return {static_cast<T*>(std::calloc(1, sizeof(T))), std::free};
}

int Identify(MemoryFiles* files, ThreadSettings* settings, int width, int height, FltFileInfo* info,
             FltCacheRecord* cache) {
    auto request = Zeroed<FltInfoRequest>();
    const int handle = files->Open(kFileName);
    request->fileHandle = handle;
    request->fileInfo = info;
    request->cache = cache;
    request->width = width;
    request->height = height;
    request->sizeMode = FLT_SIZE_EXACT;
    request->settings = settings;
    request->memoryLoader = HostImageMemoryLoader;
    request->fileLoader = HostImageFileLoader;
    const int result = fltInfo(request.get());
    // The handle is closed whatever fltInfo answered; Load passes the file's name instead of a
    // handle.
    settings->close(handle, settings->closeUser);
    return result;
}

int Load(ThreadSettings* settings, FltFileInfo* info, FltCacheRecord* cache, Picture* picture) {
    auto request = Zeroed<FltLoadRequest>();
    BitmapDescription target{};
    // The sink and the target live in this frame, so the filter may use them only during the call.
    Sink sink{picture};
    request->fileName = kFileName;
    request->target = &target;
    request->rowCallback = TakeRow;
    request->rowUser = &sink;
    request->width = picture->width;
    request->height = picture->height;
    request->fileInfo = info;
    request->cache = cache;
    request->mode = FLT_LOAD_RASTER;
    request->settings = settings;
    request->fileLoader = HostImageFileLoader;
    return fltLoad(request.get());
}

bool Near(const PictureColour& a, const PictureColour& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Where a box holds: 1 inside it away from its edge, -1 outside it away from
// its edge, 0 on the edge.
int Zone(const PictureBox& box, int x, int y) {
    // For left = 10 and right = 40, columns 11 to 38 are inside, 9, 10, 39 and 40 are edge, the
    // rest outside. Being outside on one axis is enough.
    if (x >= box.left + 1 && x < box.right - 1 && y >= box.top + 1 && y < box.bottom - 1) return 1;
    if (x < box.left - 1 || x >= box.right + 1 || y < box.top - 1 || y >= box.bottom + 1) return -1;
    return 0;
}

void CheckBox(const Picture& p, const PictureBox& box, std::ostringstream& out) {
    const bool whole = box.fill == PictureFill::Whole;
    int missing = 0, present = 0, stray = 0;
    std::string first;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const int zone = Zone(box, x, y);
            const bool same = p.At(x, y) == box.colour;
            // Edge pixels count here, so ink that touches just the border of a box still satisfies
            // Some.
            if (zone != -1 && same) ++present;
            if ((zone == 1 && (same || !whole)) || (zone == -1 && !same) || zone == 0) continue;
            (zone == 1 ? missing : stray) += 1;
            if (first.empty()) {
                std::ostringstream at;
                at << " (first at " << x << "," << y << ": " << p.At(x, y) << ")";
                first = at.str();
            }
        }
    }
    // For Some the loop leaves missing at 0; setting it makes the report below appear, which still
    // prints a count of 0 and adds that none has the colour.
    if (!whole && present == 0) missing = 1;
    if (missing || stray)
        out << "box " << box.left << "," << box.top << " to " << box.right << "," << box.bottom << " of "
            << box.colour << ": " << (whole ? missing : 0) << " pixels inside lack the colour"
            << (!whole && present == 0 ? " (none has it)" : "") << ", " << stray << " outside have it" << first
            << "\n";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const PictureColour& c) {
    // Without int() the channels would print as characters.
    return out << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

Picture RenderPicture(const std::string& svg, int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    // White from the start, so At has pixels to read even when the render fails.
    picture.pixels.assign(static_cast<size_t>(width) * height, kPictureWhite);
    MemoryFiles files;
    files.files[kFileName] = svg;
    ThreadSettings settings = files.Settings();
    FltFileInfo info{};
    auto cache = Zeroed<FltCacheRecord>();
    picture.result = Identify(&files, &settings, width, height, &info, cache.get());
    if (picture.result == 1) picture.result = Load(&settings, &info, cache.get(), &picture);
    // Freed after both calls, as Load is handed the same cache, and also when one of them failed.
    // The smart pointer frees just the record, not what its holder refers to.
    if (cache->holder) fltFreeData(cache->holder, 0);
    return picture;
}

std::string PictureCheck(const Picture& picture, const PictureRow& row) {
    std::ostringstream out;
    for (const PictureBox& box : row.boxes) CheckBox(picture, box, out);
    for (const PictureProbe& probe : row.probes) {
        // At does not check its arguments, so a probe off the picture is reported here instead of
        // read.
        if (probe.x < 0 || probe.y < 0 || probe.x >= picture.width || probe.y >= picture.height) {
            out << "probe " << probe.x << "," << probe.y << " lies outside the picture\n";
            continue;
        }
        const PictureColour c = picture.At(probe.x, probe.y);
        if (!Near(c, probe.colour, probe.tolerance))
            out << "probe " << probe.x << "," << probe.y << ": " << c << ", not " << probe.colour << "\n";
    }
    return out.str();
}

void ExpectPicture(const PictureRow& row) {
    const Picture picture = RenderPicture(row.svg, row.width, row.height);
    // Returns on failure, so an unrendered white picture is not compared as well.
    ASSERT_EQ(picture.result, 1) << row.svg;
    EXPECT_EQ(PictureCheck(picture, row), "") << row.svg;
}

std::string PictureFramed(const std::string& body, int width, int height, const std::string& rootAttributes) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + w + "' height='" + h + "' " + rootAttributes +
           "><rect width='" + w + "' height='" + h + "' fill='#ffffff' stroke='none'/>" + body + "</svg>";
}

void PrintTo(const PictureRow& row, std::ostream* out) { *out << row.name; }

std::string PictureRowName(const ::testing::TestParamInfo<PictureRow>& info) { return info.param.name; }

// Arbitrary bytes through the whole read path, as a caller's stream; the
// same bytes also go to the value parsers that take file text directly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime_heap.h"
#include "support/stream_fake.h"
#include "svg/dispatch/read_document.h"
#include "svg/element_areas.h"
#include "svg/path_data.h"
#include "svg/structured.h"
#include "svg/values.h"

namespace {

// Each result starts zeroed and is released whatever its parser answers, so input that fails
// halfway leaks nothing here. The parsers get no length, only a C string, so bytes after the first
// zero byte do not reach them.
void ParseValues(const std::string& text) {
    const char* t = text.c_str();
    SvgPathSegmentList path{};
    SvgParsePathData(t, &path);
    SvgFreePathSegments(&path);
    SvgTransform* transforms = nullptr;
    SvgParseTransformList(t, &transforms);
    SvgFreeTransformList(&transforms);
    SvgLength length{};
    SvgParseLength(t, &length);
    SvgPaint paint{};
    SvgParsePaint(t, &paint);
    RuntimeFree(paint.color.text);
    SvgDashArray dashes{};
    SvgParseLengthList(t, &dashes);
    RuntimeFree(dashes.items);
    SvgViewBox box{};
    SvgParseViewBox(t, &box);
    SvgAspectRatio ratio{};
    SvgParseAspectRatio(t, &ratio);
    char* list = nullptr;
    SvgParseLanguageList(t, &list);
    RuntimeFree(list);
    SvgPolyData poly{};
    SvgParsePoints(t, &poly);
    RuntimeFree(poly.points);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream stream;
    stream.bytes.assign(reinterpret_cast<const char*>(data), size);
    stream.Adopt();
    // The low bit of the first byte picks the version, and that byte still counts as input: '<'
    // (0x3C) is even and takes the default, 0xEF is odd and takes 1.0. Null or empty input is
    // tested before data[0] is read.
    SvgReadContext* context = NewReadContext(data && size && (data[0] & 1) ? 1.0 : SVG_DEFAULT_VERSION);
    SvgReadDocument(context, 1);
    SvgFreeReadContext(context);
    if (size < 4096) ParseValues(stream.bytes);
    return 0;
}

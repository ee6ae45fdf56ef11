/*
 * Saves a document as a single SVG file. SvgSaveDocument resolves the path, builds the emitter and
 * measures the extent, then WriteDocument writes the head, the definitions and the objects in that
 * order. The enumerated objects share one SvgSaveContext, which gives them the extent and scale to
 * map with and the emitter to write to, and gathers the gradients their fills use. Those gradients
 * are complete only after the last object, so their definitions come last.
 */
#include "writer/save.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "base/codes.h"
#include "base/requests.h"
#include "vector/document.h"
#include "vector/objects.h"
#include "vector/store.h"
#include "vector/transform.h"
#include "writer/emitter.h"
#include "writer/gradients.h"
#include "writer/objects.h"

int SvgResolveOutputPath(const char* fileName, std::string* path) {
    if (!fileName || !*fileName) return FLT_ERR_BAD_ARGUMENT;
    // A slash anywhere keeps the name as given, even a relative one: "out/a.svg" is unchanged,
    // while "a.svg" in /tmp becomes "/tmp/a.svg".
    if (std::strchr(fileName, '/')) {
        *path = fileName;
    } else {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return FLT_ERR_FILE_OPEN;
        *path = std::string(cwd) + "/" + fileName;
    }
    // PATH_MAX counts the terminating null, so the longest path accepted has PATH_MAX - 1
    // characters.
    return path->size() < PATH_MAX ? 1 : FLT_ERR_FILE_OPEN;
}

double SvgSaveScale(const VecVertex& min, const VecVertex& max) {
    const double width = max.x - min.x;
    const double height = max.y - min.y;
    const double larger = height > width ? height : width;
    // Written as a negation so that NaN is caught together with zero and negative sizes.
    if (!(larger > 0) || !std::isfinite(larger)) return 1;
    const double scale = SVG_SAVE_TARGET_SIZE / larger;
    // A side of 1740 gives 0.5; a side of 435 would give 2, which is held to 1, so small drawings
    // are not enlarged.
    return scale > 1 ? 1 : scale;
}

namespace {

int WriteDocument(VectorDocument* doc, SvgEmitter* emitter, const std::string& path, SvgSaveContext* ctx) {
    const SvgEmitterOptions options{1, 1, 1};
    int result = SvgEmitterBegin(emitter, path.c_str(), &options);
    if (result != 1) return result;
    SvgEmitRootStart(emitter);
    SvgEmitDefsStart(emitter);
    SvgEmitHatchPatterns(emitter);
    SvgMarkDefinitions(emitter);
    SvgEmitDefsEnd(emitter);
    result = VecDocEnumObjects(doc, SvgWriteObject, ctx, 0);
    SvgEmitGradientDefs(emitter, ctx->gradients);
    SvgEmitSvgEnd(emitter);
    // The text built so far reaches the file even after a failed object.
    const int written = SvgEmitterEnd(emitter);
    // An object's failure takes precedence over the result of the final write.
    return result == 1 ? written : result;
}

}  // namespace

int SvgSaveDocument(VectorDocument* doc, const char* fileName, int format, FltSaveRequest* request) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    std::string path;
    int result;
    try {
        result = SvgResolveOutputPath(fileName, &path);
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
    if (result != 1) return result;

    SvgEmitter* emitter = new (std::nothrow) SvgEmitter;
    if (!emitter) return FLT_ERR_NO_MEMORY;
    if (SvgEmitterConstruct(emitter) != 1) {
        SvgEmitterDestroy(emitter);
        delete emitter;
        return FLT_ERR_NO_MEMORY;
    }
    SvgSaveContext ctx;
    // The extent is needed before any output, since the scale and the mapping of each object
    // depend on it.
    result = VecDocGetExtent(doc, &ctx.min, &ctx.max);
    if (result == 1) {
        ctx.scale = SvgSaveScale(ctx.min, ctx.max);
        ctx.emitter = emitter;
        ctx.format = format;
        ctx.request = request;
        try {
            result = WriteDocument(doc, emitter, path, &ctx);
        } catch (const std::bad_alloc&) {
            SvgEmitterEnd(emitter);  // closes the file if it was opened
            result = FLT_ERR_NO_MEMORY;
        }
    }
    SvgEmitterDestroy(emitter);
    delete emitter;
    return result;
}

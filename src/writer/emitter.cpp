/*
 * Builds the whole SVG as text in memory and hands it to the file in a single write.
 * SvgEmitterConstruct prepares the buffer, SvgEmitterBegin opens the file and puts down the XML
 * head, the SvgEmit functions append elements to the one shared XmlWriter, and SvgEmitterEnd
 * writes and closes. Element functions mostly leave out-of-memory to the buffer's ok flag, which
 * SvgEmitterEnd tests before it writes.
 */
#include "writer/emitter.h"

#include <cstring>

#include "base/codes.h"
#include "base/file_io.h"
#include "svg/hatch_ids.h"
#include "writer/attributes.h"

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\r\n";
constexpr char kDoctype[] =
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" "
    "\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\"> \r\n";

constexpr int kBannerLines = 22;
constexpr int kBannerWidth = 120;
constexpr int kBannerTextWidth = kBannerWidth - 6;  // "== " and " =="

// Text of the banner's inner lines 2..21 by line number; the rest are blank.
struct BannerLine {
    int line;
    const char* text;
};
// Keep each text within 114 characters, as BannerText cuts off the rest, and free of double
// hyphens, which XML forbids inside a comment.
constexpr BannerLine kBannerText[] = {
    {3, "This file was written by kivosvg, the SVG file-format filter of the kivo imaging toolkit."},
    {5, "It holds an SVG 1.0 drawing saved from a vector document."},
};

std::string BannerText() {
    std::string text = "\r\n";
    const std::string rule(kBannerWidth, '=');
    for (int line = 1; line <= kBannerLines; ++line) {
        if (line == 1 || line == kBannerLines) {
            text += rule;
        } else {
            std::string inner;
            for (const BannerLine& b : kBannerText)
                if (b.line == line) inner = b.text;
            // Pads or cuts to 114, so that with 3 characters of frame on each side the line
            // matches the 120 of the rule.
            inner.resize(kBannerTextWidth, ' ');
            text += "== " + inner + " ==";
        }
        text += "\r\n";
    }
    return text;
}

struct HatchLine {
    int x1, y1, x2, y2;
};
struct HatchPattern {
    const char* id;
    HatchLine lines[2];
    int lineCount;
};
// A one-line hatch leaves its second HatchLine zeroed; lineCount keeps that entry from being
// written.
constexpr HatchPattern kHatches[] = {
    {kSvgHatchIds[HS_FDIAGONAL], {{0, 0, 10, 10}}, 1},
    {kSvgHatchIds[HS_BDIAGONAL], {{10, 0, 0, 10}}, 1},
    {kSvgHatchIds[HS_HORIZONTAL], {{0, 10, 10, 10}}, 1},
    {kSvgHatchIds[HS_VERTICAL], {{0, 0, 0, 10}}, 1},
    {kSvgHatchIds[HS_CROSS], {{0, 5, 10, 5}, {5, 0, 5, 10}}, 2},
    {kSvgHatchIds[HS_DIAGCROSS], {{0, 0, 10, 10}, {10, 0, 0, 10}}, 2},
};

// The viewBox equals the tile size, so the line coordinates are user units one to one. Tiles start
// at the user-space origin, not at the painted shape, so hatches of neighbouring shapes in the
// same coordinate system line up.
std::string HatchText(const HatchPattern& p) {
    std::string text = "\t<pattern id=\"";
    text += p.id;
    text +=
        "\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
        "viewBox=\"0 0 10 10\" >\r\n";
    for (int i = 0; i < p.lineCount; ++i) {
        const HatchLine& l = p.lines[i];
        text += "\t\t<line x1=\"" + std::to_string(l.x1) + "\" y1=\"" + std::to_string(l.y1) + "\" x2=\"" +
                std::to_string(l.x2) + "\" y2=\"" + std::to_string(l.y2) +
                "\" stroke=\"#000000\" stroke-width=\"1\" />\r\n";
    }
    text += "\t</pattern>\r\n";
    return text;
}

void NamedString(XmlWriter* w, const char* name, const char* value) {
    XmlWriteAttributeName(w, name);
    XmlWriteQuotedString(w, value);
}

void Href(XmlWriter* w, const char* id) {
    XmlWriteAttributeName(w, "xlink:href");
    XmlTextBufferAppend(&w->buffer, "\"#");
    XmlWriteText(w, id);  // ids are the writer's own, but stay well-formed
    XmlTextBufferAppend(&w->buffer, "\" ");
}

}  // namespace

int SvgEmitterConstruct(SvgEmitter* emitter) {
    emitter->options = SvgEmitterOptions{};
    emitter->open = 0;
    emitter->handle = -1;
    emitter->displayNone = 0;
    // While this is -1, SvgEmitGradientDefs inserts nothing.
    emitter->definitionsAt = -1;
    emitter->definitionsDepth = 0;
    emitter->outputPath.clear();
    return XmlWriterConstruct(&emitter->writer, XML_TEXT_DEFAULT_CAPACITY, XML_TEXT_DEFAULT_STEP) == 1
               ? 1
               : FLT_ERR_NO_MEMORY;
}

// Frees the text only. After a successful SvgEmitterBegin the file handle is released by
// SvgEmitterEnd, so that call has to come first.
void SvgEmitterDestroy(SvgEmitter* emitter) { XmlWriterDestroy(&emitter->writer); }

int SvgEmitterBegin(SvgEmitter* emitter, const char* path, const SvgEmitterOptions* options) {
    emitter->outputPath = path;
    // Made before the open, so an exception from its string allocations comes before the file is
    // truncated or a handle is held.
    const std::string banner = options->banner == 1 ? BannerText() : std::string();
    const int handle = FltFileOpen(path, SVG_OUTPUT_OPEN_FLAGS, SVG_OUTPUT_OPEN_MODE);
    if (handle < 0) return FLT_ERR_FILE_OPEN;
    emitter->handle = handle;
    emitter->open = 1;
    emitter->options = *options;
    XmlWriter* w = &emitter->writer;
    // Drops text and nesting left from an earlier save with the same emitter.
    XmlTextBufferReset(&w->buffer);
    w->depth = 0;
    // XML accepts the declaration only at the very start of the file, so the banner has to follow
    // it. The encoding named there also decides how readers take every byte written later.
    XmlTextBufferAppend(&w->buffer, kDeclaration);
    XmlTextBufferAppend(&w->buffer, kDoctype);
    if (options->banner == 1) {
        XmlWriteComment(w, banner.c_str());
        XmlTextBufferAppend(&w->buffer, "\r\n\r\n");
    }
    if (options->indentation == 0) XmlSetIndentation(w, 0);
    return 1;
}

// Without an open file this is a successful no-op, so a second call does no harm.
int SvgEmitterEnd(SvgEmitter* emitter) {
    if (!emitter->open) return 1;
    int result = 1;
    XmlTextBuffer* buffer = &emitter->writer.buffer;
    const char* text = buffer->ok ? XmlTextBufferTerminate(buffer) : nullptr;
    // An incomplete buffer leaves the file empty, since the open truncated it, rather than filled
    // with cut-off XML.
    if (!text) {
        result = FLT_ERR_OUTPUT;
    } else {
        const unsigned length = static_cast<unsigned>(buffer->length);
        const int written = FltFileWrite(emitter->handle, text, length);
        // The sign is tested first because the cast would turn a negative error code into a large
        // count.
        if (written < 0 || static_cast<unsigned>(written) != length) result = FLT_ERR_OUTPUT;
    }
    // Reached after failures too, so the handle is released on each path.
    FltFileClose(emitter->handle);
    emitter->handle = -1;
    emitter->open = 0;
    return result;
}

int SvgEmitSvgStart(SvgEmitter* emitter, const char* id, double version, const double rect[4],
                    const double viewBox[4]) {
    XmlWriter* w = &emitter->writer;
    XmlBeginElement(w, "svg", 0);
    if (id) NamedString(w, "id", id);
    XmlWriteAttributeName(w, "version");
    XmlWriteQuotedReal(w, version);
    if (rect) {
        XmlWritePosition(w, rect[0], rect[2]);
        // Turns edges into a size: {10, 110, 20, 70} gives position 10, 20 and size 100 by 50. The
        // viewBox below gets no such conversion and is passed on in the order given.
        XmlWriteSize(w, rect[1] - rect[0], rect[3] - rect[2]);
    }
    if (viewBox) {
        XmlWriteAttributeName(w, "viewBox");
        XmlWriteRealQuad(w, viewBox[0], viewBox[1], viewBox[2], viewBox[3]);
    }
    return XmlCloseStartTag(w);
}

int SvgEmitRootStart(SvgEmitter* emitter) {
    XmlWriter* w = &emitter->writer;
    XmlBeginElement(w, "svg", 0);
    XmlWriteAttributeName(w, "version");
    XmlWriteQuotedReal(w, 1.0);
    NamedString(w, "xmlns", "http://www.w3.org/2000/svg");
    // Href and the image writers use the xlink prefix; undeclared, it would make a namespace-aware
    // parser reject the file.
    NamedString(w, "xmlns:xlink", "http://www.w3.org/1999/xlink");
    return XmlCloseStartTag(w);
}

int SvgEmitSvgEnd(SvgEmitter* emitter) { return XmlEndElement(&emitter->writer, "svg"); }
// The 1 finishes the start tag at once, as no attributes follow; elements begun with 0 stay open
// for them until XmlCloseStartTag.
int SvgEmitDefsStart(SvgEmitter* emitter) { return XmlBeginElement(&emitter->writer, "defs", 1); }
int SvgEmitDefsEnd(SvgEmitter* emitter) { return XmlEndElement(&emitter->writer, "defs"); }

int SvgEmitDesc(SvgEmitter* emitter, const char* text) {
    XmlWriter* w = &emitter->writer;
    XmlBeginElement(w, "desc", 1);
    XmlWriteText(w, text);
    return XmlEndElement(w, "desc");
}

int SvgEmitUse(SvgEmitter* emitter, const double rect[4], const char* id, const SvgTransformAttrs* transform) {
    XmlWriter* w = &emitter->writer;
    SvgEmitShapeStart(emitter, "use", nullptr, true);
    if (rect) {
        XmlWritePosition(w, rect[0], rect[2]);
        // An empty or reversed rect gives a position only: {5, 5, 0, 10} writes 5, 0 and no size.
        // In SVG a zero width or height would stop the use from being drawn, and a negative one is
        // an error.
        if (rect[0] < rect[1] && rect[2] < rect[3]) XmlWriteSize(w, rect[1] - rect[0], rect[3] - rect[2]);
    }
    if (id) Href(w, id);
    if (transform) SvgEmitTransform(emitter, transform);
    return XmlCloseEmptyElement(w);
}

// Appends without escaping and without touching the writer's depth, so the text must be
// well-formed and close what it opens.
int SvgEmitRaw(SvgEmitter* emitter, const char* text) {
    XmlTextBufferAppend(&emitter->writer.buffer, text);
    return 1;
}

int SvgEmitHatchPatterns(SvgEmitter* emitter) {
    for (const HatchPattern& p : kHatches) SvgEmitRaw(emitter, HatchText(p).c_str());
    return 1;
}

// The stored offset stays right because later elements are appended behind it; text inserted
// before it would make it stale.
void SvgMarkDefinitions(SvgEmitter* emitter) {
    emitter->definitionsAt = emitter->writer.buffer.length;
    emitter->definitionsDepth = emitter->writer.depth;
}

// Leaves the start tag unfinished so the caller can add attributes. An empty element is then ended
// with XmlCloseEmptyElement, others with XmlCloseStartTag and, after their content, XmlEndElement.
void SvgEmitShapeStart(SvgEmitter* emitter, const char* name, const char* id, bool empty) {
    XmlWriter* w = &emitter->writer;
    if (empty)
        XmlBeginEmptyElement(w, name, 0);
    else
        XmlBeginElement(w, name, 0);
    if (id) NamedString(w, "id", id);
    if (emitter->displayNone) NamedString(w, "display", "none");
}

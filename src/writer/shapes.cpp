/*
 * Turns mapped coordinates and paint attributes into SVG drawing elements, appended to the
 * emitter's XML writer. An element runs through the same steps: inputs are checked,
 * SvgEmitShapeStart opens the tag, the geometry attributes follow, and Finish adds fill and stroke
 * and closes the tag. Text is the exception, because it has content: SvgEmitTextStart leaves the
 * element open, the caller writes the characters, and SvgEmitTextEnd must follow. Coordinates are
 * written as given; mapping and scaling happen before these calls.
 */
#include "writer/shapes.h"

#include "base/codes.h"
#include "writer/attributes.h"
#include "writer/emitter.h"

namespace {

void NamedReal(XmlWriter* w, const char* name, double value) {
    XmlWriteAttributeName(w, name);
    XmlWriteQuotedReal(w, value);
}

// Writes "10,20 " for the point (10, 20). The trailing blank separates it from the next point or
// path command.
void Point(XmlTextBuffer* b, const double* p) {
    XmlTextBufferAppendReal(b, p[0]);
    XmlTextBufferAppendChar(b, ',');
    XmlTextBufferAppendReal(b, p[1]);
    XmlTextBufferAppendChar(b, ' ');
}

void Points(SvgEmitter* e, const double* points, int32_t n) {
    XmlWriter* w = &e->writer;
    XmlWriteAttributeName(w, "points");
    XmlTextBufferAppendChar(&w->buffer, '"');
    for (int32_t i = 0; i < n; ++i) Point(&w->buffer, points + 2 * i);
    XmlTextBufferAppend(&w->buffer, "\" ");
}

void Centre(XmlWriter* w, const double centre[2]) {
    NamedReal(w, "cx", centre[0]);
    NamedReal(w, "cy", centre[1]);
}

// Common end of the shapes without content. The element closes itself, so the writer's depth is
// unchanged.
int Finish(SvgEmitter* e, const SvgFillAttrs* fill, const SvgStrokeAttrs* stroke) {
    SvgEmitFill(e, fill);
    SvgEmitStroke(e, stroke);
    return XmlCloseEmptyElement(&e->writer);
}

}  // namespace

// Serves SvgEmitPath twice: a negative answer rejects a command, and the count tells how far to
// advance through the points.
int SvgPathCommandPoints(int32_t command) {
    switch (command) {
        case SVG_PATH_MOVE:
        case SVG_PATH_LINE: return 1;
        case SVG_PATH_CUBIC: return 3;
        case SVG_PATH_QUAD: return 2;
        case SVG_PATH_CLOSE: return 0;
        default: return -1;
    }
}

// The points carry no count of their own, so the array must hold what the commands add up to: M,
// C, Z take 1 + 3 + 0 points, which is 8 doubles.
int SvgEmitPath(SvgEmitter* e, const char* id, const double* points, const int32_t* segments, int32_t segmentCount,
                const SvgFillAttrs* fill, const SvgStrokeAttrs* stroke) {
    if (!points || !segments || segmentCount <= 0) return FLT_ERR_BAD_ARGUMENT;
    // All commands are checked before the tag is opened, since text already appended is not taken
    // back.
    for (int32_t i = 0; i < segmentCount; ++i)
        if (SvgPathCommandPoints(segments[i]) < 0) return FLT_ERR_BAD_ARGUMENT;
    XmlWriter* w = &e->writer;
    SvgEmitShapeStart(e, "path", id, true);
    XmlWriteAttributeName(w, "d");
    XmlTextBufferAppendChar(&w->buffer, '"');
    const double* p = points;
    for (int32_t i = 0; i < segmentCount; ++i) {
        // A command's code is its own letter, so it goes out as a character: a move and a line
        // give "M10,20 L30,40 ".
        XmlTextBufferAppendChar(&w->buffer, segments[i]);
        for (int k = SvgPathCommandPoints(segments[i]); k > 0; --k, p += 2) Point(&w->buffer, p);
    }
    XmlTextBufferAppend(&w->buffer, "\" ");
    return Finish(e, fill, stroke);
}

int SvgEmitRect(SvgEmitter* e, const char* id, const double rect[4], const SvgFillAttrs* fill,
                const SvgStrokeAttrs* stroke) {
    if (!rect) return FLT_ERR_BAD_ARGUMENT;
    XmlWriter* w = &e->writer;
    SvgEmitShapeStart(e, "rect", id, true);
    // The x pair may come in either order: {30, 10} gives x 10 and width 20. The y pair must
    // already be sorted, as SortedRect leaves it.
    double x = rect[0], width = rect[1] - rect[0];
    if (width < 0) {
        x = rect[1];
        width = -width;
    }
    XmlWritePosition(w, x, rect[2]);
    XmlWriteSize(w, width, rect[3] - rect[2]);
    return Finish(e, fill, stroke);
}

int SvgEmitCircle(SvgEmitter* e, const char* id, const double centre[2], double r, const SvgFillAttrs* fill,
                  const SvgStrokeAttrs* stroke) {
    if (!centre) return FLT_ERR_BAD_ARGUMENT;
    SvgEmitShapeStart(e, "circle", id, true);
    Centre(&e->writer, centre);
    NamedReal(&e->writer, "r", r);
    return Finish(e, fill, stroke);
}

int SvgEmitEllipse(SvgEmitter* e, const char* id, const double centre[2], double rx, double ry,
                   const SvgFillAttrs* fill, const SvgStrokeAttrs* stroke) {
    if (!centre) return FLT_ERR_BAD_ARGUMENT;
    SvgEmitShapeStart(e, "ellipse", id, true);
    Centre(&e->writer, centre);
    NamedReal(&e->writer, "rx", rx);
    NamedReal(&e->writer, "ry", ry);
    return Finish(e, fill, stroke);
}

int SvgEmitLine(SvgEmitter* e, const char* id, const double a[2], const double b[2], const SvgStrokeAttrs* stroke) {
    if (!a || !b) return FLT_ERR_BAD_ARGUMENT;
    XmlWriter* w = &e->writer;
    SvgEmitShapeStart(e, "line", id, true);
    NamedReal(w, "x1", a[0]);
    NamedReal(w, "y1", a[1]);
    NamedReal(w, "x2", b[0]);
    NamedReal(w, "y2", b[1]);
    return Finish(e, nullptr, stroke);
}

int SvgEmitPolyline(SvgEmitter* e, const char* id, const double* points, int32_t n, const SvgStrokeAttrs* stroke) {
    if (!points || n < 2) return FLT_ERR_BAD_ARGUMENT;
    SvgEmitShapeStart(e, "polyline", id, true);
    Points(e, points, n);
    // SVG fills a polyline unless told otherwise, so an empty fill is passed explicitly.
    const SvgFillAttrs none{};
    return Finish(e, &none, stroke);
}

int SvgEmitPolygon(SvgEmitter* e, const char* id, const double* points, int32_t n, const SvgFillAttrs* fill,
                   const SvgStrokeAttrs* stroke) {
    if (!points || n < 2) return FLT_ERR_BAD_ARGUMENT;
    SvgEmitShapeStart(e, "polygon", id, true);
    // SVG joins the last point to the first, so the first need not be repeated.
    Points(e, points, n);
    return Finish(e, fill, stroke);
}

int SvgEmitTextStart(SvgEmitter* e, const char* id, int32_t flags, const double position[2],
                     const SvgFontAttrs* font, const SvgFillAttrs* fill, const SvgStrokeAttrs* stroke,
                     bool keepBlanks) {
    if (!position) return FLT_ERR_BAD_ARGUMENT;
    XmlWriter* w = &e->writer;
    SvgEmitShapeStart(e, "text", id, false);
    if (keepBlanks) {
        XmlWriteAttributeName(w, "xml:space");
        XmlWriteQuotedString(w, "preserve");
    }
    XmlWritePosition(w, position[0], position[1]);
    SvgEmitFont(e, font);
    SvgEmitFill(e, fill);
    SvgEmitStroke(e, stroke);
    // Only the two low bits choose the anchor: flags of 6 give 2, "middle", and a value of 3 falls
    // to "start".
    const int32_t anchor = flags & 3;
    XmlWriteAttributeName(w, "text-anchor");
    XmlWriteQuotedString(w, anchor == 1 ? "end" : anchor == 2 ? "middle" : "start");
    // A line break around the characters would read back as a blank.
    return XmlCloseStartTagInline(w);
}

// Lowers the depth that the start tag raised, and adds no break or tabs before the end tag, which
// would become part of the text.
int SvgEmitTextEnd(SvgEmitter* e) { return XmlEndElementInline(&e->writer, "text"); }

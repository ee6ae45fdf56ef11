// The SVG output of one save: the text buffer, the file it goes to, the
// fixed file head and the writers of the frame elements (svg, defs, desc,
// use). Nothing reaches the file before SvgEmitterEnd.
#pragma once
#include <cstdint>
#include <string>

#include "writer/xml_writer.h"

struct SvgTransformAttrs;

struct SvgEmitterOptions {
    int32_t banner = 0;       // 1: the framed banner comment
    int32_t indentation = 0;  // 0: no tabs
    int32_t imageFolder = 0;  // 1: image files are copied beside the SVG
};

struct SvgEmitter {
    XmlWriter writer;
    SvgEmitterOptions options;
    int32_t open = 0;
    int32_t handle = -1;
    std::string outputPath;
    // Set while a hidden or clip-path object is written: its rendering
    // element carries display="none".
    int32_t displayNone = 0;
    // Where definitions found while the objects are written go: the end of
    // the head's defs (-1: not marked), and the depth there.
    int64_t definitionsAt = -1;
    int32_t definitionsDepth = 0;
};

// Open flags and mode handed to the open callback: read-write, create and
// truncate, so a shorter rewrite leaves no old tail.
constexpr int SVG_OUTPUT_OPEN_FLAGS = 0x302;
constexpr int SVG_OUTPUT_OPEN_MODE = 0x180;

// 1, or -1 when the text buffer cannot be allocated.
int SvgEmitterConstruct(SvgEmitter* emitter);
void SvgEmitterDestroy(SvgEmitter* emitter);
// 1, or -14 when the file cannot be opened.
int SvgEmitterBegin(SvgEmitter* emitter, const char* path, const SvgEmitterOptions* options);
// Writes the text and closes the file. 1; -30 when the text is incomplete
// (out of memory; nothing is written then) or the write fell short.
int SvgEmitterEnd(SvgEmitter* emitter);

// Rects are {x1, x2, y1, y2}.
int SvgEmitSvgStart(SvgEmitter* emitter, const char* id, double version, const double rect[4],
                    const double viewBox[4]);
// The root start tag: version 1 and the SVG and XLink namespaces.
int SvgEmitRootStart(SvgEmitter* emitter);
int SvgEmitSvgEnd(SvgEmitter* emitter);
int SvgEmitDefsStart(SvgEmitter* emitter);
int SvgEmitDefsEnd(SvgEmitter* emitter);
int SvgEmitDesc(SvgEmitter* emitter, const char* text);
int SvgEmitUse(SvgEmitter* emitter, const double rect[4], const char* id, const SvgTransformAttrs* transform);
int SvgEmitRaw(SvgEmitter* emitter, const char* text);
// The six hatch patterns fills refer to, as raw text.
int SvgEmitHatchPatterns(SvgEmitter* emitter);
// Marks the present place, inside the open defs, for later definitions.
void SvgMarkDefinitions(SvgEmitter* emitter);

// Opens an element that draws something: "<name ", the id, and
// display="none" while the emitter says so.
void SvgEmitShapeStart(SvgEmitter* emitter, const char* name, const char* id, bool empty);

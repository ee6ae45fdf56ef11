// Presentation attributes: fourteen groups, tried in a fixed order, each
// taking its own names into the property block. Also the property value
// setters the style declarations share with them.
#pragma once
#include "svg/properties.h"

enum SvgGroupIndex : int {
    SVG_GROUP_COLOR = 0,
    SVG_GROUP_CONTAINER,
    SVG_GROUP_FLOOD,
    SVG_GROUP_FILL_STROKE,
    SVG_GROUP_FILTERS,
    SVG_GROUP_FONT,
    SVG_GROUP_GRADIENT,
    SVG_GROUP_GRAPHICS,
    SVG_GROUP_COLOR_PROFILE,
    SVG_GROUP_LIGHTING,
    SVG_GROUP_MARKER,
    SVG_GROUP_TEXT,
    SVG_GROUP_WRITING_MODE,
    SVG_GROUP_VIEWPORT,
    SVG_GROUP_COUNT,
};

constexpr unsigned SvgGroupBit(int group) { return 1u << group; }
constexpr unsigned SVG_GROUPS_ALL = (1u << SVG_GROUP_COUNT) - 1;

// Each: 1, -774 for a name already marked in seen, -775 when the name is
// not the group's, or the value's failure (the mark stays set).
int SvgSetColorAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetContainerAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetFloodAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetFillStrokeAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetFilterAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetFontAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetGradientAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetGraphicsAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetColorProfileAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgCheckLightingColor(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetMarkerAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetTextAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetWritingModeAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);
int SvgSetViewportAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen);

// Offers the name to the groups of the mask in trial order, each with its
// own word of seen; -775 when none takes it.
int SvgSetPresentationAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version,
                                int seen[SVG_GROUP_COUNT], unsigned groups);

// "inherit", which every property takes: a block starts as its parent's, so
// the value it holds is the inherited one and stays.
bool SvgIsInherit(const char* value);

// Set-once wrappers: -774 when mark is already set in seen (mark 0 never is).
int SvgSetStringOnce(const char* value, char** target, int mark, int* seen, int trim);
int SvgSetUrlRefOnce(const char* value, char** target, int mark, int* seen);

// Value setters, shared with the style declarations.
int SvgParseOpacity(const char* value, float* out);
int SvgParseDashArray(const char* value, SvgDashArray* out);
int SvgParseMiterLimit(const char* value, double* out);
int SvgParseStrokeWidth(const char* value, SvgNumber* out);
int SvgParseStopColor(const char* value, SvgPropertyBlock* block);
int SvgParseClipPathRef(const char* value, SvgPropertyBlock* block);
int SvgParseColorProfileRef(const char* value, SvgPropertyBlock* block);
int SvgParseMarkerRef(const char* value, SvgIriRef* out);

// A property by its attribute name (compared ignoring case), for the style
// declarations: the setter, or null for a name without one.
using SvgPropertySetter = int (*)(SvgPropertyBlock* block, const char* value, double version);
SvgPropertySetter SvgPropertySetterOf(const char* name);

// Readers of the paint servers: linearGradient, radialGradient, their stops,
// and pattern. The conversion reads a gradient's children, their stop
// colours and the href of a gradient without children; the rest is kept.
#pragma once
#include "svg/frame.h"
#include "svg/properties.h"
#include "svg/structured.h"
#include "svg/values.h"

enum SvgGradientUnits : int { SVG_GRADIENT_USER_SPACE = 0, SVG_GRADIENT_BOUNDING_BOX = 1 };
enum SvgSpreadMethod : int { SVG_SPREAD_PAD = 0, SVG_SPREAD_REFLECT = 1, SVG_SPREAD_REPEAT = 2 };

struct SvgLinearGradientData {
    SvgLength x1, y1, x2, y2;
    int externalResourcesRequired;
    SvgPropertyBlock properties;
    SvgTransform* gradientTransform;
    int spreadMethod;
    char* xmlBase;
    char* href;  // without a first "#"
    int gradientUnits;
    SvgXLinkProps xlink;
};

struct SvgRadialGradientData {
    SvgLength cx, cy, fx, fy, r;
    int externalResourcesRequired;
    SvgPropertyBlock properties;
    SvgTransform* gradientTransform;
    int spreadMethod;
    char* xmlBase;
    char* href;
    int gradientUnits;
    SvgXLinkProps xlink;
};

struct SvgStopData {
    SvgLength offset;  // as written: neither clamped nor ordered
    SvgPropertyBlock properties;
    char* xmlBase;
};

struct SvgPatternData {
    int xmlSpace;
    SvgLength x, y, width, height;
    int externalResourcesRequired;
    int xmlLang;
    SvgViewBox viewBox;  // all zero when absent
    SvgPropertyBlock properties;
    SvgConditionalAttrs conditional;
    SvgTransform* patternTransform;
    char* xmlBase;
    char* href;
    int patternUnits;  // 0 when absent
    SvgXLinkProps xlink;
    int patternContentUnits;
    SvgAspectRatio preserveAspectRatio;
};

int SvgReadLinearGradient(SvgReadContext* context, XmlElement* element);
int SvgReadRadialGradient(SvgReadContext* context, XmlElement* element);
int SvgReadStop(SvgReadContext* context, XmlElement* element);
int SvgReadPattern(SvgReadContext* context, XmlElement* element);

void SvgReleaseLinearGradient(SvgElementRecord* record);
void SvgReleaseRadialGradient(SvgElementRecord* record);
void SvgReleaseStop(SvgElementRecord* record);
void SvgReleasePattern(SvgElementRecord* record);

// The href of a gradient record, or null (also for any other type).
const char* SvgGradientRecordHref(const SvgElementRecord* record);

// Readers of clipPath, marker, color-profile and solidColor, and their areas.
// Only clipPath records feed the conversion; the others are read, checked
// and pass their properties down.
#pragma once
#include "svg/frame.h"
#include "svg/properties.h"
#include "svg/structured.h"
#include "svg/values.h"

enum SvgClipPathUnits : int { SVG_CLIP_UNITS_USER_SPACE = 0, SVG_CLIP_UNITS_BOUNDING_BOX = 1 };

// The group area's fields in the same order, then the units.
struct SvgClipPathData {
    int xmlSpace;
    int externalResourcesRequired;
    int xmlLang;
    SvgConditionalAttrs conditional;
    SvgTransform* transform;
    SvgPropertyBlock properties;
    char* xmlBase;
    int clipPathUnits;
};

enum SvgMarkerOrientKind : int { SVG_ORIENT_AUTO = 0, SVG_ORIENT_ANGLE = 1 };

struct SvgMarkerData {
    int xmlSpace;
    SvgLength refX, refY;
    SvgLength markerWidth, markerHeight;
    int externalResourcesRequired;
    SvgAngle orient;
    int orientKind;
    int xmlLang;
    SvgViewBox viewBox;  // all zero when absent
    SvgPropertyBlock properties;
    int markerUnits;  // strokeWidth 0, userSpaceOnUse 1
    char* xmlBase;
    SvgAspectRatio preserveAspectRatio;
};

struct SvgColorProfileData {
    SvgConditionalAttrs conditional;  // never filled here
    char* href;  // without a first "#"
    char* name;
    char* xmlBase;
    char* local;
    SvgXLinkProps xlink;
    int renderingIntent;  // auto 0, perceptual 1, relative 2, saturation 3, absolute 4
};

struct SvgSolidColorData {
    SvgPropertyBlock properties;
    char* xmlBase;
};

int SvgReadClipPath(SvgReadContext* context, XmlElement* element);
int SvgReadMarker(SvgReadContext* context, XmlElement* element);
int SvgReadColorProfile(SvgReadContext* context, XmlElement* element);
int SvgReadSolidColor(SvgReadContext* context, XmlElement* element);

void SvgReleaseClipPath(SvgElementRecord* record);
void SvgReleaseMarker(SvgElementRecord* record);
void SvgReleaseColorProfile(SvgElementRecord* record);
void SvgReleaseSolidColor(SvgElementRecord* record);

// The element areas the readers fill and the conversion reads: one plain
// record per element type, laid over the element record's area storage.
#pragma once
#include "svg/css.h"
#include "svg/frame.h"
#include "svg/path_data.h"
#include "svg/properties.h"
#include "svg/structured.h"

// The areas hold these values as a plain int, like their other keyword fields.
enum SvgZoomAndPan : int { SVG_ZOOM_DISABLE = 0, SVG_ZOOM_MAGNIFY = 1, SVG_ZOOM_ZOOM = 2 };

// Field order differs from one area to the next, and that is allowed: the element table finds the
// property block by its offset. The member must keep the name properties, which the table's offset
// computation uses.
struct SvgSvgData {
    int xmlSpace;
    int externalResourcesRequired;
    SvgLength x, y, width, height;
    SvgViewBox viewBox;
    int xmlLang;
    // Owns texts that SvgFreeConditional frees.
    SvgConditionalAttrs conditional;
    SvgPropertyBlock properties;
    int contentStyleType;
    int contentScriptType;
    int zoomAndPan;  // SvgZoomAndPan
    // SvgTryXml takes xml:base only when the version is 1.1.
    char* xmlBase;
    SvgXLinkProps xlink;
    SvgAspectRatio preserveAspectRatio;
};

// g, defs and switch.
struct SvgGroupData {
    int xmlSpace;
    int externalResourcesRequired;
    int xmlLang;
    SvgConditionalAttrs conditional;
    // One attribute can hold several steps, such as "translate(10) scale(2)", and they are parsed
    // as one list.
    SvgTransform* transform;
    SvgPropertyBlock properties;
    char* xmlBase;
};

// Has the fields of SvgGroupData and a link target besides, which is why it has its own release
// function instead of sharing SvgReleaseGroup.
struct SvgAnchorData {
    int xmlSpace;
    int externalResourcesRequired;
    int xmlLang;
    SvgConditionalAttrs conditional;
    SvgTransform* transform;
    SvgPropertyBlock properties;
    char* xmlBase;
    char* href;  // as written, "#" kept
};

// Has a view box and aspect ratio as svg does, but no place for a transform or for conditional
// attributes.
struct SvgSymbolData {
    int xmlSpace;
    int externalResourcesRequired;
    int xmlLang;
    SvgViewBox viewBox;
    SvgPropertyBlock properties;
    char* xmlBase;
    SvgAspectRatio preserveAspectRatio;
};

struct SvgUseData {
    int xmlSpace;
    int externalResourcesRequired;
    SvgLength x, y, width, height;
    int xmlLang;
    SvgPropertyBlock properties;
    SvgConditionalAttrs conditional;
    SvgTransform* transform;
    // For "#star" this holds "star", while the href of SvgAnchorData would hold "#star"; the two
    // can't be compared directly.
    char* href;  // without a first "#"
    char* xmlBase;
    SvgXLinkProps xlink;
};

struct SvgImageData {
    // The byte count of data. A decoded picture may contain zero bytes, so its end can't be found
    // by searching for one.
    int dataLength;
    int xmlSpace;
    int externalResourcesRequired;
    SvgLength x, y, width, height;
    int xmlLang;
    unsigned char* data;  // decoded inline picture
    SvgPropertyBlock properties;
    SvgConditionalAttrs conditional;
    SvgTransform* transform;
    char* href;  // a file reference; exactly one of href and data is set
    char* xmlBase;
    SvgXLinkProps xlink;
    SvgAspectRatio preserveAspectRatio;
    char* idCopy;  // kernel memory
};

// desc and title.
struct SvgDescData {
    int xmlSpace;
    int xmlLang;
    // Present although the element draws nothing, so the table gives this area a block offset like
    // that of a drawn element.
    SvgPropertyBlock properties;
    char* xmlBase;
};

// The sizes come before the position, unlike in SvgUseData and SvgImageData, so fields should be
// set by name and not by place. Once a drawn shape is converted its record may be released, and
// pointers taken from its area go with it.
struct SvgRectData {
    int xmlSpace;
    int externalResourcesRequired;
    SvgLength width, height, rx, ry, x, y;
    int xmlLang;
    SvgTransform* transform;
    SvgConditionalAttrs conditional;
    SvgPropertyBlock properties;
    char* xmlBase;
};

struct SvgCircleData {
    int xmlSpace;
    int externalResourcesRequired;
    SvgLength r, cx, cy;
    int xmlLang;
    SvgTransform* transform;
    SvgConditionalAttrs conditional;
    SvgPropertyBlock properties;
    char* xmlBase;
};

struct SvgEllipseData {
    int xmlSpace;
    int externalResourcesRequired;
    SvgLength rx, ry, cx, cy;
    int xmlLang;
    SvgTransform* transform;
    SvgConditionalAttrs conditional;
    SvgPropertyBlock properties;
    char* xmlBase;
};

struct SvgLineData {
    int xmlSpace;
    int externalResourcesRequired;
    SvgLength x1, y1, x2, y2;
    int xmlLang;
    SvgTransform* transform;
    SvgConditionalAttrs conditional;
    SvgPropertyBlock properties;
    char* xmlBase;
};

// Plain numbers without a unit, unlike the SvgLength coordinates of the other shapes.
struct SvgPoint {
    double x, y;
};

// polyline and polygon.
struct SvgPolyData {
    int xmlSpace;
    // Counts points, not numbers: "0,0 10,0 10,5" is three.
    int pointCount;
    int externalResourcesRequired;
    // Nothing in the area tells an open polyline from a closed polygon; that is known only from
    // the record's type.
    SvgPoint* points;
    int xmlLang;
    SvgTransform* transform;
    SvgConditionalAttrs conditional;
    SvgPropertyBlock properties;
    char* xmlBase;
};

struct SvgPathElementData {
    int xmlSpace;
    SvgNumber pathLength;
    int externalResourcesRequired;
    int xmlLang;
    SvgPathSegmentList d;
    SvgConditionalAttrs conditional;
    SvgTransform* transform;
    SvgPropertyBlock properties;
    char* xmlBase;
};

// The area of a style element.
struct SvgStyleData {
    // This area has no property block, so its row in the element table carries -1.
    int reserved;
    SvgMediaSet media;
    int xmlSpace;  // "preserve" 0
    int type;      // "text/css" 0
    char* xmlBase;
    char* text;  // the element's marked text
};

// The readers with this signature can stand in the element table. Each runs while its record is
// the one at recordCount, and a result other than 1 ends the walk. A reader may look only at its
// own element's subtree, because the walk drops the nodes it has passed.
int SvgReadSvgElement(SvgReadContext* context, XmlElement* element);
int SvgReadGroup(SvgReadContext* context, XmlElement* element);
int SvgReadAnchor(SvgReadContext* context, XmlElement* element);
int SvgReadDefs(SvgReadContext* context, XmlElement* element);
int SvgReadSwitch(SvgReadContext* context, XmlElement* element);
int SvgReadSymbol(SvgReadContext* context, XmlElement* element);
int SvgReadDesc(SvgReadContext* context, XmlElement* element);
int SvgReadTitle(SvgReadContext* context, XmlElement* element);
int SvgReadStyle(SvgReadContext* context, XmlElement* element);
int SvgReadUse(SvgReadContext* context, XmlElement* element);
int SvgReadImage(SvgReadContext* context, XmlElement* element);
int SvgReadRect(SvgReadContext* context, XmlElement* element);
int SvgReadCircle(SvgReadContext* context, XmlElement* element);
int SvgReadEllipse(SvgReadContext* context, XmlElement* element);
int SvgReadLine(SvgReadContext* context, XmlElement* element);
// The extra argument keeps this one out of the table; polyline and polygon each have a reader with
// the table's signature.
int SvgReadPoly(SvgReadContext* context, XmlElement* element, int isPolyline);
int SvgReadPolyline(SvgReadContext* context, XmlElement* element);
int SvgReadPolygon(SvgReadContext* context, XmlElement* element);
int SvgReadPath(SvgReadContext* context, XmlElement* element);

int SvgParsePoints(const char* text, SvgPolyData* area);

// A release function may meet an area its reader filled only in part, because the type is set
// before the reader runs. It must also clear the pointers it frees, since an area can be released
// on its own and again with its record.
void SvgReleaseSvg(SvgElementRecord* record);
// Serves g, defs and switch, which share one area type.
void SvgReleaseGroup(SvgElementRecord* record);
void SvgReleaseAnchor(SvgElementRecord* record);
void SvgReleaseSymbol(SvgElementRecord* record);
void SvgReleaseUse(SvgElementRecord* record);
void SvgReleaseImage(SvgElementRecord* record);
void SvgReleaseDesc(SvgElementRecord* record);
void SvgReleaseStyle(SvgElementRecord* record);
void SvgReleaseRect(SvgElementRecord* record);
void SvgReleaseCircle(SvgElementRecord* record);
void SvgReleaseEllipse(SvgElementRecord* record);
void SvgReleaseLine(SvgElementRecord* record);
// Serves polyline and polygon alike.
void SvgReleasePoly(SvgElementRecord* record);
void SvgReleasePath(SvgElementRecord* record);

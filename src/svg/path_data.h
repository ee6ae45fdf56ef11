// Path data: the d attribute as a list of segments in the order written.
#pragma once

enum SvgPathSegmentKind : int {
    SVG_PATH_MOVETO = 0,
    SVG_PATH_CLOSEPATH = 1,
    SVG_PATH_LINETO = 2,
    SVG_PATH_CUBIC = 3,
    SVG_PATH_QUADRATIC = 4,
    SVG_PATH_ARC = 5,
};

struct SvgPathMoveTo {
    double x, y;
};
struct SvgPathLineTo {
    int verticalOnly, horizontalOnly;
    double x, y;
};
struct SvgPathCubic {
    int smooth;
    double x, y, x1, y1, x2, y2;
};
struct SvgPathQuadratic {
    int smooth;
    double x, y, x1, y1;
};
struct SvgPathArc {
    int sweep, largeArc;
    double x, y, rx, ry, rotation;
};

struct SvgPathSegment {
    int relative;  // 1 for a lower-case command
    union {
        SvgPathMoveTo moveto;
        SvgPathLineTo lineto;
        SvgPathCubic cubic;
        SvgPathQuadratic quadratic;
        SvgPathArc arc;
    };
    int kind;
};

struct SvgPathSegmentList {
    int count;
    SvgPathSegment* segments;  // owned by the element area
    int capacity;
};

// 1; -13 for a syntax error (the segments before it stay); -1 out of memory
// (the list is left empty).
int SvgParsePathData(const char* d, SvgPathSegmentList* list);
void SvgFreePathSegments(SvgPathSegmentList* list);

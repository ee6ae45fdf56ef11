// Point-list and curved objects saved from a document: each becomes the
// element its type takes, with its outline as path data where it has one.
#include "vector/containers.h"
#include "writer/save_support.h"

using namespace savetest;

namespace {

// The element of the object written after the defs, up to its line end.
std::string ObjectElement(const std::string& bytes) {
    // The line that ends the defs is 10 characters long: a tab, seven for the tag, CR and LF. The
    // search therefore starts on the next line, and the result keeps that line's leading tab but
    // not its CR LF. The file must hold the defs and an object after them.
    const size_t defs = bytes.find("\t</defs>\r\n");
    const size_t start = bytes.find('\t', defs + 10);
    return bytes.substr(start, bytes.find("\r\n", start) - start);
}

}  // namespace

// The start of each element is compared exactly, and a later fragment is only searched for. With
// an extent 100 high, y is turned over: the point (10,10) is written as 10,90.
TEST_F(SaveDoc, CurvedAndPointListObjects) {
    VecVertex pts[4] = {{0, 0, 0, 0}, {10, 10, 0, 0}, {20, 0, 0, 0}, {30, 10, 0, 0}};
    // GDI point types: 6 starts a figure, 2 draws a line, and 3 is a line with the close bit
    // added, which gives M, L, L, L and Z.
    uint8_t types[4] = {6, 2, 2, 3};
    auto polyline = BlankDesc<VecPolylineDesc>(VEC_OBJ_POLYLINE);
    polyline.points = pts;
    polyline.count = 3;
    polyline.pen = SolidPen(0);
    auto polygon = BlankDesc<VecPolygonDesc>(VEC_OBJ_POLYGON);
    polygon.points = pts;
    polygon.count = 3;
    polygon.pen = SolidPen(0);
    polygon.brush = SolidBrush(0xFF);
    auto path = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    path.points = pts;
    path.types = types;
    path.count = 4;
    path.pen = SolidPen(0);
    path.brush = SolidBrush(0xFF);
    // One start point and two groups of three, so the path data holds one M and two C commands.
    VecVertex seven[7] = {{0, 0, 0, 0},  {10, 10, 0, 0}, {20, 0, 0, 0}, {30, 10, 0, 0},
                          {40, 0, 0, 0}, {50, 10, 0, 0}, {60, 0, 0, 0}};
    auto bezier = BlankDesc<VecPolylineDesc>(VEC_OBJ_POLYBEZIER);
    bezier.points = seven;
    bezier.count = 7;
    bezier.pen = SolidPen(0);
    auto arc = BlankDesc<VecArcDesc>(VEC_OBJ_ARC);
    arc.centre = {50, 50, 0, 0};
    // The arc and the pie share centre, radius and sweep, and differ in how their path data ends:
    // the arc's ends in a space before the quote, the pie's in Z. Their curve numbers are not
    // compared.
    arc.radius = 10;
    arc.sweepAngle = 90;
    arc.pen = SolidPen(0);
    auto pie = BlankDesc<VecPieChordDesc>(VEC_OBJ_PIE);
    pie.centre = {50, 50, 0, 0};
    pie.radius = 10;
    pie.sweepAngle = 90;
    pie.pen = SolidPen(0);
    pie.brush = SolidBrush(0xFF00);
    auto circle = BlankDesc<VecCircleDesc>(VEC_OBJ_CIRCLE);
    circle.centre = {50, 50, 0, 0};
    circle.radius = 10;
    circle.pen = SolidPen(0);
    circle.brush = SolidBrush(0xFF00);

    struct Case {
        const char* what;
        int type;
        const void* desc;
        const char* begins;
        const char* contains;
    } cases[] = {
        {"polyline", VEC_OBJ_POLYLINE, &polyline, "\t<polyline points=\"0,100 10,90 20,100 \" fill=\"none\" ",
         "stroke=\"#000000\""},
        {"polygon", VEC_OBJ_POLYGON, &polygon, "\t<polygon points=\"0,100 10,90 20,100 \" fill=\"#FF0000\" ",
         "stroke=\"#000000\""},
        {"path: its fill first, its stroke after it", VEC_OBJ_PATH, &path,
         "\t<path d=\"M0,100 L10,90 L20,100 L30,90 Z\" fill=\"#FF0000\" ", "stroke=\"none\""},
        {"polybezier: one cubic per three points", VEC_OBJ_POLYBEZIER, &bezier,
         "\t<path d=\"M0,100 C10,90 20,100 30,90 C40,100 50,90 60,100 \" fill=\"none\" ", "stroke=\"#000000\""},
        {"circle", VEC_OBJ_CIRCLE, &circle, "\t<circle cx=\"50\" cy=\"50\" r=\"10\" fill=\"#00FF00\" ",
         "stroke=\"#000000\""},
        {"arc is open", VEC_OBJ_ARC, &arc, "\t<path d=\"M", " \" fill=\"none\""},
        {"pie", VEC_OBJ_PIE, &pie, "\t<path d=\"M", "Z\" fill=\"#00FF00\""},
    };
    for (const Case& c : cases) {
        // ObjectElement returns only the first element after the defs, so the object of the case
        // before must be gone. For the path, that first element is the fill, which is why its
        // stroke reads none despite the solid pen.
        ASSERT_EQ(VecLayerEmpty(&doc, &layer), 1);
        Add(c.type, c.desc);
        Extent(0, 0, 100, 100);
        const std::string out = dir / (std::to_string(c.type) + ".svg");
        ASSERT_EQ(save.Save(&doc, out.c_str()), 1) << c.what;
        const std::string element = ObjectElement(ReadFile(out));
        // An rfind that may only match at position 0 is a prefix test.
        EXPECT_EQ(element.rfind(c.begins, 0), 0u) << c.what << ": " << element;
        EXPECT_NE(element.find(c.contains), std::string::npos) << c.what << ": " << element;
        ExpectReadable(out, &save.settings);
    }
}

// Per-object writing: the element each description becomes, the stroke,
// fill and font attributes, path data and escaped text. Types the document
// cannot hold yet are written from descriptions directly.
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "vector/vector_fixture.h"
#include "writer/attributes.h"
#include "writer/emitter.h"
#include "writer/objects.h"
#include "writer/save.h"
#include "writer/shapes.h"

namespace {

// Compares the exact text that descriptions, pens, brushes, fonts and transforms turn into,
// without saving a file. The helper struct owns an emitter and a save context that points to it,
// with an extent that starts at 0 and is 100 wide and, by default, 100 high. Description tests go
// through the context, which turns y over and applies the scale; attribute tests fill a small
// attribute struct and hand it to the emitter directly. Text builds up in the emitter's buffer, so
// nearly every case takes a fresh one.
struct Emitter {
    SvgEmitter e;
    SvgSaveContext ctx;
    Emitter(double maxY = 100, double scale = 1, double minX = 0) {
        EXPECT_EQ(SvgEmitterConstruct(&e), 1);
        ctx.min = {minX, 0, 0, 0};
        ctx.max = {100, maxY, 0, 0};
        ctx.scale = scale;
        // The context points at a member of this same object, so a copied Emitter would still
        // write through the original's emitter.
        ctx.emitter = &e;
    }
    ~Emitter() { SvgEmitterDestroy(&e); }
    // The length comes from the buffer's own count, not from a search for a terminator.
    std::string Text() const { return std::string(e.writer.buffer.text, static_cast<size_t>(e.writer.buffer.length)); }
    std::string Write(VecAnyDesc* d) {
        // Demands success even where no text is expected, so a shape that is skipped must not
        // report an error.
        EXPECT_EQ(SvgWriteDescription(&ctx, d), 1);
        return Text();
    }
};

// Copies a description to the front of the larger type and leaves the rest zero, so Desc must not
// be bigger than VecAnyDesc. Only the pointers to points, types and text are copied, so what they
// point to has to outlive the result.
template <typename Desc>
VecAnyDesc Any(const Desc& d) {
    VecAnyDesc any;
    std::memset(&any, 0, sizeof any);
    std::memcpy(&any, &d, sizeof d);
    return any;
}

VecPen Pen(UINT style, int width = 1, COLORREF c = 0) {
    VecPen p = SolidPen(c, width);
    p.style = static_cast<int32_t>(style);
    return p;
}

// The default colour 0x0000FF is red, as the low byte of a COLORREF is red.
VecBrush Brush(UINT style, uint32_t hatch = 0, COLORREF c = 0x0000FF) {
    VecBrush b = SolidBrush(c);
    b.gdi.lbStyle = style;
    b.gdi.lbHatch = hatch;
    return b;
}

}  // namespace

// The whole output is compared, including the order of the attributes and the line end. With the
// default height of 100, a point at y 90 is written at 10.
TEST(SvgObjects, ElementsByType) {
    // The descriptions made below keep pointers to these arrays, so both must live until the loop
    // has finished.
    VecVertex pts[4] = {{0, 0, 0, 0}, {10, 10, 0, 0}, {20, 0, 0, 0}, {30, 10, 0, 0}};
    uint8_t types[4] = {6, 2, 2, 3};
    struct Case {
        const char* what;
        std::function<VecAnyDesc()> make;
        const char* expected;
        double scale = 1;
    } cases[] = {
        {"vertex: a circle of radius 0 without fill",
         [] {
             auto d = BlankDesc<VecVertexDesc>(VEC_OBJ_VERTEX);
             d.point = {5, 90, 0, 0};
             d.pen = SolidPen(0);
             return Any(d);
         },
         "<circle cx=\"5\" cy=\"10\" r=\"0\" stroke=\"#000000\" stroke-width=\"1\" "
         "stroke-linecap=\"round\" stroke-linejoin=\"round\" />\r\n"},
        {"polybezier: M and one C per further three points",
         [&] {
             auto d = BlankDesc<VecPolylineDesc>(VEC_OBJ_POLYBEZIER);
             d.points = pts;
             // The first point is the M and the other three make one C.
             d.count = 4;
             d.pen = SolidPen(0);
             return Any(d);
         },
         "<path d=\"M0,100 C10,90 20,100 30,90 \" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" "
         "stroke-linecap=\"round\" stroke-linejoin=\"round\" />\r\n"},
        {"path: moves, lines and a closing line",
         [&] {
             auto d = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
             d.points = pts;
             d.types = types;
             d.count = 4;
             // With a null pen the path is a single element that carries only the fill.
             d.pen = Pen(PS_NULL);
             d.brush = SolidBrush(0x00FF00);
             // A path takes its even-odd rule from a header flag, while the polygon below takes it
             // from its fillMode.
             d.header.flags = VEC_OBJ_FLAG_EVEN_ODD;
             return Any(d);
         },
         "<path d=\"M0,100 L10,90 L20,100 L30,90 Z\" fill=\"#00FF00\" fill-rule=\"evenodd\" stroke=\"none\" />\r\n"},
        {"polyline: fill none",
         [&] {
             auto d = BlankDesc<VecPolylineDesc>(VEC_OBJ_POLYLINE);
             d.points = pts;
             d.count = 3;
             d.pen = SolidPen(0);
             return Any(d);
         },
         "<polyline points=\"0,100 10,90 20,100 \" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" "
         "stroke-linecap=\"round\" stroke-linejoin=\"round\" />\r\n"},
        {"polygon: even-odd fill mode",
         [&] {
             auto d = BlankDesc<VecPolygonDesc>(VEC_OBJ_POLYGON);
             d.points = pts;
             d.count = 3;
             d.pen = Pen(PS_NULL);
             // The fill rule is written even though a hollow brush gives no fill.
             d.brush = Brush(BS_HOLLOW);
             d.fillMode = 1;
             return Any(d);
         },
         "<polygon points=\"0,100 10,90 20,100 \" fill=\"none\" fill-rule=\"evenodd\" stroke=\"none\" />\r\n"},
        {"ellipse",
         [] {
             auto d = BlankDesc<VecEllipseDesc>(VEC_OBJ_ELLIPSE);
             d.centre = {50, 50, 0, 0};
             d.radiusX = 10;
             d.radiusY = 5;
             d.pen = Pen(PS_NULL);
             // A hatched brush becomes a reference to a named pattern. The pattern's definition is
             // not part of what the object writer puts out.
             d.brush = Brush(BS_HATCHED, HS_CROSS);
             return Any(d);
         },
         "<ellipse cx=\"50\" cy=\"50\" rx=\"10\" ry=\"5\" fill=\"url(#brushCross)\" stroke=\"none\" />\r\n"},
        {"ellipse: radii and pen width scaled",
         [] {
             auto d = BlankDesc<VecEllipseDesc>(VEC_OBJ_ELLIPSE);
             d.centre = {50, 50, 0, 0};
             d.radiusX = 10;
             d.radiusY = 5;
             // At scale 0.5 the centre (50,50) becomes 25,25, the radii 10 and 5 become 5 and 2.5,
             // and the pen width 3 becomes 1.5.
             d.pen = SolidPen(0, 3);
             d.brush = SolidBrush(0);
             return Any(d);
         },
         "<ellipse cx=\"25\" cy=\"25\" rx=\"5\" ry=\"2.5\" fill=\"#000000\" stroke=\"#000000\" "
         "stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\" />\r\n",
         0.5},
        {"hidden circle is kept but not drawn",
         [] {
             auto d = BlankDesc<VecCircleDesc>(VEC_OBJ_CIRCLE);
             // Hiding adds display none as the first attribute; the rest of the element is written
             // as usual.
             d.header.flags = VEC_OBJ_FLAG_HIDDEN;
             d.centre = {50, 50, 0, 0};
             d.radius = 3;
             d.pen = Pen(PS_NULL);
             d.brush = Brush(BS_HOLLOW);
             return Any(d);
         },
         "<circle display=\"none\" cx=\"50\" cy=\"50\" r=\"3\" fill=\"none\" stroke=\"none\" />\r\n"},
        {"text: escaped, anchored, rotated about its anchor",
         [] {
             // Static, because the description keeps a pointer to the text after the lambda has
             // returned. The control character at the end is left out of the output, and the
             // markup characters are escaped.
             static char text[] = "a<&>b\x01";
             auto d = BlankDesc<VecTextDesc>(VEC_OBJ_TEXT);
             d.anchor = {10, 80, 0, 0};
             d.text = text;
             // This value gives the middle anchor; the next case leaves flags at 0 and gets start.
             d.flags = 2;
             d.pen = Pen(PS_NULL);
             d.brush = SolidBrush(0);
             d.font.size = sizeof d.font;
             // The negative lfHeight gives a size of 12, and weight 700 is written as bold.
             // Escapement is in tenths of a degree counter-clockwise, while SVG turns clockwise
             // for positive angles, so 450 becomes -45, about the anchor at 10,20.
             d.font.font.lfHeight = -12;
             d.font.font.lfWeight = 700;
             d.font.font.lfEscapement = 450;
             std::strcpy(d.font.font.lfFaceName, "A\"B");
             return Any(d);
         },
         "<text x=\"10\" y=\"20\" font-family=\"A&quot;B\" font-size=\"12\" transform=\"rotate(-45,10,20)\" "
         "font-weight=\"bold\" fill=\"#000000\" stroke=\"none\" text-anchor=\"middle\" >"
         "a&lt;&amp;&gt;b</text>\r\n"},
        {"text: the height the conversion gives is the size, the font's lfHeight 0",
         [] {
             static char text[] = "Hi";
             auto d = BlankDesc<VecTextDesc>(VEC_OBJ_TEXT);
             d.anchor = {10, 50, 0, 0};
             d.text = text;
             // The fraction is cut off, not rounded: 30.7 is written as 30.
             d.height = 30.7;
             d.pen = Pen(PS_NULL);
             d.brush = SolidBrush(0);
             d.font.size = sizeof d.font;
             std::strcpy(d.font.font.lfFaceName, "Arial");
             return Any(d);
         },
         "<text x=\"10\" y=\"50\" font-family=\"Arial\" font-size=\"30\" fill=\"#000000\" stroke=\"none\" "
         "text-anchor=\"start\" >Hi</text>\r\n"},
    };
    for (const Case& c : cases) {
        Emitter e(100, c.scale);
        VecAnyDesc d = c.make();
        EXPECT_EQ(e.Write(&d), c.expected) << c.what;
    }
}

// A polyline needs more than one point, and a path can neither start with a curve nor be empty.
// Clone and stock descriptions write nothing either.
TEST(SvgObjects, NothingForShapesThatCannotBeWritten) {
    VecVertex one[1] = {{1, 1, 0, 0}};
    // 4 is GDI's Bezier point type, here with no move before it and too few points for a curve.
    uint8_t bezierOnly[1] = {4};
    auto polyline = BlankDesc<VecPolylineDesc>(VEC_OBJ_POLYLINE);
    polyline.points = one;
    polyline.count = 1;
    auto path = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    path.points = one;
    path.types = bezierOnly;
    path.count = 1;
    auto empty = BlankDesc<VecPathDesc>(VEC_OBJ_PATH);
    auto clone = BlankDesc<VecCloneDesc>(VEC_OBJ_CLONE);
    auto stock = BlankDesc<VecStockDesc>(VEC_OBJ_STOCK);
    VecAnyDesc descs[] = {Any(polyline), Any(path), Any(empty), Any(clone), Any(stock)};
    for (VecAnyDesc& d : descs) {
        Emitter e;
        EXPECT_EQ(e.Write(&d), "") << "type " << d.header.type;
    }
}

// Pens and brushes are first turned into attribute structs and then written. The colour 0x102030
// comes out as #302010, because COLORREF stores blue, green, red from the high byte down. The
// round cap and join are the zero bits of a GDI pen style, so a plain style gets both.
TEST(SvgObjects, StrokeAndFillAttributes) {
    struct Case {
        const char* what;
        VecPen pen;
        const char* expected;
    } strokes[] = {
        {"solid: a pen without cap or join bits is round", Pen(PS_SOLID, 3, 0x102030),
         "stroke=\"#302010\" stroke-width=\"3\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "},
        {"null pen writes nothing more", Pen(PS_NULL, 3), "stroke=\"none\" "},
        {"dash", Pen(PS_DASH),
         "stroke=\"#000000\" stroke-width=\"1\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
         "stroke-dasharray=\"5, 5\" "},
        {"dot", Pen(PS_DOT),
         "stroke=\"#000000\" stroke-width=\"1\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
         "stroke-dasharray=\"2, 2\" "},
        {"dash dot dot", Pen(PS_DASHDOTDOT),
         "stroke=\"#000000\" stroke-width=\"1\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
         "stroke-dasharray=\"5, 3, 2, 3, 2, 3\" "},
        {"zero width is one pixel", Pen(PS_SOLID, 0),
         "stroke=\"#000000\" stroke-width=\"1\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "},
        {"flat cap and miter join", Pen(PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER),
         "stroke=\"#000000\" stroke-width=\"1\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" "},
    };
    for (const Case& c : strokes) {
        Emitter e;
        SvgStrokeAttrs s;
        SvgStrokeFromPen(&c.pen, 1, &s);
        SvgEmitStroke(&e.e, &s);
        EXPECT_EQ(e.Text(), c.expected) << c.what;
    }
    // Widths are cut to one decimal, so 2.37 gives 2.3.
    struct WidthCase {
        double width;
        const char* expected;
    } widths[] = {{2.37, "stroke=\"#000000\" stroke-width=\"2.3\" "},
                  {0.05, "stroke=\"#000000\" stroke-width=\"0.05\" "}};  // would round to nothing
    for (const WidthCase& c : widths) {
        Emitter e;
        SvgStrokeAttrs s;
        // Only kind and width are set here, and with the other members at their defaults no cap,
        // join or dash is written.
        s.kind = SVG_PAINT;
        s.width = c.width;
        SvgEmitStroke(&e.e, &s);
        EXPECT_EQ(e.Text(), c.expected) << c.width;
    }
    // GDI's hatch styles run from 0 to 5, so hatch 7 has no pattern and falls back to the brush
    // colour.
    struct FillCase {
        VecBrush brush;
        const char* expected;
    } fills[] = {
        {Brush(BS_HATCHED, HS_HORIZONTAL), "fill=\"url(#brushHorz)\" "},
        {Brush(BS_HATCHED, HS_DIAGCROSS), "fill=\"url(#brushDiagCross)\" "},
        {Brush(BS_HATCHED, 7, 0x0000FF), "fill=\"#FF0000\" "},
        {Brush(BS_HOLLOW), "fill=\"none\" "},
        {Brush(BS_SOLID, 0, 0xFF0000), "fill=\"#0000FF\" "},
    };
    for (const FillCase& c : fills) {
        Emitter e;
        SvgFillAttrs f;
        SvgFillFromBrush(&c.brush, &f);
        SvgEmitFill(&e.e, &f);
        EXPECT_EQ(e.Text(), c.expected);
    }
}

// The size is the height without its sign, times the scale: -20 at 0.5 gives 10. A fraction
// survives when the size is below 1, so 10 at 0.05 gives 0.5. Weight 400 is written as a number,
// while 0 and 650 write no weight at all.
TEST(SvgObjects, FontAttributes) {
    struct Case {
        LONG height, weight, escapement;
        BYTE italic, underline;
        double scale;
        const char* expected;
    } cases[] = {
        {12, 0, 0, 0, 0, 1, "font-size=\"12\" "},
        {12, 650, 0, 1, 1, 1, "font-size=\"12\" text-decoration=\"underline\" font-style=\"italic\" "},
        {-20, 400, 0, 0, 0, 0.5, "font-size=\"10\" font-weight=\"400\" "},
        {10, 0, 0, 0, 0, 0.05, "font-size=\"0.5\" "},  // small text keeps its size
    };
    // No case sets an escapement, so no rotation is written and the anchor does not show in the
    // output.
    const double anchor[2] = {0, 0};
    for (const Case& c : cases) {
        LOGFONTA f{};
        f.lfHeight = c.height;
        f.lfWeight = c.weight;
        f.lfEscapement = c.escapement;
        f.lfItalic = c.italic;
        f.lfUnderline = c.underline;
        SvgFontAttrs attrs;
        SvgFontFromLogFont(&f, c.scale, anchor, &attrs);
        Emitter e;
        SvgEmitFont(&e.e, &attrs);
        EXPECT_EQ(e.Text(), c.expected) << c.height << " " << c.weight;
    }
}

// One emitter serves all the calls, so the empty text at the end shows that none of them wrote
// before refusing.
TEST(SvgObjects, ElementWritersRefuseBadInputWithoutWriting) {
    Emitter e;
    const double p[4] = {0, 0, 1, 1};
    // The first command is valid and the second is not, so the whole list has to be checked before
    // the path is begun.
    const int32_t bad[] = {SVG_PATH_MOVE, 'X'};
    EXPECT_EQ(SvgEmitPath(&e.e, nullptr, p, bad, 2, nullptr, nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(SvgEmitPath(&e.e, nullptr, p, bad, 0, nullptr, nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(SvgEmitPolyline(&e.e, nullptr, p, 1, nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(SvgEmitRect(&e.e, nullptr, nullptr, nullptr, nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(SvgEmitLine(&e.e, nullptr, p, nullptr, nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(SvgEmitTextStart(&e.e, nullptr, 0, nullptr, nullptr, nullptr, nullptr), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(e.Text(), "");
}

TEST(SvgObjects, UseAndTransform) {
    Emitter e;
    SvgTransformAttrs t;
    // The y translation is left at its default, and translate is then written with one number.
    t.translateX = 5;
    t.scaleX = 2;
    t.scaleY = 3;
    t.rotate = 30;
    // Adds the centre to the rotation, which gives rotate(30,1.5,2).
    t.rotateAboutPoint = 1;
    t.centreX = 1.5;
    t.centreY = 2;
    // The order is both x values, then both y values: x runs from 1 to 1 and y from 2 to 4. The
    // emitter is called directly, so y is written as 2 without being turned over.
    const double rect[4] = {1, 1, 2, 4};  // no width: no size written
    SvgEmitUse(&e.e, rect, "Image001", &t);
    EXPECT_EQ(e.Text(),
              "<use x=\"1\" y=\"2\" xlink:href=\"#Image001\" "
              "transform=\"translate(5) scale(2,3) rotate(30,1.5,2) \"/>\r\n");
}

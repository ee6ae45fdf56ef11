/*
 * Reads small SVG texts and checks the records made for marker, clipPath, color-profile and
 * solidColor elements. DocumentRead takes a whole document, and its records are looked up by index
 * in document order, with the svg root at 0 and children before later siblings. ElementRead takes
 * a single element name with a list of attributes, which suits the repeated names. The last test
 * reads one text over and over with a different allocation failing each time, to see that nothing
 * stays allocated.
 */
#include <gtest/gtest.h>

#include <string>

#include "filter/kivosvg.h"
#include "platform/test_hooks.h"
#include "support/allocation_sweep.h"
#include "svg/clip_readers.h"
#include "svg/elements/element_read.h"

namespace {

TEST(MarkerReader, PresetsWithoutAttributes) {
    DocumentRead read("<svg><marker/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& m = read.at<SvgMarkerData>(1);
    for (const SvgLength* l : {&m.refX, &m.refY}) {
        EXPECT_EQ(l->unit, SVG_UNIT_PX);
        EXPECT_EQ(l->value, 0);
    }
    // An absent size means 3, not 0 as for the reference point above.
    for (const SvgLength* l : {&m.markerWidth, &m.markerHeight}) {
        EXPECT_EQ(l->unit, SVG_UNIT_PX);
        EXPECT_EQ(l->value, 3);
    }
    EXPECT_EQ(m.orientKind, SVG_ORIENT_ANGLE);
    EXPECT_EQ(m.orient.value, 0);
    // 0 stands for the absent attribute; userSpaceOnUse gives 1 in the next test.
    EXPECT_EQ(m.markerUnits, 0);
    EXPECT_EQ(m.preserveAspectRatio.align, SVG_ALIGN_XMID_YMID);
    EXPECT_EQ(m.preserveAspectRatio.meetOrSlice, 0);
    // A width of 0 marks an absent viewBox. A document cannot produce it, since viewBox='0 0 0 1'
    // is refused as an invalid value.
    EXPECT_EQ(m.viewBox.width, 0);
}

TEST(MarkerReader, Attributes) {
    DocumentRead read(
        "<svg><marker orient=' AUTO ' refX='2mm' markerUnits='userSpaceOnUse' viewBox='0 0 4 5' "
        "transform='scale(2)' requiredFeatures='bad bad' fill='red' marker-end='url(#m)'><g/></marker>"
        "<marker orient='45'/><marker orient='1rad' markerWidth='10%'/></svg>");
    // The unknown names in requiredFeatures do not make the read fail.
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgMarkerData>(1);
    // The keyword was written ' AUTO ', so blanks around it and its case do not matter.
    EXPECT_EQ(a.orientKind, SVG_ORIENT_AUTO);
    EXPECT_EQ(a.refX.unit, SVG_UNIT_MM);
    EXPECT_EQ(a.refX.value, 2);
    EXPECT_EQ(a.markerUnits, 1);
    EXPECT_EQ(a.viewBox.height, 5);
    EXPECT_STREQ(a.properties.fill.color.text, "red");
    EXPECT_STREQ(a.properties.markerEnd.id, "m");
    EXPECT_STREQ(read.at<SvgGroupData>(2).properties.fill.color.text, "red");  // passed down
    // The group inside the first marker took index 2, so the second marker is record 3.
    const auto& b = read.at<SvgMarkerData>(3);
    EXPECT_EQ(b.orientKind, SVG_ORIENT_ANGLE);
    EXPECT_EQ(b.orient.value, 45);
    const auto& c = read.at<SvgMarkerData>(4);
    EXPECT_EQ(c.orient.unit, 2);
    // 10% is marked through the percent field.
    EXPECT_EQ(c.markerWidth.percent, 1);
}

TEST(ClipPathReader, Attributes) {
    DocumentRead read(
        "<svg fill='blue'><clipPath id='c' clipPathUnits=' objectBoundingBox ' transform='translate(1,2)' "
        "systemLanguage='en' marker-start='url(#m)' stroke='red'><rect width='1' height='1'/></clipPath><clipPath/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgClipPathData>(1);
    // The value has blanks on both sides in the text and is still recognised.
    EXPECT_EQ(a.clipPathUnits, SVG_CLIP_UNITS_BOUNDING_BOX);
    ASSERT_NE(a.transform, nullptr);
    EXPECT_EQ(a.transform->kind, SVG_TRANSFORM_TRANSLATE);
    EXPECT_STREQ(a.conditional.systemLanguage, "en");
    EXPECT_EQ(a.properties.markerStart.id, nullptr);  // not a clipPath property
    EXPECT_STREQ(a.properties.stroke.color.text, "red");
    // The clipPath sets no fill of its own; blue comes down from the svg element.
    EXPECT_STREQ(a.properties.fill.color.text, "blue");
    // Record 2 is the rect inside the clipPath, which is kept as a record but has its display
    // switched off.
    EXPECT_EQ(read.context->records[2].display, 0);
    EXPECT_EQ(read.at<SvgClipPathData>(3).clipPathUnits, SVG_CLIP_UNITS_USER_SPACE);
    // The lookup answers the record's index, here 1 for the first element after the root.
    EXPECT_EQ(SvgFindId(read.context, "c"), 1);
}

TEST(ColorProfileReader, Attributes) {
    DocumentRead read(
        "<svg xmlns:xlink='x'><color-profile name=' P ' local=' L ' xlink:href='#p' xmlns:XLINK='u' "
        "rendering-intent='absolue-colorimetric'/><color-profile name='Q' rendering-intent='Absolute-Colorimetric' "
        "xlink:href='q'/></svg>");
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgColorProfileData>(1);
    // Blanks around name and local are dropped.
    EXPECT_STREQ(a.name, "P");
    EXPECT_STREQ(a.local, "L");
    // A leading # is removed from the reference, while the plain 'q' of the second profile is kept
    // as it is.
    EXPECT_STREQ(a.href, "p");
    // The attribute was written xmlns:XLINK, so its name is matched without regard to case.
    EXPECT_STREQ(a.xlink.xmlnsXlink, "u");
    // The spelling 'absolue-colorimetric' gives the same 4 as 'Absolute-Colorimetric' in the
    // second profile.
    EXPECT_EQ(a.renderingIntent, 4);
    const auto& b = read.at<SvgColorProfileData>(2);
    EXPECT_EQ(b.renderingIntent, 4);
    EXPECT_STREQ(b.href, "q");
}

TEST(ClipReaders, Results) {
    // Attributes are handled in the order written: a color-profile with rendering-intent before
    // its name is refused for the missing name, and with the name first for the bad value. An
    // unknown plain attribute on a clipPath is passed over, but an unknown one with the xml prefix
    // is an error. A solidColor refuses fill as an attribute yet accepts it inside style.
    struct Case {
        const char* body;
        int result;
    } cases[] = {
        {"<clipPath clipPathUnits='foo'/>", SVG_ERR_INVALID_VALUE},
        {"<clipPath xml:foo='a'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<clipPath unknown='a' xml:space='preserve' style='fill:red'/>", 1},
        {"<clipPath style='stroke-width:bad'/>", SVG_ERR_INVALID_VALUE},
        {"<marker orient='sideways'/>", SVG_ERR_INVALID_VALUE},
        {"<marker markerUnits='objectBoundingBox'/>", SVG_ERR_INVALID_VALUE},
        {"<marker viewBox='0 0 0 1'/>", SVG_ERR_INVALID_VALUE},
        {"<color-profile/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<color-profile rendering-intent='bad' name='n'/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<color-profile name='n' rendering-intent='bad'/>", SVG_ERR_INVALID_VALUE},
        {"<color-profile name='n' xml:lang='en'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<color-profile name='n' xmlns:foo='u'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<color-profile name='n' xlink:foo='u'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<color-profile name='n' fill='red'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<color-profile name='n' xml:base='b)' xlink:type='simple' xlink:title='t'/>", 1},
        {"<solidColor fill='red'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<solidColor style='fill:red' id='s' class='c'/>", 1},
        {"<solidColor solid-color='red' solid-opacity='0.5'/>", 1},
        {"<solidColor xml:lang='en'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
    };
    for (const Case& c : cases) {
        // The root declares the xlink prefix that some rows use. The group after the body makes
        // the reader go on past the tested element, so an answer of 1 covers more than that
        // element.
        DocumentRead read(std::string("<svg xmlns:xlink='x'>") + c.body + "<g/></svg>");
        EXPECT_EQ(read.result, c.result) << c.body;
    }
}

TEST(ClipReaders, RepeatedNamesAreRefused) {
    const char* const cases[][3] = {{"marker", "orient", "auto"},          {"marker", "refX", "1"},
                                    {"clipPath", "clipPathUnits", "userSpaceOnUse"}, {"color-profile", "local", "l"},
                                    {"color-profile", "rendering-intent", "auto"}};
    for (const auto& c : cases) {
        // The name comes first so that a color-profile is not refused for lacking it. Both copies
        // carry the same valid value, which leaves the repetition as the only reason to refuse.
        ElementRead read(c[0], {{"name", "p"}, {c[1], c[2]}, {c[1], c[2]}});
        EXPECT_EQ(read.result, SVG_ERR_DUPLICATE_ATTRIBUTE) << c[0] << " " << c[1];
    }
}

TEST(SolidColorReader, OnlyInVersionOneOne) {
    DocumentRead older("<svg version='1.0'><solidColor fill='red'/><g/></svg>");
    EXPECT_EQ(older.result, 1);
    // Only the svg and the group are counted: under version 1.0 the solidColor leaves no record,
    // and its fill attribute, an error in the table above, is not even complained about.
    EXPECT_EQ(older.count(), 2);
    // Without a version attribute the context's preset version applies, and the element is read.
    DocumentRead newer("<svg><solidColor id='s' style='fill:red'><g/></solidColor></svg>");
    ASSERT_EQ(newer.result, 1);
    EXPECT_EQ(newer.context->records[1].type, SVG_ELEMENT_SOLID_COLOR);
    EXPECT_STREQ(newer.at<SvgSolidColorData>(1).properties.fill.color.text, "red");
    EXPECT_STREQ(newer.at<SvgGroupData>(2).properties.fill.color.text, "red");  // passed down
    EXPECT_EQ(SvgFindId(newer.context, "s"), 1);
}

TEST(ClipReaders, EverythingReleased) {
    const char* text =
        "<svg xmlns:xlink='x'><clipPath id='c' transform='scale(2)' systemLanguage='en' xml:base='b)' "
        "class='k' style='fill:red'/><marker xml:base='m)' style='stroke:red'/>"
        "<color-profile name='n' local='l' xlink:href='#h' xml:base='b)' xmlns:xlink='u' xlink:role='r)' "
        "xlink:title='t' xlink:arcrole='a)'/><solidColor xml:base='s)' style='fill:red'/></svg>";
    { DocumentRead warmUp("<svg/>"); }
    // Only runtime allocations are made to fail, but the sweep compares the live blocks of both
    // allocators. A run may also end with the missing attribute code, besides success and out of
    // memory.
    SweepAllocationFailures([&](long n) { return ReadWithFailure(text, AllocSource::Runtime, n); },
                            {SVG_ERR_MISSING_ATTRIBUTE});
}

}  // namespace

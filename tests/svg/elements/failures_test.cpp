/*
 * Pushes the element readers through failures: allocations that fail in turn, names that repeat or
 * are unknown, and values at the edge of what can be parsed. The rich document serves twice, once
 * to show that a good read stores its values and releases its blocks, and once as the text for the
 * allocation sweep. Where one element alone matters, ElementRead builds it under a root that has
 * already been read, so an armed failure hits only that element.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "filter/kivosvg.h"
#include "platform/test_hooks.h"
#include "support/allocation_sweep.h"
#include "svg/elements/element_read.h"

namespace {

// Every reader of this module with most of what it stores.
const char* kRich =
    "<!DOCTYPE svg [<!ENTITY st0 \"stroke:blue;fill:red\">]>"
    "<svg xmlns:xlink='http://www.w3.org/1999/xlink' xml:base='b)' systemLanguage='en' fill='url(#p)' "
    "xlink:title='t' xlink:role='r)'>"
    "<style type='text/css'>rect{fill:red;stroke-dasharray:1 2} .c{clip-path:url(#k)} g.c{marker:url(#m)}</style>"
    "<defs><g id='a' class='c d' transform='scale(2)' style='&st0;font-family:A B' font-family='X'/></defs>"
    "<switch requiredFeatures='org.w3c.svg'><symbol viewBox='0 0 1 1' xml:base='s)'/></switch>"
    "<a xlink:href='#a' class='c'><desc style='fill:blue' class='d'>d</desc><title style='fill:red'>t</title></a>"
    "<use xlink:href='#a' x='1' xlink:arcrole='q)' transform='rotate(3)'/>"
    "<image id='i' xlink:href='data:image/png;base64,QUJDRA==' width='1' height='2' systemLanguage='fr'/>"
    "<image xlink:href='f.png' width='1' height='2'/>"
    "<rect width='1' height='2' rx='1' class='c' stroke='#fff' marker-end='url(#n)' color-profile='P'/>"
    "<circle r='1' style='stroke-dasharray:1,2,3'/><ellipse rx='1' ry='2' xml:base='e)'/>"
    "<line x1='1' marker-start='url(#s)'/><polyline points='1 2 3 4 5 6 7 8 9 10 11 12'/>"
    "<polygon points='1,2 3,4' transform='translate(1)'/><path d='M0 0 L1 1 C1 2 3 4 5 6 Z' pathLength='3'/>"
    "</svg>";

TEST(ElementReaders, RichDocumentReadsAndReleasesEverything) {
    { DocumentRead warmUp("<svg/>"); }  // the thread's settings record stays
    // Taken after the warm-up, so that what the thread keeps for itself is already in the
    // baseline.
    const long runtime = PlatformLiveAllocations(AllocSource::Runtime);
    const long kernel = PlatformLiveAllocations(AllocSource::Kernel);
    {
        DocumentRead read(kRich);
        ASSERT_EQ(read.result, 1);
        // One record for each element, the root, style, defs, title and desc included. Record 3 is
        // the g: 0 svg, 1 style, 2 defs.
        EXPECT_EQ(read.count(), 19);
        const auto& g = read.at<SvgGroupData>(3);
        // The style attribute wins over the font-family attribute, although that one is written
        // later.
        EXPECT_STREQ(g.properties.fontFamily, "A B");
        // The element.class rule is taken in place of the class-only one.
        EXPECT_EQ(g.properties.clipPath.id, nullptr);
        EXPECT_STREQ(g.properties.marker.id, "m");
        // The entity st0 supplies this red; without it the g would keep the root's url(#p).
        EXPECT_STREQ(g.properties.fill.color.text, "red");
    }
    // The inner block has ended, so the read's destructor has freed the context before the counts
    // are compared.
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtime);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel);
}

// Each allocation fails in turn: the read answers out of memory (or, where a
// required name was not reached, the missing-attribute code) and frees all.
void SweepFailures(AllocSource source) {
    SweepAllocationFailures([&](long n) { return ReadWithFailure(kRich, source, n); }, {SVG_ERR_MISSING_ATTRIBUTE});
}

TEST(ElementReaders, OutOfMemoryEverywhere) {
    { DocumentRead warmUp("<svg/>"); }
    // Failures are counted separately for each allocator, so each needs a sweep of its own.
    SweepFailures(AllocSource::Runtime);
    SweepFailures(AllocSource::Kernel);
}

TEST(ElementReaders, AFailedBlockCopyEndsTheReadAtOnce) {
    // The root's block holds texts; the child's copy of them is its first allocation.
    const char* names[] = {"svg", "g", "rect", "circle", "ellipse", "path", "image", "desc", "title", "use", "symbol"};
    for (const char* name : names) {
        // No attributes are given, yet rect, circle, ellipse, path and image answer out of memory
        // and not a missing attribute: a failed copy ends the read before required names are
        // checked.
        ElementRead read(name, {}, SVG_DEFAULT_VERSION, 1);
        EXPECT_EQ(read.result, FLT_ERR_NO_MEMORY) << name;
    }
}

TEST(ElementReaders, RepeatedAndUnknownNamesOnEveryReader) {
    const char* names[] = {"svg", "g", "defs", "desc", "title", "symbol", "use", "image", "switch", "style",
                           "path", "rect", "circle", "ellipse", "line", "polyline", "polygon", "a"};
    for (const char* name : names) {
        ElementRead repeated(name, {{"id", "x"}, {"ID", "y"}});
        const std::set<std::string> withRequired = {"image", "path", "rect", "circle", "ellipse"};
        // These five are given none of their required attributes. Their missing-attribute code
        // then replaces whatever code the bad name would have caused, so all three checks below
        // expect it.
        const bool required = withRequired.count(name) != 0;
        EXPECT_EQ(repeated.result, required ? SVG_ERR_MISSING_ATTRIBUTE : SVG_ERR_DUPLICATE_ATTRIBUTE) << name;
        ElementRead unknown(name, {{"xml:foo", "x"}});
        EXPECT_EQ(unknown.result, required ? SVG_ERR_MISSING_ATTRIBUTE : SVG_ERR_UNKNOWN_ATTRIBUTE) << name;
        // Version 1.0 does not know xml:base; under the default version the rich document has it
        // accepted on several elements.
        ElementRead base(name, {{"xml:base", "x"}}, 1.0);
        EXPECT_EQ(base.result, required ? SVG_ERR_MISSING_ATTRIBUTE : SVG_ERR_UNKNOWN_ATTRIBUTE) << name;
    }
}

TEST(ElementReaders, HostileValues) {
    // A number the parser cannot read, such as nan, answers the unknown-attribute code, and not
    // the missing one, since the name was given. Numbers too large for a double, such as 1e400,
    // are accepted. The polyline has 23 numbers, so the last is left without a partner, which is
    // no error.
    struct Case {
        const char* body;
        int result;
    } cases[] = {
        {"<rect width='-10' height='nan'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<rect width='-10' height='1e400'/>", 1},
        {"<svg width='NaN'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<circle r='-1e999'/>", 1},
        {"<g style=';;;:;:::'/>", 1},
        {"<style type='text/css'>{}}}{{{</style>", 1},
        {"<style type='text/css'>/*/</style>", 1},
        {"<image width='1' height='1' xlink:href='data:;base64,\xff\x80!!'/>", 1},
        {"<polyline points='1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3'/>", 1},
    };
    for (const Case& c : cases) {
        // The root declares the xlink prefix so that the image row stays well formed; the rows
        // without it are not affected.
        DocumentRead read(std::string("<svg xmlns:xlink='x'>") + c.body + "</svg>");
        EXPECT_EQ(read.result, c.result) << c.body;
    }
}

}  // namespace

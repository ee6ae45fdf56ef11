/*
 * Checks the readers of text, tspan, tref and altGlyph: the typed areas they fill, their result
 * codes for troublesome attributes, and the state left when an allocation fails. DocumentRead goes
 * through a whole XML text, which settles record order, versions and nesting. ElementRead gives
 * one reader a list of name and value pairs, so repeated attributes can be tried that the XML
 * parser would reject first. The readers do not treat the same attribute alike, so expected
 * results cannot be carried from one element to another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filter/kivosvg.h"
#include "platform/runtime_heap.h"
#include "platform/test_hooks.h"
#include "platform/xml/xml_tree.h"
#include "support/allocation_sweep.h"
#include "svg/elements/element_read.h"
#include "svg/text/text_areas.h"
#include "svg/xml_text.h"

namespace {

// The root's version attribute is what switches the version-dependent lists in the cases below.
// The wrapper is record 0, so the first element of the body is record 1.
std::string Doc(const std::string& body, const char* version = "1.1") {
    return std::string("<svg version='") + version + "' xmlns:xlink='http://www.w3.org/1999/xlink'>" + body +
           "</svg>";
}

// Callers pass the unit because defaults differ: an unset textLength expects 0, an unset x expects
// SVG_UNIT_NUMBER.
void ExpectZero(const SvgLength& l, int unit, int given) {
    EXPECT_EQ(l.unit, unit);
    EXPECT_DOUBLE_EQ(l.value, 0);
    EXPECT_EQ(l.percent, 0);
    EXPECT_EQ(l.given, given);
}

TEST(TextReader, DefaultsAndMarkedText) {
    DocumentRead read(Doc("<text>abc</text><text/>"));
    ASSERT_EQ(read.result, 1);
    ASSERT_EQ(read.context->records[1].type, SVG_ELEMENT_TEXT);
    const auto& t = read.at<SvgTextData>(1);
    ExpectZero(t.x, SVG_UNIT_NUMBER, 0);
    ExpectZero(t.y, SVG_UNIT_NUMBER, 0);
    ExpectZero(t.textLength, 0, 0);
    // Without the attributes each of these lists still holds one zero entry, so its count is 1 and
    // not 0.
    ASSERT_EQ(t.dxCount, 1);
    ASSERT_EQ(t.dyCount, 1);
    ASSERT_EQ(t.rotateCount, 1);
    ExpectZero(t.dx[0], SVG_UNIT_NUMBER, 0);
    ExpectZero(t.dy[0], SVG_UNIT_NUMBER, 0);
    EXPECT_DOUBLE_EQ(t.rotate[0], 0.0);
    EXPECT_EQ(t.lengthAdjust, 0);
    EXPECT_EQ(t.transform, nullptr);
    ASSERT_NE(t.text, nullptr);
    EXPECT_NE(std::strstr(t.text, "<STRING>abc</STRING>"), nullptr) << t.text;
    // An element without content has a null text, not an empty string.
    EXPECT_EQ(read.at<SvgTextData>(2).text, nullptr);
}

TEST(TextReader, PositionsAndVersionGatedLists) {
    DocumentRead v11(Doc("<text x='10' y='20' dx='1 2 3' rotate='5,6'>a</text><text x='0'>b</text>"));
    ASSERT_EQ(v11.result, 1);
    const auto& t = v11.at<SvgTextData>(1);
    EXPECT_DOUBLE_EQ(t.x.value, 10);
    EXPECT_DOUBLE_EQ(t.y.value, 20);
    EXPECT_EQ(t.x.unit, SVG_UNIT_NUMBER);
    EXPECT_EQ(t.x.given, 1);
    EXPECT_EQ(t.y.given, 1);
    ASSERT_EQ(t.dxCount, 3);
    EXPECT_DOUBLE_EQ(t.dx[2].value, 3);
    ASSERT_EQ(t.rotateCount, 2);
    EXPECT_DOUBLE_EQ(t.rotate[1], 6);
    EXPECT_EQ(t.dyCount, 1);
    const auto& zero = v11.at<SvgTextData>(2);
    // The written zero has the same value as the default, and given is what tells them apart.
    EXPECT_EQ(zero.x.given, 1);
    EXPECT_EQ(zero.y.given, 0);

    // At 1.0 the text reader leaves these lists unparsed: three dx numbers still give the single
    // default entry, and a rotate value that is an error at 1.1 does not fail the read.
    DocumentRead v10(Doc("<text dx='1 2 3' rotate='1 x'>a</text>", "1.0"));
    ASSERT_EQ(v10.result, 1);
    const auto& old = v10.at<SvgTextData>(1);
    ASSERT_EQ(old.dxCount, 1);
    ExpectZero(old.dx[0], SVG_UNIT_NUMBER, 0);
    EXPECT_EQ(old.rotateCount, 1);
}

TEST(TextReader, AttributeResults) {
    using Attrs = std::vector<std::pair<std::string, std::string>>;
    // Cases run at 1.1 unless they name a version. ID and id clash as duplicates, but the xml:
    // prefix is matched by case, so XML:foo passes where xml:foo is refused. Namespace
    // declarations and enable-background may repeat. An unreadable length such as 1qq gives
    // SVG_ERR_UNKNOWN_ATTRIBUTE, while a bad rotate list gives SVG_ERR_INVALID_VALUE.
    struct Case {
        Attrs attributes;
        int result;
        double version = 1.1;
    } cases[] = {
        {{{"xml:foo", "x"}}, SVG_ERR_UNKNOWN_ATTRIBUTE},
        {{{"xml:base", "a"}}, SVG_ERR_UNKNOWN_ATTRIBUTE, 1.0},
        {{{"xml:BASE", "url(a)"}, {"XML:foo", "b"}}, 1},
        {{{"xmlns:foo", "x"}, {"xlink:href", "#a"}, {"xmlns", "y"}, {"xmlns", "z"}}, 1},
        {{{"ID", "a"}, {"id", "b"}}, SVG_ERR_DUPLICATE_ATTRIBUTE},
        {{{"x", "1"}, {"x", "2"}}, SVG_ERR_DUPLICATE_ATTRIBUTE},
        {{{"enable-background", "new"}, {"ENABLE-background", "accumulate"}}, 1},
        {{{"lengthAdjust", "SpacingAndGlyphs"}}, 1},
        {{{"LENGTHADJUST", "spacing"}}, 1},
        {{{"lengthAdjust", "squeeze"}}, SVG_ERR_INVALID_VALUE},
        {{{"rotate", "1 x"}}, SVG_ERR_INVALID_VALUE},
        {{{"rotate", "1 x"}}, 1, 1.0},
        {{{"x", "1qq"}}, SVG_ERR_UNKNOWN_ATTRIBUTE},
        {{{"externalResourcesRequired", "maybe"}}, SVG_ERR_INVALID_VALUE},
        {{{"Transform", "garbage("}, {"writing-mode", "tb"}}, 1},
        {{{"style", "fill:red"}, {"style", "fill:blue"}}, SVG_ERR_DUPLICATE_ATTRIBUTE},
        {{{"onclick", "a"}, {"onclick", "b"}}, SVG_ERR_DUPLICATE_ATTRIBUTE},
    };
    for (const Case& c : cases) {
        ElementRead read("text", c.attributes, c.version);
        EXPECT_EQ(read.result, c.result) << c.attributes[0].first << "=" << c.attributes[0].second;
    }
    // A passing result does not show what was stored: SpacingAndGlyphs must become 1, where the
    // default is 0, and a capitalised Transform must leave no steps.
    ElementRead adjust("text", {{"lengthAdjust", "SpacingAndGlyphs"}, {"Transform", "scale(2)"}});
    EXPECT_EQ(adjust.area<SvgTextData>().lengthAdjust, 1);
    EXPECT_EQ(adjust.area<SvgTextData>().transform, nullptr);
}

TEST(TextReader, StyleTextWinsOverPresentationAttribute) {
    DocumentRead read(Doc("<text fill='red' style='fill:blue' writing-mode='tb'>a</text>"));
    ASSERT_EQ(read.result, 1);
    EXPECT_STREQ(read.at<SvgTextData>(1).properties.fill.color.text, "blue");
}

TEST(TextChildren, ListsGivenMarksAndRecordOrder) {
    DocumentRead read(Doc("<text id='t'>a<tspan x='1 2' dy='3'>b<tspan>c</tspan></tspan>"
                          "<tref xlink:href='#t' y='4'/>d</text>"
                          "<altGlyph x='5' glyphRef=' g ' FORMAT='f' xlink:href='#h'/>",
                          "1.0"));
    ASSERT_EQ(read.result, 1);
    // The records are svg, text, outer tspan, inner tspan, tref and altGlyph. The document is
    // version 1.0, so the values read below also show that the tspan reader does not gate its
    // lists as the text reader does.
    ASSERT_EQ(read.count(), 6);
    const int types[] = {SVG_ELEMENT_TEXT, SVG_ELEMENT_TSPAN, SVG_ELEMENT_TSPAN, SVG_ELEMENT_TREF,
                         SVG_ELEMENT_ALT_GLYPH};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(read.context->records[i + 1].type, types[i]);

    const auto& outer = read.at<SvgTSpanData>(2);
    ASSERT_EQ(outer.xCount, 2);
    EXPECT_DOUBLE_EQ(outer.x[1].value, 2);
    EXPECT_EQ(outer.x[0].given, 1);
    EXPECT_EQ(outer.y[0].given, 0);
    // An unset tspan y has unit 0, while its unset dx has SVG_UNIT_NUMBER; the two defaults are
    // not interchangeable.
    ExpectZero(outer.y[0], 0, 0);
    ASSERT_EQ(outer.dyCount, 1);
    EXPECT_DOUBLE_EQ(outer.dy[0].value, 3);
    ExpectZero(outer.dx[0], SVG_UNIT_NUMBER, 0);
    ASSERT_NE(outer.text, nullptr);
    // The nested tspan appears inside the outer text although it also has a record of its own.
    EXPECT_NE(std::strstr(outer.text, "<TSPAN><STRING>c</STRING></TSPAN>"), nullptr) << outer.text;

    const auto& tref = read.at<SvgTRefData>(4);
    // A link to a local id is stored without its leading number sign.
    EXPECT_STREQ(tref.link.href, "t");
    EXPECT_EQ(tref.y[0].given, 1);
    EXPECT_EQ(tref.x[0].given, 0);

    const auto& alt = read.at<SvgAltGlyphData>(5);
    EXPECT_STREQ(alt.href, "h");
    EXPECT_STREQ(alt.glyphRef, "g");
    EXPECT_STREQ(alt.format, "f");
    EXPECT_DOUBLE_EQ(alt.x[0].value, 5);
    // altGlyph leaves given at 0 even for a written x, unlike tspan and tref, so the mark cannot
    // tell whether an altGlyph was positioned.
    EXPECT_EQ(alt.x[0].given, 0);
}

TEST(TextChildren, AttributeResults) {
    using Attrs = std::vector<std::pair<std::string, std::string>>;
    // tref needs xlink:href. Without it, an unreadable x still ends as the missing link, whereas a
    // repeated style is reported as a duplicate. xmlns:foo passes on tspan but is refused on tref
    // and altGlyph, though tref accepts a plain xmlns and xmlns:XLINK. altGlyph does not judge
    // textLength and lengthAdjust, so q is no error there.
    struct Case {
        const char* element;
        Attrs attributes;
        int result;
    } cases[] = {
        {"tspan", {{"xmlns:foo", "x"}, {"xlink:href", "#a"}, {"transform", "q("}, {"writing-mode", "x"}}, 1},
        {"tspan", {{"enable-background", "x"}, {"enable-background", "y"}}, 1},
        {"tspan", {{"xml:foo", "x"}}, SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"tspan", {{"rotate", "1 x"}}, SVG_ERR_INVALID_VALUE},
        {"tspan", {{"dx", "1"}, {"dx", "2"}}, SVG_ERR_DUPLICATE_ATTRIBUTE},
        {"tref", {{"xlink:href", "#a"}}, 1},
        {"tref", {}, SVG_ERR_MISSING_ATTRIBUTE},
        {"tref", {{"x", "1qq"}}, SVG_ERR_MISSING_ATTRIBUTE},
        {"tref", {{"style", "fill:red"}, {"style", "fill:blue"}}, SVG_ERR_DUPLICATE_ATTRIBUTE},
        {"tref", {{"xlink:href", "#a"}, {"xmlns:foo", "x"}}, SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"tref", {{"xlink:href", "#a"}, {"xlink:foo", "x"}}, SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"tref", {{"xlink:href", "#a"}, {"xmlns", "x"}, {"xmlns:XLINK", "u"}}, 1},
        {"altGlyph", {{"xmlns:foo", "x"}}, SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"altGlyph", {{"xmlns", "x"}, {"textLength", "q"}, {"lengthAdjust", "q"}}, 1},
        {"altGlyph", {{"glyphRef", "a"}, {"GLYPHREF", "b"}}, SVG_ERR_DUPLICATE_ATTRIBUTE},
    };
    for (const Case& c : cases) {
        ElementRead read(c.element, c.attributes);
        // One case has no attributes, so the message must not take the first one unchecked.
        EXPECT_EQ(read.result, c.result) << c.element << " " << (c.attributes.empty() ? "" : c.attributes[0].first);
    }
}

// A non-zero count must come with a list, or code that walks the count would go through a null
// pointer. SvgTextData has a single x and y instead of lists, so the requires test drops that
// branch at compile time.
template <class Area>
void ExpectListsHeld(const Area& a) {
    EXPECT_TRUE(a.dxCount == 0 || a.dx);
    EXPECT_TRUE(a.dyCount == 0 || a.dy);
    EXPECT_TRUE(a.rotateCount == 0 || a.rotate);
    if constexpr (requires { a.xCount; }) {
        EXPECT_TRUE(a.xCount == 0 || a.x);
        EXPECT_TRUE(a.yCount == 0 || a.y);
    }
}

// The tspan elements below an element, in document order.
void TSpans(const XmlElement& e, std::vector<const XmlElement*>* out) {
    for (const auto& c : e.children) {
        if (c->kind() != XML_NODE_ELEMENT) continue;
        const auto* child = static_cast<const XmlElement*>(c.get());
        // Added before the recursion, so an outer tspan precedes those inside it, which matches
        // the record order. The pointers belong to the document and are valid only while it lives.
        if (child->name == "tspan") out->push_back(child);
        TSpans(*child, out);
    }
}

// A read builds each element's marked text once and hands the tspans'
// to their own readers: what they keep is what each would build alone,
// also where xml:space changes from level to level.
TEST(TextChildren, MarkedTextsBuiltOncePerReadAreEachElementsOwn) {
    const std::string body =
        "<text> a  <tspan xml:space='preserve'> b  <tspan> c  <tspan xml:space='preserve'> d  </tspan>"
        "</tspan> e  </tspan>  f </text>";
    const struct {
        // preserveAll mirrors the root: where svg itself preserves blanks, the text built alone
        // must be requested with 1 to be comparable.
        const char* root;
        int preserveAll;
    } roots[] = {{"<svg>", 0}, {"<svg xml:space='preserve'>", 1}};
    for (const auto& [root, preserveAll] : roots) {
        SCOPED_TRACE(root);
        const std::string svg = root + body + "</svg>";
        DocumentRead read(svg);
        ASSERT_EQ(read.result, 1);
        std::unique_ptr<XmlDocument> doc(XmlParserParse(svg.data(), svg.size()));
        std::vector<const XmlElement*> alone;
        TSpans(*doc->root, &alone);
        std::vector<std::string> kept;
        for (int i = 0; i < read.count(); ++i)
            if (read.context->records[i].type == SVG_ELEMENT_TSPAN) kept.push_back(read.at<SvgTSpanData>(i).text);
        // Must stop the test on a mismatch, because the loop pairs the two lists by index.
        ASSERT_EQ(kept.size(), alone.size());
        for (size_t k = 0; k < kept.size(); ++k) {
            char* own = XmlElementGetMarkedText(alone[k], preserveAll);
            EXPECT_EQ(kept[k], own) << k;
            // The returned text belongs to the caller and comes from the runtime heap.
            RuntimeFree(own);
        }
        if (!preserveAll) {
            // The middle tspan normalises, so the preserving tspan inside it shrinks to one blank
            // on each side within this text. Built as an element of its own, that same tspan keeps
            // both trailing blanks. Its text therefore cannot be cut out of its parent's.
            EXPECT_EQ(kept[1], "<STRING> c </STRING><TSPAN><STRING> d </STRING></TSPAN><STRING></STRING>");
            EXPECT_EQ(kept[2], "<STRING> d  </STRING>");
        }
    }
}

// Every allocation of a reader may fail: the answer is -1 or success, no
// count claims entries its list lacks, and the release frees what was made.
TEST(TextReaders, AllocationFailuresLeaveConsistentRecords) {
    const struct {
        const char* element;
        std::vector<std::pair<std::string, std::string>> attributes;
    } cases[] = {
        {"text", {{"dx", "1 2"}, {"fill", "red"}, {"id", "t"}}},
        {"tspan", {{"x", "1 2"}, {"rotate", "3"}}},
        {"tref", {{"xlink:href", "#a"}, {"y", "1"}}},
        {"altGlyph", {{"glyphRef", "g"}, {"format", "f"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        SweepAllocationFailures([&](long n) {
            // The last argument is the number of the allocation that fails. A fresh read is made
            // for each n, and its area is examined even when the result is an error.
            ElementRead read(c.element, c.attributes, SVG_DEFAULT_VERSION, n);
            // Held as a std::string so that == compares characters and not addresses.
            const std::string e = c.element;
            if (e == "text") ExpectListsHeld(read.area<SvgTextData>());
            else if (e == "tspan") ExpectListsHeld(read.area<SvgTSpanData>());
            else if (e == "tref") ExpectListsHeld(read.area<SvgTRefData>());
            else ExpectListsHeld(read.area<SvgAltGlyphData>());
            return read.result;
        });
    }
}

}  // namespace

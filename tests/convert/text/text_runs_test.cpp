/*
 * Checks how the text of an SVG is split into runs and what text objects those runs become. The
 * TextRuns tests stop at the records that were read and call SvgSplitTextRuns on them, pairing
 * each run with its element's record; the TextConversion tests convert the whole document and read
 * anchors, flags, faces and rotations from the objects. Run arrays belong to the caller, so the
 * tests copy what they compare and then hand the array to SvgFreeTextRuns.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../converted.h"
#include "convert/text.h"
#include "platform/kernel.h"
#include "platform/test_hooks.h"
#include "vector/store.h"

namespace {

// The extra attributes follow the closing quote of height directly, so they must begin with a
// blank, as " xml:space='preserve'" does.
std::string Doc(const std::string& body, const char* rootAttributes = "") {
    return std::string("<svg xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='100'") +
           rootAttributes + ">" + body + "</svg>";
}

// A copy of one run that stays valid after the run array is freed. A run's kind uses the same
// numbers as record types, and recordType is -1 for a run without a record.
struct SplitRun {
    int kind;
    std::string text;
    int recordType;
};

// A negative index stands for the one c.record finds. The check inside is an EXPECT because an
// ASSERT returns without a value and so cannot be used in a function that returns one.
std::vector<SplitRun> Runs(Converted& c, int textIndex = -1) {
    if (textIndex < 0) textIndex = c.record(SVG_ELEMENT_TEXT);
    SvgTextRun* runs = nullptr;
    int count = 0;
    EXPECT_EQ(SvgSplitTextRuns(c.context, textIndex, &runs, &count), 1);
    std::vector<SplitRun> out;
    // A null text becomes "(none)" so that it stays distinct from an empty string, since the
    // splitter produces both.
    for (int i = 0; i < count; ++i)
        out.push_back({runs[i].kind, runs[i].text ? runs[i].text : "(none)",
                       runs[i].record ? runs[i].record->type : -1});
    SvgFreeTextRuns(runs, count);
    return out;
}

TEST(TextRuns, SplitPairsRunsWithTheirRecords) {
    // With false as the last argument the test looks at readResult and c.context instead of result
    // and the objects.
    Converted c(Doc("<text>one<tspan fill='red'>two</tspan>three<tref xlink:href='#t'/></text>"
                    "<text id='t'>abc</text>"),
                nullptr, false);
    ASSERT_EQ(c.readResult, 1);
    const auto runs = Runs(c);
    ASSERT_EQ(runs.size(), 5u);
    // The tref run carries no text of its own: the splitter does not follow the reference. After
    // it comes an empty run that belongs to the text element again.
    const SplitRun expected[] = {{17, "one", 17}, {18, "two", 18}, {17, "three", 17}, {19, "(none)", 19}, {17, "", 17}};
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].kind, expected[i].kind) << i;
        EXPECT_EQ(runs[i].text, expected[i].text) << i;
        EXPECT_EQ(runs[i].recordType, expected[i].recordType) << i;
    }
}

// Nested tspans pair their markers by nesting: the characters after an
// inner tspan go back to the one that holds them.
TEST(TextRuns, NestedRunsTakeTheInnermostElement) {
    Converted c(Doc("<text>AA<tspan fill='red'>BB<tspan fill='blue'>CC</tspan>DD</tspan>EE</text>"), nullptr, false);
    ASSERT_EQ(c.readResult, 1);
    const int text = c.record(SVG_ELEMENT_TEXT);
    SvgTextRun* runs = nullptr;
    int count = 0;
    ASSERT_EQ(SvgSplitTextRuns(c.context, text, &runs, &count), 1);
    std::vector<std::pair<std::string, int>> got;
    // Indexes are taken relative to the text's record: 0 is the text, 1 the red tspan and 2 the
    // blue one. DD must go back to 1; falling back to the text at the first end marker would give
    // 0.
    for (int i = 0; i < count; ++i) got.emplace_back(runs[i].text, runs[i].recordIndex - text);
    SvgFreeTextRuns(runs, count);
    const std::vector<std::pair<std::string, int>> expected = {{"AA", 0}, {"BB", 1}, {"CC", 2}, {"DD", 1}, {"EE", 0}};
    EXPECT_EQ(got, expected);
}

// Markers and records can disagree: a tspan under another child has a
// record but no marker, and entity text can look like a marker. No search
// leaves the text's own records.
TEST(TextRuns, SearchesStayInsideTheText) {
    Converted c(Doc("<text>a<a><tspan>x</tspan></a><tref xlink:href='#q'/></text>"
                    "<text><tspan>b</tspan><tref xlink:href='#q'/></text>"
                    "<text>&lt;TSPAN&gt;&lt;TREF&gt;z&lt;/TSPAN&gt;</text>"),
                nullptr, false);
    ASSERT_EQ(c.readResult, 1);
    std::vector<int> texts;
    for (int i = 0; i < c.context->recordCount; ++i)
        if (c.context->records[i].type == SVG_ELEMENT_TEXT) texts.push_back(i);
    ASSERT_EQ(texts.size(), 3u);
    const auto first = Runs(c, texts[0]);
    int trefs = 0;
    for (const SplitRun& r : first) {
        // The tspan below the inner element must not show up as a run, and its extra record must
        // not shift the tref that follows onto the wrong record.
        EXPECT_NE(r.kind, SVG_ELEMENT_TSPAN);
        if (r.kind != SVG_ELEMENT_TREF) continue;
        EXPECT_EQ(r.recordType, SVG_ELEMENT_TREF);
        ++trefs;
    }
    EXPECT_EQ(trefs, 1);
    // Injected markers find no records of their own.
    for (const SplitRun& r : Runs(c, texts[2])) {
        // Checked both ways: the run made by the typed-in TREF has no record, and every other run
        // has one. Finding one would mean that the search had strayed into the other texts, which
        // do hold tref records.
        EXPECT_EQ(r.recordType == -1, r.kind == SVG_ELEMENT_TREF);
        EXPECT_NE(r.kind, SVG_ELEMENT_TSPAN);
    }
}

TEST(TextRuns, SplitAnswersOutOfMemoryAndLeaksNothing) {
    Converted c(Doc("<text>one<tspan>two</tspan>three</text>"), nullptr, false);
    ASSERT_EQ(c.readResult, 1);
    const int text = c.record(SVG_ELEMENT_TEXT);
    // Makes the nth kernel allocation fail, for n from 1 to 5, to reach the different points where
    // the split can break off. Success is accepted too, as a split may need fewer than n
    // allocations.
    for (long n = 1; n < 6; ++n) {
        const long live = PlatformLiveAllocations(AllocSource::Kernel);
        SvgTextRun* runs = nullptr;
        int count = 0;
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        const int result = SvgSplitTextRuns(c.context, text, &runs, &count);
        // Disarmed straight after the call, so that a failure still pending cannot hit the checks
        // or the next round.
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        EXPECT_TRUE(result == 1 || result == FLT_ERR_NO_MEMORY) << n;
        if (result != 1) {
            EXPECT_EQ(runs, nullptr);
        }
        // Called after failures as well, with a null array, so freeing must accept that; the live
        // count then has to match the one taken before the split.
        SvgFreeTextRuns(runs, count);
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), live) << n;
    }
}

// Inputs that once overran buffers or read past lists must convert cleanly
// (the sanitizer build checks the memory), whatever the store answers.
TEST(TextConversion, HostileShapesConvertWithoutFault) {
    const char* bodies[] = {
        "<text><tspan><tspan/>xx</tspan></text>",
        "<text dx='1' rotate='1 2'>abcdef</text>",
        "<text><tspan x='' y='' dx='1 2' dy=''>abcd</tspan></text>",
        "<text id='t'>abc</text><text>q<tref xlink:href='#t'/><tref xlink:href='#t'/></text>",
        "<text id='e'/><text><tref xlink:href='#e'/><tref xlink:href='#missing'/></text>",
        "<text>&lt;STRING&gt;&lt;/STRING&gt;&lt;TREF&gt;</text>",
        "<text font-size='12pt'>one<tspan>two</tspan>three</text>",
    };
    for (const char* body : bodies) {
        Converted c(Doc(body));
        EXPECT_EQ(c.readResult, 1) << body;
        // Either code will do here; the point is that the conversion returns in an orderly way for
        // each body.
        EXPECT_TRUE(c.result == 1 || c.result == -506) << body << " " << c.result;
    }
}

TEST(TextConversion, ObjectsOfRuns) {
    Converted hello(Doc("<text x='10' y='20' font-family='sans-serif'>Hello</text>"));
    ASSERT_EQ(hello.result, 1);
    auto objects = hello.objects();
    ASSERT_EQ(objects.size(), 1u);
    auto desc = hello.data<VecTextDesc>(objects[0]);
    EXPECT_EQ(desc.flags & 0x1F, 8);
    EXPECT_DOUBLE_EQ(desc.anchor.x, 10);
    // The hyphen of the generic family name does not reach the face name.
    EXPECT_STREQ(desc.font.font.lfFaceName, "sansserif");

    Converted three(Doc("<text font-size='12pt'>one<tspan>two</tspan>three</text>"));
    ASSERT_EQ(three.result, 1);
    objects = three.objects();
    ASSERT_EQ(objects.size(), 3u);
    // Below the first run's expected position, so the loop can demand a strictly growing x from
    // the first object on; each run must start to the right of the one before.
    double lastX = -1;
    for (const auto& o : objects) {
        const auto d = three.data<VecTextDesc>(o);
        EXPECT_GT(d.anchor.x, lastX);
        lastX = d.anchor.x;
        // 12 points at 96 units to the inch are 12 * 96 / 72 = 16 units.
        EXPECT_DOUBLE_EQ(d.height, 16);
    }

    Converted rotated(Doc("<text rotate='10 20 30' text-anchor='middle'>xyz</text>"));
    ASSERT_EQ(rotated.result, 1);
    objects = rotated.objects();
    // A list of rotations gives each character an angle of its own, so the three letters become
    // three objects.
    ASSERT_EQ(objects.size(), 3u);
    // The angles are tenths of a degree counted anticlockwise, while SVG turns clockwise: 10
    // degrees becomes 3600 - 100 = 3500.
    const int escapements[] = {3500, 3400, 3300};
    for (int i = 0; i < 3; ++i) {
        const auto d = rotated.data<VecTextDesc>(objects[i]);
        EXPECT_EQ(d.font.font.lfEscapement, escapements[i]);
        EXPECT_EQ(d.flags & 0x1F, 10);
    }
}

// A rotation is reduced by whole turns before it becomes tenths of a degree:
// a huge one turns the text as its remainder does, under a turned group too.
TEST(TextConversion, HugeRotationsTurnAsTheirRemainder) {
    // The values lie just outside the range of a 32-bit int. 2147483648 is 5965232 whole turns
    // plus 128, and -2147483649 leaves -129 in the same way.
    const struct {
        const char* huge;
        const char* remainder;
    } angles[] = {{"2147483648", "128"}, {"-2147483649", "-129"}, {"2147483648 -2147483649", "128 -129"}};
    for (const bool grouped : {false, true}) {
        for (const auto& a : angles) {
            // Converts one text and collects the rotation of each text object, looking inside the
            // group when there is one, since the top level then holds the group and not the text.
            const auto escapements = [&](const char* rotate) {
                const std::string text = std::string("<text x='10' y='30' rotate='") + rotate + "'>AB</text>";
                Converted c(Doc(grouped ? "<g transform='rotate(30)'>" + text + "</g>" : text));
                EXPECT_EQ(c.result, 1) << rotate;
                std::vector<int> out;
                for (const auto& o : grouped ? c.group(0) : c.objects())
                    if (o.type == VEC_OBJ_TEXT) out.push_back(c.data<VecTextDesc>(o).font.font.lfEscapement);
                return out;
            };
            const auto expected = escapements(a.remainder);
            // Without this, two conversions that both yield no text would compare equal and pass.
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(escapements(a.huge), expected) << a.huge << (grouped ? " in a turned group" : "");
        }
    }
}

}  // namespace

namespace {

struct TextObject {
    std::string text;
    int flags;
    std::string face;
};

// Reads each text through VecObjectGetData and returns copies, because the description is released
// inside the loop and the document ends with the function.
std::vector<TextObject> TextObjects(const std::string& body, const char* rootAttributes = "") {
    Converted c(Doc(body, rootAttributes));
    EXPECT_EQ(c.result, 1) << body;
    std::vector<TextObject> out;
    for (const auto& header : c.objects()) {
        if (header.type != VEC_OBJ_TEXT) continue;
        // Zeroed first, so that a failed read leaves a null text, which the next step turns into
        // an empty string.
        VecTextDesc desc{};
        EXPECT_EQ(VecObjectGetData(&c.doc, &header, header.type, &desc), 1);
        out.push_back({desc.text ? desc.text : "", desc.flags, desc.font.font.lfFaceName});
        VecObjectFreeData(header.type, &desc);
    }
    return out;
}

TEST(TextConversion, CharactersFlagsAndFaces) {
    const struct {
        const char* body;
        const char* rootAttributes;
        const char* text;
        // 8 is the plain start-anchored text and 10 the middle-anchored one. 0x20 joins it when
        // fill and stroke differ in colour; the same red for both does not set it.
        int flags;
        const char* face;
    } cases[] = {
        {"<text id='t'>abc</text><text x='50'><tref xlink:href='#t'/></text>", "", "abc", 8, "Arial"},
        {"<text fill='red' stroke='red'>a</text>", "", "a", 8, "Arial"},
        {"<text fill='red' stroke='blue'>a</text>", "", "a", 8 | 0x20, "Arial"},
        {"<text text-anchor='middle' font-family='Serif'>a</text>", "", "a", 10, "Serif"},
        {"<text>a&#9;b</text>", " xml:space='preserve'", "a b", 8, "Arial"},
        // the file's UTF-8 in the single-byte code page, "?" outside it
        {"<text>caf\xC3\xA9 \xE2\x82\xAC</text>", "", "caf\xE9 ?", 8, "Arial"},
        // a run's opening blank moves it on and is not drawn
        {"<text>AB<tspan> CD</tspan></text>", "", "CD", 8, "Arial"},
    };
    for (const auto& c : cases) {
        const auto objects = TextObjects(c.body, c.rootAttributes);
        ASSERT_FALSE(objects.empty()) << c.body;
        // Only the last object is compared: where a body makes several, the earlier ones merely
        // set the scene, such as the text a tref points to or the AB before the tspan.
        const TextObject& last = objects.back();
        EXPECT_EQ(last.text, c.text) << c.body;
        EXPECT_EQ(last.flags, c.flags) << c.body;
        EXPECT_EQ(last.face, c.face) << c.body;
    }
}

}  // namespace

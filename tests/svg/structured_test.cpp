/*
 * Checks the tables a read context keeps for ids and classes, and the parsers for attribute values
 * with inner structure, such as transform lists, view boxes and feature lists. The table tests set
 * recordCount by hand, because a registration is filed under the value it has at that moment. The
 * parser tests look at the result and also at what a failure leaves in the output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/kivosvg.h"
#include "platform/runtime_heap.h"
#include "platform/test_hooks.h"
#include "support/allocation_sweep.h"
#include "support/stream_fake.h"
#include "svg/dispatch/read_document.h"
#include "svg/structured.h"

namespace {

// Owns one read context and frees it at the end of the test, so it must not be copied. Use -> for
// the context's fields and c for calls that take the pointer.
struct Context {
    SvgReadContext* c = NewReadContext();
    ~Context() { SvgFreeReadContext(c); }
    SvgReadContext* operator->() { return c; }
};

TEST(IdTable, FirstRegistrationWinsAndLookupTrims) {
    Context context;
    context->recordCount = 1;
    EXPECT_EQ(SvgRegisterId(context.c, " a "), 1);
    context->recordCount = 3;
    // A second 'a' succeeds but changes nothing: the lookup below still finds record 1, not 3.
    EXPECT_EQ(SvgRegisterId(context.c, "a"), 1);
    EXPECT_EQ(SvgRegisterId(context.c, "b"), 1);
    EXPECT_EQ(SvgRegisterId(context.c, "  "), SVG_ERR_INVALID_VALUE);
    EXPECT_EQ(context->idCount, 2);
    EXPECT_EQ(SvgFindId(context.c, "\t a\n"), 1);
    EXPECT_EQ(SvgFindId(context.c, "b"), 3);
    EXPECT_EQ(SvgFindId(context.c, "A"), -1);
    EXPECT_EQ(SvgFindId(context.c, "c"), -1);
    EXPECT_STREQ(context->ids[0].id, "a");
}

TEST(IdTable, ManyIdsStayInTableOrder) {
    Context context;
    for (int i = 0; i < 20000; ++i) {
        context->recordCount = i;
        ASSERT_EQ(SvgRegisterId(context.c, ("id" + std::to_string(i)).c_str()), 1);
    }
    EXPECT_EQ(SvgFindId(context.c, "id12345"), 12345);
    EXPECT_STREQ(context->ids[19999].id, "id19999");
}

TEST(ClassTable, EntriesInFirstSeenOrder) {
    Context context;
    // A class repeated within one attribute is filed twice: 'a a' on record 5 turns the list for a
    // into 2, 5, 5.
    const std::pair<int, const char*> uses[] = {{2, "a b"}, {4, "b\tc"}, {5, "a a"}};
    for (auto [record, text] : uses) {
        context->recordCount = record;
        ASSERT_EQ(SvgRegisterClasses(context.c, text), 1);
    }
    ASSERT_EQ(context->classCount, 3);
    const std::vector<std::pair<std::string, std::vector<int>>> expected = {
        {"a", {2, 5, 5}}, {"b", {2, 4}}, {"c", {4}}};
    for (int i = 0; i < 3; ++i) {
        const SvgClassEntry& e = context->classes[i];
        EXPECT_EQ(e.name, expected[i].first);
        EXPECT_EQ(std::vector<int>(e.recordIndices, e.recordIndices + e.count), expected[i].second);
    }
    EXPECT_EQ(SvgRegisterClasses(context.c, "  "), 1);
    EXPECT_EQ(context->classCount, 3);
}

TEST(IdAndClassTables, OutOfMemoryLeavesThemConsistent) {
    SweepAllocationFailures([&](long n) {
        Context context;
        // Armed after the context exists, so n counts only the allocations of the two
        // registrations. Both are tried each time, since the failure can fall in either.
        PlatformTestFailAllocation(AllocSource::Runtime, n);
        const int id = SvgRegisterId(context.c, "x");
        const int classes = SvgRegisterClasses(context.c, "p q");
        PlatformTestFailAllocation(AllocSource::Runtime, 0);
        EXPECT_TRUE(id == 1 || id == FLT_ERR_NO_MEMORY) << n;
        EXPECT_TRUE(classes == 1 || classes == FLT_ERR_NO_MEMORY) << n;
        EXPECT_EQ(SvgFindId(context.c, "x"), id == 1 ? 0 : -1) << n;
        return id != 1 ? id : classes;
    });
}

// Parses a list and copies each step's kind and six values before freeing it. Kinds are appended,
// so a caller that reuses the vector clears it first. EXPECT_EQ is used because the ASSERT macros
// need a function that returns void.
std::vector<std::vector<double>> Steps(const char* text, std::vector<int>* kinds) {
    SvgTransform* head = nullptr;
    EXPECT_EQ(SvgParseTransformList(text, &head), 1) << text;
    std::vector<std::vector<double>> out;
    for (SvgTransform* t = head; t; t = t->next) {
        kinds->push_back(t->kind);
        out.emplace_back(t->values, t->values + 6);
    }
    SvgFreeTransformList(&head);
    return out;
}

TEST(TransformList, StepsInWrittenOrder) {
    std::vector<int> kinds;
    auto steps = Steps("translate(5) scale(2) matrix(1 0 0 1)", &kinds);
    EXPECT_EQ(kinds, (std::vector<int>{SVG_TRANSFORM_TRANSLATE, SVG_TRANSFORM_SCALE, SVG_TRANSFORM_MATRIX}));
    // One number given to scale serves for both axes, while the missing second number of translate
    // and the last two of matrix become 0.
    EXPECT_EQ(steps[0], (std::vector<double>{5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(steps[1], (std::vector<double>{2, 2, 0, 0, 0, 0}));
    EXPECT_EQ(steps[2], (std::vector<double>{1, 0, 0, 1, 0, 0}));

    kinds.clear();
    steps = Steps("rotate(30 1 2) skewX(1,2,3) scale(2,3,4) translate(1,2,3)", &kinds);
    EXPECT_EQ(steps[0], (std::vector<double>{30, 1, 2, 0, 0, 0}));
    EXPECT_EQ(steps[1], (std::vector<double>{3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(steps[2], (std::vector<double>{2, 3, 0, 0, 0, 0}));
    EXPECT_EQ(steps[3], (std::vector<double>{1, 2, 0, 0, 0, 0}));

    // A number ends where the next can begin; a word reads as 0.
    struct Case {
        const char* text;
        std::vector<double> values;
    } cases[] = {
        {"translate(30-10)", {30, -10, 0, 0, 0, 0}},
        {"translate(-384.57-515.8)", {-384.57, -515.8, 0, 0, 0, 0}},
        {"scale(1-1)", {1, -1, 0, 0, 0, 0}},
        {"rotate(1e1-5.5.5)", {10, -5.5, 0.5, 0, 0, 0}},
        {"matrix(1 0 0 1 1e-14-2E1)", {1, 0, 0, 1, 1e-14, -20}},
        {"translate(+5 x)", {5, 0, 0, 0, 0, 0}},
        {"translate(5px,2)", {5, 2, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        kinds.clear();
        steps = Steps(c.text, &kinds);
        ASSERT_EQ(steps.size(), 1u) << c.text;
        EXPECT_EQ(steps[0], c.values) << c.text;
    }

    kinds.clear();
    // Unknown function names are skipped without an error, and names are case-sensitive, so Scale
    // is skipped as well.
    steps = Steps("foo(3) translate(1,2) Scale(4)", &kinds);
    EXPECT_EQ(kinds, (std::vector<int>{SVG_TRANSFORM_TRANSLATE}));
    EXPECT_EQ(steps[0], (std::vector<double>{1, 2, 0, 0, 0, 0}));
}

TEST(TransformList, OutOfMemoryFreesEverything) {
    const long before = PlatformLiveAllocations(AllocSource::Runtime);
    SvgTransform* head = nullptr;
    // Fails on the third allocation, when part of the list has been built and must be released
    // again.
    PlatformTestFailAllocation(AllocSource::Runtime, 3);
    EXPECT_EQ(SvgParseTransformList("scale(1) scale(2) scale(3)", &head), FLT_ERR_NO_MEMORY);
    PlatformTestFailAllocation(AllocSource::Runtime, 0);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), before);
}

TEST(StructuredValues, ViewBoxAndAspectRatio) {
    // A box needs exactly four numbers with width and height above 0. '0 0 10-1' splits into four
    // but its height is -1, and a leading plus is refused here though translate takes one.
    const char* bad[] = {"0 0 10", "0 0 10 10 5", "0,0,0,10", "0 0 10 -1", "0 0 1e1 10x", "a b c d", "0 0 10-1",
                         "+0 0 10 10"};
    for (const char* t : bad) {
        SvgViewBox box{};
        EXPECT_EQ(SvgParseViewBox(t, &box), SVG_ERR_INVALID_VALUE) << t;
    }
    SvgViewBox box{};
    EXPECT_EQ(SvgParseViewBox(" 0,-5 10\t20 ", &box), 1);
    EXPECT_EQ(box.y, -5);
    EXPECT_EQ(box.height, 20);
    // Numbers as SVG writes them.
    EXPECT_EQ(SvgParseViewBox("0-5 1E1 2.5e1", &box), 1);
    EXPECT_EQ(box.y, -5);
    EXPECT_EQ(box.width, 10);
    EXPECT_EQ(box.height, 25);

    struct Case {
        const char* text;
        // The align numbers run from 1 by column and then by row: xMinYMax is 1 + 0 + 2 * 3 = 7
        // and xMaxYMax is 1 + 2 + 2 * 3 = 9, with 0 for none. On an error the parts already read
        // stay, so 'xMinYMid bogus' leaves 4.
        int result, align, meetOrSlice;
    } cases[] = {
        {"", SVG_ERR_UNKNOWN_ATTRIBUTE, 5, 0}, {"none slice", 1, 0, 0},      {"xMinYMin slice", 1, 1, 1},
        {"XMAXYMAX", 1, 9, 0},                 {"defer xMidYMid", SVG_ERR_INVALID_VALUE, 5, 0},
        {"xMinYMid bogus", SVG_ERR_INVALID_VALUE, 4, 0}, {"xMinYMax meet extra", 1, 7, 0},
    };
    for (const Case& c : cases) {
        SvgAspectRatio ratio{};
        SvgSetDefaultAspectRatio(&ratio);
        EXPECT_EQ(SvgParseAspectRatio(c.text, &ratio), c.result) << c.text;
        EXPECT_EQ(ratio.align, c.align) << c.text;
        EXPECT_EQ(ratio.meetOrSlice, c.meetOrSlice) << c.text;
    }
}

TEST(StructuredValues, NameLanguageAndFeatureLists) {
    char* text = nullptr;
    EXPECT_EQ(SvgParseLanguageList(" en , fr ", &text), 1);
    EXPECT_STREQ(text, "en fr");
    // An empty item between commas is an error for languages but not for names, where ' , ' gives
    // success and a null text.
    EXPECT_EQ(SvgParseLanguageList("en, ,fr", &text), SVG_ERR_INVALID_VALUE);
    EXPECT_STREQ(text, "en");  // the items joined before the failure stay
    EXPECT_EQ(SvgParseNameList("a, b\tc", &text), 1);
    EXPECT_STREQ(text, "a b c");
    EXPECT_EQ(SvgParseNameList(" , ", &text), 1);
    EXPECT_EQ(text, nullptr);

    struct Case {
        const char* text;
        int result;
        SvgFeatureMask mask;
    } cases[] = {
        {"org.w3c.svg.static ORG.W3C.DOM.SVG", 1, 0x44},
        {"org.w3c.svg org.w3c.svg", SVG_ERR_INVALID_VALUE, 0x1},
        {"http://www.w3.org/TR/SVG11/feature#Shape org.w3c.svg.all", 1, 0x20},
        {"", 1, 0},
    };
    for (const Case& c : cases) {
        // Starts with all bits set to show that the parser replaces the mask: empty text leaves 0,
        // not 0xFFFF.
        SvgFeatureMask mask = 0xFFFF;
        EXPECT_EQ(SvgParseRequiredFeatures(c.text, &mask), c.result) << c.text;
        EXPECT_EQ(mask, c.mask) << c.text;
    }
}

}  // namespace

/*
 * Checks the XML writer from single tokens up to whole element trees, and then the growing text
 * buffer beneath it. The writer's functions append to that buffer, so the tests compare its
 * contents with exact expected bytes. The buffer tests cover the sizes it grows to, its terminator
 * and its state after a failed allocation. Failures are armed through a platform hook that stays
 * set until it is disarmed with 0, so the tests pair the two calls.
 */
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "filter/kivosvg.h"
#include "platform/test_hooks.h"
#include "support/comma_locale.h"
#include "writer/xml_writer.h"

namespace {

// Owns a constructed writer for the length of a scope, so that the buffer is released before a
// leak check placed after that scope.
struct Writer {
    XmlWriter w;
    // Zeros select the default sizes, which the tests below show to be a first capacity of 1024
    // and steps of 500.
    Writer(int32_t capacity = 0, int32_t step = 0) { EXPECT_EQ(XmlWriterConstruct(&w, capacity, step), 1); }
    ~Writer() { XmlWriterDestroy(&w); }
    // Built from pointer and length, because the text has no terminator until one is asked for.
    std::string Text() const { return std::string(w.buffer.text, static_cast<size_t>(w.buffer.length)); }
    // The buffer keeps used and free bytes rather than a total, so the capacity is their sum.
    int64_t Capacity() const { return w.buffer.length + w.buffer.free; }
};

struct PrimitiveCase {
    const char* what;
    // A std::function rather than a plain function pointer, since the list cases capture the
    // arrays they write.
    std::function<int(XmlWriter*)> write;
    const char* expected;
};

// Quoted values end with a space, so that attributes can follow one another; lists have neither
// quotes nor a final space. Reals are rounded to six places after the point, not to six
// significant digits: 1234567 keeps its digits, while -0.0000123456 becomes -0.000012. A value
// that rounds to zero loses its sign, and a NaN is written as 0. In colours the low byte is red,
// so 0x00ABCDEF gives EFCDAB.
TEST(XmlWriter, PrimitivesWriteExactBytes) {
    const double reals[] = {1.5, 2, 0.25};
    const int32_t ints[] = {5, 3, 2, 3};
    const PrimitiveCase cases[] = {
        {"colour red first", [](XmlWriter* w) { return XmlWriteColor(w, 255); }, "\"#FF0000\" "},
        {"colour upper-case hex", [](XmlWriter* w) { return XmlWriteColor(w, 0x00ABCDEF); }, "\"#EFCDAB\" "},
        {"real list", [&](XmlWriter* w) { return XmlWriteRealList(w, reals, 3); }, "1.5, 2, 0.25"},
        {"int list", [&](XmlWriter* w) { return XmlWriteIntList(w, ints, 4); }, "5, 3, 2, 3"},
        {"empty list", [&](XmlWriter* w) { return XmlWriteIntList(w, ints, 0); }, ""},
        {"real rounds to six digits", [](XmlWriter* w) { return XmlWriteQuotedReal(w, 0.1 * 3); }, "\"0.3\" "},
        // No exponents: the file's readers of point lists take none.
        {"large real", [](XmlWriter* w) { return XmlWriteQuotedReal(w, 1234567.0); }, "\"1234567\" "},
        {"small real", [](XmlWriter* w) { return XmlWriteQuotedReal(w, 0.00001); }, "\"0.00001\" "},
        {"small negative real", [](XmlWriter* w) { return XmlWriteQuotedReal(w, -0.0000123456); }, "\"-0.000012\" "},
        {"rounding noise", [](XmlWriter* w) { return XmlWriteQuotedReal(w, 1.42109e-14); }, "\"0\" "},
        {"negative noise", [](XmlWriter* w) { return XmlWriteQuotedReal(w, -1e-9); }, "\"0\" "},
        {"negative zero", [](XmlWriter* w) { return XmlWriteQuotedReal(w, -0.0); }, "\"0\" "},
        {"not a number", [](XmlWriter* w) { return XmlWriteQuotedReal(w, std::nan("")); }, "\"0\" "},
        {"huge real", [](XmlWriter* w) { return XmlWriteQuotedReal(w, -1e20); }, "\"-100000000000000000000\" "},
        {"integral real", [](XmlWriter* w) { return XmlWriteQuotedReal(w, 1.0); }, "\"1\" "},
        {"negative int", [](XmlWriter* w) { return XmlWriteQuotedInt(w, -2147483647 - 1); }, "\"-2147483648\" "},
        {"position", [](XmlWriter* w) { return XmlWritePosition(w, 0, 2.5); }, "x=\"0\" y=\"2.5\" "},
        {"size", [](XmlWriter* w) { return XmlWriteSize(w, 10, -4); }, "width=\"10\" height=\"-4\" "},
        {"quad", [](XmlWriter* w) { return XmlWriteRealQuad(w, 0, 0, 10, 10.5); }, "\"0 0 10 10.5\" "},
        {"attribute", [](XmlWriter* w) { return XmlWriteAttributeName(w, "fill"); }, "fill="},
        {"open start tag", [](XmlWriter* w) { return XmlBeginElement(w, "pattern", 0); }, "<pattern "},
        {"closed empty element", [](XmlWriter* w) { return XmlBeginEmptyElement(w, "line", 1); }, "<line/>\r\n"},
        {"open empty element", [](XmlWriter* w) { return XmlBeginEmptyElement(w, "use", 0); }, "<use "},
        {"comment", [](XmlWriter* w) { return XmlWriteComment(w, "x"); }, "<!-- x -->\r\n"},
        {"value escaped", [](XmlWriter* w) { return XmlWriteQuotedString(w, "a&b<c\"d>e"); },
         "\"a&amp;b&lt;c&quot;d>e\" "},
        {"literal reference is data", [](XmlWriter* w) { return XmlWriteQuotedString(w, "&amp;"); },
         "\"&amp;amp;\" "},
        {"value control bytes dropped", [](XmlWriter* w) { return XmlWriteQuotedString(w, "a\x01\x1f\tb"); },
         "\"a\tb\" "},
        {"text escaped", [](XmlWriter* w) { return XmlWriteText(w, "<a> & \"b\"\n\x0b"); },
         "&lt;a&gt; &amp; \"b\"\n"},
    };
    for (const auto& c : cases) {
        // A new writer for each case, so the text holds that case's output alone.
        Writer w;
        EXPECT_EQ(c.write(&w.w), 1) << c.what;
        EXPECT_EQ(w.Text(), c.expected) << c.what;
    }
}

// The nesting and its tabs, with and without indentation.
TEST(XmlWriter, NestedElementsIndentByDepth) {
    for (int indent : {1, 0}) {
        Writer w;
        XmlSetIndentation(&w.w, indent);
        // The last argument tells whether the tag is closed at once. With 0, as for the line
        // element below, it stays open for attributes until a separate call closes it.
        XmlBeginElement(&w.w, "svg", 1);
        XmlBeginElement(&w.w, "defs", 1);
        XmlBeginEmptyElement(&w.w, "line", 0);
        XmlCloseEmptyElement(&w.w);
        XmlWriteComment(&w.w, "c");
        // The empty element and the comment leave the depth alone; svg and defs account for the 2.
        EXPECT_EQ(w.w.depth, 2);
        // An end tag first writes a line break, which makes the empty lines in the expected text,
        // and is indented one level less than its contents: one tab for defs, none for svg.
        XmlEndElement(&w.w, "defs");
        XmlEndElement(&w.w, "svg");
        EXPECT_EQ(w.w.depth, 0);
        std::string expected = indent ? "<svg>\r\n\t<defs>\r\n\t\t<line />\r\n\t\t<!-- c -->\r\n\r\n\t</defs>\r\n\r\n</svg>\r\n"
                                      : "<svg>\r\n<defs>\r\n<line />\r\n<!-- c -->\r\n\r\n</defs>\r\n\r\n</svg>\r\n";
        EXPECT_EQ(w.Text(), expected) << "indent " << indent;
    }
}

TEST(XmlWriter, NumbersIgnoreTheHostLocale) {
    // Copied into a string because a later setlocale call may overwrite the storage behind the
    // returned pointer.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_TRUE(SetCommaLocale()) << "no German locale, installed or compiled";
    char printed[16];
    // A control: printf must give a decimal comma here, or the test would pass without the locale
    // having any effect.
    std::snprintf(printed, sizeof printed, "%g", 2.3);
    Writer w;
    XmlWriteQuotedReal(&w.w, 2.3);
    XmlTextBufferAppendReal(&w.w.buffer, 5e-5);
    // Restored before the results are checked, so the comma locale does not reach later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_STREQ(printed, "2,3");  // the locale is in force
    EXPECT_EQ(w.Text(), "\"2.3\" 0.00005");
}

TEST(XmlTextBuffer, GrowsInWholeStepsAndTerminates) {
    Writer w;
    EXPECT_EQ(w.Capacity(), 1024);
    std::string block(3000, 'a');
    XmlTextBufferAppend(&w.w.buffer, block.c_str());
    EXPECT_EQ(w.w.buffer.length, 3000);
    // 3000 bytes need four steps: three reach 2524, four reach 3024.
    EXPECT_EQ(w.Capacity(), 1024 + 4 * 500);

    // Byte by byte the capacity stays on the same grid.
    Writer bytes;
    // The number of steps held doubles at each growth, so the capacity runs 1024, 1524, 2024,
    // 3024, 5024, 9024, 17024.
    for (int i = 0; i < 10000; ++i) XmlTextBufferAppendChar(&bytes.w.buffer, 'b');
    EXPECT_EQ(bytes.w.buffer.length, 10000);
    EXPECT_EQ((bytes.Capacity() - 1024) % 500, 0);
    // A zero byte is ignored rather than stored.
    XmlTextBufferAppendChar(&bytes.w.buffer, 0);
    EXPECT_EQ(bytes.w.buffer.length, 10000);

    // A full buffer makes room for the terminator, which is not counted.
    Writer full(8, 4);
    XmlTextBufferAppend(&full.w.buffer, "12345678");
    EXPECT_EQ(full.w.buffer.free, 0);
    char* text = XmlTextBufferTerminate(&full.w.buffer);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "12345678");
    int length = 0;
    EXPECT_EQ(XmlTextBufferLength(&full.w.buffer, &length), 1);
    EXPECT_EQ(length, 8);

    XmlTextBufferReset(&w.w.buffer);
    EXPECT_EQ(w.w.buffer.length, 0);
    // Resetting goes back to the first capacity instead of keeping the 3024 bytes grown earlier.
    EXPECT_EQ(w.w.buffer.free, 1024);
}

// The result is the new capacity, or -1 when the request cannot be met. Capacity 3024 holds four
// steps; a request for 3025 doubles them to eight, giving 5024, although one more step would do. A
// larger request takes as many steps as it needs.
TEST(XmlTextBuffer, NextCapacityNeverWraps) {
    struct Case {
        int64_t capacity, needed, expected;
    } cases[] = {
        {1024, 1000, 1024},                               // fits
        {1024, 3000, 3024},                               // enough steps at once
        {1524, 1525, 2024},                               // at least doubles the steps held
        {3024, 3025, 1024 + 8 * 500},
        {1024, XML_TEXT_MAX_CAPACITY + 1, -1},            // past the limit
        {1024, INT64_MAX, -1},
        // Doubling is capped at the last whole step below the limit.
        {1024 + 3000000LL * 500, 1025 + 3000000LL * 500, 1024 + (XML_TEXT_MAX_CAPACITY - 1024) / 500 * 500},
        {1024, XML_TEXT_MAX_CAPACITY - 10, -1},  // no whole step holds it
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlTextBufferNextCapacity(c.capacity, c.needed, 1024, 500), c.expected) << c.needed;
}

TEST(XmlTextBuffer, FailedGrowthKeepsTextAndReportsOutput) {
    // Counted outside the inner block, so that the writer's destructor has run when the count is
    // compared.
    const long live = PlatformLiveAllocations(AllocSource::Kernel);
    {
        Writer w;
        XmlTextBufferAppend(&w.w.buffer, "kept");
        PlatformTestFailAllocation(AllocSource::Kernel, 1);
        std::string block(2000, 'x');
        // 2004 bytes do not fit into 1024, so this append has to grow and meets the armed failure.
        XmlTextBufferAppend(&w.w.buffer, block.c_str());
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        EXPECT_EQ(w.w.buffer.ok, 0);
        // The failure sticks: these five bytes would fit, yet they are dropped, and later writer
        // calls report an output error.
        XmlTextBufferAppend(&w.w.buffer, "later");
        EXPECT_EQ(XmlWriteColor(&w.w, 0), FLT_ERR_OUTPUT);
        // Resetting does not clear a failure either; the text from before it stays, and no
        // terminated text is handed out.
        XmlTextBufferReset(&w.w.buffer);
        EXPECT_EQ(w.Text(), "kept");
        EXPECT_EQ(XmlTextBufferTerminate(&w.w.buffer), nullptr);
    }
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), live);

    // The terminator's growth failing is reported the same way.
    Writer full(4, 4);
    XmlTextBufferAppend(&full.w.buffer, "1234");
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(XmlTextBufferTerminate(&full.w.buffer), nullptr);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);

    // A bare writer, because the helper's constructor expects success. A failed construction still
    // leaves a state in which appending does nothing and destroying is allowed.
    XmlWriter failed;
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(XmlWriterConstruct(&failed, 0, 0), FLT_ERR_NO_MEMORY);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    EXPECT_EQ(failed.buffer.ok, 0);
    XmlTextBufferAppend(&failed.buffer, "x");
    EXPECT_EQ(failed.buffer.length, 0);
    XmlWriterDestroy(&failed);
}

}  // namespace

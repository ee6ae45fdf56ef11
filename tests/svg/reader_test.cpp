/*
 * Feeds whole SVG texts through SvgReadDocument from an in-memory stream and checks the flat
 * record array left in the context, or the error returned. Neither NewReadContext nor
 * SvgReadDocument takes the stream as an argument, so the stream has to be adopted before the
 * read. Records are numbered in document order with the root at 0, and the expected indices are
 * counted by hand on that rule. Later cases turn to stream errors, input limits, concurrent reads
 * and what is left allocated afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "filter/kivosvg.h"
#include "platform/test_hooks.h"
#include "support/allocation_sweep.h"
#include "support/stream_fake.h"
#include "svg/dispatch/read_document.h"
#include "svg/properties.h"

namespace {

// One complete read: the constructor performs it and the destructor frees the context. The stream
// outlives that release, because members are destroyed after the destructor body. The raw context
// pointer has one owner, so an instance must not be copied.
struct Read {
    MemoryStream stream;
    SvgReadContext* context = nullptr;
    int result = 0;

    // Text and position are set before Adopt, and only then is the context made and the document
    // read. A non-zero start leaves the leading bytes unread.
    explicit Read(std::string text, double version = SVG_DEFAULT_VERSION, int64_t start = 0) {
        stream.bytes = std::move(text);
        stream.position = start;
        stream.Adopt();
        context = NewReadContext(version);
        result = SvgReadDocument(context, 1);
    }
    ~Read() { SvgFreeReadContext(context); }

    const SvgElementRecord& operator[](int i) const { return context->records[i]; }
    std::vector<int> Types() const {
        std::vector<int> types;
        for (int i = 0; i < context->recordCount; ++i) types.push_back(context->records[i].type);
        return types;
    }
    // Children are stored as record indices, so the result compares directly with plain numbers.
    std::vector<int> Children(int i) const {
        const SvgElementRecord& r = context->records[i];
        return std::vector<int>(r.children, r.children + r.childCount);
    }
};

TEST(ReadDocument, EmptySvgGivesOneRootRecord) {
    Read read("<svg/>");
    ASSERT_EQ(read.result, 1);
    ASSERT_EQ(read.context->recordCount, 1);
    EXPECT_EQ(read[0].type, SVG_ELEMENT_SVG);
    // No record lies above the root, which is written as -1.
    EXPECT_EQ(read[0].parent, -1);
    EXPECT_EQ(read[0].childCount, 0);
    EXPECT_EQ(read[0].keptChildren, 0);
    EXPECT_EQ(read[0].hasChildren, 0);
    EXPECT_EQ(read[0].display, 1);
    EXPECT_EQ(read.context->document, nullptr);
}

// foo has no type code, so its whole subtree gets no record, although rect and g are known names.
// The second line therefore becomes record 2, and both child counts of the root leave foo out.
TEST(ReadDocument, UnknownElementAndItsSubtreeAreDropped) {
    Read read("<svg><line/><foo><rect/><g/></foo><line/></svg>");
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(read.Types(), (std::vector<int>{SVG_ELEMENT_SVG, SVG_ELEMENT_LINE, SVG_ELEMENT_LINE}));
    EXPECT_EQ(read.Children(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(read[0].keptChildren, 2);
    EXPECT_EQ(read[2].parent, 0);
}

TEST(ReadDocument, PreOrderWithParentsAndChildLists) {
    Read read("<svg><g><rect width='1' height='1'/><g><circle r='1'/></g></g><path d=''/></svg>");
    ASSERT_EQ(read.result, 1);
    // Numbering runs svg 0, outer g 1, rect 2, inner g 3, circle 4, path 5. The root's list jumps
    // from 1 to 5 because records 2 to 4 lie inside the outer g.
    EXPECT_EQ(read.Types(), (std::vector<int>{0, 1, 11, 1, 12, 10}));
    EXPECT_EQ(read.Children(0), (std::vector<int>{1, 5}));
    EXPECT_EQ(read.Children(1), (std::vector<int>{2, 3}));
    EXPECT_EQ(read.Children(3), (std::vector<int>{4}));
    // Checks the link from the other side: a record must occur in the child list of the parent it
    // names.
    for (int i = 1; i < read.context->recordCount; ++i) {
        const int parent = read[i].parent;
        const std::vector<int> siblings = read.Children(parent);
        EXPECT_NE(std::find(siblings.begin(), siblings.end(), i), siblings.end()) << i;
    }
}

TEST(ReadDocument, DefsAndClipPathHideTheirSubtrees) {
    Read read("<svg><defs><line/></defs><clipPath><path d=''/></clipPath><line/></svg>");
    ASSERT_EQ(read.result, 1);
    std::vector<int> display;
    for (int i = 0; i < read.context->recordCount; ++i) display.push_back(read[i].display);
    // The order is svg, defs, line, clipPath, path, line. The containers are hidden along with
    // their content, and the final 1 shows that the flag does not carry over to a following
    // sibling.
    EXPECT_EQ(display, (std::vector<int>{1, 0, 0, 0, 0, 1}));
}

TEST(ReadDocument, VersionOnlyNamesNeedVersion11) {
    // At 1.0 the div is dropped like an unknown name and the read still succeeds.
    Read v10("<svg><div/></svg>", 1.0);
    EXPECT_EQ(v10.result, 1);
    EXPECT_EQ(v10.context->recordCount, 1);
    Read v11("<svg><div/></svg>");
    ASSERT_EQ(v11.result, 1);
    EXPECT_EQ(v11.Types(), (std::vector<int>{SVG_ELEMENT_SVG, SVG_ELEMENT_DIV}));
}

TEST(ReadDocument, EveryTableNameGetsItsTypeCode) {
    // The position in this array is the expected type code, so the order must not change: rect is
    // entry 11 and must read as type 11.
    const char* names[] = {"svg", "g", "defs", "desc", "title", "symbol", "use", "image", "switch", "style",
                           "path", "rect", "circle", "ellipse", "line", "polyline", "polygon", "text", "tspan",
                           "tref", "textPath", "altGlyph", "altGlyphDef", "altGlyphItem", "glyphRef", "marker",
                           "color-profile", "linearGradient", "radialGradient", "stop", "pattern", "clipPath",
                           "font", "glyph", "missing-glyph", "hkern", "vkern", "font-face", "font-face-src",
                           "font-face-uri", "font-face-format", "font-face-name", "definition-src", "div", "p",
                           "span", "region", "br", "solidColor", "a"};
    std::string text = "<svg>";
    // The attributes some readers require.
    const std::map<std::string, std::string> required = {
        {"image", " xlink:href='a' width='1' height='1'"}, {"style", " type='text/css'"}, {"path", " d=''"},
        {"rect", " width='1' height='1'"}, {"circle", " r='1'"}, {"ellipse", " rx='1' ry='1'"},
        {"color-profile", " name='p'"}, {"stop", " offset='0'"}, {"pattern", " width='1' height='1'"},
        {"textPath", " xlink:href='#p'"}, {"hkern", " k='1'"}, {"vkern", " k='1'"}, {"tref", " xlink:href='#a'"}};
    for (const char* name : names) {
        const auto attributes = required.find(name);
        text += std::string("<") + name + (attributes == required.end() ? "" : attributes->second) + "/>";
    }
    // Names are matched by case, so these two are dropped. The 50 listed names plus the root give
    // 51 records.
    text += "<Rect/><SVG/></svg>";
    Read read(text);
    ASSERT_EQ(read.result, 1);
    ASSERT_EQ(read.context->recordCount, 51);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(read[i + 1].type, i) << names[i];
}

TEST(ReadDocument, StyledTypesInheritTheParentsBlock) {
    Read read("<svg><g><line/></g><style type='text/css'/></svg>");
    ASSERT_EQ(read.result, 1);
    // Record 2 is the line, in spite of the variable's name. Neither it nor its ancestors set a
    // fill, so black is the default handed down.
    SvgPropertyBlock* rect = nullptr;
    SvgPropertyBlockOf(read.context, 2, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_STREQ(rect->fill.color.text, "black");
    // A marker address that is never dereferenced. It tells a call that leaves the output alone
    // from one that stores null; the output must stay untouched for a type without a property
    // block and for index -1.
    SvgPropertyBlock* style = reinterpret_cast<SvgPropertyBlock*>(1);
    SvgPropertyBlockOf(read.context, 3, &style);
    EXPECT_EQ(style, reinterpret_cast<SvgPropertyBlock*>(1));
    SvgPropertyBlockOf(read.context, -1, &style);
    EXPECT_EQ(style, reinterpret_cast<SvgPropertyBlock*>(1));
}

TEST(ReadDocument, RootMustBeSvgExactly) {
    // The root is compared as written: case matters, and a prefix fails even when it is bound to
    // the SVG namespace. An undeclared prefix is not malformed by itself, so foo:bar in the last
    // case does not stop the read.
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"<SVG/>", SVG_ERR_NOT_SVG_ROOT},
        {"<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"/>", SVG_ERR_NOT_SVG_ROOT},
        {"<?xml version=\"1.0\"?><html><svg/></html>", SVG_ERR_NOT_SVG_ROOT},
        {"<svg:svg/>", SVG_ERR_NOT_SVG_ROOT},  // undeclared prefix: a namespace error only
        {"<svg xmlns:xlink='x'><use xlink:href='#a' foo:bar='1'/></svg>", 1},
    };
    for (const Case& c : cases) {
        Read read(c.text);
        EXPECT_EQ(read.result, c.result) << c.text;
    }
}

TEST(ReadDocument, MalformedInputIsFormatError) {
    // In order: a mismatched end tag, a document with no element, a repeated attribute, a control
    // character that XML does not allow, a second root, and a tag cut short.
    const char* cases[] = {
        "<svg><g></svg>",
        "<?xml version=\"1.0\"?><!-- only a comment -->",
        "<svg a='1' a='2'/>",
        "<svg>\x0c</svg>",
        "<svg><rect/></svg><svg/>",
        "<svg",
    };
    for (const char* text : cases) {
        Read read(text);
        EXPECT_EQ(read.result, FLT_ERR_FORMAT) << text;
    }
    // Text is single-byte: no decoder for UTF-16 or EBCDIC is switched on.
    const std::string utf16("<\0s\0v\0g\0/\0>\0", 12);
    std::string utf16Big = "<\0?\0x\0m\0l\0";
    for (int i = 0; i < 20000; ++i) utf16Big += std::string("<\0g\0/\0>\0", 8);
    const std::string ebcdic("\x4C\x6F\xA7\x94\x93\x40", 6);
    for (const std::string& text : {utf16, utf16Big, ebcdic}) {
        Read read(text);
        EXPECT_EQ(read.result, FLT_ERR_FORMAT);
    }
}

TEST(ReadDocument, StreamFailures) {
    // An empty stream counts as a failed read, not as malformed XML.
    Read empty("");
    EXPECT_EQ(empty.result, FLT_ERR_FILE_READ);

    MemoryStream shortStream;
    shortStream.bytes = "<svg><rect/></svg>";
    // The text is 18 bytes long, so 82 of the announced bytes never arrive. The shortfall must
    // fail even though the delivered part is a complete document.
    shortStream.announced = 100;  // claims more than it delivers
    shortStream.Adopt();
    SvgReadContext* context = NewReadContext();
    EXPECT_EQ(SvgReadDocument(context, 1), FLT_ERR_FILE_READ);
    SvgFreeReadContext(context);

    MemoryStream positionedAtEnd;
    positionedAtEnd.bytes = "<svg/>";
    // Position 6 is the length of the text, so nothing is left to read.
    positionedAtEnd.position = 6;
    positionedAtEnd.Adopt();
    context = NewReadContext();
    EXPECT_EQ(SvgReadDocument(context, 1), FLT_ERR_FILE_READ);
    SvgFreeReadContext(context);
}

TEST(ReadDocument, ShortReadsAreCollected) {
    MemoryStream stream;
    stream.bytes = "<svg><g><line/><circle r='1'/></g><path d=''/></svg>";
    // The text is 52 bytes, so chunks of at most 7 need at least eight reads. Taking the first
    // chunk for the whole would end the input inside the second tag.
    stream.maxChunk = 7;
    stream.Adopt();
    SvgReadContext* context = NewReadContext();
    EXPECT_EQ(SvgReadDocument(context, 1), 1);
    EXPECT_EQ(context->recordCount, 5);
    SvgFreeReadContext(context);
}

TEST(ReadDocument, ReadsFromTheRememberedPosition) {
    // The three leading bytes are a UTF-8 byte order mark, and position 3 starts the read just
    // past them.
    Read read("\xEF\xBB\xBF<?xml version=\"1.0\"?><svg/>", SVG_DEFAULT_VERSION, 3);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.context->recordCount, 1);
}

// The groups and their root give depth + 1 nesting levels and as many records.
std::string Nested(int depth) {
    std::string text = "<svg>";
    for (int i = 0; i < depth; ++i) text += "<g>";
    for (int i = 0; i < depth; ++i) text += "</g>";
    return text + "</svg>";
}

// The bound lies between 201 and 301 levels, root included. The last case checks that far deeper
// text gets the same error instead of exhausting the call stack.
TEST(ReadDocument, NestingIsBounded) {
    Read within(Nested(200));
    EXPECT_EQ(within.result, 1);
    EXPECT_EQ(within.context->recordCount, 201);
    Read beyond(Nested(300));
    EXPECT_EQ(beyond.result, FLT_ERR_FORMAT);
    Read far(Nested(100000));
    EXPECT_EQ(far.result, FLT_ERR_FORMAT);
}

TEST(ReadDocument, EntityAmplificationIsRefused) {
    // Each entity refers ten times to the one before it, so a11 stands for 10^11 copies of a
    // three-letter text, about 300 GB. It is used in content and in an attribute value, and the
    // read must end with an error instead of expanding it.
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a0 \"lol\">";
    for (int i = 1; i < 12; ++i)
        text += "<!ENTITY a" + std::to_string(i) + " \"" + std::string() + [&] {
            std::string s;
            for (int k = 0; k < 10; ++k) s += "&a" + std::to_string(i - 1) + ";";
            return s;
        }() + "\">";
    text += "]><svg><text>&a11;</text><rect style=\"&a11;\"/></svg>";
    Read read(text);
    EXPECT_EQ(read.result, FLT_ERR_FORMAT);
}

TEST(ReadDocument, HostileButWellFormedInputReads) {
    // Overflowing numbers, a hexadecimal width and bytes above 0x7F must not fail the read or lose
    // the element. The long paths hold about 9,000,000 and 4,000,000 bytes, both under the
    // parser's limit, whereas the refused one has 10 << 20 = 10,485,760 digits.
    struct Case {
        std::string text;
        int records;
    } cases[] = {
        {"<svg><rect x='1e999' y='-1e999' width='0x10' height='1'/></svg>", 2},
        {"<svg><text>caf\xE9 \xFF\x80</text></svg>", 2},
        {"<svg><path d='M0 " + std::string(9000000, '1') + "'/></svg>", 2},
        {"<svg><desc>" + std::string(300000, 'x') + "&#x2022;&amp;</desc></svg>", 2},
        {"<svg><path d='M0 0" + [] {
             std::string d;
             for (int i = 0; i < 1000000; ++i) d += "l1 1";
             return d;
         }() + "'/></svg>", 2},
    };
    for (const Case& c : cases) {
        Read read(c.text);
        // Some texts run to millions of bytes, so the message shows just the beginning.
        EXPECT_EQ(read.result, 1) << c.text.substr(0, 40);
        EXPECT_EQ(read.context->recordCount, c.records);
    }
    // A start tag above the parser's 10,000,000-byte limit is refused, not read.
    Read huge("<svg><path d='" + std::string(10 << 20, '1') + "'/></svg>");
    EXPECT_EQ(huge.result, FLT_ERR_FORMAT);
}

TEST(ReadDocument, ManyElementsGrowTheArrays) {
    std::string text = "<svg>";
    for (int i = 0; i < 5000; ++i) text += "<g><line/><line/></g>";
    text += "</svg>";
    Read read(text);
    ASSERT_EQ(read.result, 1);
    // A group adds three records: 1 + 3 * 5000 = 15001. Group k sits at 1 + 3k, so the last, k =
    // 4999, is record 14998 and its lines are 14999 and 15000.
    EXPECT_EQ(read.context->recordCount, 15001);
    EXPECT_EQ(read[0].childCount, 5000);
    EXPECT_EQ(read.Children(0).back(), 14998);
    EXPECT_EQ(read[15000].parent, 14998);
}

TEST(ReadDocument, ThreadsReadAtOnceWithTheirOwnStreams) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // Thread t expects 1 + 2(t + 1) records, which is 3, 5, 7 or 9, so a read that picked up
        // another thread's text would show a wrong count. A thread writes just its own element of
        // failures, so no lock is needed, and the vector is checked after the joins.
        threads.emplace_back([t, &failures] {
            std::string text = "<svg xml:space='preserve'>";
            for (int i = 0; i <= t; ++i) text += "<g><line/></g>";
            text += "</svg>";
            for (int round = 0; round < 25; ++round) {
                Read read(text);
                if (read.result != 1 || read.context->recordCount != 1 + 2 * (t + 1)) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, (std::vector<int>{0, 0, 0, 0}));
}

TEST(ReadDocument, NothingLeaksOnAnyPath) {
    const char* cases[] = {"<svg><g><line/></g></svg>", "<svg><g></svg>", "<html/>", "",
                           "<svg><foo><g/></foo><defs><rect/></defs></svg>"};
    for (const char* text : cases) {
        // The inner scope destroys the Read before the second count, so the release of the context
        // is part of the balance. The cases cover success, malformed XML, a wrong root, an empty
        // stream and a dropped subtree.
        const long before = PlatformLiveAllocations(AllocSource::Runtime);
        { Read read(text); }
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), before) << text;
    }
}

TEST(ReadDocument, OutOfMemoryIsReportedAndCleanedUp) {
    std::string text = "<svg>";
    // Seven records in each of 40 groups plus the root make 281, and the sweep's n selects the
    // allocation that fails while they are read.
    for (int i = 0; i < 40; ++i) text += "<g><line/><line/><line/><line/><line/><line/></g>";
    text += "</svg>";
    // Fail each runtime allocation in turn: every failure is -1 and frees all.
    SweepAllocationFailures([&](long n) { return ReadWithFailure(text, AllocSource::Runtime, n); });
}

}  // namespace

/*
 * Checks how use and image store their references, and which result wins when several attributes
 * are wrong. References are kept as text and not followed while reading. An image reference ends
 * up either as a name or as decoded bytes, chosen by the pieces between its commas and semicolons.
 * The last test also follows the image's id copy through kernel memory, using allocation counts
 * and a forced failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filter/kivosvg.h"
#include "platform/test_hooks.h"
#include "svg/elements/element_read.h"

namespace {

const char* kRoot = "<svg xmlns:xlink='http://www.w3.org/1999/xlink'>";

// The root binds the xlink prefix, and the first element of the body becomes record 1.
std::string Doc(const std::string& body) { return kRoot + body + "</svg>"; }

TEST(Use, Href) {
    DocumentRead read(Doc("<use xlink:href='#a'/><use xlink:href='f.svg#a'/><use/>"));
    ASSERT_EQ(read.result, 1);
    // A reference within the document loses its #, while one into another file is kept whole.
    EXPECT_STREQ(read.at<SvgUseData>(1).href, "a");
    EXPECT_STREQ(read.at<SvgUseData>(2).href, "f.svg#a");
    const auto& bare = read.at<SvgUseData>(3);
    // A use without href is accepted. The null marks it as missing, and its four lengths still
    // hold a defined zero in pixels.
    EXPECT_EQ(bare.href, nullptr);
    for (const SvgLength* l : {&bare.x, &bare.y, &bare.width, &bare.height}) {
        EXPECT_EQ(l->unit, SVG_UNIT_PX);
        EXPECT_DOUBLE_EQ(l->value, 0);
    }
}

TEST(Use, ReferencesToItselfOrAnAncestorAreOnlyStored) {
    DocumentRead read(Doc("<g id='g'><use id='u' xlink:href='#u'/><use xlink:href='#g'/></g>"));
    ASSERT_EQ(read.result, 1);
    // The g is record 1, so the two uses are 2 and 3. Since no target is looked up here, a use
    // that names itself or its ancestor cannot make the read recurse.
    EXPECT_STREQ(read.at<SvgUseData>(2).href, "u");
    EXPECT_STREQ(read.at<SvgUseData>(3).href, "g");
}

TEST(ReferenceReaders, Results) {
    struct Case {
        const char* body;
        int result;
    } cases[] = {
        {"<use xmlns:foo='x'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<use xlink:foo='x'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<use xlink:href='#a' xlink:HREF='#b'/>", SVG_ERR_DUPLICATE_ATTRIBUTE},
        {"<use xlink:href='#a' XLINK:HREF='#b'/>", 1},
        {"<use width='1qq'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<use xlink:title='t' xlink:actuate='onLoad' xlink:role='r)' fill='red'/>", 1},
        {"<image xlink:href='a.png' width='1' height='1'/>", 1},
        {"<image xlink:href='a.png' height='1'/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<image x='1qq' width='1' height='1'/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<image width='1' height='1' xlink:href='x;base64'/>", SVG_ERR_INVALID_VALUE},
        {"<image xlink:href='x;base64' width='1' height='1'/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<image xlink:href='data:x;base64, ;y' width='1' height='1'/>", SVG_ERR_MISSING_ATTRIBUTE},
        {"<image width='1' height='1' xlink:href='data:x;base64, ;y'/>", SVG_ERR_INVALID_VALUE},
        {"<image width='1' height='1' xlink:href=''/>", 1},
        {"<image width='1' height='1' xlink:href=',;'/>", 1},
        {"<image xlink:href='a' width='1' height='1' xmlns:foo='x'/>", SVG_ERR_UNKNOWN_ATTRIBUTE},
        {"<image a:adobe-blending-mode='m' a:adobe-opacity-share='1' xlink:href='a' width='1' "
         "height='1' clip='auto' overflow='x'/>",
         1},
        {"<image xlink:href='a' width='1' height='1' id='p' ID='q'/>", SVG_ERR_DUPLICATE_ATTRIBUTE},
    };
    // For image the order of attributes matters. A bad value stops the loop, and then the required
    // names are checked: x='1qq' before width and height answers missing attribute, while a bad
    // href after both answers invalid value. An href with nothing usable in it, such as ',;',
    // still counts as present.
    for (const Case& c : cases) {
        DocumentRead read(Doc(c.body));
        EXPECT_EQ(read.result, c.result) << c.body;
    }
}

TEST(Image, HrefForms) {
    struct Case {
        const char* href;
        const char* stored;  // null: data
        const char* data;
    } cases[] = {
        {"data:image/png;base64,QUJD", nullptr, "ABC"},
        {"data:image/png;base64,QQ==", nullptr, "A"},
        {"pic.png", "pic.png", nullptr},
        {"#pic", "#pic", nullptr},
        {"a,b.png", "a", nullptr},
        {"a;b.png", "a", nullptr},
        {"base64,QUJD", "base64", nullptr},
        {"data:x;BASE64,QUJD", "data:x", nullptr},
        {"data:x;;base64,,QUJD;x", nullptr, "ABC"},
        // Bytes outside the alphabet do not stop the decoding.
        {"data:x;base64,Q*JD", nullptr, nullptr},
    };
    // The value is split at commas and semicolons, and empty pieces are skipped, so ";;base64,,"
    // still leads to the data. Base64 has to be written in lower case: with BASE64 the first
    // piece, data:x, is stored as a name. As a first piece, base64 is itself just a name. QUJD
    // carries four times six bits and gives the three bytes ABC.
    for (const Case& c : cases) {
        DocumentRead read(Doc(std::string("<image width='1' height='1' xlink:href='") + c.href + "'/>"));
        ASSERT_EQ(read.result, 1) << c.href;
        const auto& a = read.at<SvgImageData>(1);
        if (c.stored) {
            // Name and data exclude each other: with a name stored there are no bytes, and with
            // data href is null.
            EXPECT_STREQ(a.href, c.stored) << c.href;
            EXPECT_EQ(a.data, nullptr);
            EXPECT_EQ(a.dataLength, 0);
        } else {
            EXPECT_EQ(a.href, nullptr) << c.href;
            ASSERT_NE(a.data, nullptr) << c.href;
            if (c.data) {
                // The length is asserted first, so the comparison below cannot run past the
                // decoded bytes.
                ASSERT_EQ(a.dataLength, static_cast<int>(std::strlen(c.data))) << c.href;
                EXPECT_EQ(std::memcmp(a.data, c.data, std::strlen(c.data)), 0) << c.href;
            } else {
                // For input outside the alphabet, the test asks for some bytes but does not fix
                // which.
                EXPECT_GT(a.dataLength, 0);
            }
        }
    }
}

TEST(Image, KeepsOnlyItsGroupsAndTheIdInKernelMemory) {
    DocumentRead read(Doc(
        "<g fill='green'><image id='p' fill='red' stroke='blue' font-family='x' color='red' display='none' "
        "xlink:href='a' width='1' height='1' preserveAspectRatio='none'/></g>"));
    ASSERT_EQ(read.result, 1);
    const auto& a = read.at<SvgImageData>(2);
    // The image's own fill, stroke and font-family are accepted but not stored, so fill stays the
    // green inherited from g. Color and display are taken from the tag.
    EXPECT_STREQ(a.properties.fill.color.text, "green");
    EXPECT_EQ(a.properties.stroke.kind, SVG_PAINT_NONE);
    EXPECT_EQ(a.properties.fontFamily, nullptr);
    EXPECT_STREQ(a.properties.color.text, "red");
    EXPECT_EQ(a.properties.display, 16);
    EXPECT_EQ(a.preserveAspectRatio.align, SVG_ALIGN_NONE);
    EXPECT_STREQ(a.idCopy, "p");
    EXPECT_EQ(a.x.unit, SVG_UNIT_PX);

    // The first document is still alive here, so its id copy is already part of this count.
    const long kernel = PlatformLiveAllocations(AllocSource::Kernel);
    {
        DocumentRead twice(Doc("<image xlink:href='a' width='1' height='1' id='p' ID='q'/>"));
        EXPECT_EQ(twice.result, SVG_ERR_DUPLICATE_ATTRIBUTE);
        // The second id is stored before the duplicate is reported. The copy of p must have been
        // released by then, as the count is just one higher.
        EXPECT_STREQ(twice.at<SvgImageData>(1).idCopy, "q");
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel + 1);
    }
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel);

    // Built by hand because DocumentRead reads in its constructor, and the failure has to be armed
    // after the context is made and before the read starts.
    MemoryStream stream;
    stream.bytes = Doc("<image id='p' xlink:href='a' width='1' height='1'/>");
    stream.Adopt();
    SvgReadContext* context = NewReadContext();
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    const int result = SvgReadDocument(context, 1);
    // Zero turns the failure off again, so that later allocations are not affected.
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    // The id copy failed, so the loop stopped before the required names.
    EXPECT_EQ(result, SVG_ERR_MISSING_ATTRIBUTE);
    SvgFreeReadContext(context);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel);
}

}  // namespace

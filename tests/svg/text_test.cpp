/*
 * Checks the text helpers: marked text built from an element tree, blank handling, and Base64 in
 * both directions. Marked text wraps runs of characters in STRING tags and shows tspan and tref as
 * nested tags, so expectations are mostly complete strings. The functions that build text return
 * runtime-heap strings the caller must free, the blank functions edit in place, and Base64 writes
 * into buffers the caller supplies.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "filter/kivosvg.h"
#include "platform/runtime_heap.h"
#include "platform/xml/xml_tree.h"
#include "svg/base64.h"
#include "svg/xml_text.h"

namespace {

// Frees the text on scope exit, also when an exception leaves the scope. It must not be copied, as
// both copies would free the same pointer.
struct Owned {
    char* text;
    ~Owned() { RuntimeFree(text); }
};

// Returns null when there is no element child, so Marked must be given a root that has one.
const XmlElement* FirstElement(const XmlElement& e) {
    for (const auto& c : e.children)
        if (c->kind() == XML_NODE_ELEMENT) return static_cast<const XmlElement*>(c.get());
    return nullptr;
}

// The marked text of the root's first element child.
std::string Marked(const std::string& svg, int preserveAll = 0) {
    std::unique_ptr<XmlDocument> doc(XmlParserParse(svg.data(), svg.size()));
    Owned text{XmlElementGetMarkedText(FirstElement(*doc->root), preserveAll)};
    // The string is copied before Owned frees the original. The placeholder keeps a null result
    // apart from an empty text.
    return text.text ? text.text : "(null)";
}

TEST(MarkedText, RunsTspansAndTrefs) {
    // A child that is not plain text ends the current run and a new one starts after it, even if
    // empty: CDATA, g and a comment make three breaks and so four runs. Their content is dropped,
    // as are the entity's text and the q inside tref. Blanks collapse to one but are not trimmed
    // at the ends. Decoded ampersands and angle brackets are not escaped again, so the result need
    // not be well-formed XML.
    struct Case {
        const char* svg;
        const char* marked;
    } cases[] = {
        {"<svg><text>  a   b  </text></svg>", "<STRING> a b </STRING>"},
        {"<svg><text xml:space='preserve'>  a \n b  </text></svg>", "<STRING>  a \n b  </STRING>"},
        {"<svg><text>x<tspan> y </tspan>z</text></svg>",
         "<STRING>x</STRING><TSPAN><STRING> y </STRING></TSPAN><STRING>z</STRING>"},
        {"<!DOCTYPE svg [<!ENTITY e 'E'>]><svg><text>a&e;b</text></svg>", "<STRING>a</STRING><STRING>b</STRING>"},
        {"<svg><text>a<![CDATA[c]]><g>q</g><!--n--></text></svg>",
         "<STRING>a</STRING><STRING></STRING><STRING></STRING><STRING></STRING>"},
        {"<svg><text><tref>q</tref></text></svg>", "<STRING></STRING><TREF></TREF><STRING></STRING>"},
        {"<svg><text>Fish &amp; &lt;Chips&gt;</text></svg>", "<STRING>Fish & <Chips></STRING>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Marked(c.svg), c.marked) << c.svg;
}

TEST(MarkedText, PreserveFlagsOfElementReadAndParent) {
    EXPECT_EQ(Marked("<svg><text>  a  </text></svg>", 1), "<STRING>  a  </STRING>");
    // A preserving tspan does not survive a parent that normalises.
    EXPECT_EQ(Marked("<svg><text><tspan xml:space='preserve'>  a  </tspan></text></svg>"),
              "<STRING></STRING><TSPAN><STRING> a </STRING></TSPAN><STRING></STRING>");
    // The reverse case: preserving on the parent is not inherited, so a tspan without its own
    // xml:space is normalised.
    EXPECT_EQ(Marked("<svg><text xml:space='preserve'><tspan>  a  </tspan></text></svg>"),
              "<STRING></STRING><TSPAN><STRING> a </STRING></TSPAN><STRING></STRING>");
}

TEST(MarkedText, DeepTspanNestingIsBoundedByTheTree) {
    std::string svg = "<svg><text>";
    for (int i = 0; i < 250; ++i) svg += "<tspan>x";
    for (int i = 0; i < 250; ++i) svg += "</tspan>";
    svg += "</text></svg>";
    const std::string marked = Marked(svg);
    // These 34 characters are the empty run before the tspan (17), the TSPAN tag (7), the STRING
    // tag (8), then x and the next bracket. With svg and text the tree is 252 levels deep.
    EXPECT_EQ(marked.substr(0, 34), "<STRING></STRING><TSPAN><STRING>x<");
}

TEST(XmlText, AttributeTextsAndBlankRules) {
    const std::string svg = "<svg a=' \r\n v \t' b='   ' c=' x  y '/>";
    std::unique_ptr<XmlDocument> doc(XmlParserParse(svg.data(), svg.size()));
    const char* expected[] = {"v", "", "x  y"};
    for (int i = 0; i < 3; ++i) {
        // Blanks are trimmed at the ends and kept inside, and an all-blank value gives an empty
        // string, not null.
        Owned text{XmlNodeGetText(nullptr, doc->root->attributes[i].get())};
        EXPECT_STREQ(text.text, expected[i]);
    }
    // A writable array, because both functions change the text in place. Collapsing leaves one
    // blank at each end, which normalising then removes.
    char s[] = "\t a \r\n\n b  ";
    XmlCollapseBlanks(s);
    EXPECT_STREQ(s, " a b ");
    XmlNormalizeBlanks(s);
    EXPECT_STREQ(s, "a b");
}

std::string Decode(const std::string& text, int* result = nullptr) {
    unsigned char out[64] = {};
    // Goes in as the room available and comes back as the number of bytes decoded.
    size_t capacity = sizeof(out);
    const int r = Base64Decode(text.data(), text.size(), out, &capacity);
    if (result) *result = r;
    return r == 1 ? std::string(reinterpret_cast<char*>(out), capacity) : std::string("(fail)");
}

TEST(Base64, DecodeFollowsTheGroupRules) {
    EXPECT_EQ(Decode("TWFu"), "Man");
    EXPECT_EQ(Decode("TWE="), "Ma");
    EXPECT_EQ(Decode("TQ=="), "M");
    EXPECT_EQ(Decode("TWFu TWFu"), "ManMan");
    EXPECT_EQ(Decode(" \nTWFu"), "Man");
    // Blanks are skipped between groups but not inside one. Here the blank takes the third place
    // of the group, which gives 4D 60 45, and the leftover u gives B8 by itself.
    EXPECT_EQ(Decode("TW Fu"), "\x4D\x60\x45\xB8");
    EXPECT_EQ(Decode("T\xFF\xFF="), std::string("\x4C\x10", 2));
    unsigned char out[3] = {7, 7, 7};
    // Three bytes would hold the decoded text, yet this room is refused, and neither the buffer
    // nor the capacity is changed.
    size_t capacity = 3;
    EXPECT_EQ(Base64Decode("TWFu", 4, out, &capacity), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(capacity, 3u);
    EXPECT_EQ(Base64Decode(nullptr, 0, out, &capacity), FLT_ERR_BAD_ARGUMENT);
}

TEST(Base64, EncodeWritesWholeGroupsWithoutPadding) {
    // length counts the meaningful characters, 2 for a single byte, while a whole group of four is
    // written with A in the places left over. Starting length at 99 shows that it is set for empty
    // input too.
    struct Case {
        const char* bytes;
        size_t length;
        const char* written;
    } cases[] = {{"M", 2, "TQAA"}, {"Ma", 3, "TWEA"}, {"Man", 4, "TWFu"}, {"", 0, ""}};
    for (const Case& c : cases) {
        const size_t n = std::strlen(c.bytes);
        std::string out(Base64EncodedRoom(n), '#');
        size_t length = 99;
        EXPECT_EQ(Base64Encode(reinterpret_cast<const unsigned char*>(c.bytes), n, out.data(), &length), 1);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(out, c.written);
    }
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    std::string encoded(Base64EncodedRoom(bytes.size()), '\0');
    size_t length = 0;
    Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), encoded.data(), &length);
    std::string decoded(encoded.size(), '\0');
    size_t capacity = decoded.size();
    // 256 bytes are 85 groups and one byte, so length is 85 * 4 + 2 = 342, followed by two filler
    // characters. Decoding has to stop at length, or the filler would add two bytes.
    ASSERT_EQ(Base64Decode(encoded.data(), length, reinterpret_cast<unsigned char*>(decoded.data()), &capacity), 1);
    EXPECT_EQ(decoded.substr(0, capacity), bytes);
}

}  // namespace

/*
 * Checks the tree that XmlParserParse builds from SVG text: node kinds, names, decoded values,
 * entity lookups and errors. Each test parses a short document through Parse and walks the
 * children from the root, with small helpers that reduce nodes to names or kind and text pairs.
 * The parser puts a text node, often an empty one, around child elements, so fixed child indexes
 * count those too. Node pointers stay valid only while the document that owns them lives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/xml/xml_tree.h"

namespace {

// Takes ownership of the tree the parser returns. A syntax error leaves as a ParsingException
// before there is anything to own.
std::unique_ptr<XmlDocument> Parse(const std::string& text) {
    return std::unique_ptr<XmlDocument>(XmlParserParse(text.data(), text.size()));
}

std::vector<std::string> AttributeNames(const XmlElement& e) {
    std::vector<std::string> names;
    for (const auto& a : e.attributes) names.push_back(a->name);
    return names;
}

// Skips the text node that comes before the first element even when nothing is written there. The
// kind check is what makes the downcast valid.
const XmlElement* FirstElement(const XmlElement& e) {
    for (const auto& c : e.children)
        if (c->kind() == XML_NODE_ELEMENT) return static_cast<const XmlElement*>(c.get());
    return nullptr;
}

// Kinds and texts of the children, empty texts left out.
std::vector<std::pair<int, std::string>> Children(const XmlElement& e) {
    // A reference is reported by its name, the other kinds by their value.
    std::vector<std::pair<int, std::string>> out;
    for (const auto& c : e.children) {
        if (c->kind() == XML_NODE_TEXT && c->value.empty()) continue;
        out.emplace_back(c->kind(), c->kind() == XML_NODE_REFERENCE ? c->name : c->value);
    }
    return out;
}

// General entities stay unexpanded, as the raw &st0; in an attribute or as a reference node that
// splits the text. Character references and the predefined entities are replaced by their
// characters at once.
TEST(XmlTree, AttributesKeepOrderPrefixesAndRawText) {
    auto doc = Parse("<!DOCTYPE svg [<!ENTITY st0 \"fill:red;\">]>"
                     "<svg xmlns=\"u\" a=\" &st0; \" xmlns:xlink=\"v\" d=\"1&#xA;2\" e='&lt;&#233;&#x2022;&amp;x'"
                     " xlink:href = \"#i\" t=\"a\tb\r\nc\"><text>a&st0;b<![CDATA[c]]><!--d--><?pi data?></text></svg>");
    const XmlElement& root = *doc->root;
    EXPECT_EQ(root.name, "svg");
    EXPECT_EQ(AttributeNames(root), (std::vector<std::string>{"xmlns", "a", "xmlns:xlink", "d", "e", "xlink:href", "t"}));
    EXPECT_EQ(root.attributes[1]->value, " &st0; ");
    EXPECT_EQ(root.attributes[3]->value, "1\n2");
    // &#233; fits the single-byte code page as E9; &#x2022; does not and becomes "?".
    EXPECT_EQ(root.attributes[4]->value, "<\xE9?&x");
    EXPECT_EQ(root.attributes[5]->value, "#i");
    // Tab, carriage return and line feed survive as written; they are not turned into blanks.
    EXPECT_EQ(root.attributes[6]->value, "a\tb\r\nc");

    const XmlElement* text = FirstElement(root);
    EXPECT_EQ(text->name, "text");
    EXPECT_EQ(Children(*text), (std::vector<std::pair<int, std::string>>{
                                   {XML_NODE_TEXT, "a"}, {XML_NODE_REFERENCE, "st0"}, {XML_NODE_TEXT, "b"},
                                   {XML_NODE_CDATA, "c"}, {XML_NODE_COMMENT, "d"}, {XML_NODE_PI, "data"}}));
    ASSERT_NE(text->FirstCData(), nullptr);
    EXPECT_EQ(text->FirstCData()->value, "c");

    std::string entity;
    EXPECT_TRUE(doc->LookupEntity("st0", &entity));
    EXPECT_EQ(entity, "fill:red;");
    // Lookup knows only the entities that the document declares, so the predefined lt is not found
    // although it is decoded in values.
    EXPECT_FALSE(doc->LookupEntity("lt", &entity));
    EXPECT_FALSE(doc->LookupEntity("nope", &entity));
}

TEST(XmlTree, ContentKeepsCharacterReferences) {
    auto doc = Parse("<svg><text>Fish &amp; Chips caf&#xE9; &#x2022;</text></svg>");
    const XmlElement* text = FirstElement(*doc->root);
    // Character references do not split the text, so the whole sentence is one node.
    ASSERT_EQ(text->children.size(), 1u);
    EXPECT_EQ(text->children[0]->value, "Fish & Chips caf\xE9 ?");
}

TEST(XmlTree, OneTextChildPerStretchEmptyOnesIncluded) {
    auto doc = Parse("<svg><a></a><b/><c><d/></c></svg>");
    const XmlElement& root = *doc->root;
    // before a, between a and b, between b and c, after c
    std::vector<int> kinds;
    for (const auto& c : root.children) kinds.push_back(c->kind());
    // 3 is a text node and 1 an element: three elements with four stretches of text around them,
    // all empty here.
    EXPECT_EQ(kinds, (std::vector<int>{3, 1, 3, 1, 3, 1, 3}));
    // An open and close pair holds one empty text node, while the self-closed b has no children at
    // all.
    EXPECT_EQ(static_cast<const XmlElement*>(root.children[1].get())->children.size(), 1u);
    EXPECT_TRUE(static_cast<const XmlElement*>(root.children[3].get())->children.empty());
    EXPECT_EQ(root.FirstChildValue(), "");
}

TEST(XmlTree, SpaceFlagIsTheElementsOwn) {
    // The value is trimmed and the attribute name matches in any case. g has no xml:space and must
    // not take over the root's setting, so code that needs inheritance has to walk up the tree
    // itself.
    auto doc = Parse("<svg xml:space=' preserve '><text xml:SPACE='default'/><g/></svg>");
    EXPECT_TRUE(doc->root->preserveSpace);
    const auto* text = static_cast<const XmlElement*>(doc->root->children[1].get());
    const auto* g = static_cast<const XmlElement*>(doc->root->children[3].get());
    EXPECT_FALSE(text->preserveSpace);
    EXPECT_FALSE(g->preserveSpace);
}

// Characters reach the tree in the single-byte code page (Latin-1), decoded
// from the file's encoding; what lies outside it reads as "?", and a byte
// that is not valid in the encoding stays as it is.
TEST(XmlTree, CharactersAreDecodedIntoTheSingleByteCodePage) {
    // An encoding that is not recognised, such as Shift_JIS here, is read as UTF-8: C3 A9 gives
    // E9. In windows-1252 the byte 80 is the euro sign and becomes "?", while 81 has no character
    // there and stays.
    struct Case {
        const char* head;
        const char* bytes;
        const char* characters;
    } cases[] = {
        {"", "\xC3\xA9", "\xE9"},                 // UTF-8 unless declared otherwise
        {"", "a\xE2\x82\xAC" "b", "a?b"},         // a euro sign is outside the code page
        {"", "\xF0\x9D\x84\x9E", "?"},            // so is a character beyond 16 bits
        {"", "\xE9t\xC3", "\xE9t\xC3"},           // bytes that are not UTF-8 stay
        {"", "\xE0\x80\xAF", "\xE0\x80\xAF"},     // an overlong form is not UTF-8
        {"<?xml version='1.0' encoding='UTF-8'?>", "\xC3\xA9\xE9", "\xE9\xE9"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?>", "\xE9\xC3\xA9", "\xE9\xC3\xA9"},
        {"<?xml version=\"1.0\" encoding = \"latin1\"?>", "\xE9", "\xE9"},
        {"<?xml version='1.0' encoding='windows-1252'?>", "\x80\xE9\x81", "?\xE9\x81"},
        {"<?xml version='1.0' encoding='ISO-8859-15'?>", "\xA4\xE9", "?\xE9"},
        {"<?xml version='1.0' encoding='Shift_JIS'?>", "\xC3\xA9", "\xE9"},
    };
    for (const Case& c : cases) {
        // The same bytes go into an attribute and into content, so both ways into the tree have to
        // decode alike.
        auto doc = Parse(std::string(c.head) + "<svg t='" + c.bytes + "'>" + c.bytes + "</svg>");
        EXPECT_EQ(doc->root->attributes[0]->value, c.characters) << c.head << " " << c.bytes;
        EXPECT_EQ(doc->root->children[0]->value, c.characters) << c.head << " " << c.bytes;
    }
}

TEST(XmlTree, ElementsOfEntityTextStayWithTheEntity) {
    // The rect inside the entity's text must not show up among the root's children; only the
    // reference named r stands there.
    auto doc = Parse("<!DOCTYPE svg [<!ENTITY r \"<rect/>\">]><svg>&r;<g/></svg>");
    std::vector<std::string> names;
    for (const auto& c : doc->root->children)
        if (c->kind() != XML_NODE_TEXT) names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string>{"r", "g"}));
}

TEST(XmlTree, SyntaxErrorsThrowWithAPosition) {
    try {
        Parse("<svg>\n<g></svg>");
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const ParsingException& e) {
        EXPECT_NE(e.error.code, 0);
        // The closing svg tag meets the open g on the second line, so lines count from 1.
        EXPECT_EQ(e.error.line, 2);
    }
    EXPECT_THROW(Parse(""), ParsingException);
    // An entity declaration outside a DOCTYPE is a syntax error.
    EXPECT_THROW(Parse("<!ENTITY x SYSTEM 'file:///etc/passwd'><svg/>"), ParsingException);
}

TEST(XmlTree, ExternalEntitiesAreNeverLoaded) {
    auto doc = Parse("<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><svg><text>&x;</text></svg>");
    // The reference stays in the tree under its name, with no file content behind it, and the
    // lookup below finds no text for it.
    EXPECT_EQ(Children(*FirstElement(*doc->root)), (std::vector<std::pair<int, std::string>>{{XML_NODE_REFERENCE, "x"}}));
    EXPECT_FALSE(doc->LookupEntity("x", nullptr));
}

}  // namespace

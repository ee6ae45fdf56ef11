// The document tree the SVG reader walks, built over libxml2. Texts are
// single-byte (Latin-1): the file's characters decoded from its encoding
// (xml_encoding.h), and a character above 0xFF, written or made by a
// reference, reads as '?'.
#pragma once
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum XmlNodeKind : int {
    XML_NODE_ELEMENT = 1,
    XML_NODE_ATTRIBUTE = 2,
    XML_NODE_TEXT = 3,
    XML_NODE_CDATA = 4,
    XML_NODE_REFERENCE = 5,
    XML_NODE_PI = 7,
    XML_NODE_COMMENT = 8,
    XML_NODE_DOCUMENT = 9,
};

// Deeper nesting is a syntax error, so every walk of the tree is bounded.
constexpr int XML_MAX_DEPTH = 256;

class XmlNode {
public:
    XmlNode(int kind, std::string name) : name(std::move(name)), kind_(kind) {}
    virtual ~XmlNode() = default;
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    int kind() const { return kind_; }

    std::string name;   // tag or attribute name as written, "#text", "#cdata-section", "#comment"
    std::string value;  // character data; the attribute's text; the reference's name is in name

private:
    int kind_;
};

// The text between the quotes as written, with numeric character references
// and the five predefined entities expanded; other entity references stay as
// "&name;".
class XmlAttribute : public XmlNode {
public:
    XmlAttribute() : XmlNode(XML_NODE_ATTRIBUTE, std::string()) {}
};

class XmlElement : public XmlNode {
public:
    explicit XmlElement(std::string name) : XmlNode(XML_NODE_ELEMENT, std::move(name)) {}

    std::vector<std::unique_ptr<XmlNode>> children;
    std::vector<std::unique_ptr<XmlAttribute>> attributes;
    // This element's own xml:space is "preserve" (trimmed); not inherited.
    bool preserveSpace = false;

    // The first CDATA child, or null.
    const XmlNode* FirstCData() const;
    // The value of the first child; empty when there is none.
    const std::string& FirstChildValue() const;
};

class XmlDocument : public XmlNode {
public:
    XmlDocument() : XmlNode(XML_NODE_DOCUMENT, "#document") {}

    std::unique_ptr<XmlElement> root;  // null: no root element
    // General entities of the internal subset: name to replacement text.
    std::unordered_map<std::string, std::string> entities;

    // True and a copy of the replacement text, or false.
    bool LookupEntity(const std::string& name, std::string* text) const;
};

struct XmlParseError {
    int code;
    int line;
    int column;
};

class ParsingException : public std::exception {
public:
    explicit ParsingException(XmlParseError error) : error(error) {}
    const char* what() const noexcept override { return "XML syntax error"; }
    XmlParseError error;
};

// Parses the bytes; throws ParsingException on a syntax error and
// std::bad_alloc when memory runs out. The caller releases the result.
XmlDocument* XmlParserParse(const char* bytes, size_t length);
void XmlDocumentRelease(XmlDocument* document);

inline bool XmlNodeIsKind(const XmlNode* node, int kind) { return node && node->kind() == kind; }

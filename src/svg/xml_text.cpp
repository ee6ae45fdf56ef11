#include "svg/xml_text.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/xml/xml_tree.h"
#include "svg/read_context.h"
#include "svg/values.h"

namespace {

void Collapse(std::string& s) {
    size_t w = 0;
    bool inBlank = false;
    for (char c : s) {
        if (SvgIsBlank(static_cast<unsigned char>(c))) {
            if (!inBlank) s[w++] = ' ';
            inBlank = true;
        } else {
            s[w++] = c;
            inBlank = false;
        }
    }
    s.resize(w);
}

void Trim(std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && SvgIsBlank(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && SvgIsBlank(static_cast<unsigned char>(s[e - 1]))) --e;
    s.erase(e);
    s.erase(0, b);
}

void Normalize(std::string& s) {
    Collapse(s);
    Trim(s);
}

// Depth is bounded by the tree's nesting limit.
void BuildMarked(const XmlElement* element, bool preserveAll, std::string& out) {
    for (const auto& child : element->children) {
        if (child->kind() == XML_NODE_TEXT) {
            out += "<STRING>";
            out += child->value;
            out += "</STRING>";
        } else if (child->kind() == XML_NODE_ELEMENT && child->name == "tspan") {
            const auto* tspan = static_cast<const XmlElement*>(child.get());
            std::string inner;
            BuildMarked(tspan, preserveAll, inner);
            if (!tspan->preserveSpace && !preserveAll) Normalize(inner);
            out += "<TSPAN>";
            out += inner;
            out += "</TSPAN>";
        } else if (child->kind() == XML_NODE_ELEMENT && child->name == "tref") {
            out += "<TREF></TREF>";
        }
    }
}

char* Copy(const std::string& s) { return SvgCopyText(s.data(), s.size()); }

}  // namespace

void XmlTrimBlanks(char* text) {
    if (!text) return;
    const size_t n = std::strlen(text);
    size_t b = 0, e = n;
    while (b < e && SvgIsBlank(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && SvgIsBlank(static_cast<unsigned char>(text[e - 1]))) --e;
    std::memmove(text, text + b, e - b);
    text[e - b] = '\0';
}

void XmlCollapseBlanks(char* text) {
    if (!text) return;
    char* w = text;
    bool inBlank = false;
    for (const char* r = text; *r; ++r) {
        if (SvgIsBlank(static_cast<unsigned char>(*r))) {
            if (!inBlank) *w++ = ' ';
            inBlank = true;
        } else {
            *w++ = *r;
            inBlank = false;
        }
    }
    *w = '\0';
}

void XmlNormalizeBlanks(char* text) {
    XmlCollapseBlanks(text);
    XmlTrimBlanks(text);
}

char* XmlAttributeGetText(const XmlAttribute* attribute) {
    if (!attribute) return nullptr;
    char* text = Copy(attribute->value);
    XmlTrimBlanks(text);
    return text;
}

char* XmlElementGetMarkedText(const XmlElement* element, int preserveAllSpace) {
    if (!element) return nullptr;
    try {
        std::string marked;
        BuildMarked(element, preserveAllSpace != 0, marked);
        if (!element->preserveSpace && !preserveAllSpace) Normalize(marked);
        return Copy(marked);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

char* XmlDocumentGetText(const XmlDocument* document) {
    if (!document) return nullptr;
    try {
        std::string text;
        if (document->root) BuildMarked(document->root.get(), false, text);
        Normalize(text);
        return Copy(text);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

char* XmlNodeGetText(const SvgReadContext* context, const XmlNode* node) {
    if (!node) return nullptr;
    switch (node->kind()) {
        case XML_NODE_ATTRIBUTE:
            return XmlAttributeGetText(static_cast<const XmlAttribute*>(node));
        case XML_NODE_ELEMENT:
            return XmlElementGetMarkedText(static_cast<const XmlElement*>(node),
                                           context ? context->preserveAllSpace : 0);
        case XML_NODE_DOCUMENT:
            return XmlDocumentGetText(static_cast<const XmlDocument*>(node));
        default:
            return Copy(node->value);
    }
}

// Texts taken from the document tree: trimmed attribute values, the marked
// character content of text elements, and the blank rules they use.
#pragma once

class XmlNode;
class XmlElement;
class XmlAttribute;
class XmlDocument;
struct SvgReadContext;

// A new runtime-heap string by the node's kind, or null when out of memory.
// The context gives the read's own space flag and keeps the marked texts of
// the read, so that nested tspans cost one build each; null builds anew.
char* XmlNodeGetText(SvgReadContext* context, const XmlNode* node);
char* XmlAttributeGetText(const XmlAttribute* attribute);
char* XmlElementGetMarkedText(const XmlElement* element, int preserveAllSpace);
char* XmlDocumentGetText(const XmlDocument* document);

// Releases the marked texts the read kept (at its end; the elements they
// belong to go with the document).
void SvgFreeMarkedTexts(SvgReadContext* context);

void XmlTrimBlanks(char* text);
void XmlCollapseBlanks(char* text);
void XmlNormalizeBlanks(char* text);

#include "svg/xml_text.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/runtime_heap.h"
#include "platform/xml/xml_tree.h"
#include "svg/read_context.h"
#include "svg/values.h"

namespace {

// Collapses the blank runs of s from `from` on.
void CollapseFrom(std::string& s, size_t from) {
    size_t w = from;
    bool inBlank = false;
    for (size_t r = from; r < s.size(); ++r) {
        const char c = s[r];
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
    CollapseFrom(s, 0);
    Trim(s);
}

// Builds an element's marked text into out; the marked text of a tspan
// child comes from `child`, which answers it normalised by the child's own
// rule and tells whether it was. Blanks never meet across a marker, so
// normalising each piece is normalising the whole, and a piece already
// normalised needs no second pass. Depth is bounded by the tree's nesting
// limit.
template <class Child>
void BuildMarked(const XmlElement* element, bool normalize, std::string& out, Child child) {
    for (const auto& node : element->children) {
        if (node->kind() == XML_NODE_TEXT) {
            out += "<STRING>";
            const size_t from = out.size();
            out += node->value;
            if (normalize) CollapseFrom(out, from);
            out += "</STRING>";
        } else if (node->kind() == XML_NODE_ELEMENT && node->name == "tspan") {
            out += "<TSPAN>";
            const size_t from = out.size();
            const bool normalized = child(static_cast<const XmlElement*>(node.get()), out);
            if (normalize && !normalized) CollapseFrom(out, from);
            out += "</TSPAN>";
        } else if (node->kind() == XML_NODE_ELEMENT && node->name == "tref") {
            out += "<TREF></TREF>";
        }
    }
}

bool Normalizes(const XmlElement* element, bool preserveAll) { return !element->preserveSpace && !preserveAll; }

char* Copy(const std::string& s) { return SvgCopyText(s.data(), s.size()); }

}  // namespace

// The marked texts of one read, each element's built once: the build of a
// text leaves those of its tspans here, and their own readers take them.
struct SvgMarkedTexts {
    struct Entry {
        std::unique_ptr<char, void (*)(void*)> text{nullptr, RuntimeFree};  // runtime heap
        size_t length = 0;
        bool preserveAll = false;
        bool normalized = false;
    };
    std::unordered_map<const XmlElement*, Entry> built;
};

namespace {

SvgMarkedTexts::Entry* Stored(SvgMarkedTexts* store, const XmlElement* element, bool preserveAll) {
    if (!store) return nullptr;
    auto found = store->built.find(element);
    return found != store->built.end() && found->second.preserveAll == preserveAll ? &found->second : nullptr;
}

// Appends the element's marked text. With a store: the one built before, or
// built now in place with a copy of every tspan's kept for its reader;
// without one, every element is built anew.
bool AppendMarked(SvgMarkedTexts* store, const XmlElement* element, bool preserveAll, std::string& out) {
    if (const SvgMarkedTexts::Entry* entry = Stored(store, element, preserveAll)) {
        out.append(entry->text.get(), entry->length);
        return entry->normalized;
    }
    const bool normalize = Normalizes(element, preserveAll);
    BuildMarked(element, normalize, out, [store, preserveAll](const XmlElement* tspan, std::string& into) {
        const size_t from = into.size();
        const bool normalized = AppendMarked(store, tspan, preserveAll, into);
        if (!store) return normalized;
        SvgMarkedTexts::Entry entry;
        entry.length = into.size() - from;
        entry.text.reset(SvgCopyText(into.data() + from, entry.length));
        if (!entry.text) throw std::bad_alloc();
        entry.preserveAll = preserveAll;
        entry.normalized = normalized;
        store->built[tspan] = std::move(entry);
        return normalized;
    });
    return normalize;
}

// The element's marked text for its own reader, who asks once: a stored one
// is handed over and forgotten.
char* TakeMarked(SvgReadContext* context, const XmlElement* element) {
    const bool preserveAll = context->preserveAllSpace != 0;
    try {
        if (!context->markedTexts) context->markedTexts = new SvgMarkedTexts;
        SvgMarkedTexts* store = context->markedTexts;
        if (SvgMarkedTexts::Entry* entry = Stored(store, element, preserveAll)) {
            char* text = entry->text.release();
            store->built.erase(element);
            return text;
        }
        std::string marked;
        AppendMarked(store, element, preserveAll, marked);
        return Copy(marked);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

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
        AppendMarked(nullptr, element, preserveAllSpace != 0, marked);
        return Copy(marked);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

char* XmlDocumentGetText(const XmlDocument* document) {
    if (!document) return nullptr;
    try {
        std::string text;
        if (document->root) AppendMarked(nullptr, document->root.get(), false, text);
        Normalize(text);
        return Copy(text);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void SvgFreeMarkedTexts(SvgReadContext* context) {
    delete context->markedTexts;
    context->markedTexts = nullptr;
}

char* XmlNodeGetText(SvgReadContext* context, const XmlNode* node) {
    if (!node) return nullptr;
    switch (node->kind()) {
        case XML_NODE_ATTRIBUTE:
            return XmlAttributeGetText(static_cast<const XmlAttribute*>(node));
        case XML_NODE_ELEMENT: {
            const auto* element = static_cast<const XmlElement*>(node);
            return context ? TakeMarked(context, element) : XmlElementGetMarkedText(element, 0);
        }
        case XML_NODE_DOCUMENT:
            return XmlDocumentGetText(static_cast<const XmlDocument*>(node));
        default:
            return Copy(node->value);
    }
}

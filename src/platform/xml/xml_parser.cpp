// The tree builder: libxml2 parses through SAX callbacks that build our own
// nodes. Start tags are re-read from the buffer so that attribute names keep
// their prefixes, xmlns attributes keep their place and values keep their
// raw text.
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/xml/xml_encoding.h"
#include "platform/xml/xml_tree.h"

namespace {

// Parses a document with libxml2 while SAX callbacks assemble an XmlDocument. XmlParserParse
// decodes the bytes if needed, hangs a BuildState on the parser context and installs the handlers.
// The callbacks reach that state through MainState, and its stack of open elements decides where a
// new node goes. A callback that cannot go on records the reason through Fail, which stops the
// parser; XmlParserParse turns it into an exception once libxml2 has returned. Entities are copied
// last, from the internal subset of a document that parsed well.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
constexpr int kErrorTooDeep = 1;
constexpr int kErrorInternal = 2;

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Appends UTF-8 text as single bytes (Latin-1); characters above 0xFF become '?'.
void AppendBytes(std::string& out, const unsigned char* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            // Runs of ASCII are copied in one append, as they need no decoding.
            size_t j = i + 1;
            while (j < n && p[j] < 0x80) ++j;
            out.append(reinterpret_cast<const char*>(p + i), j - i);
            i = j;
            continue;
        }
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. For C3 A9, extra is 1, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9, stored as
        // one byte.
        size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned long code = c & (0x3F >> extra);
        size_t k = 1;
        // A sequence cut off by the end of the input stops early instead of reading past n.
        for (; k <= extra && i + k < n; ++k) code = (code << 6) | (p[i + k] & 0x3F);
        out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
        i += k;
    }
}

// Null gives an empty string, so optional libxml2 strings can be passed straight in.
std::string Bytes(const xmlChar* text) {
    std::string out;
    if (text) AppendBytes(out, text, std::strlen(reinterpret_cast<const char*>(text)));
    return out;
}

void AppendCodePoint(std::string& out, unsigned long code) {
    out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
}

// A reference at p[0] == '&' that ends before `end`: the expanded character
// and the length consumed, or 0 when it stays as written.
size_t ExpandReference(const unsigned char* p, const unsigned char* end, std::string& out) {
    // The search gives up 64 bytes after the '&', so a stray one does not cause a scan of the
    // whole value.
    const unsigned char* semi = p + 1;
    while (semi < end && *semi != ';' && semi - p < 64) ++semi;
    if (semi >= end || *semi != ';') return 0;
    const size_t len = static_cast<size_t>(semi - p) + 1;
    if (p[1] == '#') {
        const bool hex = p + 2 < semi && (p[2] == 'x');
        unsigned long code = 0;
        const unsigned char* q = p + (hex ? 3 : 2);
        // "&#;" and "&#x;" have no digits and stay as written.
        if (q == semi) return 0;
        for (; q < semi; ++q) {
            unsigned digit;
            if (*q >= '0' && *q <= '9') digit = *q - '0';
            else if (hex && *q >= 'a' && *q <= 'f') digit = *q - 'a' + 10;
            else if (hex && *q >= 'A' && *q <= 'F') digit = *q - 'A' + 10;
            else return 0;
            // For "&#xE9;" the digits give 14, then 14 * 16 + 9 = 233, which becomes the single
            // byte 0xE9.
            code = code * (hex ? 16 : 10) + digit;
            // From the cap, one more hex digit gives at most 0x1100000F, which fits in 32 bits.
            // The result ends up as '?'.
            if (code > 0x10FFFF) code = 0x110000;  // stays out of range, never wraps
        }
        AppendCodePoint(out, code);
        return len;
    }
    static const struct { const char* name; char c; } kPredefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    const size_t nameLen = len - 2;
    for (const auto& e : kPredefined) {
        if (std::strlen(e.name) == nameLen && std::memcmp(p + 1, e.name, nameLen) == 0) {
            out.push_back(e.c);
            return len;
        }
    }
    // A name outside the five predefined ones, such as an entity declared in the DTD, is not
    // expanded in an attribute value.
    return 0;
}

// Bytes of the document itself; an all-ASCII document needs no decoding.
void AppendSource(std::string& out, const unsigned char* p, size_t n, bool ascii) {
    if (ascii) out.append(reinterpret_cast<const char*>(p), n);
    else AppendBytes(out, p, n);
}

// Copies the runs between '&' characters and expands each reference once: "a&lt;b&x;" becomes
// "a<b&x;", and "&amp;lt;" becomes "&lt;" because expanded text is not scanned again.
std::string AttributeText(const unsigned char* p, const unsigned char* end, bool ascii) {
    std::string out;
    out.reserve(static_cast<size_t>(end - p));
    while (p < end) {
        const unsigned char* run = p;
        const void* amp = std::memchr(p, '&', static_cast<size_t>(end - p));
        p = amp ? static_cast<const unsigned char*>(amp) : end;
        AppendSource(out, run, static_cast<size_t>(p - run), ascii);
        if (p >= end) break;
        size_t used = ExpandReference(p, end, out);
        if (used == 0) {
            // Only the '&' is consumed here; the rest of the unexpanded reference is copied with
            // the next run.
            out.push_back('&');
            used = 1;
        }
        p += used;
    }
    return out;
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsIgnoreCase(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Surrounding blanks are ignored but case counts; an empty or all-blank value is not "preserve".
bool IsPreserve(const std::string& value) {
    size_t b = 0, e = value.size();
    while (b < e && IsBlank(static_cast<unsigned char>(value[b]))) ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(value[e - 1]))) --e;
    return value.compare(b, e - b, "preserve") == 0;
}

// What the callbacks share during one parse. The buffer must be the very bytes libxml2 reads,
// since parser offsets index into it. The open and selfClosed stacks grow and shrink together, and
// open holds plain pointers to elements the document tree owns.
struct BuildState {
    xmlParserCtxtPtr main = nullptr;
    const unsigned char* buffer = nullptr;
    size_t length = 0;
    bool ascii = false;  // every byte of the buffer is below 0x80
    XmlDocument* document = nullptr;
    std::vector<XmlElement*> open;
    std::vector<bool> selfClosed;
    int failure = 0;  // kErrorTooDeep, kErrorInternal, or -1 out of memory
};

// The first failure wins. Once it is set, MainState answers null, so callbacks that still arrive
// leave the tree alone.
void Fail(BuildState* state, xmlParserCtxtPtr ctxt, int failure) {
    if (!state->failure) state->failure = failure;
    xmlStopParser(ctxt);
}

// Our callbacks see only the main document; an entity's replacement text is
// parsed in a context of its own and belongs to the entity.
BuildState* MainState(void* ctx) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    auto* state = static_cast<BuildState*>(ctxt->_private);
    // Comparing with main turns away a nested context even if it carries the same _private
    // pointer.
    if (!state || ctxt != state->main || state->failure) return nullptr;
    return state;
}

// One text child for each stretch of character data, also an empty one.
void CloseTextSlot(XmlElement* e) {
    // Together with AddChild this makes children alternate: even indexes are text, odd ones
    // anything else. "<a><b/></a>" gives a the children "", b, "".
    if (e->children.empty() || e->children.back()->kind() != XML_NODE_TEXT)
        e->children.push_back(std::make_unique<XmlNode>(XML_NODE_TEXT, "#text"));
}

// The open stack must not be empty. The text slot goes in before the node, so two non-text nodes
// are never neighbours.
void AddChild(BuildState* state, std::unique_ptr<XmlNode> node) {
    XmlElement* parent = state->open.back();
    CloseTextSlot(parent);
    parent->children.push_back(std::move(node));
}

// Re-reads the start tag that ends at the parser's position.
bool ScanStartTag(BuildState* state, xmlParserCtxtPtr ctxt, XmlElement* element, bool* selfClosed) {
    // An offset equal to the length is refused too, because the byte at that position is read
    // below: '>' or the '/' of "/>".
    const long consumed = xmlByteConsumed(ctxt);
    if (consumed <= 0 || static_cast<size_t>(consumed) >= state->length) return false;
    const unsigned char* buf = state->buffer;
    const unsigned char* end = buf + consumed;
    *selfClosed = *end == '/';
    // The tag opens at the last '<' at or before its end.
    const void* open = memrchr(buf, '<', static_cast<size_t>(end - buf) + 1);
    // A raw '<' is not allowed inside an attribute value, so the last one found is the start of
    // this tag and not part of a value.
    const unsigned char* p = open ? static_cast<const unsigned char*>(open) : buf;
    if (*p != '<') return false;
    ++p;
    const unsigned char* name = p;
    while (p < end && !IsBlank(*p) && *p != '/' && *p != '>') ++p;
    element->name.clear();
    AppendSource(element->name, name, static_cast<size_t>(p - name), state->ascii);
    for (;;) {
        while (p < end && IsBlank(*p)) ++p;
        if (p >= end || *p == '/' || *p == '>') break;
        const unsigned char* an = p;
        while (p < end && !IsBlank(*p) && *p != '=') ++p;
        const unsigned char* anEnd = p;
        while (p < end && IsBlank(*p)) ++p;
        // Blanks may stand on either side of '='; a name without a quoted value makes the scan
        // fail.
        if (p >= end || *p != '=') return false;
        ++p;
        while (p < end && IsBlank(*p)) ++p;
        if (p >= end || (*p != '"' && *p != '\'')) return false;
        const unsigned char quote = *p++;
        const unsigned char* value = p;
        while (p < end && *p != quote) ++p;
        if (p >= end) return false;
        auto attribute = std::make_unique<XmlAttribute>();
        AppendSource(attribute->name, an, static_cast<size_t>(anEnd - an), state->ascii);
        // Taken from the source bytes, so tabs and line breaks in the value survive instead of
        // being normalised to spaces.
        attribute->value = AttributeText(value, p, state->ascii);
        ++p;
        // Nine characters are "xml:" plus five for "space". The prefix must match exactly, while
        // "space" may be in any case.
        if (attribute->name.size() == 9 && attribute->name.compare(0, 4, "xml:") == 0 &&
            EqualsIgnoreCase(attribute->name.substr(4), "space"))
            element->preserveSpace = IsPreserve(attribute->value);
        element->attributes.push_back(std::move(attribute));
    }
    return true;
}

void OnStartElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int namespaces, const xmlChar**,
                    int attributes, int, const xmlChar**) {
    BuildState* state = MainState(ctx);
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // Null means a nested context or an earlier failure; neither may touch the tree.
    if (!state) return;
    // The tag can only be re-read from the document's own bytes.
    if (ctxt->inputNr != 1) return Fail(state, ctxt, kErrorInternal);
    try {
        // The stack holds the ancestors of the new element, so exactly XML_MAX_DEPTH nested
        // elements are accepted and one more fails.
        if (state->open.size() >= static_cast<size_t>(XML_MAX_DEPTH)) return Fail(state, ctxt, kErrorTooDeep);
        // The name is empty until ScanStartTag fills it in from the buffer.
        auto element = std::make_unique<XmlElement>(std::string());
        // What the tag states, plus any defaults a DTD adds: an upper bound.
        if (namespaces >= 0 && attributes >= 0)
            element->attributes.reserve(static_cast<size_t>(namespaces) + static_cast<size_t>(attributes));
        bool selfClosed = false;
        if (!ScanStartTag(state, ctxt, element.get(), &selfClosed)) return Fail(state, ctxt, kErrorInternal);
        // Ownership moves into the tree below. The plain pointer stays good because the element
        // itself does not move when a vector of children grows.
        XmlElement* raw = element.get();
        if (state->open.empty()) {
            if (state->document->root) return Fail(state, ctxt, kErrorInternal);
            state->document->root = std::move(element);
        } else {
            AddChild(state, std::move(element));
        }
        state->open.push_back(raw);
        // Remembered for OnEndElement, since the end callback is the same for "<a/>" and
        // "<a></a>".
        state->selfClosed.push_back(selfClosed);
    } catch (const std::bad_alloc&) {
        Fail(state, ctxt, -1);
    }
}

void OnEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    BuildState* state = MainState(ctx);
    if (!state || state->open.empty()) return;
    try {
        // "<a></a>" ends with one empty text child, while "<a/>" keeps no children at all.
        if (!state->selfClosed.back()) CloseTextSlot(state->open.back());
    } catch (const std::bad_alloc&) {
        return Fail(state, static_cast<xmlParserCtxtPtr>(ctx), -1);
    }
    // Both stacks must be popped together, or the flags would belong to the wrong elements.
    state->open.pop_back();
    state->selfClosed.pop_back();
}

void OnCharacters(void* ctx, const xmlChar* text, int length) {
    BuildState* state = MainState(ctx);
    // Character data outside the root element has no parent and is dropped.
    if (!state || state->open.empty() || length < 0) return;
    try {
        XmlElement* e = state->open.back();
        if (e->children.empty() || e->children.back()->kind() != XML_NODE_TEXT)
            e->children.push_back(std::make_unique<XmlNode>(XML_NODE_TEXT, "#text"));
        // libxml2 may deliver one stretch of text in several calls; each is appended to the same
        // text node.
        AppendBytes(e->children.back()->value, text, static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        Fail(state, static_cast<xmlParserCtxtPtr>(ctx), -1);
    }
}

// Shared by CDATA sections, comments, processing instructions and references. The value is stored
// as single bytes, and a null one leaves the node's value as constructed.
void AddLeaf(void* ctx, int kind, std::string name, const xmlChar* value, size_t length) {
    BuildState* state = MainState(ctx);
    // Comments and processing instructions before or after the root are not kept.
    if (!state || state->open.empty()) return;
    try {
        auto node = std::make_unique<XmlNode>(kind, std::move(name));
        if (value) AppendBytes(node->value, value, length);
        AddChild(state, std::move(node));
    } catch (const std::bad_alloc&) {
        Fail(state, static_cast<xmlParserCtxtPtr>(ctx), -1);
    }
}

size_t Length(const xmlChar* s) { return s ? std::strlen(reinterpret_cast<const char*>(s)) : 0; }

void OnCData(void* ctx, const xmlChar* value, int length) {
    AddLeaf(ctx, XML_NODE_CDATA, "#cdata-section", value, length > 0 ? static_cast<size_t>(length) : 0);
}
void OnComment(void* ctx, const xmlChar* value) { AddLeaf(ctx, XML_NODE_COMMENT, "#comment", value, Length(value)); }
void OnProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
    // Bytes can run out of memory before AddLeaf enters its own try block, so the exception has to
    // be caught here as well.
    try {
        AddLeaf(ctx, XML_NODE_PI, Bytes(target), data, Length(data));
    } catch (const std::bad_alloc&) {
        if (BuildState* state = MainState(ctx)) Fail(state, static_cast<xmlParserCtxtPtr>(ctx), -1);
    }
}
// The options do not ask libxml2 to substitute entities, so a general entity reference arrives
// here. The node holds only the name; the text is found through LookupEntity.
void OnReference(void* ctx, const xmlChar* name) {
    try {
        AddLeaf(ctx, XML_NODE_REFERENCE, Bytes(name), nullptr, 0);
    } catch (const std::bad_alloc&) {
        if (BuildState* state = MainState(ctx)) Fail(state, static_cast<xmlParserCtxtPtr>(ctx), -1);
    }
}

// Swallows error reports during the parse; XmlParserParse reads the last error from the context
// afterwards.
void NoStructuredError(void*, xmlErrorPtr) {}

// Carries the target through the scan's untyped pointer. Running out of memory is noted in the
// flag, so no exception crosses libxml2's hash scan.
struct EntityCopy {
    XmlDocument* document;
    bool failed;
};

void CopyEntity(void* payload, void* data, const xmlChar*) {
    auto* entity = static_cast<xmlEntityPtr>(payload);
    auto* copy = static_cast<EntityCopy*>(data);
    // Parameter and external entities are skipped. The scan goes on after a failure, so the flag
    // is tested for each entry.
    if (!entity || copy->failed || entity->etype != XML_INTERNAL_GENERAL_ENTITY) return;
    try {
        // An entity without content is filed with an empty text.
        copy->document->entities.emplace(Bytes(entity->name), Bytes(entity->content));
    } catch (const std::bad_alloc&) {
        copy->failed = true;
    }
}

// Only a file with bytes of 0x80 and above needs decoding for libxml2.
bool NeedsConversion(const char* bytes, size_t length) {
    // Eight bytes at a time: any high bit is a byte of 0x80 or above.
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        // memcpy reads the word from any alignment, and byte order does not matter because the
        // mask is the same for all eight bytes.
        std::memcpy(&word, bytes + i, 8);
        if (word & 0x8080808080808080ull) return true;
    }
    // The remaining bytes, at most seven: an input of 13 bytes has one word and five of these.
    for (; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return true;
    return false;
}

// Frees the context on every way out of XmlParserParse, exceptions included.
struct ContextOwner {
    xmlParserCtxtPtr ctxt;
    ~ContextOwner() {
        if (!ctxt) return;
        // xmlFreeParserCtxt does not free the document, so it must go first, while the context
        // still points to it.
        if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
        xmlFreeParserCtxt(ctxt);
    }
};

}  // namespace

// Looks at direct children only; null when there is no CDATA section.
const XmlNode* XmlElement::FirstCData() const {
    for (const auto& child : children)
        if (child->kind() == XML_NODE_CDATA) return child.get();
    return nullptr;
}

// For "<a><![CDATA[x]]></a>" this is the empty text slot before the section, not "x"; FirstCData
// finds that one. An element without children answers a shared empty string.
const std::string& XmlElement::FirstChildValue() const {
    static const std::string kEmpty;
    return children.empty() ? kEmpty : children.front()->value;
}

// A null text pointer just asks whether the entity exists; on failure the output is left
// untouched.
bool XmlDocument::LookupEntity(const std::string& name, std::string* text) const {
    auto it = entities.find(name);
    if (it == entities.end()) return false;
    if (text) *text = it->second;
    return true;
}

// The caller owns the result and hands it back through XmlDocumentRelease. Empty or malformed
// input throws ParsingException, and lack of memory throws std::bad_alloc.
XmlDocument* XmlParserParse(const char* bytes, size_t length) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    if (!bytes || length == 0) throw ParsingException({XML_ERR_DOCUMENT_EMPTY, 0, 0});

    // Must live until parsing ends, as both libxml2 and BuildState point into it.
    std::string converted;
    const char* text = bytes;
    size_t textLength = length;
    const bool ascii = !NeedsConversion(bytes, length);
    if (!ascii) {
        converted = XmlDecodeToUtf8(bytes, length);
        text = converted.data();
        textLength = converted.size();
    }
    // libxml2 takes the size as an int. The decoded size is what counts, since a Latin-1 byte of
    // 0x80 or above grows to two bytes.
    if (textLength > static_cast<size_t>(INT_MAX)) throw std::bad_alloc();
    // libxml2 would switch to a decoder for these first bytes (UTF-16, UCS-4,
    // EBCDIC); the text is single-byte, and with a decoder every start tag's
    // position costs a pass over the rest of the input.
    if (textLength >= 4) {
        const xmlCharEncoding detected = xmlDetectCharEncoding(reinterpret_cast<const xmlChar*>(text), 4);
        if (detected != XML_CHAR_ENCODING_NONE && detected != XML_CHAR_ENCODING_UTF8)
            throw ParsingException({XML_ERR_UNSUPPORTED_ENCODING, 1, 1});
    }

    auto document = std::make_unique<XmlDocument>();
    BuildState state;
    state.buffer = reinterpret_cast<const unsigned char*>(text);
    state.length = textLength;
    state.ascii = ascii;
    state.document = document.get();

    ContextOwner owner{xmlCreateMemoryParserCtxt(text, static_cast<int>(textLength))};
    xmlParserCtxtPtr ctxt = owner.ctxt;
    if (!ctxt) throw std::bad_alloc();
    // The text is UTF-8 by now, so the options tell libxml2 to ignore the encoding its declaration
    // names.
    xmlCtxtUseOptions(ctxt, kParseOptions);
    state.main = ctxt;
    // Has to be set before parsing starts, or MainState would find no state and the callbacks
    // would build nothing.
    ctxt->_private = &state;
    xmlSAXHandlerPtr sax = ctxt->sax;
    // Only these handlers are replaced. The default ones still record the DTD in myDoc, from which
    // the entities are copied below.
    sax->startElementNs = OnStartElement;
    sax->endElementNs = OnEndElement;
    sax->characters = OnCharacters;
    // Whitespace that libxml2 regards as ignorable is kept as ordinary text.
    sax->ignorableWhitespace = OnCharacters;
    sax->cdataBlock = OnCData;
    sax->comment = OnComment;
    sax->processingInstruction = OnProcessingInstruction;
    sax->reference = OnReference;
    sax->serror = NoStructuredError;

    xmlParseDocument(ctxt);
    // Tested first, so running out of memory is not reported as a parsing error.
    if (state.failure == -1) throw std::bad_alloc();
    if (state.failure || !ctxt->wellFormed) {
        XmlParseError error{state.failure == kErrorTooDeep ? XML_ERR_INTERNAL_ERROR : XML_ERR_OK, 0, 0};
        // The parser's own last error, with line and column (int2), replaces the fallback when
        // there is one.
        if (const xmlError* last = xmlCtxtGetLastError(ctxt)) error = {last->code, last->line, last->int2};
        throw ParsingException(error);
    }
    // Each link can be null: a document without a DTD has no internal subset, and its entity map
    // stays empty.
    if (ctxt->myDoc && ctxt->myDoc->intSubset && ctxt->myDoc->intSubset->entities) {
        EntityCopy copy{document.get(), false};
        xmlHashScan(static_cast<xmlHashTablePtr>(ctxt->myDoc->intSubset->entities), CopyEntity, &copy);
        if (copy.failed) throw std::bad_alloc();
    }
    // Until this point the unique_ptr frees the partly built tree whenever something throws.
    return document.release();
}

void XmlDocumentRelease(XmlDocument* document) { delete document; }

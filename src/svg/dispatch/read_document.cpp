/*
 * Reads the rest of a stream, parses it as XML and walks the tree depth first, adding one record
 * per known element; it also holds the release of the records and of the context. For each element
 * the walk makes a record, the dispatcher writes its type, runs the reader and raises recordCount,
 * and the walk then goes on to the children. Until that raise, recordCount is the index of the
 * record being filled. Functions that return an int give 1 for success and an error code
 * otherwise. Records read before a failure stay in the context for its release.
 */
#include "svg/dispatch/read_document.h"

#include <climits>
#include <new>
#include <string>
#include <string_view>

#include "base/codes.h"
#include "base/file_io.h"
#include "platform/runtime_heap.h"
#include "platform/xml/xml_tree.h"
#include "svg/css.h"
#include "svg/css_fonts.h"
#include "svg/dispatch/element_table.h"
#include "svg/grow.h"
#include "svg/structured.h"
#include "svg/xml_text.h"

namespace {

// libxml2 takes an int, and the single-byte text can double as UTF-8.
constexpr int64_t kMaxStreamLength = INT_MAX / 2;

// Owns the raw bytes, so each early return frees them.
struct StreamBuffer {
    char* bytes = nullptr;
    size_t length = 0;
    ~StreamBuffer() { RuntimeFree(bytes); }
};

// The rest of the stream from its current position.
int ReadStream(int handle, StreamBuffer* out) {
    const int64_t start = FltFileSeek(handle, 0, 1);
    if (start < 0) return FLT_ERR_FILE_READ;
    // The end is found by reading the last byte, which also proves that the stream has one. With a
    // start of 100 and the last byte at 499, the position after the read is 500 and the length
    // 400.
    if (FltFileSeek(handle, -1, 2) < 0) return FLT_ERR_FILE_READ;
    unsigned char last;
    if (FltFileRead(handle, &last, 1) <= 0) return FLT_ERR_FILE_READ;
    const int64_t size = FltFileSeek(handle, 0, 1);
    if (size < 0) return FLT_ERR_FILE_READ;
    const int64_t length = size - start;
    // A stream already at its end has nothing left to parse and counts as a read error.
    if (length <= 0) return FLT_ERR_FILE_READ;
    if (length > kMaxStreamLength) return FLT_ERR_NO_MEMORY;
    if (FltFileSeek(handle, static_cast<long>(start), 0) != start) return FLT_ERR_FILE_READ;

    // The extra zeroed byte ends the text as a C string; out->length leaves it out.
    out->bytes = static_cast<char*>(RuntimeAllocZeroed(static_cast<size_t>(length) + 1, 1));
    if (!out->bytes) return FLT_ERR_NO_MEMORY;
    // A read may deliver less than asked; the stream must deliver what it announced.
    int64_t got = 0;
    while (got < length) {
        const int n = FltFileRead(handle, out->bytes + got, static_cast<unsigned>(length - got));
        if (n <= 0) break;
        // The count is capped at what was still wanted, so got can't pass length.
        got += n > length - got ? length - got : n;
    }
    if (got < length) return FLT_ERR_FILE_READ;
    out->length = static_cast<size_t>(got);
    return 1;
}

// Turns the parser's exceptions into codes. When it throws, *document keeps the value the caller
// gave it.
int ParseStream(StreamBuffer* stream, XmlDocument** document) {
    try {
        *document = XmlParserParse(stream->bytes, stream->length);
        return 1;
    } catch (const ParsingException&) {
        return FLT_ERR_FORMAT;
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
}

const SvgElementKind* FindKind(const SvgReadContext* context, const std::string& name) {
    int count = 0;
    const SvgElementKind* kinds = SvgElementKinds(&count);
    // Looked up anew for each element: names such as "br" or "region" are known only while the
    // context's version equals the default one.
    const bool version11 = context->version.value == SVG_DEFAULT_VERSION;
    for (int i = 0; i < count; ++i) {
        if (kinds[i].version11Only && !version11) continue;
        // Case matters here, so "lineargradient" finds no row. The first letters are compared to
        // spare most full comparisons; an empty name gives a zero character and matches nothing.
        if (name[0] == kinds[i].name[0] && name == kinds[i].name) return &kinds[i];
    }
    return nullptr;
}

// Elements whose content is drawn only where something refers to it.
constexpr std::string_view kUndrawnContainers[] = {"defs", "clipPath", "pattern", "marker", "symbol"};

// Goes by name rather than type code, because the walk asks before the dispatcher has set the
// type.
bool HoldsUndrawnContent(const std::string& name) {
    for (std::string_view container : kUndrawnContainers)
        if (name == container) return true;
    return false;
}

}  // namespace

int SvgReadDocument(SvgReadContext* context, int handle) {
    if (!context) return FLT_ERR_BAD_ARGUMENT;
    context->document = nullptr;
    XmlDocument* document = nullptr;
    {
        StreamBuffer stream;
        int result = ReadStream(handle, &stream);
        if (result == 1) result = ParseStream(&stream, &document);
        // Nothing needs releasing yet: the stream buffer has freed itself and there is no tree.
        if (result != 1) return result;
    }
    int result;
    if (!document->root) {
        result = SVG_ERR_NO_ROOT;
    } else if (document->root->name != "svg") {
        result = SVG_ERR_NOT_SVG_ROOT;
    } else {
        // The context refers to the tree only while the walk runs.
        context->document = document;
        try {
            // The root starts as drawn and has no parent, hence 1 and -1.
            result = SvgWalkElement(context, document->root.get(), 1, -1);
        } catch (const std::bad_alloc&) {
            result = FLT_ERR_NO_MEMORY;
        }
    }
    SvgFreeMarkedTexts(context);
    XmlDocumentRelease(document);
    // Cleared because SvgFreeReadContext releases a document it still finds here, which would free
    // the tree twice.
    context->document = nullptr;
    return result;
}

int SvgWalkElement(SvgReadContext* context, XmlElement* element, int display, int parentIndex) {
    // display is passed by value, so the change reaches the whole subtree but no sibling. In a g
    // that holds a clipPath and then a rect, the shapes in the clipPath get 0 and the rect keeps
    // 1.
    if (HoldsUndrawnContent(element->name)) display = 0;
    if (SvgNewRecord(context) != 1) return FLT_ERR_NO_MEMORY;
    // Making a record doesn't raise the count; the dispatcher does so after the reader has run.
    SvgElementRecord* record = &context->records[context->recordCount];
    record->parent = parentIndex;
    record->display = display;
    record->hasChildren = 0;

    const int result = SvgDispatchElement(context, element);
    if (result == SVG_ERR_UNKNOWN_ELEMENT) {
        // The element and its subtree are dropped with their record.
        RuntimeFree(record);
        context->records.slots[context->recordCount] = nullptr;
        // The parent counted this child before the walk, so both counts are taken back. The index
        // stored in its children array is overwritten by the next child, which gets the same
        // record number.
        if (parentIndex >= 0) {
            SvgElementRecord* parent = &context->records[parentIndex];
            --parent->keptChildren;
            --parent->childCount;
        }
        // Reported as success, so the parent goes on with the next sibling.
        return 1;
    }
    // The failed record is already counted, so the release of the records reaches it.
    if (result != 1) return result;

    const int index = context->recordCount - 1;
    SvgElementRecord* self = &context->records[index];  // records never move
    // Readers read only their own element's subtree, and this element's
    // reader has run: each child's part of the tree goes once passed.
    for (auto& child : element->children) {
        if (!XmlNodeIsKind(child.get(), XML_NODE_ELEMENT)) {
            child.reset();
            continue;
        }
        if (!SvgGrowArray(&self->children, &self->childCapacity, self->childCount, 5)) return FLT_ERR_NO_MEMORY;
        self->hasChildren = 1;
        // Stored before the child's record exists: in pre-order the next free number is the
        // child's. If the first child gets 4 and has two descendants in the table, the next child
        // gets 7.
        self->children[self->childCount++] = context->recordCount;
        ++self->keptChildren;
        // Set again for each child, since walking the previous one may have left a deeper element
        // here.
        context->currentParent = index;
        const int walked = SvgWalkElement(context, static_cast<XmlElement*>(child.get()), display, index);
        if (walked != 1) return walked;
        child.reset();
    }
    return 1;
}

int SvgDispatchElement(SvgReadContext* context, XmlElement* element) {
    context->blockOffsets = SvgBlockOffsetsByType();
    // Worked out before each reader, so a change to rootXmlSpace counts from the next element on.
    context->preserveAllSpace = context->rootXmlSpace == SVG_XML_SPACE_PRESERVE ? 1 : 0;
    const SvgElementKind* kind = FindKind(context, element->name);
    if (!kind) return SVG_ERR_UNKNOWN_ELEMENT;
    // Written before the reader runs, so that a failed reader's area is
    // released by its own type.
    context->records[context->recordCount].type = kind->type;
    const int result = kind->read(context, element);
    // Raised even when the reader failed, so that whatever it had stored lies within the range
    // SvgFreeElementRecords releases.
    ++context->recordCount;
    return result;
}

void SvgReleaseElementArea(SvgElementRecord* record) {
    if (const SvgElementKind* kind = SvgElementKindOf(record->type)) kind->release(record);
}

// The area goes first, while the record that holds its pointers and type still exists. recordCount
// stays as it is, so the indices of the other records remain valid.
void SvgReleaseRecord(SvgReadContext* context, int index) {
    SvgElementRecord* record = SvgRecordAt(context, index);
    if (!record) return;
    SvgReleaseElementArea(record);
    RuntimeFree(record->children);
    RuntimeFree(record);
    // The empty slot makes a later release of the same index return early.
    context->records.slots[index] = nullptr;
}

// Shapes inside a clipPath or another undrawn container have display 0, so they are kept for the
// elements that refer to them.
bool SvgRecordDoneWhenConverted(const SvgElementRecord* record) {
    if (record->display != 1) return false;
    switch (record->type) {
        case SVG_ELEMENT_PATH: case SVG_ELEMENT_RECT: case SVG_ELEMENT_CIRCLE: case SVG_ELEMENT_ELLIPSE:
        case SVG_ELEMENT_LINE: case SVG_ELEMENT_POLYLINE: case SVG_ELEMENT_POLYGON:
            return true;
        default:
            return false;
    }
}

void SvgFreeElementRecords(SvgReadContext* context) {
    if (!context->records.slots) return;
    for (int i = 0; i < context->recordCount; ++i) SvgReleaseRecord(context, i);
    RuntimeFree(context->records.slots);
    context->records.slots = nullptr;
    // Reset together with the table, so that no index is taken as valid without it.
    context->recordCount = context->recordCapacity = 0;
}

void SvgFreeReadContext(SvgReadContext* context) {
    if (!context) return;
    SvgFreeElementRecords(context);
    SvgFreeIdAndClassTables(context);
    for (int i = 0; i < context->fontCount; ++i) {
        RuntimeFree(context->fonts[i].family);
        RuntimeFree(context->fonts[i].base64Data);
    }
    RuntimeFree(context->fonts);
    CssFreeRules(context->rules);
    CssFreeRuleIndex(context);
    SvgFreeMarkedTexts(context);
    // SvgReadDocument normally releases the tree itself; this covers a walk left by an exception
    // other than std::bad_alloc.
    if (context->document) XmlDocumentRelease(context->document);
    RuntimeFree(context);
}

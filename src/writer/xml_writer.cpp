/*
 * Builds XML text in a growing memory buffer, with a thin writer on top that tracks element depth
 * for indentation. Everything written passes through XmlTextBufferAppendBytes or
 * XmlTextBufferInsert, which ask Reserve for room first. A failed growth clears the buffer's ok
 * mark, and from then on appends do nothing, so a caller can write a long run of elements and look
 * at ok once at the end. Start tags are left open for attributes, each attribute value ends with a
 * blank, and a closing call must follow before content or the next element.
 */
#include "writer/xml_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/codes.h"
#include "platform/kernel.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

// The capacity is not stored: length and free must always add up to the allocated size.
int64_t Capacity(const XmlTextBuffer* buffer) { return buffer->length + buffer->free; }

// Sets the allocation to exactly `capacity` bytes, larger or smaller. The text may move, so
// pointers into it do not survive this call. Free room is worked out from the current length,
// which must therefore be no more than the new capacity.
bool Resize(XmlTextBuffer* buffer, int64_t capacity) {
    void* grown = KernelMemRealloc(buffer->text, static_cast<size_t>(capacity));
    if (!grown) {
        buffer->ok = 0;  // the text so far stays for the caller to free
        return false;
    }
    buffer->text = static_cast<char*>(grown);
    buffer->free = capacity - buffer->length;
    return true;
}

// Makes room for `count` more bytes.
bool Reserve(XmlTextBuffer* buffer, int64_t count) {
    // Failure is lasting: once ok is 0, no later request succeeds, even one that would fit in the
    // room left.
    if (!buffer->ok) return false;
    if (count <= buffer->free) return true;
    // Bounding count first also keeps length + count below from overflowing.
    if (count > XML_TEXT_MAX_CAPACITY) {
        buffer->ok = 0;
        return false;
    }
    int64_t capacity =
        XmlTextBufferNextCapacity(Capacity(buffer), buffer->length + count, buffer->initialCapacity, buffer->step);
    if (capacity < 0) {
        buffer->ok = 0;
        return false;
    }
    return Resize(buffer, capacity);
}

// XML 1.0 has no way to write these bytes, not even as references.
bool Unwritable(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// Appends s with the given bytes replaced by references and unwritable
// control bytes left out.
void AppendEscaped(XmlTextBuffer* buffer, const char* s, bool quote, bool greater) {
    // Null text adds nothing, so a quoted null comes out as an empty pair of quotes.
    if (!s) return;
    // Start of the bytes not yet copied. Plain stretches are copied in one piece when a special
    // byte or the end is met: "a<b" goes out as "a", "&lt;", "b".
    const char* run = s;
    for (const char* p = s;; ++p) {
        // Without the unsigned cast, bytes from 0x80 up could be negative, compare below 0x20 and
        // be dropped, which would break UTF-8 text.
        const unsigned char c = static_cast<unsigned char>(*p);
        const char* reference = nullptr;
        if (c == '&')
            reference = "&amp;";
        else if (c == '<')
            reference = "&lt;";
        else if (c == '>' && greater)
            reference = "&gt;";
        else if (c == '"' && quote)
            reference = "&quot;";
        else if (c != 0 && !Unwritable(c))
            continue;
        // The pending stretch is copied before the test for the end, or the tail of the string
        // would be lost. A control byte has no reference, so it is simply stepped over.
        XmlTextBufferAppendBytes(buffer, run, p - run);
        if (c == 0) return;
        if (reference) XmlTextBufferAppend(buffer, reference);
        run = p + 1;
    }
}

// Room for any double in fixed form: 309 digits, a sign and six decimals.
constexpr size_t kRealChars = 330;

// Six significant digits, as %g writes them, but never in the host's locale
// (a decimal comma would break every coordinate) and never in exponent form,
// which the readers of point lists refuse: magnitudes below 1e-4 get six
// decimals, so noise such as 1.42109e-14 is 0, and those from 1e6 up are
// whole numbers. Nothing reads "nan" or "inf": they are 0.
size_t FormatReal(double value, char (&out)[kRealChars]) {
    if (!std::isfinite(value)) value = 0;
    char* const end = out + kRealChars;
    char* last = std::to_chars(out, end, value, std::chars_format::general, 6).ptr;
    // to_chars adds no terminating null, so the search covers only the characters written. An 'e'
    // means exponent form: 1234567 first gives "1.23457e+06" and is redone as "1234567";
    // 0.00001234 becomes "0.000012".
    if (std::memchr(out, 'e', static_cast<size_t>(last - out))) {
        const bool small = std::fabs(value) < 1;
        last = std::to_chars(out, end, value, std::chars_format::fixed, small ? 6 : 0).ptr;
        // Fixed form keeps trailing zeros, which only the decimals of small values can lose: in
        // 2000000 they are part of the number.
        if (small) {
            while (last[-1] == '0') --last;
            // The loop stops at the point at the latest, so "0.000000" shrinks to "0." and then to
            // "0".
            if (last[-1] == '.') --last;
        }
    }
    size_t n = static_cast<size_t>(last - out);
    // Negative zero and tiny negative values such as -1e-9 end up as "-0"; they are written as
    // "0".
    if (n == 2 && out[0] == '-' && out[1] == '0') {
        out[0] = '0';
        n = 1;
    }
    return n;
}

void Tabs(XmlWriter* writer) {
    if (writer->indent != 1) return;
    for (int32_t i = 0; i < writer->depth; ++i) XmlTextBufferAppendChar(&writer->buffer, '\t');
}

void EndTag(XmlWriter* writer, const char* name) {
    XmlTextBufferAppend(&writer->buffer, "</");
    XmlTextBufferAppend(&writer->buffer, name);
    XmlTextBufferAppendChar(&writer->buffer, '>');
    XmlTextBufferAppend(&writer->buffer, kLineEnd);
}

void AppendQuotedReal(XmlTextBuffer* buffer, double value) {
    XmlTextBufferAppendChar(buffer, '"');
    XmlTextBufferAppendReal(buffer, value);
    XmlTextBufferAppend(buffer, "\" ");
}

void NamedReal(XmlWriter* writer, const char* name, double value) {
    XmlWriteAttributeName(writer, name);
    XmlWriteQuotedReal(writer, value);
}

}  // namespace

// Capacities are the initial size plus a whole number of steps. The steps held are doubled, or
// more are taken if the need is greater, so repeated small appends seldom reallocate. With an
// initial size of 100, a step of 50 and a capacity of 200, a need of 210 requires 3 steps, but
// doubling the 2 held gives 4, hence 300. Returns -1 when the need cannot be met.
int64_t XmlTextBufferNextCapacity(int64_t capacity, int64_t needed, int32_t initialCapacity, int32_t step) {
    if (needed <= capacity) return capacity;
    if (step <= 0 || initialCapacity < 0 || needed > XML_TEXT_MAX_CAPACITY) return -1;
    const int64_t held = capacity > initialCapacity ? (capacity - initialCapacity) / step : 0;
    // Rounded up, so a need one byte past a step takes the whole next step.
    const int64_t required = needed <= initialCapacity ? 0 : (needed - initialCapacity + step - 1) / step;
    const int64_t most = (XML_TEXT_MAX_CAPACITY - initialCapacity) / step;
    int64_t steps = required > 2 * held ? required : 2 * held;
    // Near the limit the doubling is cut to the last whole step that fits; the final test refuses
    // if that is still too small.
    if (steps > most) steps = most;
    const int64_t result = initialCapacity + steps * step;
    return result < needed ? -1 : result;
}

// Sizes of zero or less take the defaults. If allocation fails, the fields still describe an empty
// buffer that refuses appends and can be passed to XmlTextBufferFree.
int XmlTextBufferInit(XmlTextBuffer* buffer, int32_t capacity, int32_t step) {
    buffer->initialCapacity = capacity > 0 ? capacity : XML_TEXT_DEFAULT_CAPACITY;
    buffer->step = step > 0 ? step : XML_TEXT_DEFAULT_STEP;
    buffer->length = 0;
    buffer->free = 0;
    buffer->text = static_cast<char*>(KernelMemAlloc(static_cast<size_t>(buffer->initialCapacity)));
    buffer->ok = buffer->text ? 1 : 0;
    if (!buffer->ok) return FLT_ERR_NO_MEMORY;
    buffer->free = buffer->initialCapacity;
    return FLT_OK;
}

void XmlTextBufferReset(XmlTextBuffer* buffer) {
    if (!buffer->ok) return;
    // The length must be cleared before Resize, which derives the free room from it.
    buffer->length = 0;
    Resize(buffer, buffer->initialCapacity);
}

void XmlTextBufferFree(XmlTextBuffer* buffer) {
    // The text kept after a failed growth is freed too.
    KernelMemFree(buffer->text);
    buffer->text = nullptr;
    buffer->length = 0;
    buffer->free = 0;
    buffer->ok = 0;
}

// `bytes` must not point into this buffer, because Reserve may move the text before the copy.
void XmlTextBufferAppendBytes(XmlTextBuffer* buffer, const char* bytes, int64_t count) {
    if (count <= 0 || !bytes || !Reserve(buffer, count)) return;
    std::memcpy(buffer->text + buffer->length, bytes, static_cast<size_t>(count));
    buffer->length += count;
    buffer->free -= count;
}

// An offset equal to the length appends; one outside the text is ignored. Positions at or after
// the offset shift by count, so offsets remembered there must be adjusted.
void XmlTextBufferInsert(XmlTextBuffer* buffer, int64_t offset, const char* bytes, int64_t count) {
    if (count <= 0 || !bytes || offset < 0 || offset > buffer->length || !Reserve(buffer, count)) return;
    // Taken only after Reserve, which may have moved the text.
    char* at = buffer->text + offset;
    // The old and new places of the tail can overlap, hence memmove.
    std::memmove(at + count, at, static_cast<size_t>(buffer->length - offset));
    std::memcpy(at, bytes, static_cast<size_t>(count));
    buffer->length += count;
    buffer->free -= count;
}

void XmlTextBufferAppend(XmlTextBuffer* buffer, const char* s) {
    if (s) XmlTextBufferAppendBytes(buffer, s, static_cast<int64_t>(std::strlen(s)));
}

void XmlTextBufferAppendChar(XmlTextBuffer* buffer, int c) {
    // A null byte would end the text early for anyone reading it as a C string.
    if (c == 0) return;
    const char byte = static_cast<char>(c);
    XmlTextBufferAppendBytes(buffer, &byte, 1);
}

void XmlTextBufferAppendInt(XmlTextBuffer* buffer, int value) {
    // The longest int, -2147483648, takes 11 characters.
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    XmlTextBufferAppendBytes(buffer, digits, result.ptr - digits);
}

void XmlTextBufferAppendReal(XmlTextBuffer* buffer, double value) {
    char digits[kRealChars];
    const size_t n = FormatReal(value, digits);
    XmlTextBufferAppendBytes(buffer, digits, static_cast<int64_t>(n));
}

// The null is not counted in the length, so the next append overwrites it and the text must be
// terminated again. Returns null when there is no room or the buffer has already failed.
char* XmlTextBufferTerminate(XmlTextBuffer* buffer) {
    if (!Reserve(buffer, 1)) return nullptr;
    buffer->text[buffer->length] = '\0';
    return buffer->text;
}

int XmlTextBufferLength(const XmlTextBuffer* buffer, int* out) {
    if (out) *out = static_cast<int>(buffer->length);
    return FLT_OK;
}

int XmlWriterConstruct(XmlWriter* writer, int32_t capacity, int32_t step) {
    writer->depth = 0;
    writer->indent = 1;
    return XmlTextBufferInit(&writer->buffer, capacity, step);
}

void XmlWriterDestroy(XmlWriter* writer) {
    writer->depth = 0;
    XmlTextBufferFree(&writer->buffer);
}

int XmlSetIndentation(XmlWriter* writer, int on) {
    writer->indent = on ? 1 : 0;
    return FLT_OK;
}

// With close 1 the start tag is finished and the depth raised; otherwise it ends in a blank, ready
// for attributes, and the caller closes it.
int XmlBeginElement(XmlWriter* writer, const char* name, int close) {
    Tabs(writer);
    XmlTextBufferAppendChar(&writer->buffer, '<');
    XmlTextBufferAppend(&writer->buffer, name);
    if (close == 1) return XmlCloseStartTag(writer);
    XmlTextBufferAppendChar(&writer->buffer, ' ');
    return FLT_OK;
}

int XmlCloseStartTag(XmlWriter* writer) {
    XmlCloseStartTagInline(writer);
    XmlTextBufferAppend(&writer->buffer, kLineEnd);
    return FLT_OK;
}

// Same as XmlBeginElement, except that closing never raises the depth, since no end tag will
// follow.
int XmlBeginEmptyElement(XmlWriter* writer, const char* name, int close) {
    Tabs(writer);
    XmlTextBufferAppendChar(&writer->buffer, '<');
    XmlTextBufferAppend(&writer->buffer, name);
    if (close == 1) return XmlCloseEmptyElement(writer);
    XmlTextBufferAppendChar(&writer->buffer, ' ');
    return FLT_OK;
}

int XmlCloseEmptyElement(XmlWriter* writer) {
    XmlTextBufferAppend(&writer->buffer, "/>");
    XmlTextBufferAppend(&writer->buffer, kLineEnd);
    return FLT_OK;
}

// The depth rises here rather than when the tag is begun, so attributes can be written at leisure
// and only content counts as nested. Each call needs a matching end element.
int XmlCloseStartTagInline(XmlWriter* writer) {
    XmlTextBufferAppendChar(&writer->buffer, '>');
    ++writer->depth;
    return FLT_OK;
}

int XmlEndElementInline(XmlWriter* writer, const char* name) {
    // An end without a start leaves the depth at 0 rather than taking it below.
    if (writer->depth > 0) --writer->depth;
    EndTag(writer, name);
    return FLT_OK;
}

int XmlEndElement(XmlWriter* writer, const char* name) {
    // Lowered before Tabs, so the end tag lines up with its start tag.
    if (writer->depth > 0) --writer->depth;
    XmlTextBufferAppend(&writer->buffer, kLineEnd);
    Tabs(writer);
    EndTag(writer, name);
    return FLT_OK;
}

int XmlWriteComment(XmlWriter* writer, const char* text) {
    Tabs(writer);
    XmlTextBufferAppend(&writer->buffer, "<!-- ");
    // Written without escaping; the text must not contain "--", which XML forbids inside a
    // comment.
    XmlTextBufferAppend(&writer->buffer, text);
    XmlTextBufferAppend(&writer->buffer, " -->");
    XmlTextBufferAppend(&writer->buffer, kLineEnd);
    return FLT_OK;
}

int XmlWriteAttributeName(XmlWriter* writer, const char* name) {
    XmlTextBufferAppend(&writer->buffer, name);
    XmlTextBufferAppendChar(&writer->buffer, '=');
    return FLT_OK;
}

// Quotes are escaped because they would end the value; '>' is allowed there and stays plain. The
// trailing blank separates the next attribute.
int XmlWriteQuotedString(XmlWriter* writer, const char* text) {
    XmlTextBufferAppendChar(&writer->buffer, '"');
    AppendEscaped(&writer->buffer, text, true, false);
    XmlTextBufferAppend(&writer->buffer, "\" ");
    return FLT_OK;
}

int XmlWriteQuotedInt(XmlWriter* writer, int value) {
    XmlTextBufferAppendChar(&writer->buffer, '"');
    XmlTextBufferAppendInt(&writer->buffer, value);
    XmlTextBufferAppend(&writer->buffer, "\" ");
    return FLT_OK;
}

int XmlWriteQuotedReal(XmlWriter* writer, double value) {
    AppendQuotedReal(&writer->buffer, value);
    return FLT_OK;
}

// Writes "#RRGGBB" in quotes: 0x000080FF has red FF, green 80 and blue 00, so it gives "#FF8000".
// Unlike its neighbours, it reports a failed buffer in its result.
int XmlWriteColor(XmlWriter* writer, COLORREF color) {
    if (!writer->buffer.ok) return FLT_ERR_OUTPUT;
    static const char kHex[] = "0123456789ABCDEF";
    char text[11] = {'"', '#'};
    for (int i = 0; i < 3; ++i) {
        const unsigned byte = (color >> (8 * i)) & 0xFFu;  // red is the low byte
        text[2 + 2 * i] = kHex[byte >> 4];
        text[3 + 2 * i] = kHex[byte & 0xF];
    }
    text[8] = '"';
    text[9] = ' ';
    XmlTextBufferAppendBytes(&writer->buffer, text, 10);
    return writer->buffer.ok ? FLT_OK : FLT_ERR_OUTPUT;
}

// Writes no quotes around the list, so the caller supplies them; a null list or a count of zero
// writes nothing.
int XmlWriteIntList(XmlWriter* writer, const int32_t* values, int32_t count) {
    for (int32_t i = 0; values && i < count; ++i) {
        if (i > 0) XmlTextBufferAppend(&writer->buffer, ", ");
        XmlTextBufferAppendInt(&writer->buffer, values[i]);
    }
    return FLT_OK;
}

int XmlWriteRealList(XmlWriter* writer, const double* values, int32_t count) {
    for (int32_t i = 0; values && i < count; ++i) {
        if (i > 0) XmlTextBufferAppend(&writer->buffer, ", ");
        XmlTextBufferAppendReal(&writer->buffer, values[i]);
    }
    return FLT_OK;
}

int XmlWritePosition(XmlWriter* writer, double x, double y) {
    NamedReal(writer, "x", x);
    NamedReal(writer, "y", y);
    return FLT_OK;
}

int XmlWriteSize(XmlWriter* writer, double width, double height) {
    NamedReal(writer, "width", width);
    NamedReal(writer, "height", height);
    return FLT_OK;
}

// Four numbers in one quoted value, separated by blanks: "0 0 870 435".
int XmlWriteRealQuad(XmlWriter* writer, double a, double b, double c, double d) {
    XmlTextBuffer* buffer = &writer->buffer;
    XmlTextBufferAppendChar(buffer, '"');
    const double values[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) XmlTextBufferAppendChar(buffer, ' ');
        XmlTextBufferAppendReal(buffer, values[i]);
    }
    XmlTextBufferAppend(buffer, "\" ");
    return FLT_OK;
}

int XmlWriteText(XmlWriter* writer, const char* text) {
    // Quotes may stand in character data, but '>' is escaped, since "]]>" may not appear there.
    AppendEscaped(&writer->buffer, text, false, true);
    return FLT_OK;
}

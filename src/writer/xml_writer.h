// The in-memory output text of a save and the XML primitives that write it.
// Every byte of the file's layout (blanks, quotes, tabs, CR LF) comes from
// here, so the output of each primitive is exact.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

constexpr int32_t XML_TEXT_DEFAULT_CAPACITY = 1024;
constexpr int32_t XML_TEXT_DEFAULT_STEP = 500;
// The text goes to the file in one write whose count is 32-bit; the buffer
// never grows past this, terminator included.
constexpr int64_t XML_TEXT_MAX_CAPACITY = INT32_MAX;

// Kernel memory; not zero-terminated until XmlTextBufferTerminate. Sizes are
// 64-bit so that growth arithmetic cannot wrap.
struct XmlTextBuffer {
    char* text = nullptr;
    int32_t initialCapacity = 0;
    int64_t free = 0;    // bytes still free after the text
    int64_t length = 0;  // bytes of text
    int32_t step = 0;    // growth unit
    int32_t ok = 0;      // 0 once an allocation failed: appends do nothing
};

struct XmlWriter {
    XmlTextBuffer buffer;
    int32_t depth = 0;   // unclosed elements
    int32_t indent = 1;  // 1: tabs by depth before tags and comments
};

// Capacity that holds `needed` bytes: whole steps above the initial capacity,
// at least doubling the steps held so far so that long outputs cost few
// reallocations. -1 when that passes XML_TEXT_MAX_CAPACITY.
int64_t XmlTextBufferNextCapacity(int64_t capacity, int64_t needed, int32_t initialCapacity, int32_t step);

// 1, or -1 when the text cannot be allocated (ok stays 0).
int XmlTextBufferInit(XmlTextBuffer* buffer, int32_t capacity, int32_t step);
void XmlTextBufferReset(XmlTextBuffer* buffer);
void XmlTextBufferFree(XmlTextBuffer* buffer);
void XmlTextBufferAppendBytes(XmlTextBuffer* buffer, const char* bytes, int64_t count);
void XmlTextBufferAppend(XmlTextBuffer* buffer, const char* s);
// Puts the bytes in at `offset` (0 to the length), the text after it moved up.
void XmlTextBufferInsert(XmlTextBuffer* buffer, int64_t offset, const char* bytes, int64_t count);
void XmlTextBufferAppendChar(XmlTextBuffer* buffer, int c);  // 0 appends nothing
void XmlTextBufferAppendInt(XmlTextBuffer* buffer, int value);
// Six significant digits as %g writes them, but never in exponent form, which
// the file's own readers refuse: below 1e-4 six decimals (noise is 0), from
// 1e6 up whole numbers.
void XmlTextBufferAppendReal(XmlTextBuffer* buffer, double value);
// The zero-terminated text (the terminator is not counted), or null when the
// buffer failed or cannot make room for the terminator.
char* XmlTextBufferTerminate(XmlTextBuffer* buffer);
int XmlTextBufferLength(const XmlTextBuffer* buffer, int* out);

// 1, or -1 when the buffer cannot be allocated.
int XmlWriterConstruct(XmlWriter* writer, int32_t capacity, int32_t step);
void XmlWriterDestroy(XmlWriter* writer);
int XmlSetIndentation(XmlWriter* writer, int on);
int XmlBeginElement(XmlWriter* writer, const char* name, int close);
int XmlCloseStartTag(XmlWriter* writer);
int XmlBeginEmptyElement(XmlWriter* writer, const char* name, int close);
int XmlCloseEmptyElement(XmlWriter* writer);
int XmlEndElement(XmlWriter* writer, const char* name);
// The same for an element whose character content counts to the last blank
// (text): no line end after the start tag, none before the end tag.
int XmlCloseStartTagInline(XmlWriter* writer);
int XmlEndElementInline(XmlWriter* writer, const char* name);
int XmlWriteComment(XmlWriter* writer, const char* text);
int XmlWriteAttributeName(XmlWriter* writer, const char* name);
// The value is escaped: & < and " become references, and control bytes that
// XML cannot carry are dropped.
int XmlWriteQuotedString(XmlWriter* writer, const char* text);
int XmlWriteQuotedInt(XmlWriter* writer, int value);
int XmlWriteQuotedReal(XmlWriter* writer, double value);
// "\"#RRGGBB\" "; -30 and nothing written once the buffer has failed.
int XmlWriteColor(XmlWriter* writer, COLORREF color);
int XmlWriteIntList(XmlWriter* writer, const int32_t* values, int32_t count);
int XmlWriteRealList(XmlWriter* writer, const double* values, int32_t count);
int XmlWritePosition(XmlWriter* writer, double x, double y);
int XmlWriteSize(XmlWriter* writer, double width, double height);
int XmlWriteRealQuad(XmlWriter* writer, double a, double b, double c, double d);
// Character content: & < > become references, and control bytes other than
// TAB, LF and CR are dropped.
int XmlWriteText(XmlWriter* writer, const char* text);

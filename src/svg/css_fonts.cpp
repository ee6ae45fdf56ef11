#include "svg/css_fonts.h"

#include <cstring>

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "svg/read_context.h"
#include "svg/values.h"

namespace {

struct Cursor {
    const char* p;
    void Blanks() {
        while (SvgIsBlank(*p)) ++p;
    }
    bool Char(char c) {
        Blanks();
        if (*p != c) return false;
        ++p;
        return true;
    }
    bool WordNoCase(const char* word) {
        Blanks();
        if (!SvgStartsWithNoCase(p, word)) return false;
        p += std::strlen(word);
        return true;
    }
    bool Word(const char* word) {
        Blanks();
        if (!SvgStartsWith(p, word)) return false;
        p += std::strlen(word);
        return true;
    }
};

int AddFont(SvgReadContext* context, const char* family, size_t familyLength, const char* data, size_t dataLength) {
    if (context->fontCount >= context->fontCapacity) {
        const int next = context->fontCapacity == 0 ? 5 : context->fontCapacity + 10;
        void* grown = RuntimeRealloc(context->fonts, static_cast<size_t>(next) * sizeof(SvgEmbeddedFont));
        if (!grown) return FLT_ERR_NO_MEMORY;
        context->fonts = static_cast<SvgEmbeddedFont*>(grown);
        context->fontCapacity = next;
    }
    SvgEmbeddedFont font{SvgCopyText(family, familyLength), SvgCopyText(data, dataLength)};
    if (!font.family || !font.base64Data) {
        RuntimeFree(font.family);
        RuntimeFree(font.base64Data);
        return FLT_ERR_NO_MEMORY;
    }
    context->fonts[context->fontCount++] = font;
    return 1;
}

}  // namespace

int CssParseFontFace(SvgReadContext* context, const char* text) {
    if (!context) return FLT_ERR_BAD_ARGUMENT;
    char* trimmed = nullptr;
    int result = SvgTrimCopy(text, &trimmed);
    if (result != 1) return result;
    if (*trimmed != '@' && *trimmed != '.') {
        RuntimeFree(trimmed);
        return 1;
    }
    result = SVG_ERR_INVALID_VALUE;
    Cursor c{trimmed};
    while (c.WordNoCase("@font-face")) {
        if (!c.Char('{') || !c.WordNoCase("font-family") || !c.Char(':')) break;
        c.Blanks();
        const char quote = *c.p;
        if (quote != '\'' && quote != '"') break;
        const char* family = ++c.p;
        const char* familyEnd = std::strchr(family, quote);
        if (!familyEnd) break;
        c.p = familyEnd + 1;
        if (!c.Char(';') || !c.Word("src") || !c.Char(':') || !c.WordNoCase("url(") || !c.Char('"')) break;
        c.Blanks();
        if (*c.p == '#') {
            const char* close = std::strchr(c.p, '}');
            if (!close) break;
            c.p = close + 1;
            continue;
        }
        if (!c.WordNoCase("data") || !c.Char(':') || !c.Char(';') || !c.WordNoCase("base64") || !c.Char(','))
            break;
        c.Blanks();
        if (*c.p == '\\') ++c.p;
        c.Blanks();
        const char* data = c.p;
        const char* dataEnd = std::strchr(data, '"');
        if (!dataEnd) break;
        c.p = dataEnd + 1;
        if (!c.Char(')') || !c.Char('}')) break;
        result = AddFont(context, family, static_cast<size_t>(familyEnd - family), data,
                         static_cast<size_t>(dataEnd - data));
        break;
    }
    RuntimeFree(trimmed);
    return result;
}

#include "filter/sniff.h"

#include <string_view>

#include "filter/kivosvg.h"
#include "base/file_io.h"

namespace {

// Whatever stands before the markup must lie within this many bytes.
constexpr int kSniffBytes = 4096;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kXmlDeclaration = "<?xml";
// Three bytes of any kind may stand before an XML declaration.
constexpr int kDeclarationSkip = 3;

struct Prefix {
    std::string_view text;
    // Empty: the prefix alone; else one of these must follow it.
    std::string_view followers;
};

// Tested in this order at the first markup; exact and case-sensitive.
constexpr Prefix kPrefixes[] = {
    {kXmlDeclaration, ""},
    {"<!DOCTYPE svg", " \t\r\n>["},
    {"<svg", ""},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Fills the buffer as far as the stream goes; the number of bytes read.
int ReadStart(int handle, char* buffer) {
    int got = 0;
    while (got < kSniffBytes) {
        const int n = FltFileRead(handle, buffer + got, static_cast<unsigned>(kSniffBytes - got));
        if (n <= 0 || n > kSniffBytes - got) break;
        got += n;
    }
    return got;
}

// Past the blanks and complete comments at the start of text.
std::string_view SkipMisc(std::string_view text) {
    for (;;) {
        size_t n = 0;
        while (n < text.size() && IsBlank(text[n])) ++n;
        text.remove_prefix(n);
        if (!text.starts_with("<!--")) return text;
        const size_t close = text.find("-->", 4);
        if (close == std::string_view::npos) return text;
        text.remove_prefix(close + 3);
    }
}

bool StartsMarkup(std::string_view text) {
    for (const Prefix& p : kPrefixes) {
        if (!text.starts_with(p.text)) continue;
        if (p.followers.empty()) return true;
        if (text.size() > p.text.size() && p.followers.find(text[p.text.size()]) != std::string_view::npos)
            return true;
    }
    return false;
}

}  // namespace

int FltSniffFormat(int handle) {
    const int start = FltFileSeek(handle, 0, 1);
    char buffer[kSniffBytes];
    const int got = ReadStart(handle, buffer);
    if (got <= 0) return FLT_ERR_FORMAT;
    const std::string_view text(buffer, static_cast<size_t>(got));

    int result = FLT_ERR_FORMAT;
    int skip = 0;
    if (text.size() > kDeclarationSkip && text.substr(kDeclarationSkip).starts_with(kXmlDeclaration) &&
        !text.starts_with(kXmlDeclaration)) {
        result = 1;
        skip = kDeclarationSkip;
    } else {
        // A byte-order mark is no part of the text; blanks and comments are.
        const int mark = text.starts_with(kByteOrderMark) ? static_cast<int>(kByteOrderMark.size()) : 0;
        if (StartsMarkup(SkipMisc(text.substr(static_cast<size_t>(mark))))) {
            result = 1;
            skip = mark;
        }
    }
    FltFileSeek(handle, start, 0);
    if (skip) FltFileSeek(handle, skip, 1);
    return result;
}

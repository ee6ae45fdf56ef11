#include "platform/xml/xml_encoding.h"

#include <iconv.h>

#include <cstdint>
#include <cstring>

namespace {

// Families of single-byte encodings by the start of their names.
constexpr const char* kSingleBytePrefixes[] = {"ISO-8859-", "ISO8859-", "ISO_8859-", "LATIN", "WINDOWS-125",
                                               "CP125",     "US-ASCII", "ASCII",     "KOI8-"};
// The declaration is the document's first thing, and short.
constexpr size_t kDeclarationReach = 1024;
// Longer than any encoding's name: the system's converters see no more.
constexpr size_t kNameLength = 40;

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Upper(text[i]) != prefix[i]) return false;
    return true;
}

// The encoding named in the XML declaration, or empty.
std::string DeclaredEncoding(const char* bytes, size_t length) {
    const size_t reach = length < kDeclarationReach ? length : kDeclarationReach;
    const std::string head(bytes, reach);
    if (head.compare(0, 5, "<?xml") != 0) return {};
    const size_t end = head.find("?>");
    size_t at = head.find("encoding", 5);
    if (end == std::string::npos || at == std::string::npos || at > end) return {};
    at += 8;
    while (at < end && IsBlank(static_cast<unsigned char>(head[at]))) ++at;
    if (at >= end || head[at] != '=') return {};
    ++at;
    while (at < end && IsBlank(static_cast<unsigned char>(head[at]))) ++at;
    if (at >= end || (head[at] != '"' && head[at] != '\'')) return {};
    const size_t close = head.find(head[at], at + 1);
    if (close == std::string::npos || close > end) return {};
    return head.substr(at + 1, close - at - 1);
}

// A name as XML names encodings (letters, digits, '-', '_', '.'): the file
// is decoded before the parser checks it, and the system's converters see a
// name only in that form.
bool IsEncodingName(const std::string& name) {
    if (name.empty() || name.size() > kNameLength) return false;
    for (char c : name) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric && c != '-' && c != '_' && c != '.') return false;
    }
    return true;
}

bool IsSingleByte(const std::string& name) {
    if (!IsEncodingName(name)) return false;
    for (const char* prefix : kSingleBytePrefixes)
        if (StartsWithNoCase(name, prefix)) return true;
    return false;
}

void PutUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// XML has no way to write these; the reader would make them '?' in any case.
uint32_t XmlCharacter(uint32_t code) { return code == 0xFFFE || code == 0xFFFF ? '?' : code; }

// The code point of a well-formed UTF-8 sequence at p and its length, or 0.
size_t Utf8At(const unsigned char* p, size_t left, uint32_t* code) {
    const unsigned char c = p[0];
    const size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || n > left) return 0;
    uint32_t value = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[k] & 0x3F);
    }
    const bool overlong = (n == 3 && value < 0x800) || (n == 4 && value < 0x10000);
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code = value;
    return n;
}

std::string FromUtf8(const char* bytes, size_t length) {
    std::string out;
    out.reserve(length + length / 8);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length;) {
        uint32_t code = p[i];
        size_t n = p[i] < 0x80 ? 1 : Utf8At(p + i, length - i, &code);
        if (n == 0) n = 1;  // not UTF-8: the byte stands for itself
        PutUtf8(out, XmlCharacter(code));
        i += n;
    }
    return out;
}

// Code points of the bytes 0x80 to 0xFF in a single-byte encoding; a byte
// the encoding leaves undefined, or an encoding the system cannot convert,
// keeps the byte's own value.
void SingleByteTable(const std::string& name, uint32_t table[128]) {
    for (uint32_t b = 0; b < 128; ++b) table[b] = 0x80 + b;
    iconv_t cd = iconv_open("UTF-32BE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (uint32_t b = 0; b < 128; ++b) {
        char in = static_cast<char>(0x80 + b);
        unsigned char out[4] = {};
        char* inAt = &in;
        char* outAt = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inAt, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1) || outLeft != 0) continue;
        table[b] = (uint32_t{out[0]} << 24) | (uint32_t{out[1]} << 16) | (uint32_t{out[2]} << 8) | out[3];
    }
    iconv_close(cd);
}

std::string FromSingleByte(const char* bytes, size_t length, const std::string& name) {
    uint32_t table[128];
    SingleByteTable(name, table);
    std::string out;
    out.reserve(length + length / 8);
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        PutUtf8(out, XmlCharacter(c < 0x80 ? c : table[c - 0x80]));
    }
    return out;
}

}  // namespace

std::string XmlDecodeToUtf8(const char* bytes, size_t length) {
    const std::string declared = DeclaredEncoding(bytes, length);
    return IsSingleByte(declared) ? FromSingleByte(bytes, length, declared) : FromUtf8(bytes, length);
}

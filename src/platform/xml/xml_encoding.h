// The file's bytes as the UTF-8 text libxml2 reads, decoded from the
// encoding the XML declaration names: UTF-8 unless it names a single-byte
// one. A byte that is not valid in that encoding stays the character of its
// own value, as if the file were Latin-1.
#pragma once
#include <cstddef>
#include <string>

std::string XmlDecodeToUtf8(const char* bytes, size_t length);

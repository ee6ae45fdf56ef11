// Collects the rows the filter delivers and writes them as a 24-bit PNG.
#pragma once
#include <string>
#include <vector>

#include "filter/kivosvg.h"

struct RowSink {
    int width = 0;
    int height = 0;
    int rowsSeen = 0;
    std::vector<unsigned char> rgb;  // top row first, red, green, blue
};

void RowSinkInit(RowSink* sink, int width, int height);
// The filter's row callback; the user value is a RowSink.
int RowSinkCallback(void* fileInfo, BitmapDescription* target, unsigned char* row, int flags, int index,
                    int lineCount, void* user);
// False with a reason when the file cannot be written.
bool WritePng(const RowSink& sink, const std::string& path, std::string* error);

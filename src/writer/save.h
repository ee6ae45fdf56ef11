// The SVG save driver.
#pragma once

struct VectorDocument;
struct FltSaveRequest;

int SvgSaveDocument(VectorDocument* doc, const char* fileName, int format, FltSaveRequest* request);

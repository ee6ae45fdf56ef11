// The conversion of element records into the vector document.
#pragma once

struct VectorDocument;
struct SvgReadContext;
struct FltInfoRequest;
struct FltLoadRequest;

// 1 or the first failure. Exactly one of info and load is given; either may
// be null in tests, which then load no images.
// The read context is used up: drawn shapes' areas are released as it goes.
int SvgConvertDocument(VectorDocument* doc, SvgReadContext* reader, FltInfoRequest* info, FltLoadRequest* load);

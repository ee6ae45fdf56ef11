// The filter's interface with its caller: the four exports, with their
// request records, the caller's callbacks and the result codes.
#pragma once
#include <cstdint>

#include "base/codes.h"
#include "base/requests.h"

#if defined(KIVOSVG_BUILDING)
#define KIVOSVG_EXPORT __attribute__((visibility("default")))
#else
#define KIVOSVG_EXPORT
#endif

extern "C" {
KIVOSVG_EXPORT int fltInfo(FltInfoRequest* request);
KIVOSVG_EXPORT int fltLoad(FltLoadRequest* request);
KIVOSVG_EXPORT int fltSave(FltSaveRequest* request);
KIVOSVG_EXPORT int fltFreeData(FltDocumentHolder* holder, int flag);
}

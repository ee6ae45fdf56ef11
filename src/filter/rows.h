// Rendering a loaded document into a 24-bit bitmap and handing its rows,
// bottom row first, to the caller's row callback.
#pragma once

struct FltLoadRequest;
struct VectorDocument;

int FltRenderRows(FltLoadRequest* request, VectorDocument* doc);

// The GDI renderer of the vector document.
#pragma once
#include "platform/win_types.h"

struct VectorDocument;

// Draws the whole document into the device context; erase first when asked.
int VecDocRender(HDC dc, VectorDocument* doc, int erase);

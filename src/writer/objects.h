// Writing one document object as SVG: its description mapped into the
// file's user space (shifted right of x = 0, y flipped, scaled) and written
// as the element its type takes.
#pragma once

struct VectorDocument;
struct VecObjectHeader;
struct SvgSaveContext;
union VecAnyDesc;

// The save's enumeration callback; 1 continues the save.
int SvgWriteObject(VectorDocument* doc, VecObjectHeader* header, void* context);
// Maps and writes a fetched description (the description is not changed).
// Out of memory comes back as a result, never as an exception: callers free
// the description after the call.
int SvgWriteDescription(SvgSaveContext* ctx, VecAnyDesc* desc);

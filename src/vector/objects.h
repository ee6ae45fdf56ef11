// The object operations: adding, deleting, changing objects and their
// attributes, and the document's own enumeration queries. Each raises its
// events; the store beneath them (vector/store.h, vector/bounds.h) raises
// none, and callers of the operations use its lookups too.
#pragma once
#include <cstdint>

#include "vector/records.h"

// The VecObjectDelete flags, as a whole value, that drop the object's
// extension (and its dependents) before the object.
constexpr int VEC_DELETE_WITH_EXTENSION = 8;

// What VecEnumQueryCallback does with each object it visits.
enum VecEnumQueryMode : int32_t {
    VEC_QUERY_BOUNDS = 0,       // unites its bounds into min and max
    VEC_QUERY_FIND = 4,         // stops at the first object
    VEC_QUERY_FIND_HIDDEN = 5,  // stops at the first hidden object
    VEC_QUERY_DELETE = 6,
    VEC_QUERY_COLLECT = 7,      // pushes its header onto list
    VEC_QUERY_SET_ATTRS = 8,    // rop2, pen, brush, font
};

// The document's own enumeration query (mode-dependent fields).
struct VecEnumQuery {
    int32_t mode;
    int32_t counter;
    VecVertex* min;
    VecVertex* max;
    VecSlotArray* list;
    const int* rop2;
    const VecPen* pen;
    const VecBrush* brush;
    const VecFont* font;
    int32_t partial;
};

int VecObjectAdd(VectorDocument* doc, const VecContainerHandle* layer, int type, const void* description,
                 VecObjectHeader* out);
int VecGroupAddObject(VectorDocument* doc, const VecContainerHandle* group, int type, const void* description,
                      VecObjectHeader* out);
int VecObjectDelete(VectorDocument* doc, const VecObjectHeader* header, int flags);
int VecObjectSetData(VectorDocument* doc, const VecObjectHeader* header, int type, const void* description);
int VecObjectSetAttrs(VectorDocument* doc, VecObjectHeader* header, int* rop2, VecPen* pen, VecBrush* brush,
                      VecFont* font, int flags);
int VecObjectSetAttrsOne(VectorDocument* doc, VecObjectHeader* header, const int* rop2, const VecPen* pen,
                         const VecBrush* brush, const VecFont* font);
int VecObjectGetBounds(VectorDocument* doc, VecObjectHeader* header, VecVertex* min, VecVertex* max, int flags);
int VecEnumQueryCallback(VectorDocument* doc, VecObjectHeader* header, void* query);

int VecObjectReleaseExtension(VectorDocument* doc, const VecObjectHeader* header);
// Deletes the objects an extension's dependents name, then frees it.
void VecExtensionRelease(VectorDocument* doc, VecObjectExtension* extension);

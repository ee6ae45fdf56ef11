// Clone objects (type 17): placed instances of a group.
#pragma once
#include <cstdint>
#include <cstring>

#include "vector/records.h"

enum : int32_t {
    VEC_CLONE_OWN_PEN = 1,
    VEC_CLONE_OWN_BRUSH = 2,
    VEC_CLONE_NO_ORIGIN = 4,
    VEC_CLONE_NESTED_OVERRIDES = 8,
};

// Clones inside clones are followed at most this deep; the reader nests
// groups far less deeply, so only a cycle reaches it.
constexpr int VEC_CLONE_MAX_DEPTH = 1024;

#pragma pack(push, 1)
struct VecCloneTypePart {  // 76
    int32_t pointIndex;
    int32_t groupIndex;
    int32_t cloneFlags;
    int32_t penIndex;
    int32_t brushIndex;
    VecVertex scale;
    VecVertex rotation;
};
#pragma pack(pop)

static_assert(sizeof(VecCloneTypePart) == VEC_TYPE_PART_SIZE);

inline VecCloneTypePart VecClonePartOf(const VecObjectRecord* record) { return VecTypePartOf<VecCloneTypePart>(record); }

// The clone's placement: its scale and rotation about the group's centre (or
// the origin with VEC_CLONE_NO_ORIGIN), then its position.
int VecCloneBuildTransform(VectorDocument* doc, const VecCloneTypePart& part, VecTransform* out);

// Replaces the clone by copies of its group's objects placed by the clone's
// transform followed by `transform` (or the clone's alone when null).
int VecCloneExplodeInto(VectorDocument* doc, const VecObjectHeader* cloneHeader, const VecObjectRecord* clone,
                        const VecTransform* transform, int explodeNestedClones, int flags);

// Walks the group's live objects for the clone's Points callback.
using VecCloneMemberCallback = int (*)(VectorDocument* doc, VecObjectRecord* member, void* user);

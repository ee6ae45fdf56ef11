// A name index over a layers or groups array, so finding a container by name
// does not walk every container. Like the pool's index it lives beside the
// fixed-size document record, keyed by the array's address; it catches up
// with containers appended since it last looked and starts over when the
// array was reset. Hits are checked against the stored name and liveness, so
// a stale entry can never be returned.
#pragma once
#include <cstdint>

#include "vector/records.h"

// ASCII case-insensitive name equality, bounded to the 40 name characters.
bool VecNameEqual(const char* a, const char* b);

// The lowest live slot whose name equals `name` (ASCII case folded, at most
// 40 characters), counting only groups when `groupsOnly`; -1 when none.
int32_t VecNameIndexFind(VecSlotArray* array, const char* name, bool groupsOnly);

// Numbering memo for a base name: every counter below the returned one is
// known to give a taken name. Any removal from the array forgets it.
int VecNameIndexFirstCounter(VecSlotArray* array, const char* base);
void VecNameIndexNoteCounter(VecSlotArray* array, const char* base, int counter);

// Forgets the index of an array (freed, or about to be re-initialised).
void VecNameIndexDrop(const VecSlotArray* array);

// The growable slot array every list of the document uses: slot numbers stay
// stable, a freed slot is marked in its first word and never reused by an
// append; a dense list is pushed front to back and cleared as a whole.
#pragma once
#include <cstdint>

#include "vector/records.h"

VecSlotArray* VecSlotArrayInit(VecSlotArray* array, int stride, int growBy, uint32_t marker);
void VecSlotArrayFree(VecSlotArray* array);
int VecSlotArrayAppend(VecSlotArray* array, const void* item, int len);
int VecSlotArrayPush(VecSlotArray* array, const void* item, int len);
int VecSlotArraySet(VecSlotArray* array, const void* item, int len, int slot);
void* VecSlotArrayGet(const VecSlotArray* array, int slot);
int VecSlotArrayRemove(VecSlotArray* array, int slot);
int VecSlotArrayClear(VecSlotArray* array);
// A slot below used whose first word is not the free marker.
bool VecSlotArrayIsLive(const VecSlotArray* array, int slot);

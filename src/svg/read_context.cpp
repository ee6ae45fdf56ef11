/*
 * Makes the record the next element's reader fills, and finds records and their property blocks by
 * index. recordCount is not advanced here.
 */
#include "svg/read_context.h"

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "svg/grow.h"

int SvgNewRecord(SvgReadContext* context) {
    const int index = context->recordCount;
    if (!SvgGrowArray(&context->records.slots, &context->recordCapacity, index, 10)) return FLT_ERR_NO_MEMORY;
    if (!context->records.slots[index]) {
        context->records.slots[index] = static_cast<SvgElementRecord*>(RuntimeAllocZeroed(1, sizeof(SvgElementRecord)));
        if (!context->records.slots[index]) return FLT_ERR_NO_MEMORY;
    }
    return 1;
}

SvgElementRecord* SvgRecordAt(const SvgReadContext* context, int index) {
    // The capacity test matters when count and capacity are equal: with 10 records in 10 slots,
    // index 10 passes the count test but has no slot.
    if (!context || index < 0 || index > context->recordCount || index >= context->recordCapacity) return nullptr;
    return context->records.slots[index];
}

// The caller presets out, since a miss is not reported in any other way.
void SvgPropertyBlockOf(SvgReadContext* context, int recordIndex, SvgPropertyBlock** out) {
    if (!out || !context || !context->blockOffsets) return;
    SvgElementRecord* record = SvgRecordAt(context, recordIndex);
    if (!record || record->type < 0 || record->type >= SVG_ELEMENT_TYPE_COUNT) return;
    const int offset = context->blockOffsets[record->type];
    if (offset >= 0) *out = reinterpret_cast<SvgPropertyBlock*>(record->area + offset);
}

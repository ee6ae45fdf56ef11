/*
 * Finds the property block inside an element record's area through the context's per-type offset
 * table.
 */
#include "svg/read_context.h"

void SvgPropertyBlockOf(SvgReadContext* context, int recordIndex, SvgPropertyBlock** out) {
    // An index equal to recordCount passes, since a running reader's own record sits there.
    if (!context || !out || !context->blockOffsets || recordIndex < 0 || recordIndex > context->recordCount ||
        recordIndex >= context->recordCapacity)
        return;
    SvgElementRecord* record = &context->records[recordIndex];
    if (record->type < 0 || record->type >= SVG_ELEMENT_TYPE_COUNT) return;
    const int offset = context->blockOffsets[record->type];
    if (offset >= 0) *out = reinterpret_cast<SvgPropertyBlock*>(record->area + offset);
}

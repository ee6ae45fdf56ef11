// The SVG reading driver: one stream becomes a flat, pre-order array of
// element records, each filled by the reader of its element name. It sits
// above every reader, since its table names them all.
#pragma once
#include "svg/read_context.h"

int SvgReadDocument(SvgReadContext* context, int handle);
int SvgWalkElement(SvgReadContext* context, XmlElement* element, int display, int parentIndex);
// The reader's result, or -773 for a name outside the table.
int SvgDispatchElement(SvgReadContext* context, XmlElement* element);
// Releases every record, then the record table.
void SvgFreeElementRecords(SvgReadContext* context);
// Releases what one record's area owns and clears those pointers; the
// record keeps its type, its links and its plain values. Releasing it again,
// alone or with the others, releases nothing more.
void SvgReleaseElementArea(SvgElementRecord* record);
// Releases the record and what it owns; lookups then find no record there.
void SvgReleaseRecord(SvgReadContext* context, int index);
// A drawn shape: lookups by id reach gradients, clip paths and their
// shapes, patterns, images and texts, so nothing reads a drawn shape's
// record once it is converted.
bool SvgRecordDoneWhenConverted(const SvgElementRecord* record);
// Releases the records, the tables, the rules and the context itself.
void SvgFreeReadContext(SvgReadContext* context);

// Edge smoothing of a painted bitmap: edge pixels found with a 3x3 kernel and
// a threshold take local means. Results: 1; -2 no pixel data; -789 a bad
// description size; -1360 a refused bitmap; -814 no bitmap (box filter);
// -11 a threshold out of range; -13 a bad mode, size or kernel; -1 no memory.
#pragma once
#include "platform/kernel.h"

constexpr int AA_ERR_NO_DATA = -2;
constexpr int AA_ERR_THRESHOLD = -11;
constexpr int AA_ERR_ARGUMENT = -13;
constexpr int AA_ERR_NO_BITMAP = -814;
constexpr int AA_ERR_DESC_SIZE = -789;
constexpr int AA_ERR_REFUSED = -1360;
constexpr int AA_KERNEL_COUNT = 14;
// Smoothing modes: 0 is refused, 1 only reports progress, 3 takes local
// means, any other n smooths with an n x n box.
constexpr int AA_MODE_PROGRESS_ONLY = 1;
constexpr int AA_MODE_MEAN = 3;

// A 12-bit bitmap takes thresholds up to 4095, compared as 16-bit samples.
// The bitmap's one-byte attribute is 1 during the pass and has its former
// value after it, whatever the result.
int AntiAliasBitmap(BitmapDescription* bitmap, unsigned threshold, int mode, int kernelIndex);
// Reports 0 and 100 percent to the thread's status callback; no pixel changes.
void AntiAliasProgressOnly(BitmapDescription* bitmap);
// The passes work on the region's rows, write inside its segments and report
// progress over those rows; a bitmap keeps the rows already written when a
// pass stops. Their scratch copies are made and filtered with the thread's
// kernel settings at 0.
int AntiAliasBoxPass(BitmapDescription* bitmap, unsigned threshold, int n, int kernelIndex);
int AntiAliasMeanPass(BitmapDescription* bitmap, unsigned threshold, int kernelIndex);
// n x n mean filter in place over the region's rows, edges repeated.
int BoxFilterBitmap(BitmapDescription* bitmap, int n);

// Rows of a bitmap of any depth in a working format: 8- or 16-bit grey, 24-
// or 48-bit colour (16-bit samples little-endian). With flags 2 rows are
// whole; otherwise they span the region's bounds from a first column that
// starts a byte. Open answers 1, 2 (an empty rectangle: no accessor) or a
// failure. Segments are column pairs relative to the first column; Read's
// stay valid until the accessor's next call. Write without segments writes
// inside the row's region segments; with reportProgress it advances the
// percent and answers the status callback's answer. Close puts back what
// opening changed.
struct RowAccessor;
constexpr int ROW_ACCESS_WHOLE_ROWS = 2;
int RowAccessOpen(BitmapDescription* bitmap, RowAccessor** out, int flags);
void RowAccessProgressBegin(RowAccessor* accessor, int firstPercent, int lastPercent);
int RowAccessRead(RowAccessor* accessor, void* buffer, int row, const int** segments, int* segmentCount);
int RowAccessWrite(RowAccessor* accessor, const void* buffer, int row, const int* segments, int segmentCount,
                   int reportProgress);
int RowAccessRowBytes(const RowAccessor* accessor);
int RowAccessChannels(const RowAccessor* accessor);
int RowAccessSampleBits(const RowAccessor* accessor);
int RowAccessClose(RowAccessor* accessor);

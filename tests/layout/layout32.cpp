// Checks, in a 32-bit build, that every record crossing the caller's boundary
// has its fixed size and field offsets.
#include <cstddef>
#include <cstdio>

#include "filter/kivosvg.h"
#include "platform/kernel.h"
#include "vector/document.h"

// Pointers and handles inside the records take four bytes only in a 32-bit build, so any other
// target stops at compile time rather than reporting shifted offsets.
static_assert(sizeof(void*) == 4, "the layout test is a 32-bit program");

namespace {

// Both counters are changed only in Check and read by main once all groups have run.
int g_passed = 0;
int g_failed = 0;

// A mismatch is printed and counted but doesn't stop the run, so one pass shows each field that
// moved.
void Check(const char* what, size_t actual, size_t expected) {
    if (actual == expected) {
        ++g_passed;
    } else {
        ++g_failed;
        std::printf("FAILED %s: %zu, expected %zu\n", what, actual, expected);
    }
}

// #T turns the type's name into text and the adjacent literals join, so a failure reads "sizeof
// BitmapDescription" or, from AT, "BitmapDescription.width".
#define SIZE(T, n) Check("sizeof " #T, sizeof(T), n)
#define AT(T, field, n) Check(#T "." #field, offsetof(T, field), n)

// Offsets are checked as well as the size because swapping two fields of equal width, such as
// passA and passB, leaves the size at 164 and shows only in their offsets.
void BitmapDescriptionLayout() {
    SIZE(BitmapDescription, 164);
    AT(BitmapDescription, size, 0);
    AT(BitmapDescription, width, 12);
    AT(BitmapDescription, height, 16);
    AT(BitmapDescription, bitsPerPixel, 20);
    AT(BitmapDescription, bytesPerRow, 24);
    // The bytes between bytesPerRow at 24 and flags have no check of their own, but a four-byte
    // field added there would print "FAILED BitmapDescription.flags: 40, expected 36", and the
    // fields after it would fail too.
    AT(BitmapDescription, flags, 36);
    AT(BitmapDescription, colorCount, 40);
    AT(BitmapDescription, handle, 44);
    AT(BitmapDescription, attribute, 48);
    AT(BitmapDescription, colorOrder, 52);
    AT(BitmapDescription, passA, 72);
    AT(BitmapDescription, passB, 76);
    AT(BitmapDescription, lowBit, 104);
    AT(BitmapDescription, highBit, 108);
}

void ThreadSettingsLayout() {
    SIZE(ThreadSettings, 392);
    AT(ThreadSettings, open, 4);
    AT(ThreadSettings, read, 8);
    AT(ThreadSettings, write, 12);
    AT(ThreadSettings, seek, 16);
    AT(ThreadSettings, close, 20);
    AT(ThreadSettings, openUser, 24);
    AT(ThreadSettings, readUser, 28);
    AT(ThreadSettings, writeUser, 32);
    AT(ThreadSettings, seekUser, 36);
    AT(ThreadSettings, closeUser, 40);
    AT(ThreadSettings, copiedSettings, 44);
    AT(ThreadSettings, keptSettings, 60);
    AT(ThreadSettings, tempDirectory, 80);
    AT(ThreadSettings, hotKeyWindow, 356);
    AT(ThreadSettings, hotKeyCode, 360);
    AT(ThreadSettings, hotKeyModifiers, 364);
    AT(ThreadSettings, hotKeyCallback, 368);
    AT(ThreadSettings, hotKeyUser, 372);
    // Ends the record: 388 + 4 = 392.
    AT(ThreadSettings, kernelThreadValue, 388);
}

void RequestLayouts() {
    SIZE(FltFileInfo, 88);
    AT(FltFileInfo, format, 4);
    AT(FltFileInfo, width, 24);
    AT(FltFileInfo, height, 28);
    AT(FltFileInfo, bitsPerPixel, 32);
    AT(FltFileInfo, imageSize, 40);
    AT(FltFileInfo, one64, 64);
    AT(FltFileInfo, one68, 68);
    AT(FltFileInfo, passA, 80);
    AT(FltFileInfo, passB, 84);

    SIZE(FltDocumentHolder, 8);
    AT(FltDocumentHolder, document, 0);
    AT(FltDocumentHolder, owned, 4);
    // A size check alone would miss a holder that moved within the record, so its offset is pinned
    // too.
    SIZE(FltCacheRecord, 1160);
    AT(FltCacheRecord, holder, 1156);

    SIZE(FltInfoRequest, 632);
    AT(FltInfoRequest, fileHandle, 4);
    AT(FltInfoRequest, fileInfo, 8);
    AT(FltInfoRequest, cache, 12);
    AT(FltInfoRequest, width, 32);
    AT(FltInfoRequest, height, 36);
    AT(FltInfoRequest, sizeMode, 40);
    AT(FltInfoRequest, document, 44);
    AT(FltInfoRequest, settings, 60);
    AT(FltInfoRequest, passA, 520);
    AT(FltInfoRequest, passB, 524);
    AT(FltInfoRequest, memoryLoader, 624);
    AT(FltInfoRequest, fileLoader, 628);

    SIZE(FltLoadRequest, 1784);
    AT(FltLoadRequest, fileName, 0);
    AT(FltLoadRequest, target, 4);
    AT(FltLoadRequest, rowCallback, 12);
    AT(FltLoadRequest, rowUser, 16);
    AT(FltLoadRequest, fileLoader, 28);
    AT(FltLoadRequest, width, 80);
    AT(FltLoadRequest, height, 84);
    AT(FltLoadRequest, fileInfo, 88);
    AT(FltLoadRequest, cache, 92);
    AT(FltLoadRequest, stretch, 120);
    AT(FltLoadRequest, document, 124);
    AT(FltLoadRequest, mode, 1748);
    AT(FltLoadRequest, settings, 1756);
    AT(FltLoadRequest, passA, 1776);
    AT(FltLoadRequest, passB, 1780);

    // Several offsets here are even but not multiples of four, such as 1886 and 1918, so the check
    // also fails if the record loses its tight packing.
    SIZE(FltSaveRequest, 4130);
    AT(FltSaveRequest, fileName, 0);
    AT(FltSaveRequest, format, 12);
    AT(FltSaveRequest, mode, 1734);
    AT(FltSaveRequest, document, 1886);
    AT(FltSaveRequest, settings, 1918);
    AT(FltSaveRequest, memorySaver, 2460);
    AT(FltSaveRequest, fileSaver, 4126);
}

// An odd size of 973 is possible only with one-byte packing, since a struct's size is a multiple
// of its alignment. The fields at 513 and 517 are unaligned for the same reason, so taking an
// ordinary int pointer to such a field isn't portable.
void VectorDocumentLayout() {
    SIZE(VectorDocument, 973);
    AT(VectorDocument, size, 0);
    AT(VectorDocument, stamp, 4);
    AT(VectorDocument, viewport, 16);
    AT(VectorDocument, panX, 32);
    AT(VectorDocument, background, 40);
    AT(VectorDocument, activeLayer, 44);
    AT(VectorDocument, renderMode, 513);
    AT(VectorDocument, fitMode, 517);
}

}  // namespace

// Groups are called by hand here, so a new one has to be added to this list or its checks never
// run and the totals don't show it. The exit status is 1 as soon as one check has failed, which
// lets a test runner judge the result without reading the output.
int main() {
    BitmapDescriptionLayout();
    ThreadSettingsLayout();
    RequestLayouts();
    VectorDocumentLayout();
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}

// Sizes and offsets of the filter's request records and the kernel records.
#include "layout/layout_check.h"
#include "filter/kivosvg.h"
#include "platform/kernel.h"

// LAYOUT_CHECKS declares a static function, builds a static Registrar from its address and then
// opens the body, so the function is handed over during static initialisation and nothing here
// calls it. The same numbers stand in layout32.cpp; a deliberate change to a record has to be made
// in both.
LAYOUT_CHECKS(BitmapDescriptionLayout) {
    LAYOUT_SIZE(BitmapDescription, 164);
    LAYOUT_AT(BitmapDescription, size, 0);
    LAYOUT_AT(BitmapDescription, width, 12);
    LAYOUT_AT(BitmapDescription, height, 16);
    LAYOUT_AT(BitmapDescription, bitsPerPixel, 20);
    LAYOUT_AT(BitmapDescription, bytesPerRow, 24);
    LAYOUT_AT(BitmapDescription, flags, 36);
    LAYOUT_AT(BitmapDescription, colorCount, 40);
    LAYOUT_AT(BitmapDescription, handle, 44);
    LAYOUT_AT(BitmapDescription, attribute, 48);
    LAYOUT_AT(BitmapDescription, colorOrder, 52);
    LAYOUT_AT(BitmapDescription, passA, 72);
    LAYOUT_AT(BitmapDescription, passB, 76);
    LAYOUT_AT(BitmapDescription, lowBit, 104);
    LAYOUT_AT(BitmapDescription, highBit, 108);
}

// The callbacks and their user values run in the same order, each value 20 bytes after its
// callback: open at 4 and openUser at 24, close at 20 and closeUser at 40.
LAYOUT_CHECKS(ThreadSettingsLayout) {
    LAYOUT_SIZE(ThreadSettings, 392);
    LAYOUT_AT(ThreadSettings, open, 4);
    LAYOUT_AT(ThreadSettings, read, 8);
    LAYOUT_AT(ThreadSettings, write, 12);
    LAYOUT_AT(ThreadSettings, seek, 16);
    LAYOUT_AT(ThreadSettings, close, 20);
    LAYOUT_AT(ThreadSettings, openUser, 24);
    LAYOUT_AT(ThreadSettings, readUser, 28);
    LAYOUT_AT(ThreadSettings, writeUser, 32);
    LAYOUT_AT(ThreadSettings, seekUser, 36);
    LAYOUT_AT(ThreadSettings, closeUser, 40);
    LAYOUT_AT(ThreadSettings, copiedSettings, 44);
    LAYOUT_AT(ThreadSettings, keptSettings, 60);
    // The next checked field is at 356, so tempDirectory can take at most 276 bytes before the hot
    // key fields move.
    LAYOUT_AT(ThreadSettings, tempDirectory, 80);
    LAYOUT_AT(ThreadSettings, hotKeyWindow, 356);
    LAYOUT_AT(ThreadSettings, hotKeyCode, 360);
    LAYOUT_AT(ThreadSettings, hotKeyModifiers, 364);
    LAYOUT_AT(ThreadSettings, hotKeyCallback, 368);
    LAYOUT_AT(ThreadSettings, hotKeyUser, 372);
    LAYOUT_AT(ThreadSettings, kernelThreadValue, 388);
}

LAYOUT_CHECKS(RequestLayouts) {
    LAYOUT_SIZE(FltFileInfo, 88);
    LAYOUT_AT(FltFileInfo, format, 4);
    LAYOUT_AT(FltFileInfo, width, 24);
    LAYOUT_AT(FltFileInfo, height, 28);
    LAYOUT_AT(FltFileInfo, bitsPerPixel, 32);
    LAYOUT_AT(FltFileInfo, imageSize, 40);
    LAYOUT_AT(FltFileInfo, one64, 64);
    LAYOUT_AT(FltFileInfo, one68, 68);
    // The two passes fill the last eight bytes: 84 + 4 gives the size of 88.
    LAYOUT_AT(FltFileInfo, passA, 80);
    LAYOUT_AT(FltFileInfo, passB, 84);

    LAYOUT_SIZE(FltDocumentHolder, 8);
    LAYOUT_AT(FltDocumentHolder, document, 0);
    LAYOUT_AT(FltDocumentHolder, owned, 4);
    LAYOUT_SIZE(FltCacheRecord, 1160);
    // Only four bytes remain from 1156 to the end at 1160, too few for the eight-byte
    // FltDocumentHolder itself.
    LAYOUT_AT(FltCacheRecord, holder, 1156);

    // Offsets don't carry over between the request records, even for fields of the same name:
    // width is at 32 here and at 80 in FltLoadRequest, and settings is at 60 here and at 1756
    // there.
    LAYOUT_SIZE(FltInfoRequest, 632);
    LAYOUT_AT(FltInfoRequest, fileHandle, 4);
    LAYOUT_AT(FltInfoRequest, fileInfo, 8);
    LAYOUT_AT(FltInfoRequest, cache, 12);
    LAYOUT_AT(FltInfoRequest, width, 32);
    LAYOUT_AT(FltInfoRequest, height, 36);
    LAYOUT_AT(FltInfoRequest, sizeMode, 40);
    LAYOUT_AT(FltInfoRequest, document, 44);
    LAYOUT_AT(FltInfoRequest, settings, 60);
    LAYOUT_AT(FltInfoRequest, passA, 520);
    LAYOUT_AT(FltInfoRequest, passB, 524);
    LAYOUT_AT(FltInfoRequest, memoryLoader, 624);
    // The last four bytes of the record, since 628 + 4 = 632.
    LAYOUT_AT(FltInfoRequest, fileLoader, 628);

    LAYOUT_SIZE(FltLoadRequest, 1784);
    LAYOUT_AT(FltLoadRequest, fileName, 0);
    LAYOUT_AT(FltLoadRequest, target, 4);
    LAYOUT_AT(FltLoadRequest, rowCallback, 12);
    LAYOUT_AT(FltLoadRequest, rowUser, 16);
    LAYOUT_AT(FltLoadRequest, fileLoader, 28);
    LAYOUT_AT(FltLoadRequest, width, 80);
    LAYOUT_AT(FltLoadRequest, height, 84);
    LAYOUT_AT(FltLoadRequest, fileInfo, 88);
    LAYOUT_AT(FltLoadRequest, cache, 92);
    LAYOUT_AT(FltLoadRequest, stretch, 120);
    LAYOUT_AT(FltLoadRequest, document, 124);
    // From document at 124 up to here lie 1624 bytes with no offset check of their own; a change
    // of length among them shows up as a shift of mode and the fields after it.
    LAYOUT_AT(FltLoadRequest, mode, 1748);
    LAYOUT_AT(FltLoadRequest, settings, 1756);
    LAYOUT_AT(FltLoadRequest, passA, 1776);
    LAYOUT_AT(FltLoadRequest, passB, 1780);

    // A size of 4130 isn't a multiple of four, so the record must be packed to two bytes or less.
    // With four-byte alignment, fields such as mode at 1734 would be moved up and the size
    // rounded.
    LAYOUT_SIZE(FltSaveRequest, 4130);
    LAYOUT_AT(FltSaveRequest, fileName, 0);
    LAYOUT_AT(FltSaveRequest, format, 12);
    LAYOUT_AT(FltSaveRequest, mode, 1734);
    LAYOUT_AT(FltSaveRequest, document, 1886);
    LAYOUT_AT(FltSaveRequest, settings, 1918);
    LAYOUT_AT(FltSaveRequest, memorySaver, 2460);
    LAYOUT_AT(FltSaveRequest, fileSaver, 4126);
}

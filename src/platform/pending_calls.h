// Platform calls the vector document needs that have no home yet.
#pragma once
#include "platform/gdi/gdi_types.h"
#include "platform/kernel.h"
#include "platform/win_types.h"

// A font-substitution hook of the file-I/O library's list.
using FileIoFontHook = int (*)(void* doc, LOGFONTA* font, void* user);
struct FileIoFontHookNode {
    FileIoFontHook hook;
    void* user;
    FileIoFontHookNode* next;
};

extern "C" {
// The head of the file-I/O library's font-hook list, or null.
FileIoFontHookNode* FileIoFontHookList();
// Converts a bitmap to another depth, in place when dst equals src. 1, -13 for
// a depth pair the kernel cannot convert, -1 out of memory.
int KernelBitmapConvertDepth(BitmapDescription* dst, const BitmapDescription* src, int descSize, int depth,
                             int flags, int a, int b, int c, int d, int e);
// Duplicates a GDI bitmap; 0 when it cannot.
HBITMAP CopyImage(HBITMAP image, UINT type, int cx, int cy, UINT flags);
}
// Installs the font-hook list that FileIoFontHookList answers (tests).
void FileIoSetFontHookList(FileIoFontHookNode* head);

constexpr UINT IMAGE_BITMAP = 0;

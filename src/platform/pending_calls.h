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
// Duplicates a GDI bitmap; 0 when it cannot.
HBITMAP CopyImage(HBITMAP image, UINT type, int cx, int cy, UINT flags);
}
// Installs the font-hook list that FileIoFontHookList answers (tests).
void FileIoSetFontHookList(FileIoFontHookNode* head);

constexpr UINT IMAGE_BITMAP = 0;

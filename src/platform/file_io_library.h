// The toolkit's file-I/O library: the one service the filter uses, the list
// of font-substitution hooks consulted when a font enters a document.
#pragma once

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

// The hooks take the font by address only; its layout is GDI's.
struct LOGFONTA;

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
}

#pragma GCC visibility pop

// Minimal bodies of calls the vector document needs before their owners
// provide them.
#include "platform/pending_calls.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<FileIoFontHookNode*> g_fontHooks{nullptr};
}  // namespace

void FileIoSetFontHookList(FileIoFontHookNode* head) { g_fontHooks.store(head); }

extern "C" {

FileIoFontHookNode* FileIoFontHookList() { return g_fontHooks.load(); }

HBITMAP CopyImage(HBITMAP, UINT, int, int, UINT) { return 0; }
}

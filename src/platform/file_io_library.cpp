// The font-hook list; empty unless a caller (or a test) installs one.
#include "platform/file_io_library.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<FileIoFontHookNode*> g_fontHooks{nullptr};
}  // namespace

void FileIoSetFontHookList(FileIoFontHookNode* head) { g_fontHooks.store(head); }

extern "C" {

FileIoFontHookNode* FileIoFontHookList() { return g_fontHooks.load(); }

}

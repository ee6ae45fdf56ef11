// The font-hook list: the stand-in's library keeps none, so it is empty.
#include "platform/file_io_library.h"

extern "C" {

FileIoFontHookNode* FileIoFontHookList() { return nullptr; }

}

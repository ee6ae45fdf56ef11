// What the corpus runs share: the icons they read, and the result codes they
// accept, besides 1, as a file's content failing rather than a fault.
#pragma once
#include <filesystem>
#include <vector>

// The SVG files of the Tango icon theme (scripts/install-deps.sh installs it),
// sorted; empty when it is missing.
std::vector<std::filesystem::path> TangoIcons();

// What the reader may answer for a file's content.
bool IsReaderContentCode(int code);
// What the exports may answer: the reader's codes, a read that fails, and the
// vector document's own codes.
bool IsExportContentCode(int code);

/*
 * Finds the icon files for the corpus runs and tells result codes a file's own content can cause
 * from real faults. The export check calls the reader check, so a code added to kReaderCodes is
 * accepted by both.
 */
#include "support/corpus.h"

#include <algorithm>
#include <iterator>

#include "base/codes.h"
#include "vector/records.h"

namespace {

constexpr const char* kTango = "/usr/share/icons/Tango/scalable";

constexpr int kReaderCodes[] = {
    FLT_ERR_FORMAT,        FLT_ERR_BAD_ARGUMENT,        SVG_ERR_NOT_SVG_ROOT,
    SVG_ERR_NO_ROOT,       SVG_ERR_DUPLICATE_ATTRIBUTE, SVG_ERR_UNKNOWN_ATTRIBUTE,
    SVG_ERR_INVALID_VALUE, SVG_ERR_MISSING_ATTRIBUTE,   SVG_ERR_BAD_POINTS,
};

}  // namespace

std::vector<std::filesystem::path> TangoIcons() {
    std::vector<std::filesystem::path> files;
    // The iterator throws on a missing folder; this check turns that case into an empty list.
    if (std::filesystem::is_directory(kTango))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kTango))
            if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool IsReaderContentCode(int code) {
    return std::find(std::begin(kReaderCodes), std::end(kReaderCodes), code) != std::end(kReaderCodes);
}

bool IsExportContentCode(int code) {
    // The vector codes count downwards, so VEC_ERR_NO_LAYER is the upper bound and
    // VEC_ERR_GROUP_EXISTS the lower; both ends belong to the range.
    const bool vectorCode = code <= VEC_ERR_NO_LAYER && code >= VEC_ERR_GROUP_EXISTS;
    return IsReaderContentCode(code) || code == FLT_ERR_FILE_READ || vectorCode;
}

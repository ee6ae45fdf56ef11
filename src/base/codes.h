// The result codes every layer answers with: 1 for success, 2 for a partial
// result, negative codes for failures.
#pragma once

enum : int {
    FLT_OK = 1,
    VEC_RESULT_PARTIAL = 2,
    FLT_ERR_NO_MEMORY = -1,
    FLT_ERR_FILE_READ = -7,
    FLT_ERR_FORMAT = -9,
    FLT_ERR_BAD_ARGUMENT = -13,
    FLT_ERR_FILE_OPEN = -14,
    FLT_ERR_OUTPUT = -30,
    HOTKEY_ERR_TAKEDOWN = -312,
    HOTKEY_ERR_CREATE = -313,
    VEC_ERR_LOCKED = -500,
    SVG_ERR_NOT_SVG_ROOT = -771,
    SVG_ERR_NO_ROOT = -772,
    SVG_ERR_UNKNOWN_ELEMENT = -773,
    SVG_ERR_DUPLICATE_ATTRIBUTE = -774,
    SVG_ERR_UNKNOWN_ATTRIBUTE = -775,
    SVG_ERR_INVALID_VALUE = -776,
    SVG_ERR_MISSING_ATTRIBUTE = -778,
    SVG_ERR_BAD_POINTS = -781,
};

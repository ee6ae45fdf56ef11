// The meaning of the filter's result codes, for error lines.
#pragma once

const char* ResultMeaning(int code);

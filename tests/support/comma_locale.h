// A numeric locale whose decimal separator is a comma, for tests that show
// number parsing and formatting ignore the locale.
#pragma once

// Sets LC_NUMERIC to a German locale (one installed, or one compiled with
// localedef into a scratch folder); false when none can be had.
bool SetCommaLocale();

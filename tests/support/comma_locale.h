// A numeric locale whose decimal separator is a comma, for tests that show
// number parsing and formatting ignore the locale.
#pragma once

// Sets LC_NUMERIC to a German locale: one installed, or one compiled with
// localedef into a scratch folder from the sources of the locales package
// (scripts/install-deps.sh installs it); false when neither can be had.
bool SetCommaLocale();

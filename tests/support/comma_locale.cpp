/*
 * Tries the installed German locales first and otherwise compiles one into a temporary folder,
 * which is removed again whether or not that worked.
 */
#include "support/comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <stdlib.h>
#include <string>

bool SetCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name)) return true;
    char folder[] = "/tmp/kivo_locale_XXXXXX";
    if (!mkdtemp(folder)) return false;
    const std::string command = std::string("localedef -i de_DE -f UTF-8 ") + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
    bool set = false;
    if (std::system(command.c_str()) == 0) {
        const char* had = std::getenv("LOCPATH");
        // Copied, because the setenv below may invalidate the pointer that getenv returned.
        const std::string previous = had ? had : "";
        // LOCPATH points at the folder only while setlocale looks the locale up.
        setenv("LOCPATH", folder, 1);
        set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        if (had)
            setenv("LOCPATH", previous.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    std::system((std::string("rm -rf ") + folder).c_str());
    return set;
}

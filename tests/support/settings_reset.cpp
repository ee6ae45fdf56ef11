// Tests hand the filter callbacks whose user values live in the test; after
// each test the thread goes back to the kernel's own file functions, so a
// later test never calls into a finished one.
#include <gtest/gtest.h>

#include "base/settings.h"

namespace {

class SettingsReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        ThreadSettings defaults{};
        ThreadSettingsSetDefaults(&defaults);
        ThreadSettingsAdopt(&defaults);
    }
};

const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettingsReset);
    return true;
}();

}  // namespace

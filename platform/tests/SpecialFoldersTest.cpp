#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/SpecialFolders.h"

using cantelo::platform::GetSpecialFolderPath;
using cantelo::platform::SpecialFolder;

TEST(SpecialFolders, EnvironmentOverridesWithoutTrailingSeparator) {
    setenv("XDG_CONFIG_HOME", "/tmp/config-here/", 1);
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::ApplicationData), "/tmp/config-here");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("HOME", "/home/singer", 1);
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::ApplicationData), "/home/singer/.config");
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::Documents), "/home/singer/Documents");
}

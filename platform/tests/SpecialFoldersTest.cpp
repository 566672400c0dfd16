/*
 * Checks how folder paths follow from environment variables: an absolute setting wins, an empty or
 * relative one counts as not given, and the home folder or a fixed path comes next. Each test
 * changes the variables through its own ScopedEnvironment, so nothing carries over to the next
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ModuleFolder.h"
#include "platform/SpecialFolders.h"
#include "platform/tests/ScopedEnvironment.h"

using cantelo::platform::GetSpecialFolderPath;
using cantelo::platform::QueryInstallFolder;
using cantelo::platform::QuerySpecialFolder;
using cantelo::platform::SpecialFolder;

namespace {

std::string Query(SpecialFolder folder) {
    // The start value exposes a query that fails without clearing path: found would be false while
    // path is not empty, and the expectation below would fail.
    std::string path = "unchanged";
    const bool found = QuerySpecialFolder(folder, path);
    EXPECT_EQ(found, !path.empty());
    return path;
}

}  // namespace

TEST(SpecialFolders, EnvironmentOverridesWithoutTrailingSeparator) {
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", "/tmp/config-here/");
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::ApplicationData), "/tmp/config-here");
    // With the variables unset, both folders have to come from HOME.
    environment.Set("XDG_CONFIG_HOME", nullptr);
    environment.Set("XDG_DOCUMENTS_DIR", nullptr);
    environment.Set("HOME", "/home/singer");
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::ApplicationData), "/home/singer/.config");
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::Documents), "/home/singer/Documents");
}

TEST(SpecialFolders, RelativePathsAreIgnored) {
    ScopedEnvironment environment;
    environment.Set("HOME", "/home/singer");
    environment.Set("XDG_CONFIG_HOME", "relative/config");
    environment.Set("XDG_DOCUMENTS_DIR", "");
    environment.Set("CANTELO_PROGRAM_FILES", "programs");
    EXPECT_EQ(Query(SpecialFolder::ApplicationData), "/home/singer/.config");
    EXPECT_EQ(Query(SpecialFolder::Documents), "/home/singer/Documents");
    EXPECT_EQ(Query(SpecialFolder::ProgramFiles), "/opt");
}

TEST(SpecialFolders, AQueryWithoutAHomeFolderFails) {
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", nullptr);
    environment.Set("XDG_DOCUMENTS_DIR", nullptr);
    // Unset, empty and relative homes must all count as no home folder.
    for (const char* home : {static_cast<const char*>(nullptr), "", "home/singer"}) {
        environment.Set("HOME", home);
        EXPECT_EQ(Query(SpecialFolder::ApplicationData), "");
        EXPECT_EQ(Query(SpecialFolder::Documents), "");
        // The variables alone still give the folders.
        environment.Set("XDG_CONFIG_HOME", "/data/config");
        EXPECT_EQ(Query(SpecialFolder::ApplicationData), "/data/config");
        // Unset again so that the next home value also starts without a setting.
        environment.Set("XDG_CONFIG_HOME", nullptr);
    }
    // The temporary folder needs no home.
    EXPECT_EQ(Query(SpecialFolder::Temporary).front(), '/');
    // HOME is still the relative "home/singer" from the last round. QuerySpecialFolder fails for
    // it, while GetSpecialFolderPath falls back to /tmp as the home.
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::ApplicationData), "/tmp/.config");
}

TEST(SpecialFolders, InstallFolderIsTheSettingElseTheProgramsFolder) {
    ScopedEnvironment environment;
    std::string path;
    environment.Set("CANTELO_INSTALL_DIR", "/srv/cantelo/");
    ASSERT_TRUE(QueryInstallFolder(path));
    EXPECT_EQ(path, "/srv/cantelo");
    // Without the setting, the install folder has to equal the module folder.
    environment.Set("CANTELO_INSTALL_DIR", nullptr);
    ASSERT_TRUE(QueryInstallFolder(path));
    EXPECT_EQ(path, cantelo::platform::GetModuleFolder());
}

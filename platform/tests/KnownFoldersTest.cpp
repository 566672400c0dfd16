#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <string>

#include "platform/ModuleFolder.h"
#include "platform/KnownFolders.h"
#include "platform/tests/ScopedEnvironment.h"

using cantelo::platform::GetKnownFolderPath;
using cantelo::platform::QueryInstallFolder;
using cantelo::platform::QueryKnownFolder;
using cantelo::platform::KnownFolder;

namespace {

std::string Query(KnownFolder folder) {
    std::string path = "unchanged";
    const bool found = QueryKnownFolder(folder, path);
    EXPECT_EQ(found, !path.empty());
    return path;
}

}  // namespace

TEST(KnownFolders, EnvironmentOverridesWithoutTrailingSeparator) {
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", "/tmp/config-here/");
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::ApplicationData), "/tmp/config-here");
    environment.Set("XDG_CONFIG_HOME", nullptr);
    environment.Set("XDG_DOCUMENTS_DIR", nullptr);
    environment.Set("HOME", "/home/singer");
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::ApplicationData), "/home/singer/.config");
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::Documents), "/home/singer/Documents");
}

TEST(KnownFolders, RelativePathsAreIgnored) {
    ScopedEnvironment environment;
    environment.Set("HOME", "/home/singer");
    environment.Set("XDG_CONFIG_HOME", "relative/config");
    environment.Set("XDG_DOCUMENTS_DIR", "");
    environment.Set("CANTELO_PROGRAM_FILES", "programs");
    EXPECT_EQ(Query(KnownFolder::ApplicationData), "/home/singer/.config");
    EXPECT_EQ(Query(KnownFolder::Documents), "/home/singer/Documents");
    EXPECT_EQ(Query(KnownFolder::ProgramFiles), "/opt");
}

TEST(KnownFolders, AQueryWithoutAHomeFolderFails) {
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", nullptr);
    environment.Set("XDG_DOCUMENTS_DIR", nullptr);
    for (const char* home : {static_cast<const char*>(nullptr), "", "home/singer"}) {
        environment.Set("HOME", home);
        EXPECT_EQ(Query(KnownFolder::ApplicationData), "");
        EXPECT_EQ(Query(KnownFolder::Documents), "");
        // The variables alone still give the folders.
        environment.Set("XDG_CONFIG_HOME", "/data/config");
        EXPECT_EQ(Query(KnownFolder::ApplicationData), "/data/config");
        environment.Set("XDG_CONFIG_HOME", nullptr);
    }
    EXPECT_EQ(Query(KnownFolder::Temporary).front(), '/');
    EXPECT_EQ(GetKnownFolderPath(KnownFolder::ApplicationData), "/tmp/.config");
}

TEST(KnownFolders, InstallFolderIsTheSettingElseTheProgramsFolder) {
    ScopedEnvironment environment;
    std::string path;
    environment.Set("CANTELO_INSTALL_DIR", "/srv/cantelo/");
    ASSERT_TRUE(QueryInstallFolder(path));
    EXPECT_EQ(path, "/srv/cantelo");
    environment.Set("CANTELO_INSTALL_DIR", nullptr);
    ASSERT_TRUE(QueryInstallFolder(path));
    EXPECT_EQ(path, cantelo::platform::GetModuleFolder());
}

TEST(KnownFolders, TheHomeFolderWithoutHomeIsTheOneTheUserDatabaseGives) {
    ScopedEnvironment environment;
    std::string path;
    environment.Set("HOME", "/home/singer/");
    ASSERT_TRUE(cantelo::platform::QueryHomeFolder(path));
    EXPECT_EQ(path, "/home/singer");
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    for (const char* home : {static_cast<const char*>(nullptr), "", "home/singer"}) {
        environment.Set("HOME", home);
        ASSERT_TRUE(cantelo::platform::QueryHomeFolder(path));
        EXPECT_EQ(path, user->pw_dir);
    }
}

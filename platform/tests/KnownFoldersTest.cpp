/*
 * Checks how folder paths are derived from environment variables, the user database and the place
 * of the running module. The Query functions report through their result that no folder is known,
 * whereas GetKnownFolderPath still gives a path, under /tmp when there is no home folder.
 * Variables are changed through a ScopedEnvironment local to each test, and the bundle test builds
 * real folders because the answer depends on what exists on disk.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/ModuleFolder.h"
#include "platform/KnownFolders.h"
#include "platform/tests/ScopedEnvironment.h"

using cantelo::platform::GetKnownFolderPath;
using cantelo::platform::QueryInstallFolder;
using cantelo::platform::QueryKnownFolder;
using cantelo::platform::KnownFolder;

namespace {

// The starting text exposes a query that fails without clearing its output: found would be false
// while path is not empty. An empty return therefore stands for failure in the tests below.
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
    // A null, an empty and a relative HOME must all behave alike. The cast gives the list one
    // element type; a bare nullptr beside string literals would not compile.
    for (const char* home : {static_cast<const char*>(nullptr), "", "home/singer"}) {
        environment.Set("HOME", home);
        EXPECT_EQ(Query(KnownFolder::ApplicationData), "");
        EXPECT_EQ(Query(KnownFolder::Documents), "");
        // The variables alone still give the folders.
        environment.Set("XDG_CONFIG_HOME", "/data/config");
        EXPECT_EQ(Query(KnownFolder::ApplicationData), "/data/config");
        // Cleared again so that the next HOME value also starts with nothing to fall back on.
        environment.Set("XDG_CONFIG_HOME", nullptr);
    }
    // HOME is still the relative "home/singer" here, so the temporary folder has to be found
    // without a home, and the Get variant shows its /tmp fallback.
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

// For the same three unusable HOME values that make QueryKnownFolder fail, QueryHomeFolder
// succeeds with the user database's entry.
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

// A bundle's binary takes the bundle's Resources folder as its install folder, but only
// where the bundle has one; any other folder stays the install folder itself.
TEST(KnownFolders, ABundlesBinaryTakesTheBundlesResources) {
    char pattern[] = "/tmp/known-folders-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string bundle = root + "/Song.vst3";
    // Parents come before their children, as mkdir makes one level at a time. Bare.vst3 gets no
    // Resources folder, and no aarch64-linux folder is made in either bundle.
    for (const std::string& folder : {bundle, bundle + "/Contents", bundle + "/Contents/x86_64-linux",
                                      bundle + "/Contents/Resources", root + "/Bare.vst3",
                                      root + "/Bare.vst3/Contents", root + "/Bare.vst3/Contents/x86_64-linux"})
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
    struct Case {
        std::string module;
        std::string install;
    };
    // The aarch64-linux case shows that the module's folder need not exist, only Resources beside
    // it. The module must lie directly inside Contents: a folder straight under the bundle, or
    // Contents itself, comes back unchanged, as does an empty path.
    const Case cases[] = {
        {bundle + "/Contents/x86_64-linux", bundle + "/Contents/Resources"},
        {bundle + "/Contents/aarch64-linux", bundle + "/Contents/Resources"},
        {root + "/Bare.vst3/Contents/x86_64-linux", root + "/Bare.vst3/Contents/x86_64-linux"},
        {bundle + "/x86_64-linux", bundle + "/x86_64-linux"},
        {bundle + "/Contents", bundle + "/Contents"},
        {"/opt/Nadirwave/Cantelo", "/opt/Nadirwave/Cantelo"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cantelo::platform::InstallFolderOfModule(c.module), c.install) << c.module;
    std::system(("rm -rf '" + root + "'").c_str());
}

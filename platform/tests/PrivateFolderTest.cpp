#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/FolderTree.h"
#include "platform/PrivateFolder.h"
#include "platform/tests/ScopedEnvironment.h"

using cantelo::platform::MakePrivateFolder;
using cantelo::platform::QueryPrivateRuntimeFolder;

namespace {

constexpr uid_t kNobody = 65534;

// A fresh folder of the test's own, removed afterwards.
class PrivateFolderScratch {
public:
    PrivateFolderScratch() {
        std::string pattern = "/tmp/cantelo_private_test_XXXXXX";
        path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~PrivateFolderScratch() { cantelo::platform::RemoveFolderTree(path); }
    std::string path;
};

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

}  // namespace

TEST(PrivateFolder, IsMadeClosedAndRefusedWhenALinkOrAnotherUsers) {
    PrivateFolderScratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string made = scratch.path + "/made";
    ASSERT_TRUE(MakePrivateFolder(made));
    EXPECT_EQ(ModeOf(made), 0700u);

    const std::string open = scratch.path + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    EXPECT_TRUE(MakePrivateFolder(open));
    EXPECT_EQ(ModeOf(open), 0700u);

    const std::string link = scratch.path + "/link";
    ASSERT_EQ(symlink(made.c_str(), link.c_str()), 0);
    EXPECT_FALSE(MakePrivateFolder(link));

    const std::string file = scratch.path + "/file";
    ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);
    EXPECT_FALSE(MakePrivateFolder(file));
    EXPECT_FALSE(MakePrivateFolder("relative/folder"));

    if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    const std::string theirs = scratch.path + "/theirs";
    ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(chown(theirs.c_str(), kNobody, kNobody), 0);
    EXPECT_FALSE(MakePrivateFolder(theirs));
}

TEST(PrivateFolder, TheRuntimeFolderIsTheSessionsWhenPrivateElseTheUsersCache) {
    PrivateFolderScratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string session = scratch.path + "/session";
    const std::string shared = scratch.path + "/shared";
    const std::string cache = scratch.path + "/cache";
    ASSERT_EQ(mkdir(session.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    ScopedEnvironment environment;
    environment.Set("XDG_CACHE_HOME", cache.c_str());
    const struct {
        const char* runtime;
        std::string expected;
        bool clearedAtStart;
    } cases[] = {
        {session.c_str(), session + "/cantelo", true},
        {shared.c_str(), cache + "/cantelo/runtime", false},
        {nullptr, cache + "/cantelo/runtime", false},
        {"relative", cache + "/cantelo/runtime", false},
    };
    for (const auto& c : cases) {
        environment.Set("XDG_RUNTIME_DIR", c.runtime);
        std::string path;
        bool cleared = !c.clearedAtStart;
        ASSERT_TRUE(QueryPrivateRuntimeFolder(path, cleared)) << c.expected;
        EXPECT_EQ(path, c.expected);
        EXPECT_EQ(cleared, c.clearedAtStart) << c.expected;
        EXPECT_EQ(ModeOf(path), 0700u) << c.expected;
    }
}

/*
 * Checks that MakePrivateFolder yields folders only their owner can enter, and that
 * QueryPrivateRuntimeFolder picks a suitable place for the runtime folder. The first test covers
 * single folders: new, too open, linked, a plain file or owned by someone else. The other two move
 * the parent of the session folders to a scratch folder, a process-wide setting that is put back
 * afterwards, and compare the path chosen when the user's session folder is private, open to
 * others or absent.
 */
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
    // If mkdtemp fails, path is left empty and the tests stop at their first check.
    PrivateFolderScratch() {
        std::string pattern = "/tmp/cantelo_private_test_XXXXXX";
        path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~PrivateFolderScratch() { cantelo::platform::RemoveFolderTree(path); }
    std::string path;
};

// Gives only the permission bits, of a link itself rather than its target. A missing path gives 0,
// which cannot be mistaken for the expected 0700.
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
    // mkdir's mode is cut by the umask, with 022 turning 0777 into 0755, so chmod sets the full
    // mode. An existing folder of the user's own is then expected to be narrowed to 0700, not
    // refused.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    EXPECT_TRUE(MakePrivateFolder(open));
    EXPECT_EQ(ModeOf(open), 0700u);

    const std::string link = scratch.path + "/link";
    ASSERT_EQ(symlink(made.c_str(), link.c_str()), 0);
    EXPECT_FALSE(MakePrivateFolder(link));

    const std::string file = scratch.path + "/file";
    // Should creat fail, it gives -1 and close fails in turn, so this one check covers both calls.
    ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);
    EXPECT_FALSE(MakePrivateFolder(file));
    EXPECT_FALSE(MakePrivateFolder("relative/folder"));

    // Only root may give a folder away. The checks above have already run by now, so skipping
    // loses just the case of another user's folder.
    if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    const std::string theirs = scratch.path + "/theirs";
    ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(chown(theirs.c_str(), kNobody, kNobody), 0);
    EXPECT_FALSE(MakePrivateFolder(theirs));
}

// Points the session folders at a scratch folder for one test.
class ScopedSessionFoldersParent {
public:
    // The old parent is read in the initializer list, before the body replaces it; the other way
    // round the destructor would restore the scratch path.
    explicit ScopedSessionFoldersParent(const std::string& parent)
        : previous(cantelo::platform::GetSessionFoldersParent()) {
        cantelo::platform::SetSessionFoldersParent(parent);
    }
    ~ScopedSessionFoldersParent() { cantelo::platform::SetSessionFoldersParent(previous); }

private:
    const std::string previous;
};

TEST(PrivateFolder, TheRuntimeFolderIsTheUsersSessionFolderWhenPrivateElseTheUsersCache) {
    PrivateFolderScratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string uid = std::to_string(getuid());
    const std::string privateParent = scratch.path + "/private";
    const std::string openParent = scratch.path + "/open";
    const std::string missingParent = scratch.path + "/missing";
    const std::string cache = scratch.path + "/cache";
    for (const std::string& parent : {privateParent, openParent}) ASSERT_EQ(mkdir(parent.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((privateParent + "/" + uid).c_str(), 0700), 0);
    ASSERT_EQ(mkdir((openParent + "/" + uid).c_str(), 0777), 0);
    // Like the first test, this undoes the umask, so that others really can write to the folder.
    ASSERT_EQ(chmod((openParent + "/" + uid).c_str(), 0777), 0);
    ScopedEnvironment environment;
    environment.Set("XDG_CACHE_HOME", cache.c_str());
    // The session folder is named after the user's id inside the parent. A private one gives
    // parent/uid/cantelo and reports being cleared at the start; one open to others, or missing,
    // gives cantelo/runtime in the cache, which does not.
    const struct {
        std::string parent;
        std::string expected;
        bool clearedAtStart;
    } cases[] = {
        {privateParent, privateParent + "/" + uid + "/cantelo", true},
        {openParent, cache + "/cantelo/runtime", false},
        {missingParent, cache + "/cantelo/runtime", false},
    };
    for (const auto& c : cases) {
        // Made anew in each round, so the previous parent is back before the next case sets its
        // own.
        const ScopedSessionFoldersParent sessions(c.parent);
        std::string path;
        // Starts as the opposite of what is expected, so the check passes only if the query really
        // writes the flag.
        bool cleared = !c.clearedAtStart;
        ASSERT_TRUE(QueryPrivateRuntimeFolder(path, cleared)) << c.expected;
        EXPECT_EQ(path, c.expected);
        EXPECT_EQ(cleared, c.clearedAtStart) << c.expected;
        EXPECT_EQ(ModeOf(path), 0700u) << c.expected;
    }
}

// A process started from the desktop has $XDG_RUNTIME_DIR, one started over ssh or by
// cron may not: both must land on the same folder, or their locks exclude nothing.
TEST(PrivateFolder, TheRuntimeFolderIsTheSameWhateverXdgRuntimeDirSays) {
    PrivateFolderScratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string uid = std::to_string(getuid());
    const std::string parent = scratch.path + "/sessions";
    const std::string desktop = scratch.path + "/desktop";
    ASSERT_EQ(mkdir(parent.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((parent + "/" + uid).c_str(), 0700), 0);
    ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
    ScopedEnvironment environment;
    environment.Set("XDG_CACHE_HOME", (scratch.path + "/cache").c_str());
    // The first parent holds a private session folder and the second does not exist, so both the
    // session path and the cache path are tried.
    for (const std::string& sessionParent : {parent, scratch.path + "/none"}) {
        const ScopedSessionFoldersParent sessions(sessionParent);
        std::string first;
        bool cleared = false;
        // The desktop folder exists with mode 0700, so it would itself qualify if the variable
        // were consulted. The null and relative values must give the same path as it does.
        for (const char* runtime : {desktop.c_str(), static_cast<const char*>(nullptr), "relative"}) {
            environment.Set("XDG_RUNTIME_DIR", runtime);
            std::string path;
            ASSERT_TRUE(QueryPrivateRuntimeFolder(path, cleared));
            if (first.empty()) first = path;
            EXPECT_EQ(path, first) << (runtime != nullptr ? runtime : "(unset)");
        }
        // rfind with position 0 matches only at the very start. Agreement alone would not show
        // that the shared path lies outside the desktop folder.
        EXPECT_EQ(first.rfind(desktop, 0), std::string::npos) << first;
    }
}

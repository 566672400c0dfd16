/*
 * Exercises RemoveFolderTree on real folders under /tmp, first at rest and then while a second
 * process rearranges them. Both tests keep a victim folder beside the tree to be removed and point
 * symbolic links at it, so a removal that went through a link would show as a lost keep.txt. The
 * scratch folder is itself cleaned up by the function under test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/FolderTree.h"

using cantelo::platform::RemoveFolderTree;

namespace {

constexpr int kSwappedFolders = 40;
constexpr int kRounds = 30;

class TreeScratch {
public:
    // mkdtemp fills in the X's in place, hence the writable string. On failure path stays empty,
    // which each test checks before it builds further paths from it.
    TreeScratch() {
        std::string pattern = "/tmp/cantelo_tree_test_XXXXXX";
        path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TreeScratch() { RemoveFolderTree(path); }
    std::string path;
};

// A failed ASSERT here leaves only this helper, not the calling test, and works only because the
// function returns void.
void WriteFile(const std::string& path, const char* text) {
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    std::fputs(text, file);
    std::fclose(file);
}

// lstat looks at a link itself, so a dangling link still counts as existing.
bool Exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

}  // namespace

TEST(FolderTree, RemovesEverythingInsideAndOnlyTheLinksThemselves) {
    TreeScratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string victim = scratch.path + "/victim";
    ASSERT_EQ(mkdir(victim.c_str(), 0700), 0);
    WriteFile(victim + "/keep.txt", "keep");
    const std::string tree = scratch.path + "/tree";
    ASSERT_EQ(mkdir(tree.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((tree + "/a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((tree + "/a/b").c_str(), 0700), 0);
    WriteFile(tree + "/a/b/report.dmp", "x");
    WriteFile(tree + "/top.txt", "x");
    ASSERT_EQ(symlink(victim.c_str(), (tree + "/a/folder-link").c_str()), 0);
    ASSERT_EQ(symlink((victim + "/keep.txt").c_str(), (tree + "/file-link").c_str()), 0);
    ASSERT_EQ(symlink("/nowhere", (tree + "/dangling").c_str()), 0);

    EXPECT_TRUE(RemoveFolderTree(tree));
    EXPECT_FALSE(Exists(tree));
    EXPECT_TRUE(Exists(victim + "/keep.txt"));

    // A link given as the root is refused, rather than followed or removed with success.
    const std::string linkToVictim = scratch.path + "/link-to-victim";
    ASSERT_EQ(symlink(victim.c_str(), linkToVictim.c_str()), 0);
    EXPECT_FALSE(RemoveFolderTree(linkToVictim));
    EXPECT_TRUE(Exists(victim + "/keep.txt"));
    // A tree that is already gone counts as removed, while an empty path and one ending in a slash
    // are refused.
    EXPECT_TRUE(RemoveFolderTree(scratch.path + "/never-made"));
    EXPECT_FALSE(RemoveFolderTree(""));
    EXPECT_FALSE(RemoveFolderTree(scratch.path + "/"));
}

// Another process swaps the tree's sub-folders for links to the victim's folder while
// the removal runs, as an attacker would; the victim's file survives every round.
TEST(FolderTree, SubFoldersSwappedForLinksDuringTheRemovalLeaveTheirTargetsAlone) {
    TreeScratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string victim = scratch.path + "/victim";
    ASSERT_EQ(mkdir(victim.c_str(), 0700), 0);
    WriteFile(victim + "/keep.txt", "keep");
    for (int round = 0; round < kRounds; ++round) {
        const std::string tree = scratch.path + "/tree" + std::to_string(round);
        ASSERT_EQ(mkdir(tree.c_str(), 0700), 0);
        for (int i = 0; i < kSwappedFolders; ++i) {
            const std::string sub = tree + "/d" + std::to_string(i);
            ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
            WriteFile(sub + "/f", "x");
        }
        // The read further down blocks until the child is running, so the removal overlaps the
        // swaps instead of finishing before they begin.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t swapper = fork();
        ASSERT_GE(swapper, 0);
        if (swapper == 0) {
            close(ready[0]);
            (void)!write(ready[1], "x", 1);
            // Pass 0 moves the real folder d0 to aside0_0 and puts a link in its place; pass 1 can
            // move that link to aside1_0. The pass number keeps the names apart, and a rename that
            // finds d0 already removed makes no link.
            for (int pass = 0; pass < 4; ++pass) {
                for (int i = 0; i < kSwappedFolders; ++i) {
                    const std::string sub = tree + "/d" + std::to_string(i);
                    const std::string aside = tree + "/aside" + std::to_string(pass) + "_" + std::to_string(i);
                    if (rename(sub.c_str(), aside.c_str()) == 0) (void)!symlink(victim.c_str(), sub.c_str());
                }
            }
            // _exit skips destructors; an ordinary exit path through the test would let the
            // child's copy of scratch remove the folders the parent still uses.
            _exit(0);
        }
        // With the parent's write end closed, a child that dies early makes the read return 0
        // instead of blocking for good.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // The result is not checked, since only the victim's file matters here. The second call,
        // after the child has ended, meets a tree that no longer changes.
        RemoveFolderTree(tree);
        int status = 0;
        ASSERT_EQ(waitpid(swapper, &status, 0), swapper);
        RemoveFolderTree(tree);
        ASSERT_TRUE(Exists(victim + "/keep.txt")) << "round " << round;
    }
}

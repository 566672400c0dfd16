/*
 * Checks when a SharedUse counts as the last user of a name: alone, beside a second object in this
 * process, and beside a child process that is killed. Each test takes a fresh name, works in an
 * inner scope so that its shares are gone, and then removes the file behind the name.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "platform/PrivateFolder.h"
#include "platform/SharedUse.h"

using cantelo::platform::SharedUse;

namespace {

// The process id and a random number keep test runs at the same time from sharing a name.
std::string FreshUseName() {
    return "cantelo_use_test_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device()());
}

void RemoveUseFile(const std::string& name) {
    std::string folder;
    bool cleared = false;
    if (cantelo::platform::QueryPrivateRuntimeFolder(folder, cleared)) std::remove((folder + "/" + name + ".use").c_str());
}

// A child process that takes a share, tells the parent, and holds it until killed.
pid_t SpawnShareHolder(const std::string& name) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        SharedUse share(name);
        // The byte is written only after the share is constructed, so once the parent's read
        // returns, the child already holds it.
        if (write(ready[1], "x", 1) != 1) _exit(1);
        pause();
        // _exit leaves without running the exit handlers and buffered output inherited from the
        // parent test program.
        _exit(0);
    }
    char byte = 0;
    const bool told = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    close(ready[1]);
    return told ? child : -1;
}

void KillAndReap(pid_t child) {
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child's end means that the next IsLastUser call does not race with the kill.
    waitpid(child, &status, 0);
}

}  // namespace

TEST(SharedUse, AProcessAloneIsTheLastUser) {
    const std::string name = FreshUseName();
    {
        SharedUse share(name);
        EXPECT_TRUE(share.IsLastUser());
    }
    RemoveUseFile(name);
}

// Two objects in one process stand for two processes: each holds its own share.
TEST(SharedUse, AnotherShareHeldMeansNotTheLastUntilItGoes) {
    const std::string name = FreshUseName();
    {
        SharedUse mine(name);
        auto other = std::make_unique<SharedUse>(name);
        EXPECT_FALSE(mine.IsLastUser());
        other.reset();
        EXPECT_TRUE(mine.IsLastUser());
    }
    RemoveUseFile(name);
}

TEST(SharedUse, AProcessHoldingAShareKeepsOthersFromBeingLastAndLetsGoWhenKilled) {
    const std::string name = FreshUseName();
    {
        const pid_t holder = SpawnShareHolder(name);
        ASSERT_GT(holder, 0);
        SharedUse mine(name);
        EXPECT_FALSE(mine.IsLastUser());
        KillAndReap(holder);
        EXPECT_TRUE(mine.IsLastUser());
    }
    RemoveUseFile(name);
}

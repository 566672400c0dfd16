#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "platform/FolderTree.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessLock.h"
#include "platform/tests/ScopedEnvironment.h"

using cantelo::platform::ProcessLock;
using namespace std::chrono_literals;

namespace {

// A lock name no other test run uses; its file is removed afterwards.
class FreshLockName {
public:
    FreshLockName()
        : name("cantelo_lock_test_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device()())) {}
    ~FreshLockName() { std::remove(ProcessLock(name).GetPath().c_str()); }
    const std::string name;
};

// A one-way signal between processes: one byte through a pipe.
class Signal {
public:
    Signal() { EXPECT_EQ(pipe(ends_), 0); }
    ~Signal() {
        close(ends_[0]);
        close(ends_[1]);
    }
    void Give() { EXPECT_EQ(write(ends_[1], "x", 1), 1); }
    void Await() {
        char byte = 0;
        EXPECT_EQ(read(ends_[0], &byte, 1), 1);
    }

private:
    int ends_[2] = {-1, -1};
};

// Runs body in a child process; the child ends with body's result.
template <typename Body>
pid_t Spawn(Body body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    return child;
}

int ExitCodeOf(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(ProcessLock, OneHolderAtATimeAndTheWaitRunsOut) {
    const FreshLockName lock;
    Signal held;
    Signal release;
    const pid_t child = Spawn([&] {
        ProcessLock mine(lock.name);
        if (!mine.Enter(5s)) return 1;
        held.Give();
        release.Await();
        mine.Exit();
        return 0;
    });
    held.Await();
    ProcessLock ours(lock.name);
    EXPECT_FALSE(ours.Enter(50ms));
    release.Give();
    EXPECT_TRUE(ours.Enter(5s));
    ours.Exit();
    EXPECT_EQ(ExitCodeOf(child), 0);
}

TEST(ProcessLock, AHolderThatDiesLeavesTheLockToTheNext) {
    const FreshLockName lock;
    const pid_t child = Spawn([&] {
        ProcessLock mine(lock.name);
        _exit(mine.Enter(5s) ? 0 : 1);  // dies holding the lock
        return 1;
    });
    ASSERT_EQ(ExitCodeOf(child), 0);
    ProcessLock ours(lock.name);
    ASSERT_TRUE(ours.Enter(5s));
    ours.Exit();
    EXPECT_TRUE(ours.Enter(5s));
    ours.Exit();
}

// Each process appends its letter while holding the lock, back to back. Once
// both wait, the lock changes hands nearly every time; the polling lock this
// replaced let one process run hundreds of times while the other starved. The
// bound leaves room for a waiter the scheduler wakes late.
TEST(ProcessLock, TwoProcessesLockingBackToBackTakeTurns) {
    const FreshLockName lock;
    char log[] = "/tmp/cantelo_lock_turns_XXXXXX";
    const int file = mkstemp(log);
    ASSERT_GE(file, 0);
    close(file);
    constexpr int kRounds = 300;
    constexpr useconds_t kHoldMicroseconds = 1000;
    constexpr size_t kLongestFairRun = 30;
    Signal start;
    const auto appender = [&](char letter) {
        return [&, letter] {
            ProcessLock mine(lock.name);
            const int out = open(log, O_WRONLY | O_APPEND);
            start.Await();
            for (int i = 0; i < kRounds; ++i) {
                if (!mine.Enter(10s)) return 1;
                if (write(out, &letter, 1) != 1) return 1;
                // Long enough for the other process to be waiting when this one wants the lock back.
                usleep(kHoldMicroseconds);
                mine.Exit();
            }
            close(out);
            return 0;
        };
    };
    const pid_t first = Spawn(appender('a'));
    const pid_t second = Spawn(appender('b'));
    start.Give();
    start.Give();
    ASSERT_EQ(ExitCodeOf(first), 0);
    ASSERT_EQ(ExitCodeOf(second), 0);

    std::ifstream stream(log);
    std::string order;
    std::getline(stream, order);
    std::remove(log);
    ASSERT_EQ(order.size(), 2u * kRounds);
    // From the first turn of the later starter to the last turn of the earlier finisher.
    const size_t begin = std::max(order.find('a'), order.find('b'));
    const size_t end = std::min(order.rfind('a'), order.rfind('b'));
    ASSERT_LT(begin, end) << "one process never got the lock while the other wanted it: " << order;
    size_t longestRun = 1;
    size_t run = 1;
    for (size_t i = begin + 1; i <= end; ++i) {
        run = order[i] == order[i - 1] ? run + 1 : 1;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_LE(longestRun, kLongestFairRun) << order;
}

TEST(ProcessLock, AForeignFileUnderTheNameIsNeverUsed) {
    const FreshLockName lock;
    const std::string path = ProcessLock(lock.name).GetPath();
    std::ofstream(path) << "not a lock";
    ProcessLock ours(lock.name);
    EXPECT_FALSE(ours.Enter(10ms));
    std::remove(path.c_str());
    ASSERT_EQ(symlink("/dev/null", path.c_str()), 0);
    ProcessLock linked(lock.name);
    EXPECT_FALSE(linked.Enter(10ms));
}

// What another user of the machine could do before: make the lock's file under the old
// shared name first. The lock now lies in this user's own folder and is unaffected.
TEST(ProcessLock, AFileAnotherUserMadeUnderTheSharedNameChangesNothing) {
    const FreshLockName lock;
    const std::string path = ProcessLock(lock.name).GetPath();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.rfind("/dev/shm/", 0), 0u) << path;
    EXPECT_NE(path.rfind("/tmp/", 0), 0u) << path;
    const std::string shared = "/dev/shm/" + lock.name + ".lock1";
    const pid_t other = Spawn([&] {
        // Another user where the test may become one; else this user in another process.
        if (geteuid() == 0 && setgid(65534) != 0) return 2;
        if (geteuid() == 0 && setuid(65534) != 0) return 2;
        const int file = open(shared.c_str(), O_CREAT | O_RDWR | O_EXCL, 0666);
        if (file < 0) return 3;
        close(file);
        ProcessLock theirs(lock.name);
        if (theirs.GetPath() == path) return 4;
        return 0;
    });
    EXPECT_EQ(ExitCodeOf(other), 0);
    ProcessLock ours(lock.name);
    EXPECT_TRUE(ours.Enter(100ms));
    ours.Exit();
    std::remove(shared.c_str());
}

// Points the session folders at a scratch folder for one test.
class LockSessionFolders {
public:
    explicit LockSessionFolders(const std::string& parent) : previous(cantelo::platform::GetSessionFoldersParent()) {
        cantelo::platform::SetSessionFoldersParent(parent);
    }
    ~LockSessionFolders() { cantelo::platform::SetSessionFoldersParent(previous); }

private:
    const std::string previous;
};

TEST(ProcessLock, ASessionFolderOthersCanWriteToIsPassedOverForTheUsersCache) {
    char scratch[] = "/tmp/cantelo_lock_runtime_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const std::string sessions = std::string(scratch) + "/sessions";
    const std::string shared = sessions + "/" + std::to_string(getuid());
    ASSERT_EQ(mkdir(sessions.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    const LockSessionFolders folders(sessions);
    ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", shared.c_str());
    environment.Set("XDG_CACHE_HOME", (std::string(scratch) + "/cache").c_str());
    const FreshLockName lock;
    ProcessLock ours(lock.name);
    EXPECT_EQ(ours.GetPath().rfind(std::string(scratch) + "/cache/cantelo/runtime/", 0), 0u) << ours.GetPath();
    EXPECT_TRUE(ours.Enter(100ms));
    ours.Exit();
    EXPECT_TRUE(cantelo::platform::RemoveFolderTree(scratch));
}

// A host started from the desktop and one started over ssh differ in $XDG_RUNTIME_DIR;
// they must still exclude each other.
TEST(ProcessLock, ProcessesWithAndWithoutXdgRuntimeDirShareOneLock) {
    char scratch[] = "/tmp/cantelo_lock_session_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const std::string sessions = std::string(scratch) + "/sessions";
    const std::string desktop = std::string(scratch) + "/desktop";
    ASSERT_EQ(mkdir(sessions.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((sessions + "/" + std::to_string(getuid())).c_str(), 0700), 0);
    ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
    const LockSessionFolders folders(sessions);
    ScopedEnvironment environment;
    environment.Set("XDG_CACHE_HOME", (std::string(scratch) + "/cache").c_str());
    environment.Set("XDG_RUNTIME_DIR", desktop.c_str());
    const FreshLockName lock;
    ProcessLock fromDesktop(lock.name);
    ASSERT_TRUE(fromDesktop.Enter(100ms));
    const pid_t overSsh = Spawn([&] {
        unsetenv("XDG_RUNTIME_DIR");
        ProcessLock theirs(lock.name);
        const bool entered = theirs.Enter(50ms);
        if (entered) theirs.Exit();
        return theirs.GetPath() == fromDesktop.GetPath() && !entered ? 0 : 1;
    });
    EXPECT_EQ(ExitCodeOf(overSsh), 0) << fromDesktop.GetPath();
    fromDesktop.Exit();
    EXPECT_TRUE(cantelo::platform::RemoveFolderTree(scratch));
}

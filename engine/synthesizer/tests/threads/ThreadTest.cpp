/*
 * Checks the start and join rules of the thread wrapper: joining with nothing started, starting
 * again while a thread is held, joining from within, and destruction. The thread functions report
 * through a Shared record on the test's stack, which the tests read after a join.
 */
#include "engine/core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

using namespace nwsinger2;

namespace {

struct Shared {
    std::atomic<int> calls{0};
    std::atomic<bool> finished{false};
    // Must be set before Start, as the new thread reads it without any lock.
    Thread* self = nullptr;
    std::error_code joinError;
};

unsigned int Count(void* argument) {
    static_cast<Shared*>(argument)->calls++;
    return 0;
}

unsigned int CountSlowly(void* argument) {
    // The delay makes a missing join visible: without one, finished would still be false when the
    // test looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto* shared = static_cast<Shared*>(argument);
    shared->calls++;
    shared->finished = true;
    return 0;
}

unsigned int JoinItself(void* argument) {
    auto* shared = static_cast<Shared*>(argument);
    // Caught on the thread itself and kept as a code, so that the test can compare it after its
    // own join.
    try {
        shared->self->Join();
    } catch (const std::system_error& error) {
        shared->joinError = error.code();
    }
    return 0;
}

}  // namespace

TEST(Thread, JoinWithoutThreadSucceeds) {
    Thread thread;
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_TRUE(thread.Join());
}

TEST(Thread, RunsTheFunctionWithItsArgument) {
    Shared shared;
    Thread thread;
    ASSERT_TRUE(thread.Start(&Count, &shared));
    EXPECT_TRUE(thread.IsStarted());
    EXPECT_TRUE(thread.Join());
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_EQ(shared.calls, 1);
}

TEST(Thread, StartJoinsTheThreadItHeld) {
    Shared first;
    Shared second;
    Thread thread;
    ASSERT_TRUE(thread.Start(&CountSlowly, &first));
    ASSERT_TRUE(thread.Start(&Count, &second));
    EXPECT_TRUE(first.finished) << "the first thread ended before the second began";
    thread.Join();
    EXPECT_EQ(second.calls, 1);
}

TEST(Thread, JoinFromItselfIsAResourceDeadlock) {
    Shared shared;
    Thread thread;
    shared.self = &thread;
    thread.Start(&JoinItself, &shared);
    thread.Join();
    EXPECT_EQ(shared.joinError, std::make_error_code(std::errc::resource_deadlock_would_occur));
}

TEST(Thread, DestructorJoins) {
    Shared shared;
    {
        // The inner block ends the thread's life before shared is checked, and shared outlives it.
        Thread thread;
        thread.Start(&CountSlowly, &shared);
    }
    EXPECT_TRUE(shared.finished);
}

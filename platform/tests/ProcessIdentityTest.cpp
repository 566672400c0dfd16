/*
 * Checks IsProcessRunning against the test's own process, impossible ids and a child that has
 * ended.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/ProcessIdentity.h"

TEST(ProcessIdentity, ThisProcessRuns) {
    EXPECT_GT(cantelo::platform::GetCurrentProcessId(), 0);
    EXPECT_TRUE(cantelo::platform::IsProcessRunning(cantelo::platform::GetCurrentProcessId()));
}

TEST(ProcessIdentity, InvalidIdsNeverRun) {
    // The last id does not fit in 32 bits; cut down to them it would become 0.
    for (const std::int64_t id : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 40})
        EXPECT_FALSE(cantelo::platform::IsProcessRunning(id)) << id;
}

TEST(ProcessIdentity, AnEndedProcessNoLongerRuns) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    int status = 0;
    // Until it is waited for, an ended child stays in the process table and its id still exists.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(cantelo::platform::IsProcessRunning(child));
}

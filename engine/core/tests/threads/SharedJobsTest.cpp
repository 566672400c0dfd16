#include "engine/core/SharedJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/TaskManager.h"

using namespace nwsinger2;

TEST(SharedJobs, EveryJobRunsOnceWithWorkersWithoutAndWithAStoppedManager) {
    TaskManager running;
    ASSERT_TRUE(running.Initialize(3));
    TaskManager stopped;
    for (TaskManager* manager : {&running, &stopped, static_cast<TaskManager*>(nullptr)}) {
        std::vector<std::atomic<int>> runs(40);
        std::atomic<int> others{0};
        const std::thread::id caller = std::this_thread::get_id();
        RunSharedJobs(manager, 3, runs.size(), [&](uint64_t job) {
            ++runs[job];
            if (std::this_thread::get_id() != caller) ++others;
        });
        for (size_t job = 0; job < runs.size(); ++job) EXPECT_EQ(runs[job].load(), 1) << job;
        if (manager != &running) EXPECT_EQ(others.load(), 0) << "only the caller can run them";
    }
}

TEST(SharedJobs, TheFirstFailureReachesTheCallerAfterTheRunningJobsEnd) {
    TaskManager workers;
    ASSERT_TRUE(workers.Initialize(2));
    std::atomic<int> finished{0};
    EXPECT_THROW(RunSharedJobs(&workers, 2, 6,
                               [&](uint64_t job) {
                                   if (job == 0) throw std::runtime_error("job 0");
                                   ++finished;
                               }),
                 std::runtime_error);
    const int seen = finished.load();
    EXPECT_LE(seen, 5);
    EXPECT_EQ(finished.load(), seen) << "nothing runs on after the caller returned";
    RunSharedJobs(&workers, 2, 0, [](uint64_t) { FAIL() << "no job"; });
}

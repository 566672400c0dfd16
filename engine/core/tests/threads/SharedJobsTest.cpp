/*
 * Checks how RunSharedJobs spreads numbered jobs between the calling thread and a TaskManager's
 * workers, and how it reports exceptions. The tests pass a running manager, one that was never
 * initialized, or null; without workers the caller has to do everything itself, which makes order
 * and counts exact. Job bodies record what happened in counters that the test reads after the call
 * returns. An optional lead callable runs on the caller first, and its failure is treated
 * differently from a job's: the jobs still run.
 */
#include "engine/core/SharedJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/TaskManager.h"

using namespace nwsinger2;

TEST(SharedJobs, EveryJobRunsOnceWithWorkersWithoutAndWithAStoppedManager) {
    TaskManager running;
    ASSERT_TRUE(running.Initialize(3));
    // Never initialized, so it has no workers and refuses tasks; the jobs must then fall back to
    // the caller, as with null.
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
        // With live workers the split depends on scheduling, so the share taken by others is
        // checked only where no worker exists.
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
    // Job 0 throws before counting, so at most 5 of the 6 jobs can finish. A job outliving the
    // call could raise the counter between this read and the second one.
    const int seen = finished.load();
    EXPECT_LE(seen, 5);
    EXPECT_EQ(finished.load(), seen) << "nothing runs on after the caller returned";
    RunSharedJobs(&workers, 2, 0, [](uint64_t) { FAIL() << "no job"; });
}

TEST(SharedJobs, TheLeadRunsOnTheCallerWhileHelpersTakeJobsAndItsFailureComesWhenAllHaveRun) {
    TaskManager running;
    ASSERT_TRUE(running.Initialize(3));
    TaskManager stopped;
    for (TaskManager* manager : {&running, &stopped}) {
        for (const bool throws : {false, true}) {
            std::vector<std::atomic<int>> runs(12);
            std::atomic<int> byCaller{0};
            // A plain bool is enough, since only the lead writes it and the lead runs on this
            // thread.
            bool helperRanDuringLead = false;
            const std::thread::id caller = std::this_thread::get_id();
            const auto job = [&](uint64_t index) {
                ++runs[index];
                if (std::this_thread::get_id() == caller) ++byCaller;
            };
            const auto lead = [&] {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(byCaller.load(), 0) << "the caller takes no job before its lead ends";
                // While the caller is inside the lead, only a helper can raise runs[0]. The wait
                // is bounded, about five seconds at least, so missing helpers fail the test
                // instead of hanging it. The stopped manager has no helpers to wait for.
                if (manager == &running) {
                    // The helpers start on the jobs meanwhile.
                    for (int wait = 0; wait < 5000 && runs[0].load() == 0; ++wait)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    helperRanDuringLead = runs[0].load() == 1;
                }
                if (throws) throw std::runtime_error("lead");
            };
            if (throws) {
                EXPECT_THROW(RunSharedJobs(manager, 3, runs.size(), job, lead), std::runtime_error);
            } else {
                RunSharedJobs(manager, 3, runs.size(), job, lead);
            }
            // Holds for the throwing lead too: all 12 jobs run before its exception arrives.
            for (size_t index = 0; index < runs.size(); ++index) EXPECT_EQ(runs[index].load(), 1) << index;
            if (manager == &running) EXPECT_TRUE(helperRanDuringLead);
            if (manager == &stopped) EXPECT_EQ(byCaller.load(), static_cast<int>(runs.size()));
        }
    }
}

TEST(SharedJobs, AfterAFailureTheJobsNotYetStartedAreAbandoned) {
    // With no workers the caller takes the jobs in order: none after the failing one runs.
    struct Case {
        const char* what;
        uint64_t failing;
        // Jobs completed before the failure: with failing = 3, jobs 0, 1 and 2 count, job 3 throws
        // before the increment, and 4 and 5 never start, giving 3.
        int ran;
    };
    const Case cases[] = {{"the first job fails", 0, 0}, {"a middle job fails", 3, 3}, {"the last job fails", 5, 5}};
    for (const auto& c : cases) {
        int ran = 0;
        EXPECT_THROW(RunSharedJobs(nullptr, 2, 6,
                                   [&](uint64_t job) {
                                       if (job == c.failing) throw std::runtime_error("failed");
                                       ++ran;
                                   }),
                     std::runtime_error)
            << c.what;
        EXPECT_EQ(ran, c.ran) << c.what;
    }
}

TEST(SharedJobs, WhenTheLeadAndAJobBothFailTheLeadsFailureComesFirst) {
    TaskManager running;
    ASSERT_TRUE(running.Initialize(2));
    for (TaskManager* manager : {&running, static_cast<TaskManager*>(nullptr)}) {
        std::atomic<int> runs{0};
        try {
            RunSharedJobs(
                manager, 2, 4,
                [&](uint64_t) {
                    // Counted before the throw, so a failing job still shows that it ran.
                    ++runs;
                    throw std::logic_error("job");
                },
                [] { throw std::runtime_error("lead"); });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "lead");
        } catch (const std::logic_error& error) {
            ADD_FAILURE() << "the job's failure came first: " << error.what();
        }
        // Only a lower bound, because the first job failure abandons jobs not yet started, while a
        // second thread may already be running another.
        EXPECT_GE(runs.load(), 1) << "the jobs still run when the lead fails";
    }
}

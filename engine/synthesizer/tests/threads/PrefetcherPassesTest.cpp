#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/TaskManager.h"
#include "engine/core/tests/threads/TaskPolling.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ParameterPrefetcher.h"
#include "engine/synthesizer/tests/threads/CountingSource.h"
#include "engine/synthesizer/tests/threads/WorkerReadsSource.h"

// How far and in what passes the worker runs ahead after a seek: a reader
// that waits for its frames computes its first 50 alone and then has the
// worker only as far ahead as it has read since, and the passes after a seek
// start short.

using namespace nwsinger2;
using nwsinger2::testing::CountingSource;
using nwsinger2::testing::Eventually;
using nwsinger2::testing::HoldsSourceFrames;
using nwsinger2::testing::WorkerReadsSource;

namespace {

constexpr uint64_t kPassesDimension = 2;
constexpr uint64_t kPassesHorizon = 300;

// Runs on the one worker once the task it runs now has ended.
class IdleWitness : public TaskManager::ITask {
public:
    explicit IdleWitness(std::promise<void>& ran) : ran_(ran) {}
    void SetId(uint64_t id) override { id_ = id; }
    uint64_t GetId() override { return id_; }
    void Run() override { ran_.set_value(); }

private:
    std::promise<void>& ran_;
    uint64_t id_ = 0;
};

// Waits until the one worker is idle: seen reading up to `frame`, it has ended
// its task.
bool WorkerEndsAfterReaching(TaskManager& manager, WorkerReadsSource& source, uint64_t frame) {
    if (!Eventually([&] { return source.WorkerReachedFrame() >= frame; })) return false;
    std::promise<void> ran;
    manager.AddTask(new IdleWitness(ran));
    return ran.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

// Holds the one worker until let go, so that what the reader queues meanwhile
// waits behind a witness queued first and has run by the time it runs.
class WorkerHold : public TaskManager::ITask {
public:
    WorkerHold(std::promise<void>& held, std::shared_future<void> release)
        : held_(held), release_(std::move(release)) {}
    void SetId(uint64_t id) override { id_ = id; }
    uint64_t GetId() override { return id_; }
    void Run() override {
        held_.set_value();
        release_.wait();
    }

private:
    std::promise<void>& held_;
    std::shared_future<void> release_;
    uint64_t id_ = 0;
};

class PrefetcherPasses : public ::testing::Test {
protected:
    WorkerReadsSource source{2000, kPassesDimension};
    TaskManager manager;
    ParameterPrefetcher<double> prefetcher{&source, kPassesDimension, &manager, kPassesHorizon};
    GeneratedParameters<double> block{100, kPassesDimension};

    void SetUp() override {
        ASSERT_TRUE(manager.Initialize(1));
        ASSERT_TRUE(prefetcher.Open());
    }
    void TearDown() override { prefetcher.StopGeneration(); }
};

}  // namespace

TEST_F(PrefetcherPasses, AfterASeekTheWorkerRunsOnlyAsFarAheadAsTheWaitingReaderHasRead) {
    prefetcher.SetHorizonGrowsWithReads(true);
    prefetcher.Seek(500, FROM_BEGIN);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(prefetcher.Read(10, block), 10u);
    EXPECT_TRUE(HoldsSourceFrames(block, 530, 10));
    ASSERT_TRUE(WorkerEndsAfterReaching(manager, source, 0));
    EXPECT_TRUE(source.WorkerReads().empty()) << "40 frames since the seek: the reader's own";

    // Reading on, the reader has the worker as far ahead as it has read.
    ASSERT_EQ(prefetcher.Read(20, block), 20u);
    EXPECT_TRUE(HoldsSourceFrames(block, 540, 20));
    ASSERT_TRUE(WorkerEndsAfterReaching(manager, source, 620));
    EXPECT_EQ(source.WorkerReachedFrame(), 620u) << "60 frames read since the seek, 60 ahead";

    // Never beyond the horizon: 360 frames read since the seek, 300 ahead.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(prefetcher.Read(100, block), 100u);
    ASSERT_TRUE(WorkerEndsAfterReaching(manager, source, 860 + kPassesHorizon));
    EXPECT_EQ(source.WorkerReachedFrame(), 860 + kPassesHorizon);
}

TEST_F(PrefetcherPasses, ANewSeekStartsTheGrowthAgain) {
    prefetcher.SetHorizonGrowsWithReads(true);
    ASSERT_EQ(prefetcher.Read(100, block), 100u);
    ASSERT_EQ(prefetcher.Read(100, block), 100u);
    ASSERT_TRUE(WorkerEndsAfterReaching(manager, source, 400));
    prefetcher.Seek(700, FROM_BEGIN);
    ASSERT_EQ(prefetcher.Read(20, block), 20u);
    EXPECT_TRUE(HoldsSourceFrames(block, 700, 20));
    ASSERT_TRUE(WorkerEndsAfterReaching(manager, source, 0));
    EXPECT_EQ(source.WorkerReachedFrame(), 400u) << "20 frames since the seek: the reader's own";
    ASSERT_EQ(prefetcher.Read(40, block), 40u);
    EXPECT_TRUE(HoldsSourceFrames(block, 720, 40));
    ASSERT_TRUE(WorkerEndsAfterReaching(manager, source, 820));
    EXPECT_EQ(source.WorkerReachedFrame(), 820u);
}

// Without the growth (a reader that takes only what is ready), the whole
// horizon is filled at once, but in passes that start short and double.
TEST_F(PrefetcherPasses, AfterASeekThePassesStartShortAndGrowToTheLongestStep) {
    prefetcher.SetStepRange(100, 100);
    prefetcher.Seek(500, FROM_BEGIN);
    ASSERT_EQ(prefetcher.Read(1, block), 1u);
    ASSERT_TRUE(WorkerEndsAfterReaching(manager, source, 501 + kPassesHorizon));
    const std::vector<std::pair<uint64_t, uint64_t>> expected = {{501, 10}, {511, 20},  {531, 40},
                                                                 {571, 80}, {651, 100}, {751, 50}};
    EXPECT_EQ(source.WorkerReads(), expected);
}

// A prefetcher inside a graph is read in long runs (a segment, then the
// segment after it from its overlap): its own reads pass the first frames at
// once, and the worker would run a horizon ahead while the graph's reader
// still waits for its first block. It waits for the graph's reader instead.
TEST_F(PrefetcherPasses, InsideAGraphTheWorkerWaitsUntilTheGraphsReaderHasReadItsFirstFrames) {
    std::atomic<uint64_t> graphReads{0};
    prefetcher.SetHorizonGrowsWithReads(true);
    prefetcher.SetGraphReadsSinceSeek(&graphReads);
    const auto readWhileTheWorkerIsHeld = [&](uint64_t first, uint64_t count) {
        std::promise<void> held;
        std::promise<void> release;
        std::promise<void> ran;
        manager.AddTask(new WorkerHold(held, release.get_future().share()));
        held.get_future().wait();
        manager.AddTask(new IdleWitness(ran));
        prefetcher.Seek(static_cast<int32_t>(first), FROM_BEGIN);
        const uint64_t read = prefetcher.Read(count, block);
        release.set_value();
        const bool idle = ran.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        return read == count && idle && HoldsSourceFrames(block, first, count);
    };

    ASSERT_TRUE(readWhileTheWorkerIsHeld(500, 100));
    EXPECT_TRUE(source.WorkerReads().empty()) << "the graph's reader has read nothing yet";
    ASSERT_TRUE(readWhileTheWorkerIsHeld(550, 100));
    EXPECT_TRUE(source.WorkerReads().empty()) << "back into its own frames, the graph's reader still waiting";

    graphReads = 49;
    ASSERT_TRUE(readWhileTheWorkerIsHeld(600, 100));
    EXPECT_TRUE(source.WorkerReads().empty()) << "49 frames read by the graph's reader: still its own";

    // Once the graph's reader has read its first frames, the horizon grows
    // with this node's reads as before.
    graphReads = 50;
    ASSERT_EQ(prefetcher.Read(100, block), 100u);
    EXPECT_TRUE(HoldsSourceFrames(block, 700, 100));
    ASSERT_TRUE(WorkerEndsAfterReaching(manager, source, 1000));
    EXPECT_EQ(source.WorkerReachedFrame(), 1000u) << "200 frames read since the seek, 200 ahead";
}

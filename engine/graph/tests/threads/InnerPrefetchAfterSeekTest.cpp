#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/TaskManager.h"
#include "engine/core/tests/threads/TaskPolling.h"
#include "engine/graph/tests/WiredGraphFixture.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/SingleInputNode.h"
#include "engine/synthesizer/tests/threads/WorkerReadsSource.h"

// A prefetcher inside the graph, read in long runs by the node above it,
// computes nothing on a worker while the caller's first frames after a seek
// are still being read: those frames are what an edit waits for.

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

constexpr uint64_t kSongFrames = 4000;
constexpr uint64_t kRun = 100;

// Reads its input a run of kRun frames at a time from where it is asked,
// as a network over whole segments does, and gives the frames asked for.
class LongRunReader : public SingleInputNode<double> {
public:
    using SingleInputNode<double>::SingleInputNode;

    int64_t Seek(int32_t offset, int32_t origin) override {
        position_ = CalculateSeekPosition(position_, offset, origin);
        return static_cast<int64_t>(position_);
    }
    uint64_t GetPosition() override { return position_; }
    bool Open() override {
        position_ = 0;
        return input_->Open();
    }

    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        const uint64_t length = std::max(count, kRun);
        GeneratedParameters<double> run(length, out.GetDimension());
        input_->Seek(static_cast<int32_t>(position_), FROM_BEGIN);
        const uint64_t read = std::min(input_->Read(length, run), count);
        for (uint64_t i = 0; i < read; ++i) *out.GetVector(i) = *run.GetVector(i);
        position_ += read;
        return read;
    }

private:
    uint64_t position_ = 0;
};

// Runs on the one worker, holding it until let go.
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

class Signal : public TaskManager::ITask {
public:
    explicit Signal(std::promise<void>& ran) : ran_(ran) {}
    void SetId(uint64_t id) override { id_ = id; }
    uint64_t GetId() override { return id_; }
    void Run() override { ran_.set_value(); }

private:
    std::promise<void>& ran_;
    uint64_t id_ = 0;
};

// Source, prefetcher inside the graph, the node reading it in long runs and
// the outermost prefetcher, on one worker.
class InnerPrefetchAfterSeek : public WiredGraph {
protected:
    InnerPrefetchAfterSeek() : WiredGraph({static_cast<uint32_t>(kSongFrames)}) {}

    void SetUp() override {
        WiredGraph::SetUp();
        ASSERT_TRUE(synthesizer_.GetTaskManager().Initialize(1));
    }

    void Wire(bool givenExcitation = false) {
        synthesizer_.SetGivenExcitation(givenExcitation);
        auto* inner = synthesizer_.CreatePrefetcher(&source_, 1, 400, 6);
        auto* runs = synthesizer_.AdoptNode(std::make_unique<LongRunReader>(inner));
        synthesizer_.SetOutput(synthesizer_.CreatePrefetcher(runs, 1, 200, 6));
        ASSERT_TRUE(synthesizer_.SetLabel(MakeLabel({LabelTime(0.0, 20.0, LabelTime::kNoDuration, 0.0)}), nullptr));
        ASSERT_TRUE(synthesizer_.Open());
    }

    // Seeks and reads while the worker is held, then lets it go and waits
    // until whatever the read queued has run.
    bool SeekAndReadWhileTheWorkerIsHeld(uint64_t first, uint64_t count) {
        TaskManager& manager = synthesizer_.GetTaskManager();
        std::promise<void> held;
        std::promise<void> release;
        std::promise<void> ran;
        manager.AddTask(new WorkerHold(held, release.get_future().share()));
        held.get_future().wait();
        // Queued before anything the read queues, so run after it.
        manager.AddTask(new Signal(ran));
        const bool sought = synthesizer_.Seek(static_cast<int32_t>(first), FROM_BEGIN) == static_cast<int64_t>(first);
        GeneratedParameters<double> block(count, 1);
        const bool read =
            synthesizer_.Read(count, block) == count && block.GetVector(0)[0] == CountingSource::ValueOf(first, 0);
        release.set_value();
        return sought && read && ran.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }

    WorkerReadsSource source_{kSongFrames, 1};
};

}  // namespace

TEST_F(InnerPrefetchAfterSeek, TheCallersFirstFramesAfterASeekRunNothingOnTheWorkers) {
    ASSERT_NO_FATAL_FAILURE(Wire());
    ASSERT_TRUE(SeekAndReadWhileTheWorkerIsHeld(1000, 20));
    EXPECT_EQ(source_.WorkerReads().size(), 0u) << "the inner prefetcher's own reads passed its first frames at once";
    ASSERT_TRUE(SeekAndReadWhileTheWorkerIsHeld(2000, 20));
    EXPECT_EQ(source_.WorkerReads().size(), 0u);
}

TEST_F(InnerPrefetchAfterSeek, ReadingOnTheCallerHasTheWorkersAheadAgain) {
    ASSERT_NO_FATAL_FAILURE(Wire());
    ASSERT_TRUE(SeekAndReadWhileTheWorkerIsHeld(1000, 20));
    GeneratedParameters<double> block(20, 1);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(synthesizer_.Read(20, block), 20u);
    EXPECT_TRUE(Eventually([&] { return source_.WorkerReachedFrame() > 1200; }))
        << "80 frames read since the seek: the inner prefetcher's worker runs ahead";
    synthesizer_.StopGeneration();

    // A new seek starts the wait again.
    const size_t before = source_.WorkerReads().size();
    ASSERT_TRUE(SeekAndReadWhileTheWorkerIsHeld(3000, 20));
    EXPECT_EQ(source_.WorkerReads().size(), before);
}

// A caller that hands over the excitation reads the graph frame part by frame
// part, which the synthesizer does not count: the prefetchers inside run
// ahead on their own reads, as they did before the caller was counted.
TEST_F(InnerPrefetchAfterSeek, WithTheExcitationGivenThePrefetchersInsideGoByTheirOwnReads) {
    ASSERT_NO_FATAL_FAILURE(Wire(true));
    ASSERT_TRUE(SeekAndReadWhileTheWorkerIsHeld(1000, 20));
    EXPECT_GT(source_.WorkerReachedFrame(), 1100u) << "the inner prefetcher read 100 frames since its seek";
}

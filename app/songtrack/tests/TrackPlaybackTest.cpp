#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "app/songtrack/TrackPlayback.h"
#include "app/songtrack/tests/QuietEngine.h"

namespace cantelo {

namespace {

// At 1000 samples a second, one sample is one millisecond.
constexpr double kRate = 1000.0;

// An engine that only plays: it records each block's start and fills the block with
// its sample indices, or fails when told to.
class PlayingEngine : public QuietEngine {
public:
    int Synthesize(const SynthesisRequest& request, bool) override {
        // A failure returns before the start is recorded, so starts lists only blocks that were
        // filled.
        if (failCode != 0) return failCode;
        // Seconds times rate can land just under the whole sample; rounding keeps that from losing
        // one.
        const auto begin = static_cast<int64_t>(std::llround(request.beginSeconds * kRate));
        const auto end = static_cast<int64_t>(std::llround(request.endSeconds * kRate));
        starts.push_back(begin);
        request.buffer->clear();
        for (int64_t i = begin; i < end; ++i) request.buffer->push_back(static_cast<double>(i));
        return 0;
    }

    std::vector<int64_t> starts;
    int failCode = 0;
};

struct PlaybackFixture {
    PlayingEngine engine;
    juce::CriticalSection lock;
    uint64_t length = 1000;
    // Declared after the engine, lock and length it uses. The length is read through this, so a
    // test can change it later, but the fixture must not be copied or moved.
    TrackPlayback playback{engine, lock, [this] { return length; }};

    int Render(int64_t position, bool* rendered = nullptr) {
        return playback.RenderBlock(position, 10, kRate, true, out, rendered);
    }
    std::vector<double> out;
};

}  // namespace

TEST(TrackPlayback, ABlockContinuesWhereTheLastEndedUnlessThePositionJumped) {
    PlaybackFixture f;
    // Each row: the host's position and where the engine is asked to start.
    const struct {
        int64_t position;
        int64_t start;
    } cases[] = {{0, 0}, {10, 10}, {21, 20}, {50, 50}, {59, 60}, {0, 0}};
    // The rows depend on their order. After the block from 10 the next start is 20, so 21, one
    // sample off, continues at 20; 50 is far from 30 and is taken as a jump; 59 continues at 60.
    for (const auto& c : cases) {
        bool rendered = false;
        ASSERT_EQ(f.Render(c.position, &rendered), 0) << c.position;
        EXPECT_TRUE(rendered) << c.position;
        EXPECT_EQ(f.engine.starts.back(), c.start) << c.position;
        EXPECT_EQ(f.out.front(), static_cast<double>(c.start)) << c.position;
    }
    // Restart sets the expected position back to 0, so 1 is again one sample off and starts at 0.
    f.playback.Restart();
    f.Render(1);
    EXPECT_EQ(f.engine.starts.back(), 0);
}

TEST(TrackPlayback, PastTheSongOrWhileTheLockIsHeldElsewhereNothingRendersAndAFailureSaysSo) {
    PlaybackFixture f;
    bool rendered = true;
    EXPECT_EQ(f.Render(-1, &rendered), 1);
    EXPECT_FALSE(rendered);
    f.length = 100;
    EXPECT_EQ(f.Render(100, &rendered), 0);
    EXPECT_FALSE(rendered);
    EXPECT_TRUE(f.engine.starts.empty());

    {
        // The lock is re-entrant, so another thread must hold it. Render has to return without
        // waiting, since release is signalled only afterwards.
        juce::WaitableEvent held, release;
        std::thread holder([&] {
            const juce::ScopedLock scoped(f.lock);
            held.signal();
            release.wait();
        });
        held.wait();
        EXPECT_EQ(f.Render(0, &rendered), 0);
        EXPECT_FALSE(rendered);
        release.signal();
        holder.join();
    }
    EXPECT_TRUE(f.engine.starts.empty());

    f.engine.failCode = 3;
    // The engine's code 3 comes out as 1.
    EXPECT_EQ(f.Render(0, &rendered), 1);
    EXPECT_FALSE(rendered);
    f.engine.failCode = 0;
    // The failed block did not move the position on.
    f.Render(0);
    EXPECT_EQ(f.engine.starts.back(), 0);
}

}  // namespace cantelo

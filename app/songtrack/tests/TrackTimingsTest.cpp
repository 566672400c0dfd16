#include <gtest/gtest.h>

#include <vector>

#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/TimingDifferences.h"
#include "app/songtrack/TrackTimings.h"
#include "app/songtrack/tests/QuietEngine.h"

namespace {

const std::vector<double> kEngineTiming{0.1, 0.2, 0.3, 0.4, 0.5};

// An engine holding one timing list: its own until the track sets the user's.
class TimingEngine : public QuietEngine {
public:
    int SetParameter(uint64_t kind, const std::vector<double>& values) override {
        if (kind != SongTrackCurves::kTimingKind || refuse) return 2;
        sung = values;
        return 0;
    }
    int GetParameter(uint64_t kind, std::vector<double>& out, double, double, bool) override {
        if (kind != SongTrackCurves::kTimingKind) return 2;
        out = sung;
        return 0;
    }
    int UnsetParameter(uint64_t kind) override {
        if (kind == SongTrackCurves::kTimingKind) sung = kEngineTiming;
        return 0;
    }

    std::vector<double> sung = kEngineTiming;
    bool refuse = false;
};

struct TimingsFixture {
    TimingEngine engine;
    juce::CriticalSection lock;
    TrackTimings timings{engine, lock};
};

}  // namespace

TEST(TrackTimings, DefaultsAreTheEngineOwnAndTheUserTimingFollowsThemUntilItFits) {
    TimingsFixture f;
    f.engine.sung = {0.15, 0.2, 0.3, 0.4, 0.5};
    EXPECT_FALSE(f.timings.HasDefaults());
    ASSERT_TRUE(f.timings.ReadDefaults());
    EXPECT_EQ(f.timings.GetDefaults(), kEngineTiming);

    std::vector<double> out;
    f.timings.Get(out, false);
    EXPECT_EQ(out, kEngineTiming);
    ASSERT_TRUE(f.timings.SetCurrent({0.15, 0.2, 0.3, 0.4, 0.5}, false));
    f.timings.Get(out, false);
    EXPECT_EQ(out, (std::vector<double>{0.15, 0.2, 0.3, 0.4, 0.5}));
    f.timings.Get(out, true);
    EXPECT_EQ(out, kEngineTiming);

    // The saved differences come back as the user's timing.
    f.timings.DecodeSaved(EncodeTimingDifferences(kEngineTiming, {0.1, 0.25, 0.3, 0.4, 0.5}));
    EXPECT_EQ(f.timings.GetCurrent(), (std::vector<double>{0.1, 0.25, 0.3, 0.4, 0.5}));

    f.timings.Clear();
    EXPECT_FALSE(f.timings.HasDefaults());
    EXPECT_TRUE(f.timings.GetCurrent().empty());
}

TEST(TrackTimings, TheUserTimingSnapsToTheDefaultsUnlessPutBackAsHeldAndARefusalSaysSo) {
    TimingsFixture f;
    ASSERT_TRUE(f.timings.ReadDefaults());
    const std::vector<double> nearDefault{0.1, 0.203, 0.3, 0.4, 0.5};

    ASSERT_TRUE(f.timings.SetCurrent(nearDefault, false));
    EXPECT_EQ(f.engine.sung, kEngineTiming);
    ASSERT_TRUE(f.timings.SetCurrent(nearDefault, true));
    EXPECT_EQ(f.engine.sung, nearDefault);
    // Held values that no longer fit the defaults are spaced again.
    ASSERT_TRUE(f.timings.SetCurrent({0.1, 0.203, 0.3, 0.4}, true));
    EXPECT_EQ(f.engine.sung, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));

    f.engine.refuse = true;
    EXPECT_FALSE(f.timings.SetCurrent(kEngineTiming, false));
}

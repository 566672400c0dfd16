#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/songtrack/StagedSingerEngine.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "engine/api/NWNeuralVoice.h"

namespace cantelo {

namespace {

constexpr uint64_t kPitchCurve = 6;

FakeSingerEngine& StandIn(ISingerEngine& engine) { return static_cast<FakeSingerEngine&>(engine); }

struct StagedPair {
    StagedPair() {
        engine.Initialize(voice);
        engine.KeepStagedState(true);
    }
    nwsinger2::NWNeuralVoice voice;
    StagedSingerEngine engine{[] { return std::make_unique<FakeSingerEngine>(); }};
};

struct OtherThreadSetting {
    const char* name;
    std::function<void(ISingerEngine&)> set;
};

}  // namespace

// While an edit is staged, a setting another thread makes (the audio thread sets the
// curves as the transport starts) goes into the state that plays; the staged state must
// have it too once it plays, and so must the state it replaced once staged into again.
TEST(StagedSettings, ASettingOfAnotherThreadWhileStagedReachesTheStateThatPlaysNext) {
    const std::vector<OtherThreadSetting> cases = {
        {"curve", [](ISingerEngine& e) { e.SetParameter(kPitchCurve, {0.25, 0.5, 0.75}); }},
        {"global value", [](ISingerEngine& e) { e.SetGlobalParameter(ISingerEngine::VibratoAmplitude, 0.4); }},
        {"pitch shift", [](ISingerEngine& e) { e.SetVocoderLogF0Shift(0.125); }},
        {"rate", [](ISingerEngine& e) { e.SetSamplingFrequency(44100); }},
    };
    for (const OtherThreadSetting& setting : cases) {
        SCOPED_TRACE(setting.name);
        StagedPair pair;
        ASSERT_NE(pair.engine.GetOther(), nullptr);
        ASSERT_TRUE(pair.engine.OpenStagedState());
        std::thread other([&] { setting.set(pair.engine); });
        other.join();
        const FakeSingerEngine::State madeWhileStaged = StandIn(pair.engine.GetPlaying()).state;
        ASSERT_FALSE(madeWhileStaged == StandIn(*pair.engine.GetOther()).state);

        pair.engine.CommitStagedState();
        EXPECT_TRUE(StandIn(pair.engine.GetPlaying()).state == madeWhileStaged);
        ASSERT_TRUE(pair.engine.OpenStagedState());
        EXPECT_TRUE(StandIn(*pair.engine.GetOther()).state == madeWhileStaged);
        pair.engine.DropStagedState();
    }
}

// Settings made from another thread at every moment around swaps leave both states alike
// once the last staging has caught up.
TEST(StagedSettings, SettingsRacingSwapsAreAllTakenByBothStates) {
    StagedPair pair;
    std::thread setter([&] {
        for (int i = 0; i < 400; ++i) pair.engine.SetParameter(kPitchCurve, {0.001 * i, 0.5});
    });
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(pair.engine.OpenStagedState());
        pair.engine.CommitStagedState();
    }
    setter.join();
    const FakeSingerEngine::State playing = StandIn(pair.engine.GetPlaying()).state;
    EXPECT_EQ(playing.curves.at(kPitchCurve), (std::vector<double>{0.399, 0.5}));
    ASSERT_TRUE(pair.engine.OpenStagedState());
    EXPECT_TRUE(StandIn(*pair.engine.GetOther()).state == playing);
}

}  // namespace cantelo

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/tests/ExposedSynthesizer.h"
#include "engine/api/tests/SingingFixtures.h"
#include "engine/synthesizer/SynthesisConfiguration.h"

// An edit of the sung pitch releases only the stages behind it: the models'
// frames stay cached, and the samples before the edited frames stay as they
// were.

using namespace nwsinger2;
using namespace nwsinger2::testing::singing;
using nwsinger2::testing::ExposedSynthesizer;

namespace {

constexpr uint64_t kFramePeriod = 240;
constexpr double kUnspecified = -2e10;

}  // namespace

TEST(SingingEdits, APitchEditKeepsTheModelsFramesAndTheSamplesBeforeIt) {
    LoadedTinyVoice voice;
    ExposedSynthesizer synthesizer(voice.Voice());
    SynthesisConfiguration configuration;
    ASSERT_TRUE(configuration.FromConfiguration(SingingOptions(0), voice.Voice().GetLabelAnalyzer(),
                                                voice.Voice().GetLabelType()));
    ASSERT_EQ(synthesizer.Construct(configuration), StatusCode::Success);
    // The caches keep every frame they made, so that all of them can be
    // counted below.
    synthesizer.SetFramesKeptBehind(ExclusivePartialParameterCache<double>::Unlimited);
    const AnalyzedLabel label = AnalysedSong::Label();
    ASSERT_TRUE(synthesizer.SetLabel(label, nullptr));
    const std::vector<double> before = SingAll(synthesizer);
    const uint64_t frames = before.size() / kFramePeriod;

    std::vector<double> pitch;
    ASSERT_TRUE(synthesizer.GetParameter(5, pitch, -1e10, -1e10, true));
    ASSERT_EQ(pitch.size(), frames);
    for (IParameterCache<double>* cache : {synthesizer.FfnnCache(), synthesizer.Cnn1Cache(), synthesizer.Cnn2Cache()})
        ASSERT_GT(ExposedSynthesizer::CachedFrames(*cache, frames), 0u);
    const uint64_t ffnn = ExposedSynthesizer::CachedFrames(*synthesizer.FfnnCache(), frames);
    const uint64_t cnn1 = ExposedSynthesizer::CachedFrames(*synthesizer.Cnn1Cache(), frames);
    const uint64_t cnn2 = ExposedSynthesizer::CachedFrames(*synthesizer.Cnn2Cache(), frames);
    EXPECT_EQ(cnn1, frames) << "the whole song was generated";

    // A whole tone up over 0.3 s in the middle of the song.
    const uint64_t first = frames / 2;
    const uint64_t count = 60;
    std::vector<double> edit(frames, kUnspecified);
    for (uint64_t f = first; f < first + count; ++f) edit[f] = std::log(440.0 * std::pow(2.0, 2.0 / 12.0));
    ASSERT_TRUE(synthesizer.SetParameter(5, edit));

    // The models' frames are all still there: nothing before the pitch is
    // generated again.
    EXPECT_EQ(ExposedSynthesizer::CachedFrames(*synthesizer.FfnnCache(), frames), ffnn);
    EXPECT_EQ(ExposedSynthesizer::CachedFrames(*synthesizer.Cnn1Cache(), frames), cnn1);
    EXPECT_EQ(ExposedSynthesizer::CachedFrames(*synthesizer.Cnn2Cache(), frames), cnn2);

    std::vector<double> edited;
    ASSERT_TRUE(synthesizer.GetParameter(5, edited, -1e10, -1e10, true));
    ASSERT_EQ(edited.size(), frames);
    for (uint64_t f = 0; f < frames; ++f) {
        const bool inside = f >= first && f < first + count;
        ASSERT_EQ(edited[f], inside ? edit[f] : pitch[f]) << f;
    }

    // Read again from the start: the samples before the edit are those sung
    // before, and the edited frames sound otherwise.
    ASSERT_EQ(synthesizer.Seek(0, 0), 0);
    std::vector<double> after;
    std::vector<double> block(50 * kFramePeriod);
    for (;;) {
        VectorParameterWrapper<double> out(block.data(), kFramePeriod);
        const uint64_t read = synthesizer.Read(50, out);
        after.insert(after.end(), block.begin(), block.begin() + read * kFramePeriod);
        if (read < 50) break;
    }
    ASSERT_EQ(after.size(), before.size());
    uint64_t firstDifferent = 0;
    while (firstDifferent < after.size() && after[firstDifferent] == before[firstDifferent]) ++firstDifferent;
    // The MLSA filter follows its parameters from one frame to the next, so
    // the frame before the edit may already hear it.
    EXPECT_GE(firstDifferent, (first - 1) * kFramePeriod);
    EXPECT_LT(firstDifferent, (first + count) * kFramePeriod);
}

namespace {

std::vector<double> SingAgainFromTheStart(ISynthesizer& synthesizer) {
    EXPECT_EQ(synthesizer.Seek(0, 0), 0);
    std::vector<double> samples;
    std::vector<double> block(50 * kFramePeriod);
    for (;;) {
        VectorParameterWrapper<double> out(block.data(), kFramePeriod);
        const uint64_t read = synthesizer.Read(50, out);
        samples.insert(samples.end(), block.begin(), block.begin() + read * kFramePeriod);
        if (read < 50) return samples;
    }
}

}  // namespace

TEST(SingingEdits, StateOutputsFarBehindTheLatestGoAndComeBackTheSame) {
    LoadedTinyVoice voice;
    constexpr uint64_t kStatesKept = 20;
    std::vector<std::vector<double>> sung;
    for (const uint64_t kept : {ExclusivePartialParameterCache<double>::Unlimited, kStatesKept}) {
        ExposedSynthesizer synthesizer(voice.Voice());
        SynthesisConfiguration configuration;
        ASSERT_TRUE(configuration.FromConfiguration(SingingOptions(0), voice.Voice().GetLabelAnalyzer(),
                                                    voice.Voice().GetLabelType()));
        ASSERT_EQ(synthesizer.Construct(configuration), StatusCode::Success);
        synthesizer.SetFramesKeptBehind(kept);
        const AnalyzedLabel label = AnalysedSong::Label();
        ASSERT_TRUE(synthesizer.SetLabel(label, nullptr));
        sung.push_back(SingAll(synthesizer));
        const uint64_t states = label.GetSize() * voice.Voice().GetDnnVoice().GetNumStates();
        ASSERT_GT(states, 4 * kStatesKept);
        const uint64_t held = ExposedSynthesizer::CachedFrames(*synthesizer.FfnnCache(), states);
        if (kept == kStatesKept) {
            EXPECT_EQ(held, 0u) << "the first states were given back";
        } else {
            EXPECT_EQ(held, states) << "every state kept";
        }
        sung.push_back(SingAgainFromTheStart(synthesizer));
    }
    for (size_t i = 1; i < sung.size(); ++i) {
        ASSERT_EQ(sung[i].size(), sung[0].size()) << i;
        EXPECT_TRUE(sung[i] == sung[0]) << "song " << i << " differs";
    }
}

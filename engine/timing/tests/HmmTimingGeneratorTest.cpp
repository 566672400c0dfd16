/*
 * Checks how HmmTimingGenerator turns a label and HMM voice sets into an end frame for each state.
 * A test fills a fixture with languages, ratios and phonemes, calls Construct with a
 * configuration, then Open, and reads the end frames or asks a timing getter about single frames.
 * The order matters: before a successful Construct there are no timings to ask, and options such
 * as realignment are read by Construct. The last test checks that the timing chain's settings are
 * taken over from the synthesis configuration.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/HmmTimingGenerator.h"
#include "engine/timing/TimingChainSettingsFrom.h"
#include "engine/timing/tests/HmmVoiceSetFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::HmmVoiceSetFixture;
using nwsinger2::testing::RealigningVoiceWriter;
using nwsinger2::testing::TestVoiceWriter;

namespace {

using Phoneme = HmmVoiceSetFixture::Phoneme;

// Starts from what a language with one voice needs: a single ratio of 1.0 and four phonemes of
// language 1. At three states a phoneme this gives the 12 end frames that many tests expect. The
// generator is handed pointers to the fixture's members, so the fixture must be declared before it
// and outlive it.
struct HmmTimingFixture : HmmVoiceSetFixture {
    HmmTimingFixture() {
        ratio.SetRatios({1.0});
        SetPhonemes({{"sil"}, {"k"}, {"a"}, {"sil"}});
    }
    HmmTimingGenerator Make() { return HmmTimingGenerator(&manager, &analyzer, &holder, &ratio); }
    SynthesisConfiguration configuration;
};

std::vector<uint64_t> EndFrames(HmmTimingGenerator& generator) {
    std::vector<uint64_t> endFrames;
    // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions that
    // return void. After a failed read the list is still returned, so tests check its size.
    EXPECT_TRUE(generator.GetTimingParameters(endFrames));
    return endFrames;
}

TEST(HmmTimingGenerator, WithoutLanguagesOrVoicesNothingIsBuilt) {
    HmmTimingFixture f;
    HmmTimingGenerator generator(&f.manager, &f.analyzer, &f.holder, &f.ratio);
    EXPECT_EQ(5, generator.Construct(f.configuration).GetCode());
    EXPECT_EQ(nullptr, generator.GetOutputTiming());

    // A language with an empty voice list is accepted by the manager, yet Construct still refuses
    // with the same status as with no language at all.
    ASSERT_TRUE(f.AddLanguage(1, {}));
    EXPECT_EQ(5, generator.Construct(f.configuration).GetCode());
    EXPECT_EQ(nullptr, generator.GetGenerationTiming());
    EXPECT_EQ(0u, generator.GetStatesPerPhoneme());
}

// Two kinds of refusal are expected: some calls throw an error naming the method, others return
// false. ClearTimingParameters and Close must do neither, since an exception from them would fail
// the test.
TEST(HmmTimingGenerator, BeforeConstructEveryOperationSaysSo) {
    HmmTimingFixture f;
    HmmTimingGenerator generator(&f.manager, &f.analyzer, &f.holder, &f.ratio);
    EXPECT_EQ("HmmTimingGenerator::Open() Not constructed.", ErrorOf([&] { generator.Open(); }));
    EXPECT_EQ("HmmTimingGenerator::SetSpeedRatio() Not constructed.", ErrorOf([&] { generator.SetSpeedRatio(1); }));
    EXPECT_EQ("HmmTimingGenerator::GetSpeedRatio() Not constructed.", ErrorOf([&] { generator.GetSpeedRatio(); }));
    std::vector<uint64_t> list;
    EXPECT_EQ("HmmTimingGenerator::GetTimingParameters() Not constructed.",
              ErrorOf([&] { generator.GetTimingParameters(list); }));
    EXPECT_EQ("HmmTimingGenerator::SetTimingTune() Not constructed.", ErrorOf([&] { generator.SetTimingTune(0); }));
    EXPECT_EQ("HmmTimingGenerator::GetTimingTune() Not constructed.", ErrorOf([&] { generator.GetTimingTune(); }));
    EXPECT_FALSE(generator.SetExtensionType(1));
    EXPECT_FALSE(generator.SetTimingParameters({}));
    EXPECT_FALSE(generator.IsTimingParametersChanged({1}));
    EXPECT_FALSE(generator.SetSpeedRatioList({1.0}));
    EXPECT_FALSE(generator.SetBasicTimingGaps({"a:1"}));
    EXPECT_FALSE(generator.SetTimingReproducibility(0.5));
    generator.ClearTimingParameters();
    generator.Close();
    // The fixture's constructor has put a label in the holder, and GetLabel works without
    // Construct, so the label has to be taken out to get this error.
    f.holder.SetLabel(nullptr);
    EXPECT_EQ("HmmTimingGenerator::GetLabel() Label is nullptr.", ErrorOf([&] { generator.GetLabel(); }));
}

TEST(HmmTimingGenerator, OneLanguageGivesContiguousFramesForEveryState) {
    HmmTimingFixture f;
    // One language module: its stream is read directly, whatever language
    // the label's phonemes carry.
    ASSERT_TRUE(f.AddLanguage(3, {TestVoiceWriter().Build()}));
    f.SetPhonemes({{"sil", 1}, {"k", 1, 100, 400}, {"a", 1, 100, 400}, {"sil", 1}});
    HmmTimingGenerator generator = f.Make();
    ASSERT_EQ(0, generator.Construct(f.configuration).GetCode());
    EXPECT_EQ(3u, generator.GetStatesPerPhoneme());
    EXPECT_TRUE(generator.HasPhonemeDurations());
    EXPECT_FALSE(generator.HasTimingTuner());
    // Without stretching after generation the three getters share one timing object, so a change
    // to the output timing is a change to the generation timing too.
    EXPECT_EQ(generator.GetOutputTiming(), generator.GetGenerationTiming());
    EXPECT_EQ(generator.GetOutputTiming(), generator.GetGenerationTiming2());
    EXPECT_EQ(&f.label, generator.GetLabel());
    ASSERT_TRUE(generator.Open());

    const std::vector<uint64_t> endFrames = EndFrames(generator);
    ASSERT_EQ(12u, endFrames.size());
    ITimingInfoGetter& timing = *generator.GetOutputTiming();
    uint64_t previousState = 0;
    // Walks the song frame by frame and checks each answer against the end frames. If these began
    // with {4, 9}, frame 6 would lie in state 1, which begins at 4, so frameInState must be 2 and
    // stateLength 5.
    for (uint64_t frame = 0; frame < endFrames.back(); ++frame) {
        const ITimingInfoGetter::TimingInfo& info = timing.GetTimingInfo(frame);
        ASSERT_TRUE(info.IsFilled()) << frame;
        // Numbers the states through the whole song, as the end frame list does: phoneme 2, state
        // 1 is entry 2 * 3 + 1 = 7.
        const uint64_t state = info.phonemeIndex * 3 + info.stateIndex;
        ASSERT_GE(state, previousState) << frame;
        const uint64_t stateBegin = state == 0 ? 0 : endFrames[state - 1];
        ASSERT_EQ(frame - stateBegin, uint64_t{info.frameInState}) << frame;
        ASSERT_EQ(endFrames[state] - stateBegin, uint64_t{info.stateLength}) << frame;
        previousState = state;
    }
    EXPECT_EQ(11u, previousState);
    // End frames are exclusive, so the last one is already the first frame past the song and has
    // no timing info.
    EXPECT_FALSE(timing.GetTimingInfo(endFrames.back()).IsFilled());
    generator.Close();
}

TEST(HmmTimingGenerator, DurationModifiersApplyOnlyWithParameterModification) {
    // The test voice doubles the state-duration means of "a"; without
    // phoneme durations nothing scales the states back.
    auto lengthOfA = [](bool modification) {
        HmmTimingFixture f;
        EXPECT_TRUE(f.AddLanguage(1, {TestVoiceWriter().Without("PDURATION_PDF").Without("PDURATION_TREE").Build()}));
        f.SetPhonemes({{"k"}, {"a"}});
        f.configuration.parameterModification = modification;
        HmmTimingGenerator generator = f.Make();
        EXPECT_EQ(0, generator.Construct(f.configuration).GetCode());
        EXPECT_TRUE(generator.Open());
        const std::vector<uint64_t> endFrames = EndFrames(generator);
        // Entry 2 is the end of the third and last state of "k", which is where "a" begins.
        return endFrames.back() - endFrames[2];
    };
    const uint64_t plain = lengthOfA(false);
    const uint64_t modified = lengthOfA(true);
    EXPECT_GT(plain, 0u);
    // Asks for more than half again rather than exactly double, since lengths are whole frames. A
    // plain length of 9 gives 9 + 4 = 13, so the modified one must be at least 14.
    EXPECT_GT(modified, plain + plain / 2);
}

TEST(HmmTimingGenerator, SeveralLanguagesAreSelectedByEachPhonemesLanguage) {
    HmmTimingFixture f;
    ASSERT_TRUE(f.AddLanguage(1, {TestVoiceWriter().Build()}));
    ASSERT_TRUE(f.AddLanguage(2, {TestVoiceWriter().Build()}));
    // Goes from language 1 to 2 and back, so the streams of both languages have to be read in
    // turn. Three phonemes of three states make 9 end frames.
    f.SetPhonemes({{"k", 1}, {"a", 2}, {"a", 1}});
    HmmTimingGenerator generator = f.Make();
    ASSERT_EQ(0, generator.Construct(f.configuration).GetCode());
    ASSERT_TRUE(generator.Open());
    EXPECT_EQ(9u, EndFrames(generator).size());
}

// Without codes the number of ratios must equal the number of voices. With codes it must equal the
// number of code rows instead: two ratios are refused for three rows even though the language has
// two voices.
TEST(HmmTimingGenerator, VoicesOfALanguageNeedAsManyRatiosAsVoicesOrCodeRows) {
    struct Case {
        const char* what;
        std::vector<double> ratios;
        HmmVoiceSetManager::Vectors codes;
        int status;
    };
    const Case cases[] = {
        {"two voices, two ratios", {0.5, 0.5}, {}, 0},
        {"two voices, three ratios", {0.2, 0.3, 0.5}, {}, 5},
        {"two voices, one ratio", {1.0}, {}, 5},
        {"three code rows, three ratios", {0.2, 0.3, 0.5}, {{1, 0}, {0, 1}, {0.5, 0.5}}, 0},
        {"three code rows, two ratios", {0.5, 0.5}, {{1, 0}, {0, 1}, {0.5, 0.5}}, 5},
    };
    for (const Case& c : cases) {
        HmmTimingFixture f;
        ASSERT_TRUE(f.AddLanguage(1, {TestVoiceWriter().Build(), TestVoiceWriter().Build()}, c.codes)) << c.what;
        // Setting the ratios succeeds in every case, also with a count that does not fit the
        // voices; the mismatch only shows in Construct's status.
        ASSERT_TRUE(f.ratio.SetRatios(c.ratios)) << c.what;
        HmmTimingGenerator generator = f.Make();
        ASSERT_EQ(c.status, generator.Construct(f.configuration).GetCode()) << c.what;
        // A refused Construct leaves nothing to open, so the case ends with its status.
        if (c.status != 0) continue;
        ASSERT_TRUE(generator.Open()) << c.what;
        EXPECT_EQ(12u, EndFrames(generator).size()) << c.what;
    }
}

TEST(HmmTimingGenerator, AVoiceWithoutPhonemeDurationsStillBuildsItsChains) {
    HmmTimingFixture f;
    ASSERT_TRUE(f.AddLanguage(1, {TestVoiceWriter().Without("PDURATION_PDF").Without("PDURATION_TREE").Build()}));
    HmmTimingGenerator generator = f.Make();
    ASSERT_EQ(0, generator.Construct(f.configuration).GetCode());
    EXPECT_FALSE(generator.HasPhonemeDurations());
    ASSERT_TRUE(generator.Open());
    EXPECT_EQ(12u, EndFrames(generator).size());
}

// Realignment models in the voice are not enough: the configuration must ask for realignment too.
// The calls that need the tuner then refuse, each in its own way, while the speed ratio list is
// still taken.
TEST(HmmTimingGenerator, WithoutRealignmentThereIsNoTuner) {
    HmmTimingFixture f;
    ASSERT_TRUE(f.AddLanguage(1, {RealigningVoiceWriter().Build()}));
    HmmTimingGenerator generator = f.Make();
    ASSERT_EQ(0, generator.Construct(f.configuration).GetCode());
    EXPECT_EQ("HmmTimingGenerator::SetTimingTune() Not constructed.", ErrorOf([&] { generator.SetTimingTune(1); }));
    EXPECT_EQ("HmmTimingGenerator::GetTimingTune() Not constructed.", ErrorOf([&] { generator.GetTimingTune(); }));
    EXPECT_FALSE(generator.SetBasicTimingGaps({"a:1"}));
    EXPECT_FALSE(generator.SetTimingReproducibility(0.5));
    EXPECT_TRUE(generator.SetSpeedRatioList({1.0}));
}

TEST(HmmTimingGenerator, RealignmentBuildsTheTunerOverTheShiftModel) {
    HmmTimingFixture f;
    ASSERT_TRUE(f.AddLanguage(1, {RealigningVoiceWriter().Build()}));
    // Has to be set before Construct, which decides there whether to build the tuner.
    f.configuration.realignTiming = true;
    f.SetPhonemes({{"sil"}, {"k", 1, 100, 400}, {"a", 1, 100, 400}, {"sil"}});
    HmmTimingGenerator generator = f.Make();
    ASSERT_EQ(0, generator.Construct(f.configuration).GetCode());
    EXPECT_TRUE(generator.HasTimingTuner());
    EXPECT_TRUE(generator.SetBasicTimingGaps({"*-a+*:1"}));
    // An entry needs a colon between its pattern and its number; without one the list is refused.
    EXPECT_FALSE(generator.SetBasicTimingGaps({"no colon"}));
    EXPECT_TRUE(generator.SetTimingReproducibility(0.5));
    EXPECT_FALSE(generator.SetTimingReproducibility(2.0));
    EXPECT_TRUE(generator.SetTimingTune(0.25));
    // 0.25 is exact in binary, so comparing for equality holds.
    EXPECT_EQ(0.25, generator.GetTimingTune());
    ASSERT_TRUE(generator.Open());
    EXPECT_EQ(12u, EndFrames(generator).size());
}

// The plain test voice has no realignment records. The status is 2 here, not the 5 given for
// missing voices or a wrong number of ratios, and no output timing is left behind.
TEST(HmmTimingGenerator, RealignmentWithoutACoreModelIsAnInputError) {
    HmmTimingFixture f;
    ASSERT_TRUE(f.AddLanguage(1, {TestVoiceWriter().Build()}));
    f.configuration.realignTiming = true;
    HmmTimingGenerator generator = f.Make();
    EXPECT_EQ(2, generator.Construct(f.configuration).GetCode());
    EXPECT_EQ(nullptr, generator.GetOutputTiming());
}

TEST(HmmTimingGenerator, StretchingAfterGenerationSeparatesTheTwoTimings) {
    HmmTimingFixture f;
    ASSERT_TRUE(f.AddLanguage(1, {TestVoiceWriter().Build()}));
    f.configuration.stretchAfterGeneration = true;
    HmmTimingGenerator generator = f.Make();
    ASSERT_EQ(0, generator.Construct(f.configuration).GetCode());
    ASSERT_NE(nullptr, generator.GetOutputTiming());
    ASSERT_NE(nullptr, generator.GetGenerationTiming());
    EXPECT_NE(generator.GetOutputTiming(), generator.GetGenerationTiming());
    EXPECT_EQ(generator.GetGenerationTiming(), generator.GetGenerationTiming2());
    ASSERT_TRUE(generator.Open());

    // The user's end frames move the output timing only.
    std::vector<uint64_t> endFrames = EndFrames(generator);
    const uint64_t modelEnd = endFrames.back();
    // An entry with all bits set leaves that state's end frame to the model, so only the song's
    // last end frame is given by the user.
    std::vector<uint64_t> edits(endFrames.size(), ~uint64_t{0});
    edits.back() = modelEnd + 50;
    ASSERT_TRUE(generator.SetTimingParameters(edits));
    EXPECT_EQ(modelEnd + 50, EndFrames(generator).back());
    // If the model ended at 80, the output would now end at 130. Frame 80 then lies in the
    // output's last state but is past the end of the generation timing.
    EXPECT_TRUE(generator.GetOutputTiming()->GetTimingInfo(modelEnd).IsFilled());
    EXPECT_FALSE(generator.GetGenerationTiming()->GetTimingInfo(modelEnd).IsFilled());
    EXPECT_TRUE(generator.SetSpeedRatioList({1.0}));

    // Construct again starts over.
    f.configuration.stretchAfterGeneration = false;
    // Called on the opened generator without a Close. The timings are then fetched anew, as
    // pointers taken before must not be relied on.
    ASSERT_EQ(0, generator.Construct(f.configuration).GetCode());
    EXPECT_EQ(generator.GetOutputTiming(), generator.GetGenerationTiming());
}

}  // namespace

namespace {

// Each run builds its own fixture and generator, so the two share no state and differ only in
// numThreads.
TEST(HmmTimingGenerator, ThreadedSynthesisGivesTheSameTiming) {
    auto endFrames = [](uint64_t threads) {
        HmmTimingFixture f;
        EXPECT_TRUE(f.AddLanguage(1, {TestVoiceWriter().Build()}));
        f.SetPhonemes({{"sil"}, {"k", 1, 100, 400}, {"a", 1, 100, 400}, {"sil"}});
        f.configuration.numThreads = threads;
        HmmTimingGenerator generator = f.Make();
        EXPECT_EQ(0, generator.Construct(f.configuration).GetCode());
        EXPECT_TRUE(generator.Open());
        return EndFrames(generator);
    };
    const std::vector<uint64_t> single = endFrames(0);
    // Makes sure that the comparison below is not between two empty lists.
    ASSERT_EQ(12u, single.size());
    EXPECT_EQ(single, endFrames(2));
}

}  // namespace

namespace {

TEST(TimingChainSettingsFrom, TakesTheChainsOptionsFromTheSynthesizers) {
    SynthesisConfiguration configuration;
    // A limit that the configuration leaves alone must arrive as the chain's own marker for an
    // unset value.
    EXPECT_EQ(TimingChainSettings::kNotSet, TimingChainSettingsFrom(configuration).maxDurationVariance);
    configuration.allowSkippingState = true;
    configuration.shortenedSilence = true;
    configuration.maxDurationVariance = 4.5;
    // Differs from the variance limit, so a mix-up of the two would show.
    configuration.maxDurationRate = 2.5;
    configuration.numThreads = 3;
    const TimingChainSettings settings = TimingChainSettingsFrom(configuration);
    EXPECT_TRUE(settings.allowSkippingState);
    EXPECT_TRUE(settings.shortenedSilence);
    EXPECT_EQ(4.5, settings.maxDurationVariance);
    EXPECT_EQ(2.5, settings.maxDurationRate);
    EXPECT_EQ(3u, settings.numThreads);
}

}  // namespace

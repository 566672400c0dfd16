/*
 * Checks the thin layers between the public interface and the controller: numbers and options
 * turned into internal ones, and notifications passed out to an application or into a buffer. The
 * last test covers the synthesizer that stands in for a real one in controller tests. Each test
 * builds its own objects, so they share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/NotifierAdapter.h"
#include "engine/controller/ParameterCategory.h"
#include "engine/controller/SingerOptions.h"
#include "engine/controller/WaveformBufferNotifier.h"
#include "engine/controller/tests/TestSynthesizer.h"
#include "engine/core/Configuration.h"
#include "engine/labels/tests/TestLabel.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

using namespace nwsinger2;

// The table pairs mapped kinds with unmapped neighbours, which must give category 0 and id 0.
// Kinds 8301 and 8307 lie six apart and so do their ids, 15 and 21, while 8300 and 8308 fall just
// outside.
TEST(ParameterCategory, PublicKindsMapToCategoryAndId) {
    const struct {
        uint64_t kind;
        uint32_t category;
        uint32_t id;
    } cases[] = {
        {0, 1, 1},     {1, 2, 2},  {2, 2, 4},   {5, 2, 7},    {6, 3, 3},    {8, 3, 5},    {12, 3, 13},
        {13, 3, 14},   {14, 3, 1}, {101, 3, 9}, {102, 3, 12}, {103, 3, 10}, {104, 3, 11}, {8301, 3, 15},
        {8307, 3, 21}, {15, 0, 0}, {100, 0, 0}, {8300, 0, 0}, {8308, 0, 0},
    };
    for (const auto& c : cases) {
        const ParameterCategory parameter = GetParameterCategory(c.kind);
        EXPECT_EQ(parameter.category, c.category) << c.kind;
        EXPECT_EQ(parameter.id, c.id) << c.kind;
    }
}

TEST(SingerOptions, SingerDefaultsThenTheCallersChoices) {
    Configuration none;
    // A key set beforehand shows that the configuration is emptied first, not merely added to.
    none.Set("LEFT_OVER", "x");
    MakeSingerSynthesisOptions(nullptr, none);
    EXPECT_FALSE(none.Contains("LEFT_OVER"));
    EXPECT_EQ(none.Get("SYNTHESIZER_NUM_THREADS"), "4");
    EXPECT_EQ(none.Get("SYNTHESIZER_PIPELINE_TYPE"), "stretch_in_generation");
    // Options nobody chose stay absent instead of being written with a default value.
    EXPECT_FALSE(none.Contains("SYNTHESIZER_USE_GIVEN_EXCITATION"));
    EXPECT_FALSE(none.Contains("SYNTHESIZER_MLSA_TYPE"));

    SingerOptions choices;
    choices.SetPipelineType(1);
    choices.SetUseGivenExcitation(true);
    choices.SetMlsaType(2);
    Configuration chosen;
    MakeSingerSynthesisOptions(&choices, chosen);
    EXPECT_EQ(chosen.Get("SYNTHESIZER_PIPELINE_TYPE"), "stretch_after_generation");
    EXPECT_EQ(chosen.Get("SYNTHESIZER_USE_GIVEN_EXCITATION"), "on");
    EXPECT_EQ(chosen.Get("SYNTHESIZER_MLSA_TYPE"), "twoband");
}

namespace {

// Writes every call with its argument into one string, so a single comparison checks the order as
// well as the values.
class ApplicationNotifier : public INWNotifier {
public:
    void NotifyBegin(uint64_t samplingFrequency) override {
        calls += "Begin " + std::to_string(samplingFrequency) + ";";
    }
    uint64_t NotifyData(const std::vector<double>& samples) override {
        calls += "Data " + std::to_string(samples.size()) + ";";
        // Differs from the two samples the test writes, so the adapter can pass only by handing
        // back the application's own answer.
        return 42;
    }
    void NotifyEnd(int code) override { calls += "End " + std::to_string(code) + ";"; }
    void NotifyStopped() override { calls += "Stopped;"; }
    std::string calls;
};

// Leaves NotifyStopped to the interface's own version, so it stands for an application that knows
// nothing of stopping.
class PlainApplicationNotifier : public INWNotifier {
public:
    void NotifyBegin(uint64_t) override {}
    uint64_t NotifyData(const std::vector<double>& samples) override { return samples.size(); }
    void NotifyEnd(int code) override { endCode = code; }
    // Starts at -1 so that an end reported with code 0 can be told from no end at all.
    int endCode = -1;
};

}  // namespace

TEST(NotifierAdapter, ForwardsToTheApplicationWithResultCodes) {
    ApplicationNotifier application;
    NotifierAdapter adapter(&application);
    adapter.Begin(44100);
    EXPECT_EQ(adapter.Write({1.0, 2.0}), 42u);
    adapter.Stopped();
    adapter.End(StatusCode(200));
    // Status 200 reaches the application as 1, where the next test's status 0 stays 0: the
    // internal code itself is not passed on.
    EXPECT_EQ(application.calls, "Begin 44100;Data 2;Stopped;End 1;");
}

TEST(NotifierAdapter, ApplicationsThatIgnoreStoppingStillGetTheEnd) {
    PlainApplicationNotifier application;
    NotifierAdapter adapter(&application);
    adapter.Stopped();
    adapter.End(StatusCode(0));
    EXPECT_EQ(application.endCode, 0);
}

TEST(WaveformBufferNotifier, BeginEmptiesTheBufferAndWritesAppend) {
    // Old samples in the buffer show that Begin clears it. After that each Write returns the size
    // of its own piece, so the second gives 1 although three samples are held.
    std::vector<double> buffer{7.0, 8.0};
    WaveformBufferNotifier notifier(&buffer);
    notifier.Begin(48000);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(notifier.Write({1.0, 2.0}), 2u);
    EXPECT_EQ(notifier.Write({3.0}), 1u);
    notifier.End(StatusCode(0));
    EXPECT_EQ(buffer, (std::vector<double>{1.0, 2.0, 3.0}));
}

// At 8000 Hz a frame of 80 samples lasts 0.01 s, so the label's 0.04 s fill four frames, or 320
// samples. The first entry covers samples 0 to 159 and the second 240 to 319, which puts sample
// 200 in the silent gap and 250 inside the second.
TEST(TestSynthesizer, SingsEachEntrysPitchOverItsTime) {
    using nwsinger2::testing::TestSynthesizer;
    nwsinger2::testing::TestSynthesizerCreator creator;
    creator.settings.samplingFrequency = 8000;
    creator.settings.framePeriod = 80;
    std::unique_ptr<ISynthesizer> synthesizer(creator.CreateSynthesizer(Configuration()));
    nwsinger2::testing::TestLabel label;
    label.Add({"440"}, 0.0, 0.02).Add({"880"}, 0.03, 0.04);
    bool changed = false;
    ASSERT_TRUE(synthesizer->SetLabel(label, &changed));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(synthesizer->Open());
    std::vector<double> samples(4 * 80);
    VectorParameterWrapper<double> frames(samples.data(), 80);
    // Ten frames are asked for but the buffer holds four, so the read has to stop at the label's
    // end. A longer label needs a larger buffer.
    EXPECT_EQ(synthesizer->Read(10, frames), 4u) << "0.04 s are four frames";
    EXPECT_TRUE(synthesizer->IsEnd());
    EXPECT_DOUBLE_EQ(samples[3], TestSynthesizer::SampleOf(440, 8000, 3));
    EXPECT_EQ(samples[200], 0.0) << "between the entries";
    // The expected value takes the sample's index from the start of the song, not from the start
    // of its entry.
    EXPECT_DOUBLE_EQ(samples[250], TestSynthesizer::SampleOf(880, 8000, 250));
    ASSERT_TRUE(synthesizer->SetLabel(label, &changed));
    EXPECT_FALSE(changed);
}

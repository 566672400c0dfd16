/*
 * Checks what a DnnSynthesizer takes from the voice and vocoder it is given: widths and periods,
 * state-level values and shifts per language. The sources are small ramps whose value is ten times
 * the row plus the column, so an expected number tells which row and column it came from. Two
 * tests load the tiny voice with its models through TinyParts, the others use a TestVoice with
 * settings alone. Nodes local to a test die before the synthesizer declared above them, which is
 * why some tests detach or reset at their end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/tests/WiredGraphFixture.h"
#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/vocoder/Vocoder.h"
#include "engine/voice/NeuralVocoder.h"
#include "engine/voice/tests/TinyVoice.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// The tiny voice's DNN part with its models, and optionally its vocoder.
struct TinyParts {
    // A constructor cannot use gtest's ASSERT, so a failure ends up in loaded, which a test has to
    // check before using the parts. If the DNN part fails, the short circuit skips loading the
    // vocoder.
    explicit TinyParts(bool withVocoder) {
        VoiceStreamWriter dnn;
        dnn.Settings(TinyVoice::DnnSettings(TinyVoice::Runtime::kOnnx))
            .Bytes(TinyVoice::DnnRecords(CANTELO_TEST_MODEL_DIR, TinyVoice::Runtime::kOnnx));
        loaded = voice.Load(dnn.Stream(), {}).GetCode() == 0;
        if (!withVocoder) return;
        VoiceStreamWriter part;
        part.Bytes(TinyVoice::VocoderPart(CANTELO_TEST_MODEL_DIR, TinyVoice::Vocoder::kOnnx));
        loaded = loaded && vocoder.Load(part.Stream(), {}).GetCode() == 0;
    }

    // Declared before voice, whose constructor takes it; members are initialized in the order of
    // declaration.
    LabelAnalyzer analyzer{kSingerLabelTemplate};
    DnnVoice voice{analyzer};
    NeuralVocoder vocoder;
    bool loaded = false;
};

// Records what the vocoder asks of its filter; passes samples through.
class RecordingFilter : public IVocoderFilter {
public:
    void SetAlpha(double) override {}
    void StartOfFrame(const double*, uint64_t length, uint64_t) override { frameLength = length; }
    void Apply(uint64_t, double*) override {}
    void EndOfFrame() override {}
    void Reset() override {}
    uint64_t GetLatency() override { return 0; }

    // Stays 0 until a frame starts, so a test that finds 240 here also knows that StartOfFrame was
    // called.
    uint64_t frameLength = 0;
};

}  // namespace

TEST(DnnSynthesizerVoiceParts, ANeuralVocoderGivesTheAperiodicityWidth) {
    TinyParts tiny(true);
    ASSERT_TRUE(tiny.loaded);
    WiredSynthesizer synthesizer(&tiny.voice, nullptr, &tiny.vocoder, &tiny.analyzer);
    MatrixParameterReader<double> output(Ramp(1, 240));
    synthesizer.SetOutput(&output);
    EXPECT_EQ(synthesizer.GetBapDimension(), 5u);
    // Compared with the vocoder's model instead of fixed numbers, so the check holds for whatever
    // period and frequency the tiny vocoder has.
    EXPECT_EQ(synthesizer.GetFramePeriod(), tiny.vocoder.GetModel().GetFramePeriod());
    EXPECT_EQ(synthesizer.GetSamplingFrequency(), tiny.vocoder.GetModel().GetSamplingFrequency());
}

TEST(DnnSynthesizerVoiceParts, AGivenExcitationIsFilteredInFramesOfTheVoicesPeriod) {
    TestVoice voice;
    ASSERT_EQ(voice.status.GetCode(), 0);
    WiredSynthesizer synthesizer(&voice.voice, nullptr, nullptr, &voice.analyzer);
    RecordingFilter filter;
    MatrixParameterReader<double> excitation(Ramp(4, 240));
    MatrixParameterReader<double> spectrum(Ramp(4, 2));
    MatrixParameterReader<double> alpha(Ramp(4, 1));
    Vocoder vocoder(filter, excitation, spectrum, alpha, 2, nullptr);
    synthesizer.SetVocoder(&vocoder);
    std::vector<double> samples(100, 0.5);
    // The 100 samples asked for are less than a frame, yet the filter must be told the full frame
    // length of 240.
    EXPECT_EQ(synthesizer.ReadPartOfFrameWithGivenExcitation(1, 20, 100, samples.data()), 100u);
    EXPECT_EQ(filter.frameLength, 240u);
    // The vocoder was declared after the synthesizer and is destroyed first, so it is taken out
    // while it still exists.
    synthesizer.SetVocoder(nullptr);
}

TEST(DnnSynthesizerVoiceParts, StateValuesAreRowsOfTheStateModelsWidth) {
    TinyParts tiny(false);
    ASSERT_TRUE(tiny.loaded);
    WiredSynthesizer synthesizer(&tiny.voice, nullptr, nullptr, &tiny.analyzer);
    MatrixParameterReader<double> output(Ramp(10, 1));
    synthesizer.SetOutput(&output);
    ASSERT_TRUE(synthesizer.SetLabel(MakeSong(2), nullptr));
    // Two phonemes of five states, each a row of the FFNN output's width.
    MatrixParameterReader<double> states(Ramp(2 * TinyVoice::kNumStates, TinyVoice::kFfnnOutputs));
    ASSERT_TRUE(synthesizer.RegisterParameter("STATE_STATE_PARAM", &states));
    std::vector<double> logF0;
    std::vector<double> c0;
    // Log F0 is column 0 and C0 column 1 of the same rows. State 3 of the first phoneme is row 3,
    // which gives 30 and 31.
    ASSERT_TRUE(synthesizer.GetDurationParameter(5, logF0));
    ASSERT_TRUE(synthesizer.GetDurationParameter(4, c0));
    EXPECT_EQ(logF0, (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(c0, (std::vector<double>{1, 11, 21, 31, 41, 51, 61, 71, 81, 91}));
    synthesizer.Reset();
}

TEST(DnnSynthesizerVoiceParts, EachLanguageShiftsItsOwnPhonemes) {
    // Each list has one shift per style, and the two languages differ so that a mix-up shows in
    // the result.
    TestVoice voice(TestVoice::Settings{
        {"LANGUAGE", "ja_JP,zh_CN"}, {"ja_JP_LF0_SHIFT", "0.1,0.2"}, {"zh_CN_LF0_SHIFT", "0.3,0.5"}});
    ASSERT_EQ(voice.status.GetCode(), 0);
    CallLog log;
    WiredSynthesizer synthesizer(&voice.voice, nullptr, nullptr, &voice.analyzer);
    // Two phonemes of three frames: frames 0 to 2 belong to the first, 3 to 5 to the second.
    synthesizer.SetTiming(std::make_unique<TestTimingGenerator>(log, std::vector<uint32_t>{3, 3}));
    MatrixParameterReader<double> source(Ramp(6, 2));
    synthesizer.SetOutput(&source);
    AnalyzedLabel label = MakeSong(2);
    AnalyzedLabel languages;
    for (uint64_t i = 0; i < 2; ++i) {
        // The label is copied phoneme by phoneme to give each its own language: 1 takes the ja_JP
        // shifts below and 3 the zh_CN shifts.
        languages.Add(label.GetContexts(i), i == 0 ? 1 : 3,
                      LabelTime(label.GetBeginTime(i), label.GetEndTime(i), LabelTime::kNoDuration, 0.0));
    }
    ASSERT_TRUE(synthesizer.SetLabel(languages, nullptr));

    GlobalInterpolationRatio ratio;
    ratio.SetRatios({0.5, 0.5});
    // The return type is spelled out because a lambda would otherwise deduce a plain vector and
    // return a copy instead of a reference into the settings.
    auto lf0Shift = [](const DnnVoiceSettings& settings) -> const std::vector<double>& { return settings.lf0Shift; };
    DnnSynthesizer::Node* node = synthesizer.CreateStyleChangers(&source, &ratio, 1, lf0Shift, 0, 1);
    ASSERT_NE(node, nullptr);
    const Frames frames = ReadFrames(*node, 6, 2);
    ASSERT_EQ(frames.size(), 6u);
    for (uint64_t frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        // With both ratios 0.5 the shift is 0.05 + 0.1 = 0.15 for the first language and 0.15 +
        // 0.25 = 0.4 for the second. Frame 4 thus gives 40.4, while its column 1 stays 41.
        EXPECT_DOUBLE_EQ(frames[frame][0], static_cast<double>(frame * 10) + (frame < 3 ? 0.15 : 0.4));
        EXPECT_DOUBLE_EQ(frames[frame][1], static_cast<double>(frame * 10 + 1));
    }
    synthesizer.Reset();
}

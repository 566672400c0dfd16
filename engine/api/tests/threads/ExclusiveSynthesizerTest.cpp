/*
 * Checks how ExclusiveSynthesizer orders its operations around a render that may still be running
 * on another thread, with a test synthesizer standing in for a voice. The fixture initializes it
 * and sets one label; a render then reports to an ApplicationRecorder, whose sequence of Begin,
 * Data, Stopped and End entries is compared with the expected one. What reached the test
 * synthesizer is read back through the creator's state. Further tests cover result codes, sample
 * counts, stored parameter values and the WAV files that renders leave behind.
 */
#include "engine/controller/ExclusiveSynthesizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/api/NWSynthConditionImpl.h"
#include "engine/api/tests/ApplicationRecorder.h"
#include "engine/controller/tests/TestSynthesizer.h"
#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/WavHeader.h"
#include "engine/core/WavSampleConversion.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/ScratchFolder.h"
#include "engine/labels/tests/TestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::ApplicationRecorder;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::ReadWholeFile;
using nwsinger2::testing::ScratchFolder;
using nwsinger2::testing::TestLabel;
using nwsinger2::testing::TestSynthesizer;
using nwsinger2::testing::TestSynthesizerCreator;
using Request = NWSynthConditionImpl::Condition;
using Calls = std::vector<std::string>;

namespace {

// Long enough that no render of it ends before it is stopped.
constexpr double kEndlessSeconds = 100000.0;
constexpr uint32_t kSingerLabelKind = 2;

// Sets labels the way the analysed-score road does: kind and label under
// one lock.
class LabelSettingSynthesizer : public ExclusiveSynthesizer {
public:
    // The kind is written from inside the locked callback, so it and the label belong to the same
    // voice. It is an output even when setting the label fails, because it is assigned before
    // SetLabelLocked is called.
    StatusCode SetLabelOfKind(const ILabelWithTime& label, uint32_t& kind) {
        return RunLocked([&](uint32_t labelKind) {
            kind = labelKind;
            return SetLabelLocked(label);
        });
    }
};

class ExclusiveSynthesizerTest : public ::testing::Test {
protected:
    // The single label lasts the given time, so a render without an end time gives seconds * 48000
    // samples at the default frequency. A failed ASSERT here returns only from Start, not from the
    // test that called it.
    void Start(double seconds) {
        ASSERT_EQ(synthesizer_->Initialize(creator_, kSingerLabelKind, Configuration()), StatusCode::Success);
        TestLabel label;
        label.Add({"440"}, 0.0, seconds);
        ASSERT_EQ(synthesizer_->SetLabel(label), StatusCode::Success);
    }
    // An asynchronous render that runs until it is stopped, once it has
    // delivered the given number of blocks.
    bool StartEndlessRender(ApplicationRecorder& recorder, uint64_t blocks) {
        Start(kEndlessSeconds);
        // HasFatalFailure comes first so that a failed Start does not go on to render.
        // WaitForBlocks comes last because it needs a job that was accepted.
        return !HasFatalFailure() && Render(recorder, true) == StatusCode::Success && recorder.WaitForBlocks(blocks);
    }
    // A render to the recorder, and to the buffer when one is given.
    StatusCode Render(ApplicationRecorder& recorder, bool async, std::vector<double>* buffer = nullptr,
                      double end = -1) {
        // The request is gone once this returns, even when the render goes on asynchronously. The
        // recorder and buffer are passed by address, so they have to live until the render has
        // ended.
        Request request;
        request.SetNotifier(&recorder);
        request.SetWaveformBuffer(buffer);
        request.SetVolume(0.0);
        // The default of -1 leaves the end time unset, and the render then runs to the end of the
        // label.
        if (end >= 0) request.SetEndTime(end);
        return synthesizer_->Synthesize(request, async);
    }

    // Declared before the synthesizer, so it is destroyed after it. A test's recorder is a local
    // and dies before both, so a test has to end its render before it returns.
    TestSynthesizerCreator creator_;
    std::unique_ptr<LabelSettingSynthesizer> synthesizer_ = std::make_unique<LabelSettingSynthesizer>();
};

}  // namespace

TEST_F(ExclusiveSynthesizerTest, StopWithoutAJobReturnsAtOnce) {
    EXPECT_EQ(synthesizer_->Stop(), StatusCode::Success);
    EXPECT_FALSE(synthesizer_->IsBusy());
}

TEST_F(ExclusiveSynthesizerTest, UninitialisedOperationsReportALogicError) {
    std::vector<double> out;
    EXPECT_EQ(synthesizer_->SetParameterCategory3(5, {1.0}).GetCode(), 6);
    EXPECT_EQ(synthesizer_->GetParameterCategory1(1, out).GetCode(), 6);
    EXPECT_EQ(synthesizer_->SetGlobalParameter(3, 0.5).GetCode(), 6);
    EXPECT_EQ(synthesizer_->SetSamplingFrequency(44100).GetCode(), 6);
    EXPECT_EQ(synthesizer_->GetGlobalInterpolationRatio(out, false).GetCode(), 6);
    // Unsetting a global parameter throws where the calls above return code 6.
    ExpectThrowWithText<std::logic_error>([&] { synthesizer_->UnsetGlobalParameter(3); },
                                          "Synthesizer is not initialized.");

    ApplicationRecorder sync;
    EXPECT_EQ(Render(sync, false).GetCode(), 6);
    EXPECT_EQ(sync.Calls(), Calls{"End 6"}) << "no Begin";

    ApplicationRecorder async;
    // Posting succeeds even without a voice; the error reaches the caller only through the
    // notifier's end call.
    EXPECT_EQ(Render(async, true), StatusCode::Success);
    ASSERT_TRUE(async.WaitForEnd());
    EXPECT_EQ(async.Calls(), Calls{"End 6"}) << "no Begin";
}

TEST_F(ExclusiveSynthesizerTest, AFailedInitializeLeavesTheSingerUninitialised) {
    creator_.refuse = true;
    EXPECT_EQ(synthesizer_->Initialize(creator_, kSingerLabelKind, Configuration()), StatusCode::UnknownError);
    // Code 6 is the result for a synthesizer never initialized, so the refused attempt left
    // nothing half set up.
    EXPECT_EQ(synthesizer_->SetGlobalParameter(3, 0.5).GetCode(), 6);
}

TEST_F(ExclusiveSynthesizerTest, SynchronousRenderOfOneSecondGivesItsSamples) {
    Start(2.0);
    ApplicationRecorder recorder;
    std::vector<double> buffer;
    // The end time cuts the two second label short: 1.0 s * 48000 = 48000 samples, the same number
    // in the buffer and at the recorder.
    EXPECT_EQ(Render(recorder, false, &buffer, 1.0), StatusCode::Success);
    EXPECT_EQ(buffer.size(), 48000u);
    EXPECT_EQ(recorder.SampleCount(), 48000u);
    EXPECT_EQ(recorder.Frequency(), 48000u);
    EXPECT_EQ(recorder.Calls(), (Calls{"Begin", "Data", "End 0"}));
}

TEST_F(ExclusiveSynthesizerTest, ResampledRenderOfOneSecondGivesItsSamples) {
    Start(2.0);
    // Set after Initialize, since without a voice this call gives code 6. One second then gives
    // 44100 samples instead of 48000.
    ASSERT_EQ(synthesizer_->SetSamplingFrequency(44100), StatusCode::Success);
    ApplicationRecorder recorder;
    std::vector<double> buffer;
    EXPECT_EQ(Render(recorder, false, &buffer, 1.0), StatusCode::Success);
    EXPECT_EQ(buffer.size(), 44100u);
    EXPECT_EQ(recorder.Frequency(), 44100u);
}

TEST_F(ExclusiveSynthesizerTest, AsynchronousRenderEndsWithNotifyEnd) {
    Start(0.5);
    ApplicationRecorder recorder;
    std::vector<double> buffer;
    EXPECT_EQ(Render(recorder, true, &buffer), StatusCode::Success);
    // The buffer is filled by the render's thread, so it is read only after the end has been
    // reported. With no end time the whole label is rendered: 0.5 s * 48000 = 24000 samples.
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(recorder.Calls(), (Calls{"Begin", "Data", "End 0"}));
    EXPECT_EQ(buffer.size(), 24000u);
}

TEST_F(ExclusiveSynthesizerTest, ASecondAsynchronousRenderEndsTheFirstBeforeItIsPosted) {
    ApplicationRecorder first;
    ApplicationRecorder second;
    ASSERT_TRUE(StartEndlessRender(first, 1));
    ASSERT_EQ(Render(second, true, nullptr, 0.01), StatusCode::Success);
    // There is deliberately no wait here: the first render must already have ended when the second
    // Synthesize call returns. The second one gives 0.01 s * 48000 = 480 samples.
    EXPECT_TRUE(first.Ended()) << "ended before the second render was posted";
    EXPECT_EQ(first.Calls(), (Calls{"Begin", "Data", "Stopped", "End 0"}));
    ASSERT_TRUE(second.WaitForEnd());
    EXPECT_EQ(second.Calls(), (Calls{"Begin", "Data", "End 0"}));
    EXPECT_EQ(second.SampleCount(), 480u);
}

TEST_F(ExclusiveSynthesizerTest, AParameterChangeStopsTheRunningRenderFirst) {
    ApplicationRecorder recorder;
    // Three blocks are awaited, yet one Data entry is expected below: the recorder lists
    // consecutive blocks as a single entry.
    ASSERT_TRUE(StartEndlessRender(recorder, 3));
    EXPECT_EQ(synthesizer_->SetParameterCategory3(5, {0.5}), StatusCode::Success);
    EXPECT_TRUE(recorder.Ended()) << "NotifyEnd came before the change returned";
    EXPECT_EQ(recorder.Calls(), (Calls{"Begin", "Data", "Stopped", "End 0"}));
    EXPECT_FALSE(synthesizer_->IsBusy());
    // The test synthesizer files category 3 parameter 5 under the key curve5, which shows that the
    // value arrived after the render was stopped.
    EXPECT_EQ(creator_.state->parameters["curve5"], std::vector<double>{0.5});
}

TEST_F(ExclusiveSynthesizerTest, StopEndsTheRunningRender) {
    ApplicationRecorder recorder;
    ASSERT_TRUE(StartEndlessRender(recorder, 1));
    EXPECT_EQ(synthesizer_->Stop(), StatusCode::Success);
    EXPECT_EQ(recorder.Calls(), (Calls{"Begin", "Data", "Stopped", "End 0"}));
}

TEST_F(ExclusiveSynthesizerTest, DestroyingTheSynthesizerMidRenderDeliversTheEndAndJoins) {
    ApplicationRecorder recorder;
    ASSERT_TRUE(StartEndlessRender(recorder, 2));
    // The destructor has to stop the job and wait for it, because the recorder is read on the next
    // line without a wait.
    synthesizer_.reset();
    EXPECT_EQ(recorder.Calls(), (Calls{"Begin", "Data", "Stopped", "End 0"}));
}

TEST_F(ExclusiveSynthesizerTest, LabelsAreMadeWithTheKindUnderTheLock) {
    ApplicationRecorder recorder;
    ASSERT_TRUE(StartEndlessRender(recorder, 1));
    TestLabel label;
    label.Add({"220"}, 0.0, 1.0);
    uint32_t kind = 0;
    EXPECT_EQ(synthesizer_->SetLabelOfKind(label, kind), StatusCode::Success);
    EXPECT_EQ(kind, kSingerLabelKind);
    EXPECT_TRUE(recorder.Ended()) << "the render was stopped first";
    // A label with no entries is refused as invalid input, while the voice stays initialized and
    // its kind is still handed out.
    EXPECT_EQ(synthesizer_->SetLabelOfKind(TestLabel(), kind), StatusCode::InvalidInputError);
    synthesizer_->Finalize();
    EXPECT_EQ(synthesizer_->SetLabelOfKind(label, kind).GetCode(), 6);
    // The variable still held 2 from the call before, so reading 0 proves that the callback runs
    // even after Finalize and is given a kind of 0.
    EXPECT_EQ(kind, 0u) << "Finalize forgets the voice's label kind";
}

TEST_F(ExclusiveSynthesizerTest, AlphaIsLimitedAndOtherValuesPassUnchanged) {
    Start(1.0);
    // Global parameter 3 is limited to the range -1 to 1, so 2.5 is stored as 1.0 and -3.0 as
    // -1.0, while 0.25 is kept. Parameter 13 has no such limit and keeps 2.5.
    const struct {
        uint32_t id;
        double value;
        double stored;
    } cases[] = {{3, 2.5, 1.0}, {3, -3.0, -1.0}, {3, 0.25, 0.25}, {13, 2.5, 2.5}};
    for (const auto& c : cases) {
        EXPECT_EQ(synthesizer_->SetGlobalParameter(c.id, c.value), StatusCode::Success);
        EXPECT_EQ(creator_.state->globalParameters[c.id], c.stored) << c.id << " " << c.value;
    }
    EXPECT_EQ(synthesizer_->SetVocoderParameter(5, 2.5), StatusCode::Success);
    EXPECT_EQ(creator_.state->vocoderParameters[5], 2.5);
}

TEST_F(ExclusiveSynthesizerTest, RefusalsGiveTheirCodes) {
    Start(1.0);
    // From here the test synthesizer turns requests down. Setting a parameter then reports 5,
    // while reading, unsetting and setting interpolation ratios report 1.
    creator_.state->accept = false;
    std::vector<double> out;
    EXPECT_EQ(synthesizer_->SetParameterCategory1(1, {1}).GetCode(), 5);
    EXPECT_EQ(synthesizer_->GetParameterCategory2(2, out).GetCode(), 1);
    EXPECT_EQ(synthesizer_->UnsetParameterCategory3(5).GetCode(), 1);
    EXPECT_EQ(synthesizer_->SetGlobalParameter(13, 1).GetCode(), 5);
    EXPECT_EQ(synthesizer_->SetGlobalInterpolationRatio({1}, false).GetCode(), 1);
    EXPECT_EQ(synthesizer_->SetSamplingFrequency(0).GetCode(), 5);
}

TEST_F(ExclusiveSynthesizerTest, InterpolationRatiosAreSetAndCopiedOut) {
    Start(1.0);
    EXPECT_EQ(synthesizer_->SetGlobalInterpolationRatio({0.5, 0.5}, false), StatusCode::Success);
    std::vector<double> out;
    EXPECT_EQ(synthesizer_->GetGlobalInterpolationRatio(out, false), StatusCode::Success);
    EXPECT_EQ(out, (std::vector<double>{0.5, 0.5}));
    // The flag selects a separate set of ratios, which the call above did not touch. The result
    // replaces the two values already in the vector instead of being added to them.
    EXPECT_EQ(synthesizer_->GetGlobalInterpolationRatio(out, true), StatusCode::Success);
    EXPECT_EQ(out, std::vector<double>{1.0});
}

TEST_F(ExclusiveSynthesizerTest, AsynchronousRenderTo24BitWavGivesAValidFile) {
    Start(0.25);
    ScratchFolder folder;
    const std::string path = folder.File("render.wav");
    ApplicationRecorder recorder;
    Request request;
    request.SetNotifier(&recorder);
    request.SetOutputFile(path, 1);
    request.SetVolume(0.0);
    ASSERT_EQ(synthesizer_->Synthesize(request, true), StatusCode::Success);
    ASSERT_TRUE(recorder.WaitForEnd());
    // WaitForEnd shows only that the end was reported. Stop makes sure the job itself is gone
    // before the file is read.
    EXPECT_EQ(synthesizer_->Stop(), StatusCode::Success) << "the job has been deleted";
    EXPECT_EQ(recorder.Calls(), (Calls{"Begin", "Data", "End 0"}));

    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    ConstMemoryStream stream(bytes.data(), bytes.size());
    WavHeader header;
    header.FromStream(stream);
    EXPECT_EQ(header.GetSampleRate(), 48000u);
    EXPECT_EQ(header.GetBitsPerSample(), 24);
    EXPECT_EQ(header.GetBlockAlign(), 3);
    // 0.25 s * 48000 = 12000 samples of 3 bytes each, 36000 bytes of data, and 36044 with the 44
    // byte header.
    EXPECT_EQ(header.GetDataSize(), 12000u * 3);
    EXPECT_EQ(bytes.size(), 44u + 12000u * 3);
    const uint64_t sample = 5;
    const int32_t expected = ToPcm24Sample(TestSynthesizer::SampleOf(440, 48000, sample));
    // Sample 5 starts at byte 44 + 3 * 5 = 59, lowest byte first.
    const uint8_t* stored = &bytes[44 + 3 * sample];
    int32_t read = stored[0] | (stored[1] << 8) | (stored[2] << 16);
    // Three bytes carry no sign into a 32 bit integer, so values from 0x800000 up are moved down
    // by 0x1000000: 0xFFFFFF becomes -1.
    if (read >= 0x800000) read -= 0x1000000;
    EXPECT_EQ(read, expected);
}

TEST_F(ExclusiveSynthesizerTest, AStoppedRenderRemovesItsWavFile) {
    Start(kEndlessSeconds);
    ScratchFolder folder;
    const std::string path = folder.File("stopped.wav");
    ApplicationRecorder recorder;
    Request request;
    request.SetNotifier(&recorder);
    request.SetOutputFile(path, 0);
    ASSERT_EQ(synthesizer_->Synthesize(request, true), StatusCode::Success);
    // Waiting for two blocks makes sure that rendering is under way when it is stopped, so the
    // missing file is the result of the stop.
    ASSERT_TRUE(recorder.WaitForBlocks(2));
    EXPECT_EQ(synthesizer_->Stop(), StatusCode::Success);
    EXPECT_EQ(recorder.Calls(), (Calls{"Begin", "Data", "Stopped", "End 0"}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

/*
 * Checks how a flat array of input frames is cut into fixed-length segments, run through a model
 * and joined again into one output. A recording fake keeps the segments it is handed and can fail
 * at a chosen run, so the tests can see what reached the processor as well as what came back.
 * Settings arrive as text under keys that start with the module's name, and a model is initialized
 * before the engine gets its address. The last test replaces the fake with a real ONNX network.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/voice/DnnEngine.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/OnnxRuntimeModule.h"
#include "engine/voice/tests/FakeDnnParts.h"
#include "engine/voice/tests/TestModels.h"
#include "engine/voice/tests/UnusedVoiceObjects.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

using nwsinger2::Configuration;
using nwsinger2::DnnEngine;
using nwsinger2::DnnModel;
using nwsinger2::DnnModuleKind;
using nwsinger2::StatusCode;
using namespace nwsinger2::testing;

namespace {

// The values stay text, so a test can also pass settings that are missing or are not numbers.
Configuration ModelSettings(const std::string& name, const std::string& inputs, const std::string& outputs,
                            const std::string& segment) {
    Configuration configuration;
    configuration.Set(name + "_NUM_INPUT_DIMENSIONS", inputs);
    configuration.Set(name + "_NUM_OUTPUT_DIMENSIONS", outputs);
    configuration.Set(name + "_SEGMENT_LENGTH", segment);
    return configuration;
}

// Frame f of the input holds f in its first column.
std::vector<float> NumberedFrames(uint64_t frames, uint64_t width) {
    // With a width of 3, frame 2 starts at index 6 and reads 2, 0.5, 0.5. The width must be at
    // least 1 when there are frames.
    std::vector<float> input(frames * width, 0.5f);
    for (uint64_t f = 0; f < frames; ++f) input[f * width] = static_cast<float>(f);
    return input;
}

// A model of 3 inputs and 2 outputs over the recording processor.
class DnnEngineTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it; the engine then has no
    // model and later checks fail too.
    void SetUpModel(bool splittable, const std::string& segment) {
        ASSERT_EQ(model_.Initialize("FFNN", &processor_, ModelSettings("FFNN", "3", "2", segment), splittable),
                  StatusCode::Success);
        engine_.Set(&model_);
    }

    // Declared first and so destroyed last, because the model holds a pointer to it. The sizes
    // must match the 3 and 2 set in SetUpModel.
    RecordingProcessor processor_{3, 2};
    DnnModel model_;
    DnnEngine engine_;
};

}  // namespace

TEST_F(DnnEngineTest, ASplittableModelRunsWholeSegmentsThenAPaddedLastOne) {
    SetUpModel(true, "100");
    std::vector<float> output;
    ASSERT_EQ(engine_.Run(NumberedFrames(250, 3), output), StatusCode::Success);
    // 250 frames make segments from frames 0, 100 and 200; the last has 50 real frames and 50 of
    // padding.
    ASSERT_EQ(processor_.segments.size(), 3u);
    EXPECT_EQ(processor_.segments[0][0], 0.0f);
    EXPECT_EQ(processor_.segments[1][0], 100.0f);
    const std::vector<float>& last = processor_.segments[2];
    ASSERT_EQ(last.size(), 300u);
    EXPECT_EQ(last[0], 200.0f);
    // Frame 49 of this segment is input frame 249, the last real one, and the padding repeats it.
    for (int f = 49; f < 100; ++f) EXPECT_EQ(last[f * 3], 249.0f) << "padding frame " << f;
    // 250 frames of 2 values: the results of the padding frames are dropped.
    ASSERT_EQ(output.size(), 500u);
    for (int f = 0; f < 250; ++f) EXPECT_EQ(output[f * 2 + 1], f + 1.0f) << "frame " << f;
}

TEST_F(DnnEngineTest, AModelThatCannotBeSplitTakesAtMostOneSegment) {
    SetUpModel(false, "100");
    std::vector<float> output;
    EXPECT_EQ(engine_.Run(NumberedFrames(100, 3), output), StatusCode::Success);
    EXPECT_EQ(processor_.segments.size(), 1u);
    // One frame over the segment length is refused before the processor is called, so the count
    // stays at 1.
    EXPECT_EQ(engine_.Run(NumberedFrames(101, 3), output), StatusCode::InvalidInputError);
    EXPECT_EQ(processor_.segments.size(), 1u);
    // A short input is still accepted, and its output is cut back to 30 frames of 2 values.
    EXPECT_EQ(engine_.Run(NumberedFrames(30, 3), output), StatusCode::Success);
    EXPECT_EQ(processor_.segments.size(), 2u);
    EXPECT_EQ(output.size(), 60u);
}

TEST_F(DnnEngineTest, InputsItCannotRunGiveTheirStatus) {
    std::vector<float> output = {1, 2};
    EXPECT_EQ(engine_.Run(NumberedFrames(1, 3), output), StatusCode::LogicError);  // no model yet
    SetUpModel(true, "100");
    // Seven values are not a whole number of frames of 3.
    EXPECT_EQ(engine_.Run(std::vector<float>(7), output), StatusCode::InvalidInputError);
    EXPECT_EQ(engine_.Run({}, output), StatusCode::Success);
    EXPECT_TRUE(output.empty());
    EXPECT_TRUE(processor_.segments.empty());
    engine_.Clear();
    EXPECT_EQ(engine_.Run(NumberedFrames(1, 3), output), StatusCode::LogicError);
}

TEST_F(DnnEngineTest, ModelsWithoutInputsOrFramesPerRunAreNotRun) {
    DnnModel noInputs;
    // Initialize accepts a size of zero; it is Run that refuses it, here and for the segment
    // length below.
    ASSERT_EQ(noInputs.Initialize("FFNN", &processor_, ModelSettings("FFNN", "0", "2", "10"), true),
              StatusCode::Success);
    engine_.Set(&noInputs);
    std::vector<float> output;
    EXPECT_EQ(engine_.Run({1.0f}, output), StatusCode::LogicError);
    DnnModel noFrames;
    ASSERT_EQ(noFrames.Initialize("FFNN", &processor_, ModelSettings("FFNN", "3", "2", "0"), true),
              StatusCode::Success);
    engine_.Set(&noFrames);
    EXPECT_EQ(engine_.Run(NumberedFrames(5, 3), output), StatusCode::InvalidInputError);
    EXPECT_TRUE(processor_.segments.empty());
}

TEST_F(DnnEngineTest, AFailedRunStopsTheEngine) {
    SetUpModel(true, "10");
    // Runs count from 1. The 35 frames would need four runs, but the third and fourth never start.
    processor_.failAtRun = 2;
    std::vector<float> output;
    EXPECT_EQ(engine_.Run(NumberedFrames(35, 3), output), StatusCode::UnknownError);
    EXPECT_EQ(processor_.segments.size(), 2u);
    EXPECT_EQ(output[9 * 2], 10.0f);  // the first segment is in place
}

TEST(DnnModel, SettingsAreReadUnderTheModulesName) {
    RecordingProcessor processor(3, 2);
    DnnModel model;
    ASSERT_EQ(
        model.Initialize("ja_JP_UNIQUE_CTXNN", &processor, ModelSettings("ja_JP_UNIQUE_CTXNN", "3", "2", "16"), true),
        StatusCode::Success);
    EXPECT_EQ(model.GetInputDimensions(), 3u);
    EXPECT_EQ(model.GetOutputDimensions(), 2u);
    EXPECT_EQ(model.GetSegmentLength(), 16u);
    EXPECT_TRUE(model.IsSplittable());
    // Run takes bare pointers without sizes, so the buffers must hold a whole segment: 16 * 3
    // values in and 16 * 2 out.
    std::vector<float> input(48, 0.0f);
    std::vector<float> output(32);
    EXPECT_EQ(model.Run(input.data(), output.data()), StatusCode::Success);
    ASSERT_EQ(processor.segments.size(), 1u);
    EXPECT_EQ(processor.segments[0].size(), 48u);
    processor.failAtRun = 2;
    // The model reports IoError for a failed run, while the engine above turns the same failure
    // into UnknownError.
    EXPECT_EQ(model.Run(input.data(), output.data()), StatusCode::IoError);
}

TEST(DnnModel, MissingOrBadSettings) {
    RecordingProcessor processor(3, 2);
    Configuration settings = ModelSettings("FFNN", "3", "", "16");
    DnnModel model;
    EXPECT_EQ(model.Initialize("FFNN", &processor, settings, true), StatusCode::IoError);
    EXPECT_EQ(model.Initialize("CNN1", &processor, settings, true), StatusCode::IoError);
    settings.Set("FFNN_NUM_OUTPUT_DIMENSIONS", "two");
    // Text that is no number, or too large a number, throws instead of giving a status.
    EXPECT_THROW(model.Initialize("FFNN", &processor, settings, true), std::invalid_argument);
    settings.Set("FFNN_NUM_OUTPUT_DIMENSIONS", "99999999999999999999999");
    EXPECT_THROW(model.Initialize("FFNN", &processor, settings, true), std::out_of_range);
    // Caught by hand because the message is checked as well as the type.
    try {
        DnnModel unset;
        float buffer[1];
        unset.Run(buffer, buffer);
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "DnnModel::Run() Not set.");
    }
}

TEST(DnnEngine, RunsAnOnnxModelOverMoreFramesThanOneSegment) {
    VoiceStreamWriter voice;
    voice.ModelSet({ReadTestModel("affine_tanh_100x3x2.onnx")});
    UnusedVoiceObjects parts;
    nwsinger2::OnnxRuntimeModule module(voice.Stream(), parts.Format(), parts.Patterns());
    // The test keeps ownership and the model gets a bare pointer, so the processor has to outlive
    // the model's runs.
    auto processor = module.CreateProcessor({DnnModuleKind::FFNN, 0});
    ASSERT_NE(processor, nullptr);
    DnnModel model;
    ASSERT_EQ(model.Initialize("FFNN", processor.get(), ModelSettings("FFNN", "3", "2", "100"), true),
              StatusCode::Success);
    DnnEngine engine;
    engine.Set(&model);
    const std::vector<float> input = MakeTestInput(250 * 3);
    std::vector<float> output;
    ASSERT_EQ(engine.Run(input, output), StatusCode::Success);
    ExpectAffineTanhOutput(input, output);
}

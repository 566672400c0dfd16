/*
 * Checks the two readers around a DNN: one writes compiled label features over the columns of its
 * source, the other feeds source columns to a model and delivers the outputs. Fakes stand at both
 * ends, and their values encode where they came from, so an expected number tells which frame,
 * feature or phoneme produced it. The tests also compare the positions of reader and source after
 * short, failed and empty reads, since later reads continue from there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/voice/DnnEngine.h"
#include "engine/voice/DnnLabelConverter.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnParameterConverter.h"
#include "engine/voice/IDnnLabelCompiler.h"
#include "engine/voice/tests/FakeDnnParts.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextLabel;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::Frames;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::ReadFrames;
using nwsinger2::testing::RecordingProcessor;
using nwsinger2::testing::StateTiming;

namespace {

// Feature j of frame f (f counted in its phoneme) is 1000 + 100 f + j, written
// from output[0] for feature begin; a chosen frame of the phoneme fails. The
// first contextFeatures features are the phoneme's instead: 2000 + 10 c + j
// for the first letter c of its first context, counted in contextCompiles.
class NumberingCompiler : public IDnnLabelCompiler {
public:
    explicit NumberingCompiler(uint64_t size) : size_(size) {}

    uint64_t GetSize() const override { return size_; }
    // The context part fills features below contextFeatures and the position part those from it
    // on, so the two calls never write the same element.
    StatusCode Compile(const FixedLengthStringList& contexts, const ITimingInfoGetter::TimingInfo& timing,
                       double* output, uint64_t begin, uint64_t end) const override {
        const StatusCode status = CompileContext(contexts, output, begin, end);
        if (status != StatusCode::Success) return status;
        return CompilePosition(timing, output, begin, end);
    }
    StatusCode CompileContext(const FixedLengthStringList& contexts, double* output, uint64_t begin,
                              uint64_t end) const override {
        // Counted on each call, even when the range holds no context feature.
        ++contextCompiles;
        // The output index is relative to begin. For the name "c" and the range 3 to 6 with four
        // context features, only j = 3 is written: output[0] = 2000 + 20 + 3 = 2023.
        for (uint64_t j = begin; j < std::min(end, std::min(contextFeatures, size_)); ++j)
            output[j - begin] = 2000.0 + 10.0 * (contexts.Get(0)[0] - 'a') + j;
        return StatusCode::Success;
    }
    StatusCode CompilePosition(const ITimingInfoGetter::TimingInfo& timing, double* output, uint64_t begin,
                               uint64_t end) const override {
        // The check comes before the loop, so a failing frame gets no position features, though
        // Compile may already have written its context features.
        if (timing.frameInPhoneme == failingFrame) return StatusCode::InvalidInputError;
        // Starting at contextFeatures leaves a gap for the context part: for the range 3 to 6 with
        // four context features, j = 4 and 5 go to output[1] and output[2].
        for (uint64_t j = std::max(begin, contextFeatures); j < std::min(end, size_); ++j)
            output[j - begin] = 1000.0 + 100.0 * timing.frameInPhoneme + j;
        return StatusCode::Success;
    }

    // The default is far beyond the length of the phonemes used here, so no frame fails unless a
    // test sets it.
    uint64_t failingFrame = std::numeric_limits<uint32_t>::max();
    uint64_t contextFeatures = 0;
    // Mutable because the compile methods that count are const.
    mutable int contextCompiles = 0;

private:
    uint64_t size_;
};

// Frames of seven values -1 .. -7, one phoneme of the given length.
struct LabelConverterRig {
    explicit LabelConverterRig(uint32_t phonemeLength, uint64_t sourceFrames = 10)
        : LabelConverterRig({"a"}, {phonemeLength}, sourceFrames) {}
    LabelConverterRig(const std::vector<std::string>& names, const std::vector<uint32_t>& lengths,
                      uint64_t sourceFrames)
        : label(ContextLabel::OfNames(names)),
          timing(StateTiming::OfPhonemes(lengths)),
          source(Sourced(sourceFrames), &holder),
          converter(&compiler, &source, &timing) {
        holder.SetLabel(&label);
    }

    // Column c holds -1 - c in each frame, so column 3 is -4. Compiled features are 1000 or more,
    // so a negative value in a result is a column that was left alone.
    static Matrix<double> Sourced(uint64_t frames) {
        Matrix<double> matrix(frames, 7);
        for (uint64_t f = 0; f < frames; ++f) {
            for (uint64_t c = 0; c < 7; ++c) matrix(f, c) = -1.0 - static_cast<double>(c);
        }
        return matrix;
    }

    // The order of these members matters: source takes the address of holder, and converter those
    // of compiler, source and timing, so they are declared before their users. The label is put
    // into the holder in the constructor body.
    ContextLabel label;
    StateTiming timing;
    LabelHolder holder;
    MatrixParameterReader<double> source;
    NumberingCompiler compiler{7};
    DnnLabelConverter converter;
};

}  // namespace

TEST(DnnLabelConverter, RangesWriteTheirFeaturesAndLeaveTheColumnsBetweenThem) {
    LabelConverterRig rig(10);
    rig.converter.PushBackRange(0, 3);
    rig.converter.PushBackRange(5, 7);
    // The read starts at the second frame, so the expected values begin at 1100: frame numbers
    // follow the source's position, not the count of frames delivered.
    rig.source.Seek(1, FROM_BEGIN);
    EXPECT_EQ(ReadFrames(rig.converter, 2, 7),
              (Frames{{1100, 1101, 1102, -4, -5, 1105, 1106}, {1200, 1201, 1202, -4, -5, 1205, 1206}}));
    // Without ranges all seven features are written. The read goes on where the last one ended, at
    // frame 1 + 2 = 3, hence 1300.
    rig.converter.Clear();
    EXPECT_EQ(ReadFrames(rig.converter, 1, 7), (Frames{{1300, 1301, 1302, 1303, 1304, 1305, 1306}}));
}

TEST(DnnLabelConverter, StopsWhereTheTimingEndsOrACompileFails) {
    struct Case {
        const char* what;
        uint32_t phonemeLength;
        uint64_t failingFrame;
        uint64_t delivered;
    };
    // Eight frames are asked for and the source has ten, so the first two cases are cut short by
    // the timing or the compiler, and the third by the request itself.
    const Case cases[] = {
        {"the timing ends after six frames", 6, std::numeric_limits<uint32_t>::max(), 6},
        {"the fourth frame does not compile", 10, 3, 3},
        {"everything completes", 10, std::numeric_limits<uint32_t>::max(), 8},
    };
    for (const Case& c : cases) {
        LabelConverterRig rig(c.phonemeLength);
        rig.compiler.failingFrame = c.failingFrame;
        EXPECT_EQ(ReadFrames(rig.converter, 8, 7).size(), c.delivered) << c.what;
        EXPECT_EQ(rig.converter.GetPosition(), c.delivered) << c.what;
        // The source must stand right after the last delivered frame, not after the frames that
        // were asked for.
        EXPECT_EQ(rig.source.GetPosition(), c.delivered) << c.what;
    }
}

TEST(DnnLabelConverter, FramesOfOnePhonemeShareItsContextFeaturesCompiledOnceARead) {
    // The phonemes cover frames 0 to 1, 2 to 4 and 5 to 6, so a read of six frames ends on the
    // first frame of the third.
    LabelConverterRig rig({"a", "c", "a"}, {2, 3, 2}, 10);
    rig.compiler.contextFeatures = 4;
    rig.converter.PushBackRange(0, 2);
    rig.converter.PushBackRange(3, 6);
    const Frames frames = ReadFrames(rig.converter, 6, 7);
    EXPECT_EQ(frames, (Frames{{2000, 2001, -3, 2003, 1004, 1005, -7},
                              {2000, 2001, -3, 2003, 1104, 1105, -7},
                              {2020, 2021, -3, 2023, 1004, 1005, -7},
                              {2020, 2021, -3, 2023, 1104, 1105, -7},
                              {2020, 2021, -3, 2023, 1204, 1205, -7},
                              {2000, 2001, -3, 2003, 1004, 1005, -7}}));
    // Two ranges for each of three phonemes.
    EXPECT_EQ(rig.compiler.contextCompiles, 6);
    // Clearing leaves one range over all features. Frames 1 and 2 lie in two phonemes, which adds
    // two context compiles to the six before. The first phoneme is compiled again although the
    // earlier read had done so: nothing is kept from one read to the next.
    rig.converter.Clear();
    rig.source.Seek(1, FROM_BEGIN);
    EXPECT_EQ(ReadFrames(rig.converter, 2, 7),
              (Frames{{2000, 2001, 2002, 2003, 1104, 1105, 1106}, {2020, 2021, 2022, 2023, 1004, 1005, 1006}}));
    EXPECT_EQ(rig.compiler.contextCompiles, 8);
}

TEST(DnnLabelConverter, AFrameAfterTheFirstOfItsPhonemeThatFailsEndsTheRead) {
    LabelConverterRig rig({"a", "b"}, {4, 4}, 10);
    rig.compiler.contextFeatures = 3;
    // Frame 2 of the first phoneme fails after its context features were compiled for frame 0, so
    // only frames 0 and 1 arrive and the second phoneme is not reached.
    rig.compiler.failingFrame = 2;
    EXPECT_EQ(ReadFrames(rig.converter, 8, 7).size(), 2u);
    EXPECT_EQ(rig.converter.GetPosition(), 2u);
}

TEST(DnnLabelConverter, AnEmptyReadTouchesNothingAndALabelIsRequired) {
    LabelConverterRig rig(10);
    GeneratedParameters<double> block(1, 7);
    EXPECT_EQ(rig.converter.Read(0, block), 0u);
    // A read of no frames must return before it touches the source.
    EXPECT_EQ(rig.source.reads, 0);
    rig.holder.SetLabel(nullptr);
    EXPECT_EQ(ErrorOf([&] { rig.converter.Read(1, block); }), "DnnLabelConverter::GetLabel() Label is nullptr.");
}

namespace {

// The keys carry the prefix "FFNN", which must match the name the tests pass to
// DnnModel::Initialize.
Configuration ModelSettings(const std::string& inputs, const std::string& outputs, const std::string& segment) {
    Configuration configuration;
    configuration.Set("FFNN_NUM_INPUT_DIMENSIONS", inputs);
    configuration.Set("FFNN_NUM_OUTPUT_DIMENSIONS", outputs);
    configuration.Set("FFNN_SEGMENT_LENGTH", segment);
    return configuration;
}

// Answers each frame with its first input value, and with NaN and infinity in
// frames whose first input is 1 or 2.
class NonFiniteProcessor : public IDnnManager::IProcessor {
public:
    bool Run(const float* input, uint64_t inputCount, float* output, uint64_t outputCount) override {
        for (uint64_t f = 0; f < outputCount; ++f) {
            // With one output value a frame, inputCount / outputCount is the number of inputs a
            // frame: 12 / 4 = 3, so frame 2 starts at input[6].
            const float first = input[f * (inputCount / outputCount)];
            output[f] = first == 1.0f   ? std::numeric_limits<float>::quiet_NaN()
                        : first == 2.0f ? std::numeric_limits<float>::infinity()
                                        : first;
        }
        return true;
    }
    bool AcceptsSegment(uint64_t, uint64_t) const override { return true; }
};

// Source frames of five values: two that the model does not see, then frame
// number f and f + 0.5, 0.25.
Matrix<double> ModelInputFrames(uint64_t frames) {
    Matrix<double> matrix(frames, 5);
    for (uint64_t f = 0; f < frames; ++f) {
        matrix(f, 0) = -9.0;
        matrix(f, 1) = -9.0;
        matrix(f, 2) = static_cast<double>(f);
        matrix(f, 3) = f + 0.5;
        matrix(f, 4) = 0.25;
    }
    return matrix;
}

}  // namespace

TEST(DnnParameterConverter, RunsTheModelOnWholeMultiplesAndDeliversTheFramesRead) {
    RecordingProcessor processor(3, 2);
    DnnModel model;
    ASSERT_EQ(model.Initialize("FFNN", &processor, ModelSettings("3", "2", "12"), false), StatusCode::Success);
    DnnEngine engine;
    engine.Set(&model);
    MatrixParameterReader<double> source(ModelInputFrames(20));
    // The model's three inputs start at column 2, which passes over the two columns of -9.
    DnnParameterConverter converter(&engine, &source, nullptr, 2, 3, 2, 4, "FFNN");
    ASSERT_TRUE(converter.Open());
    const Frames frames = ReadFrames(converter, 10, 2);
    ASSERT_EQ(frames.size(), 10u);
    for (uint64_t f = 0; f < 10; ++f) EXPECT_EQ(frames[f], (std::vector<double>{f + 1.0, f + 1.0})) << f;
    // Asserted, not expected, because the next line indexes the first segment.
    ASSERT_EQ(processor.segments.size(), 1u);
    const std::vector<float>& input = processor.segments[0];
    // Ten frames were read but the model got twelve, 12 * 3 = 36 values.
    ASSERT_EQ(input.size(), 36u);
    for (uint64_t f = 0; f < 12; ++f) {
        // Model frames 10 and 11 repeat the last frame read, so both hold 9, 9.5 and 0.25.
        const float frame = static_cast<float>(std::min<uint64_t>(f, 9));
        EXPECT_EQ(std::vector<float>(input.begin() + 3 * f, input.begin() + 3 * f + 3),
                  (std::vector<float>{frame, frame + 0.5f, 0.25f}))
            << "model frame " << f;
    }
    // The position counts the ten frames delivered, not the two that filled up the segment.
    EXPECT_EQ(converter.GetPosition(), 10u);
}

TEST(DnnParameterConverter, NonFiniteOutputsArriveAsZero) {
    NonFiniteProcessor processor;
    DnnModel model;
    ASSERT_EQ(model.Initialize("FFNN", &processor, ModelSettings("3", "1", "4"), true), StatusCode::Success);
    DnnEngine engine;
    engine.Set(&model);
    MatrixParameterReader<double> source(ModelInputFrames(4));
    DnnParameterConverter converter(&engine, &source, nullptr, 2, 3, 1, 1);
    // The first inputs are 0, 1, 2 and 3. Frame 0 gives a true zero, frames 1 and 2 give NaN and
    // infinity, which are replaced, and frame 3 passes unchanged.
    EXPECT_EQ(ReadFrames(converter, 4, 1), (Frames{{0.0}, {0.0}, {0.0}, {3.0}}));
}

TEST(DnnParameterConverter, AFailedRunDeliversNothingAndPutsTheSourceBack) {
    RecordingProcessor processor(3, 2);
    processor.failAtRun = 1;
    DnnModel model;
    ASSERT_EQ(model.Initialize("FFNN", &processor, ModelSettings("3", "2", "8"), true), StatusCode::Success);
    DnnEngine engine;
    engine.Set(&model);
    MatrixParameterReader<double> source(ModelInputFrames(20));
    DnnParameterConverter converter(&engine, &source, nullptr, 2, 3, 2, 1);
    // Starting at 5 tells a source put back to where the read began from one simply rewound to 0.
    source.Seek(5, FROM_BEGIN);
    EXPECT_EQ(ReadFrames(converter, 6, 2).size(), 0u);
    EXPECT_EQ(source.GetPosition(), 5u);
    GeneratedParameters<double> block(1, 2);
    // The failed read above has already used the source, so the count is compared with its value
    // before the empty read and not with zero.
    const int reads = source.reads;
    EXPECT_EQ(converter.Read(0, block), 0u);
    EXPECT_EQ(source.reads, reads);
}

/*
 * Checks the two stages that treat finished samples: a 63-tap filter and a linear fade at the end
 * of the song. Both pull frames of samples from a reader and are fed impulses or constant ones, so
 * that the output shows the filter's coefficients or the fade's gain directly. The filter carries
 * past samples across frames and reads until a seek moves it. The fade finds the end of the song
 * through timing records, so a record that makes no progress is tested as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestTiming.h"
#include "engine/vocoder/Equalizer.h"
#include "engine/vocoder/FadeOutMaker.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// With ones as input, each faded sample equals its gain.
Matrix<double> Ones(uint64_t frames, uint64_t width) {
    Matrix<double> m(frames, width);
    for (uint64_t i = 0; i < frames * width; ++i) m.GetData()[i] = 1.0;
    return m;
}

}  // namespace

TEST(Equalizer, ImpulseComesOutAsItsCoefficients) {
    // Frames of 40 samples are shorter than the 63 coefficients, so outputs 40 to 62 come out
    // right only if the filter keeps its history into the second frame.
    Matrix<double> impulse(2, 40);
    impulse(0, 0) = 1.0;
    MatrixParameterReader<double> source(impulse);
    Equalizer equalizer(source);
    ASSERT_TRUE(equalizer.Open());
    std::vector<double> out(80);
    VectorParameterWrapper<double> block(out.data(), 40);
    EXPECT_EQ(equalizer.Read(2, block), 2u);
    const double* h = Equalizer::GetCoefficients();
    for (int n = 0; n < 63; ++n) EXPECT_DOUBLE_EQ(out[n], h[n]) << n;
    for (int n = 63; n < 80; ++n) EXPECT_EQ(out[n], 0.0) << n;
    EXPECT_DOUBLE_EQ(out[31], 0.5829899);
    for (int n = 0; n < 63; ++n) EXPECT_LE(out[n], out[31]);
    // The coefficients mirror around the centre one, index 31: number 57 equals number 5.
    EXPECT_EQ(h[62 - 5], h[5]);
}

TEST(Equalizer, SeekThatMovesDropsTheHistory) {
    MatrixParameterReader<double> source(Ones(4, 20));
    Equalizer equalizer(source);
    ASSERT_TRUE(equalizer.Open());
    std::vector<double> out(20);
    VectorParameterWrapper<double> block(out.data(), 20);
    equalizer.Read(1, block);
    EXPECT_EQ(equalizer.Seek(0, FROM_CURRENT), 1) << "no move, history kept";
    equalizer.Read(1, block);
    // The first sample of the second frame still meets the 20 ones of the first, so it sums
    // coefficients 0 to 20 instead of being coefficient 0 alone.
    EXPECT_NE(out[0], Equalizer::GetCoefficients()[0]);
    // Two frames have been read, so going to frame 3 is a real move and must clear the history.
    EXPECT_EQ(equalizer.Seek(3, FROM_BEGIN), 3);
    equalizer.Read(1, block);
    EXPECT_DOUBLE_EQ(out[0], Equalizer::GetCoefficients()[0]) << "the first sample meets no history";
    EXPECT_EQ(equalizer.GetPosition(), 4u);
}

TEST(FadeOutMaker, WithoutAFadeLengthPassesSamplesThrough) {
    MatrixParameterReader<double> source(Ones(3, 4));
    TestTiming timing({3});
    FadeOutMaker fade(source, timing);
    std::vector<double> out(12);
    VectorParameterWrapper<double> block(out.data(), 4);
    EXPECT_EQ(fade.Read(3, block), 3u);
    EXPECT_EQ(out, std::vector<double>(12, 1.0));
}

TEST(FadeOutMaker, LastFramesBeforeTheEndFallLinearlyToSilence) {
    const uint64_t frames = 30, width = 240;
    MatrixParameterReader<double> source(Ones(frames, width));
    TestTiming timing({12, 18});
    FadeOutMaker fade(source, timing);
    // Ten frames of 240 samples make a fade of 2400 steps, and a sample's gain is the number of
    // samples left, itself included, over 2400. Frame 29 therefore starts at 240 / 2400 = 0.1 and
    // ends at 1 / 2400.
    fade.SetFadeFrames(10);
    std::vector<double> out(frames * width);
    VectorParameterWrapper<double> block(out.data(), width);
    ASSERT_TRUE(fade.Open());
    EXPECT_EQ(fade.Read(15, block), 15u);
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 15 * width), std::vector<double>(15 * width, 1.0))
        << "more than ten frames before the end: unchanged";
    // The second read goes on at frame 15 and holds the start of the fade, frame 20, in its
    // middle.
    VectorParameterWrapper<double> rest(out.data() + 15 * width, width);
    EXPECT_EQ(fade.Read(15, rest), 15u);
    const double* last = out.data() + 29 * width;
    EXPECT_NEAR(last[0], 0.1, 1e-12);
    EXPECT_NEAR(last[width - 1], 0.1 / 240, 1e-12);
    EXPECT_EQ(out[20 * width], 1.0) << "the tenth-last frame starts at full gain";
    EXPECT_LT(out[20 * width + 1], 1.0);
    EXPECT_EQ(out[19 * width + 239], 1.0) << "frames before the fade are untouched";
}

TEST(FadeOutMaker, EmptyFramesAreRefused) {
    MatrixParameterReader<double> source(Matrix<double>(2, 0));
    TestTiming timing({2});
    FadeOutMaker fade(source, timing);
    fade.SetFadeFrames(4);
    VectorParameterWrapper<double> block(nullptr, 0);
    try {
        fade.Read(1, block);
        // Reached only if Read() did not throw.
        ADD_FAILURE();
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(e.what(), "FadeOutMaker::Read() Dimension of vector is zero.");
    }
}

namespace {

// A damaged timing whose record claims to be at the end of its phoneme.
class StuckTiming : public ITimingInfoGetter {
public:
    // The frame index equals the phoneme length, so 5 - 5 = 0 frames remain, and a walk that steps
    // by the remaining frames would stay where it is.
    TimingInfo GetTimingInfo(uint64_t) override {
        record_.phonemeLength = record_.stateLength = record_.frameInPhoneme = 5;
        return record_;
    }
    uint64_t GetPdfDuration(uint64_t, uint64_t) override { return 5; }

private:
    TimingInfo record_;
};

}  // namespace

TEST(FadeOutMaker, ARecordWithNoFramesLeftEndsTheWalkInsteadOfLooping) {
    MatrixParameterReader<double> source(Ones(2, 4));
    StuckTiming timing;
    FadeOutMaker fade(source, timing);
    fade.SetFadeFrames(3);
    std::vector<double> out(8);
    VectorParameterWrapper<double> block(out.data(), 4);
    EXPECT_EQ(fade.Read(2, block), 2u);
    // Three frames of four samples make 12 steps. As the last frame of a song, frame 1 starts at
    // 1/3 and its fourth sample is three steps lower, at 1/12.
    EXPECT_NEAR(out[7], 1.0 / 3 - 3.0 / 12, 1e-12) << "taken as the end of the song";
}

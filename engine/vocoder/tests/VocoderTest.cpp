/*
 * Tests the Vocoder node, which reads excitation, filter parameters and alpha frame by frame and
 * runs them through an IVocoderFilter. The first tests use rows of constant values and a fake
 * filter, so each output sample tells which excitation met which parameters. They follow the node
 * through priming, flushing, short sources, seeking and frames read in parts. The last test sings
 * one second through a real ExcitationGenerator and real filters, and looks for the pitch in the
 * spectrum. A node whose filter is one frame late also needs a timing getter before it can be
 * read.
 */
#include "engine/vocoder/Vocoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/dsp/RealFft.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestTiming.h"
#include "engine/vocoder/ExcitationGenerator.h"
#include "engine/vocoder/MlsaFilter.h"
#include "engine/vocoder/TwoBandMlsaFilterAdapter.h"
#include "engine/vocoder/tests/VocoderTestSignals.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

constexpr uint64_t kFrame = 8;

// A filter one frame late: each Apply gives out what the previous one took,
// scaled by coefficient 0 of the current frame, so tests can see which
// parameters met which excitation.
class OneFrameLateFilter : public IVocoderFilter {
public:
    // The latency is only what the filter reports; Apply is one frame late whatever is given here.
    // Tests pass 2 to be refused, or 0 to have the node treat it as a filter without delay.
    explicit OneFrameLateFilter(uint64_t latency = 1) : latency_(latency) {}
    void SetAlpha(double alpha) override { alphas.push_back(alpha); }
    void StartOfFrame(const double* parameters, uint64_t, uint64_t) override { gain_ = parameters[0]; }
    // Swaps the new samples with the held ones, then scales what comes out by the current gain.
    // After a Reset, held_ is empty and resize fills it with zeros, so the first frame out is
    // silent. For example, taking 1 and then 2 while the gain is 3 gives 0 and then 3.
    void Apply(uint64_t count, double* samples) override {
        held_.resize(count, 0.0);
        for (uint64_t i = 0; i < count; ++i) {
            std::swap(held_[i], samples[i]);
            samples[i] *= gain_;
        }
        ++applies;
    }
    void EndOfFrame() override {}
    void Reset() override {
        held_.clear();
        ++resets;
    }
    uint64_t GetLatency() override { return latency_; }

    std::vector<double> alphas;
    int applies = 0;
    int resets = 0;

private:
    uint64_t latency_;
    double gain_ = 1.0;
    std::vector<double> held_;
};

// Frames of constant rows: row i of the excitation holds i + 1 in every sample.
Matrix<double> Rows(uint64_t frames, uint64_t width, double first) {
    Matrix<double> m(frames, width);
    for (uint64_t i = 0; i < frames; ++i) std::fill(m.GetRow(i), m.GetRow(i) + width, first + i);
    return m;
}

// Six frames for each source: excitation and parameters count from 1 to 6, so their products are
// easy to tell apart. The buffer has room for 10 frames, which lets a test ask for more than the
// sources hold. It is declared before block because block takes its address. Each test gets a
// fresh fixture, so resizing a source does not affect the next one.
class VocoderSources : public ::testing::Test {
protected:
    MatrixParameterReader<double> excitation{Rows(6, kFrame, 1.0)};
    MatrixParameterReader<double> parameters{Rows(6, 2, 1.0)};
    MatrixParameterReader<double> alpha{Rows(6, 1, 0.1)};
    std::vector<double> buffer = std::vector<double>(10 * kFrame, -1.0);
    VectorParameterWrapper<double> block{buffer.data(), kFrame};
};

}  // namespace

TEST_F(VocoderSources, ReadOfNothingTouchesNoSourceAndAnEmptyFrameIsRefused) {
    MlsaFilter filter(2);
    Vocoder vocoder(filter, excitation, parameters, alpha, 2, nullptr);
    EXPECT_EQ(vocoder.Read(0, block), 0u);
    EXPECT_EQ(excitation.reads + parameters.reads + alpha.reads, 0);
    // A frame length of 0 is refused once a frame is asked for.
    VectorParameterWrapper<double> empty(buffer.data(), 0);
    try {
        vocoder.Read(1, empty);
        ADD_FAILURE();
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(e.what(), "Vocoder::Read() Dimension of parameters is wrong.");
    }
    OneFrameLateFilter unsupported(2);
    Vocoder late(unsupported, excitation, parameters, alpha, 2, nullptr);
    EXPECT_EQ(late.Read(0, empty), 0u) << "a count of 0 returns before any check";
    try {
        late.Read(1, block);
        ADD_FAILURE();
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(e.what(), "Vocoder::Read() Unsupported filter latency.");
    }
    // With a latency of 1 the filter itself is accepted, so the read gets as far as the check for
    // the timing getter.
    OneFrameLateFilter oneLate;
    Vocoder untimed(oneLate, excitation, parameters, alpha, 2, nullptr);
    try {
        untimed.Read(1, block);
        ADD_FAILURE();
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(e.what(), "Vocoder::Read() No timing info getter.");
    }
}

TEST_F(VocoderSources, LatencyOneFilterIsPrimedSoOutputStaysAligned) {
    TestTiming timing({6});
    OneFrameLateFilter filter;
    Vocoder vocoder(filter, excitation, parameters, alpha, 2, &timing);
    ASSERT_TRUE(vocoder.Open());
    EXPECT_EQ(vocoder.Read(3, block), 3u);
    // Priming sends excitation 0 through the filter with the parameters of frame 0 and drops the
    // silent result. Excitation 1 then pushes out frame 0, again with the parameters of frame 0,
    // so the excitation stays one frame ahead of the parameters.
    EXPECT_EQ(excitation.framesRead, 4u) << "one frame more, by priming";
    EXPECT_EQ(parameters.framesRead, 4u) << "frame 0 twice";
    // Output frame i is excitation i scaled by the parameters of frame i.
    for (uint64_t i = 0; i < 3; ++i) EXPECT_EQ(buffer[i * kFrame + 3], (i + 1.0) * (i + 1.0)) << i;
    EXPECT_EQ(vocoder.GetPosition(), 3u);
}

TEST_F(VocoderSources, LatencyOneFilterIsFlushedOnceAtTheEndOfTheTimedRegion) {
    TestTiming timing({2, 4});
    OneFrameLateFilter filter;
    Vocoder vocoder(filter, excitation, parameters, alpha, 2, &timing);
    ASSERT_TRUE(vocoder.Open());
    EXPECT_EQ(vocoder.Read(10, block), 6u) << "five excited frames and the silent flush";
    // Excitation 6 is still held when the excited frames run out. The flush brings it out with the
    // parameters of frame 5, also 6, which gives 36.
    EXPECT_EQ(buffer[5 * kFrame], 36.0) << "the last real frame comes out with the flush";
    EXPECT_EQ(vocoder.Read(10, block), 0u);
    vocoder.Seek(0, FROM_CURRENT);
    EXPECT_EQ(vocoder.Read(10, block), 0u) << "a seek to the same place changes nothing";
    // Moving to another frame lifts the ended state and primes again: frame 1 is excitation 2
    // times parameter 2, so the buffer starts with 4.
    vocoder.Seek(1, FROM_BEGIN);
    EXPECT_EQ(vocoder.Read(10, block), 5u) << "frames 1 to 5 again, with the flush";
    EXPECT_EQ(buffer[0], 4.0);
}

TEST_F(VocoderSources, ExcitationShortInsideTheSongDeliversWhatThereIs) {
    excitation.GetFrames().Resize(3, kFrame);
    TestTiming timing({6});
    OneFrameLateFilter filter;
    Vocoder vocoder(filter, excitation, parameters, alpha, 2, &timing);
    ASSERT_TRUE(vocoder.Open());
    // Of the three excitation frames one goes into priming, which leaves two to push frames out.
    // The timing still runs to frame 6, so this is not the end of the song and no flush adds a
    // third.
    EXPECT_EQ(vocoder.Read(5, block), 2u);
    EXPECT_EQ(parameters.GetPosition(), 2u);
    EXPECT_EQ(alpha.GetPosition(), 2u);
    EXPECT_EQ(vocoder.Read(5, block), 0u);
    EXPECT_EQ(vocoder.GetPosition(), 2u);
}

TEST_F(VocoderSources, ShortAlphaShortensTheReadAndRepositionsTheParameters) {
    alpha.GetFrames().Resize(2, 1);
    MlsaFilter filter(2);
    Vocoder vocoder(filter, excitation, parameters, alpha, 2, nullptr);
    ASSERT_TRUE(vocoder.Open());
    EXPECT_EQ(vocoder.Read(4, block), 2u);
    // The parameters have six frames and could have given all four asked for. They must stand at 2
    // all the same, or the next read would pair them with the wrong alpha and excitation.
    EXPECT_EQ(parameters.GetPosition(), 2u);
    EXPECT_EQ(excitation.GetPosition(), 2u);
}

TEST_F(VocoderSources, SeekElsewhereResetsTheFilterAndMovesEverySource) {
    OneFrameLateFilter filter(0);
    Vocoder vocoder(filter, excitation, parameters, alpha, 2, nullptr);
    ASSERT_TRUE(vocoder.Open());
    // Counts from here, so the test does not depend on how often Open itself resets the filter.
    const int resetsAfterOpen = filter.resets;
    EXPECT_EQ(vocoder.Seek(0, FROM_CURRENT), 0);
    EXPECT_EQ(filter.resets, resetsAfterOpen);
    EXPECT_EQ(vocoder.Seek(4, FROM_BEGIN), 4);
    EXPECT_EQ(filter.resets, resetsAfterOpen + 1);
    EXPECT_EQ(excitation.GetPosition(), 4u);
    EXPECT_EQ(parameters.GetPosition(), 4u);
    EXPECT_EQ(alpha.GetPosition(), 4u);
    // From frame 4 this would lead to frame -1. The refused seek leaves the position as it was.
    EXPECT_THROW(vocoder.Seek(-5, FROM_CURRENT), SynthesizerException);
    EXPECT_EQ(vocoder.GetPosition(), 4u);
}

TEST_F(VocoderSources, OpensAndClosesSourcesInOrder) {
    MlsaFilter filter(2);
    Vocoder vocoder(filter, excitation, parameters, alpha, 2, nullptr);
    // Parameters are opened before alpha, so their failure keeps alpha from being opened at all.
    // Close still goes to all three sources, opened or not.
    parameters.openResult = false;
    EXPECT_FALSE(vocoder.Open());
    EXPECT_EQ(alpha.opens, 0) << "stops at the first failure";
    vocoder.Close();
    EXPECT_EQ(alpha.closes + parameters.closes + excitation.closes, 3);
}

TEST_F(VocoderSources, PartialFramesWithGivenExcitationContinueTheFrame) {
    const std::vector<double> cepstrum = {0.2, 0.3};
    parameters.GetFrames() = Rows(6, 2, 0.0);
    for (uint64_t i = 0; i < 6; ++i) parameters.GetFrames()(i, 1) = 0.1 * i;
    const std::vector<double> given = VariedExcitation(2 * kFrame, 4);

    MlsaFilter whole(2);
    Vocoder reference(whole, excitation, parameters, alpha, 2, nullptr);
    ASSERT_TRUE(reference.Open());
    reference.Seek(2, FROM_BEGIN);
    std::vector<double> expected = given;
    // The expected frame comes from a bare filter, given the alpha and parameters of frame 2 and
    // all 8 samples in one Apply.
    MlsaFilter direct(2);
    direct.SetAlpha(alpha.GetFrames()(2, 0));
    direct.StartOfFrame(parameters.GetFrames().GetRow(2), kFrame, 0);
    direct.Apply(kFrame, expected.data());

    MlsaFilter filter(2);
    Vocoder vocoder(filter, excitation, parameters, alpha, 2, nullptr);
    ASSERT_TRUE(vocoder.Open());
    std::vector<double> got = given;
    // The same frame in two parts, 3 samples and then 5 from offset 3. The second call must carry
    // on with the filter's memory from the first; starting the frame anew there would change
    // samples 3 to 7.
    EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(2, 0, 3, kFrame, got.data()), 3u);
    EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(2, 3, 5, kFrame, got.data() + 3), 5u);
    for (uint64_t n = 0; n < kFrame; ++n) EXPECT_NEAR(got[n], expected[n], 1e-15) << n;
    EXPECT_EQ(excitation.GetPosition(), 3u) << "the node's own excitation of frame 2 is skipped";
    EXPECT_EQ(vocoder.GetPosition(), 3u);
    EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(3, 0, 0, kFrame, got.data()), 0u);

    TestTiming timing({6});
    OneFrameLateFilter late;
    Vocoder delayed(late, excitation, parameters, alpha, 2, &timing);
    // A filter with latency cannot give out part of the frame it is being fed, so nothing is read.
    EXPECT_EQ(delayed.ReadPartOfFrameWithGivenExcitation(0, 0, 4, kFrame, got.data()), 0u);
}

namespace {

// One second of a sung 200 Hz tone through the whole chain.
std::vector<double> SingOneSecond(int excitationType, bool twoBand = false) {
    // 200 frames of 240 samples make exactly 48000 samples, one second at 48 kHz. The mel-cepstra
    // stay zero, which leaves the envelope flat, so the spectral peak comes from the excitation.
    const uint64_t frames = 200, frameLength = 240, order = 34;
    const uint64_t bands = excitationType == 3 ? 24 : 22;
    Matrix<double> logF0(frames, 1), bap(frames, bands), mgc(frames, order + 1), alphas(frames, 1);
    for (uint64_t i = 0; i < frames; ++i) {
        logF0(i, 0) = std::log(200.0);
        alphas(i, 0) = 0.55;
        for (uint64_t b = 0; b < 11 && excitationType != 3; ++b) bap(i, b) = 1.0;
    }
    MatrixParameterReader<double> logF0Reader(logF0), bapReader(bap), mgcReader(mgc), alphaReader(alphas);
    ExcitationGenerator excitation(logF0Reader, bapReader, 48000, excitationType, true, 0, bands);
    MlsaFilter standard(order + 1);
    TwoBandMlsaFilterAdapter split(order + 1);
    TestTiming timing({static_cast<uint32_t>(frames)});
    // The cast gives both branches the same type, so the reference binds to the chosen filter
    // itself.
    IVocoderFilter& filter = twoBand ? static_cast<IVocoderFilter&>(split) : standard;
    Vocoder vocoder(filter, excitation, mgcReader, alphaReader, order + 1, &timing);
    std::vector<double> wave(frames * frameLength);
    VectorParameterWrapper<double> block(wave.data(), frameLength);
    EXPECT_TRUE(vocoder.Open());
    uint64_t done = 0;
    while (done < frames) {
        VectorParameterWrapper<double> rest(wave.data() + done * frameLength, frameLength);
        // Reads of 37 frames do not divide 200 evenly: five full ones and a last one of 15. The
        // song therefore has block borders inside it, and with the two-band filter the flush falls
        // in the last block.
        const uint64_t n = vocoder.Read(std::min<uint64_t>(37, frames - done), rest);
        if (n == 0) break;
        done += n;
    }
    EXPECT_EQ(done, frames);
    EXPECT_EQ(vocoder.Read(1, block), 0u);
    vocoder.Close();
    return wave;
}

// Finds the strongest bin between the two limits, after a Hann window and zero padding to 131072
// points. Bins are then about 0.37 Hz apart, so 200 Hz lands on bin 546, or 199.95 Hz, well inside
// the 2 Hz allowed. The wave needs at least two samples, since the window divides by its size less
// one.
double PeakFrequency(const std::vector<double>& wave, double lowest, double highest) {
    const uint64_t length = 1 << 17;
    std::vector<double> padded(length, 0.0);
    for (size_t n = 0; n < wave.size(); ++n) {
        padded[n] = wave[n] * (0.5 - 0.5 * std::cos(6.283185307179586 * n / (wave.size() - 1)));
    }
    std::vector<std::complex<double>> bins(length / 2 + 1);
    RealFft<double>(length).Forward(padded.data(), bins.data());
    const double hzPerBin = 48000.0 / length;
    uint64_t best = static_cast<uint64_t>(lowest / hzPerBin);
    for (uint64_t k = best; k <= static_cast<uint64_t>(highest / hzPerBin); ++k) {
        if (std::abs(bins[k]) > std::abs(bins[best])) best = k;
    }
    return best * hzPerBin;
}

}  // namespace

TEST(VocoderChain, OneSecondAt200HertzPeaksAt200HertzAndRepeatsExactly) {
    for (int type : {0, 1, 2, 3}) {
        const std::vector<double> first = SingOneSecond(type);
        // The search stops at 350 Hz, below the second harmonic at 400 Hz, so a strong overtone
        // cannot be taken for the pitch.
        EXPECT_NEAR(PeakFrequency(first, 50.0, 350.0), 200.0, 2.0) << "excitation type " << type;
        // A second run builds new objects throughout and must match in every sample, so noise in
        // the excitation has to start from the same state each time.
        EXPECT_EQ(SingOneSecond(type), first) << "excitation type " << type;
    }
    const std::vector<double> split = SingOneSecond(1, true);
    EXPECT_NEAR(PeakFrequency(split, 50.0, 350.0), 200.0, 2.0) << "through the two-band filter";
    EXPECT_EQ(SingOneSecond(1, true), split);
}

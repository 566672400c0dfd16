/*
 * Tests the two-band filter for its refusals, its warp tables, its one-frame delay and its
 * closeness to MlsaFilter. FilterStatic runs white noise through either filter with one fixed
 * cepstrum. RelativeErrorDb then compares samples directly, while Response compares the two
 * filters by spectrum. Whoever compares the output with the input has to shift it by one frame of
 * 240 samples first, since the adapter gives each frame out on the next Apply.
 */
#include "engine/vocoder/TwoBandMlsaFilterAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/dsp/RealFft.h"
#include "engine/vocoder/MlsaFilter.h"
#include "engine/vocoder/tests/VocoderTestSignals.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

constexpr uint64_t kFrame = 240;

// A fixed seed makes the noise the same on each run, so the decibel limits below are tested
// against the same signal.
std::vector<double> WhiteNoise(uint64_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> x(count);
    for (double& v : x) v = normal(generator);
    return x;
}

// Works on its own copy of x, in place, and keeps the call order of a frame: StartOfFrame, Apply,
// EndOfFrame. The size of x must be a multiple of kFrame, because the loop passes a full frame to
// Apply even when fewer samples are left. Taking the filter by reference leaves its state for the
// caller to go on with.
template <typename Filter>
std::vector<double> FilterStatic(Filter& filter, const std::vector<double>& cepstrum, std::vector<double> x,
                                 double alpha) {
    filter.SetAlpha(alpha);
    for (size_t f = 0; f * kFrame < x.size(); ++f) {
        filter.StartOfFrame(cepstrum.data(), kFrame, 0);
        filter.Apply(kFrame, x.data() + f * kFrame);
        filter.EndOfFrame();
    }
    return x;
}

// Cross-spectral estimate of the response from x to y (y delayed by `delay`)
// on the bins of a 1024-point transform, averaged over Hann-windowed segments.
std::vector<std::complex<double>> Response(const std::vector<double>& x, const std::vector<double>& y, uint64_t delay) {
    const uint64_t length = 1024;
    RealFft<double> fft(length);
    std::vector<std::complex<double>> cross(length / 2 + 1), power(length / 2 + 1), bx(length / 2 + 1),
        by(length / 2 + 1);
    std::vector<double> sx(length), sy(length);
    // Starts at sample 2048, more than 8 frames in, so the filter's start-up is not measured.
    // Segments overlap by half, and the condition counts the delay so that y is not read past its
    // end: 96000 samples with a delay of 240 give 182 segments.
    for (uint64_t start = 2048; start + length + delay <= x.size(); start += length / 2) {
        for (uint64_t n = 0; n < length; ++n) {
            const double w = 0.5 - 0.5 * std::cos(6.283185307179586 * n / length);
            sx[n] = w * x[start + n];
            sy[n] = w * y[start + delay + n];
        }
        fft.Forward(sx.data(), bx.data());
        fft.Forward(sy.data(), by.data());
        for (size_t k = 0; k < bx.size(); ++k) {
            cross[k] += by[k] * std::conj(bx[k]);
            power[k] += bx[k] * std::conj(bx[k]);
        }
    }
    // Dividing the two sums cancels the number of segments and the scale of the transform, so
    // neither needs a correction.
    for (size_t k = 0; k < cross.size(); ++k) cross[k] /= power[k];
    return cross;
}

// A voice-like envelope of order 34: formant-like ripples falling off.
std::vector<double> VoiceEnvelope() {
    std::vector<double> c(35, 0.0);
    c[0] = -0.5;
    for (int m = 1; m <= 34; ++m) c[m] = 1.2 * std::cos(0.9 * m) / std::pow(m, 1.2);
    return c;
}

}  // namespace

TEST(TwoBandMlsaFilterAdapter, RefusesOtherFrameShapesWithTheirTexts) {
    TwoBandMlsaFilterAdapter filter(10);
    const std::vector<double> c(10, 0.0);
    std::vector<double> x(480, 0.0);
    struct Case {
        std::function<void()> call;
        const char* text;
    };
    // Each call breaks one rule: a period other than 240, a begin point other than 0, and sample
    // counts below and above one frame. Even two whole frames (480) are refused.
    const Case cases[] = {
        {[&] { filter.StartOfFrame(c.data(), 241, 0); },
         "TwoBandMlsaFilterAdapter::StartOfFrame() Unsupported frame period."},
        {[&] { filter.StartOfFrame(c.data(), 240, 1); },
         "TwoBandMlsaFilterAdapter::StartOfFrame() Unsupported begin point."},
        {[&] { filter.Apply(239, x.data()); }, "TwoBandMlsaFilterAdapter::Apply() Unsupported number of samples."},
        {[&] { filter.Apply(480, x.data()); }, "TwoBandMlsaFilterAdapter::Apply() Unsupported number of samples."},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.text;
        } catch (const SynthesizerException& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(TwoBandMlsaFilterAdapter, AlphaIsLimitedAndSetsTheWarpTables) {
    TwoBandMlsaFilterAdapter filter(10);
    EXPECT_EQ(filter.GetAlpha(), 0.0f);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(filter.GetHighBandWarp()[i], 4.0f * i);
    for (int i = 0; i <= 32; ++i) EXPECT_EQ(filter.GetLowBandWarp()[i], 2.0f * i);
    // Values outside the range are clamped to 255/256 on either side, which keeps the size of
    // alpha below 1.
    filter.SetAlpha(1.0);
    EXPECT_EQ(filter.GetAlpha(), 0.99609375f);
    filter.SetAlpha(-2.0);
    EXPECT_EQ(filter.GetAlpha(), -0.99609375f);
    filter.SetAlpha(0.55);
    EXPECT_GT(filter.GetHighBandWarp()[8], 4.0f * 8) << "low frequencies spread out on the warped axis";
    // Entry 16 of 64 stands at a quarter of pi, and 81.48733 is 256/pi, so the axis runs to 256.
    // With alpha 0 the entry is 64; with 0.55 it moves to about 156.
    EXPECT_NEAR(
        filter.GetHighBandWarp()[16],
        0.0f + std::atan2((1 - 0.55f * 0.55f) * std::sin(0.785398f), (1 + 0.55f * 0.55f) * std::cos(0.785398f) - 1.1f) *
                   81.48733f,
        1e-3f);
    filter.SetAlpha(0.0);
    EXPECT_EQ(filter.GetHighBandWarp()[63], 252.0f);
    EXPECT_EQ(filter.GetLowBandWarp()[32], 64.0f);
}

TEST(TwoBandMlsaFilterAdapter, GivesEachFrameOutOneFrameLater) {
    TwoBandMlsaFilterAdapter filter(25);
    EXPECT_EQ(filter.GetLatency(), 1u);
    const std::vector<double> flat(25, 0.0);
    const std::vector<double> x = WhiteNoise(100 * kFrame, 1);
    const std::vector<double> y = FilterStatic(filter, flat, x, 0.55);
    for (uint64_t n = 0; n < kFrame; ++n) ASSERT_EQ(y[n], 0.0) << "the first frame after a fresh start is silent";
    std::vector<double> delayed(x.begin(), x.end() - kFrame), got(y.begin() + kFrame, y.end());
    const double errorDb = RelativeErrorDb(got, delayed);
    EXPECT_LT(errorDb, -30.0) << "a flat envelope reconstructs the input, one frame late";
    RecordProperty("reconstruction_error_db", std::to_string(errorDb));

    filter.Reset();
    std::vector<double> again = x;
    filter.StartOfFrame(flat.data(), kFrame, 0);
    filter.Apply(kFrame, again.data());
    EXPECT_EQ(std::vector<double>(again.begin(), again.begin() + kFrame), std::vector<double>(kFrame, 0.0))
        << "after Reset too";
    // Applies a second frame without another StartOfFrame; the flat envelope still holds, and
    // sample 340 shows input sample 100.
    filter.Apply(kFrame, again.data() + kFrame);
    EXPECT_NEAR(again[kFrame + 100], x[100], 0.05);
}

TEST(TwoBandMlsaFilterAdapter, AgreesWithTheMlsaFilterWithinOneDecibel) {
    const std::vector<double> c = VoiceEnvelope();
    const std::vector<double> x = WhiteNoise(400 * kFrame, 2);
    TwoBandMlsaFilterAdapter twoBand(c.size());
    MlsaFilter reference(c.size());
    const std::vector<double> y2 = FilterStatic(twoBand, c, x, 0.55);
    const std::vector<double> y1 = FilterStatic(reference, c, x, 0.55);
    const auto h1 = Response(x, y1, 0);
    const auto h2 = Response(x, y2, kFrame);
    double worst = 0.0;
    double worstHz = 0.0;
    // Bins are 46.875 Hz apart. Bin 0 is left out, and bin 426 (19968.75 Hz) is the last one
    // compared.
    for (size_t k = 1; k < h1.size(); ++k) {
        const double hz = 48000.0 * k / 1024;
        if (hz > 20000.0) break;
        const double db = 20.0 * std::log10(std::abs(h2[k]) / std::abs(h1[k]));
        if (std::fabs(db) > std::fabs(worst)) {
            worst = db;
            worstHz = hz;
        }
    }
    EXPECT_LT(std::fabs(worst), 1.0) << "at " << worstHz << " Hz";
    RecordProperty("worst_difference_db", std::to_string(worst));
}

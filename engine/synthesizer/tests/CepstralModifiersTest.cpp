/*
 * These tests check nodes that change cepstra or band values frame by frame, reading from
 * in-memory matrices and comparing with results worked out another way. Small cases have their
 * numbers written out; for SpectrumChanger and FirstHarmonicSuppressor the test file carries its
 * own direct calculation, which must follow the same formulas as the nodes. Both work on a
 * frequency axis bent by an all-pass warp, so a place in Hz is first turned into a warped angle or
 * bin. Nodes with a second input are also tested for what happens when that stream ends early,
 * fails to open or stands at another frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/BapParameterShifter.h"
#include "engine/synthesizer/FirstHarmonicSuppressor.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/McepBapConverter.h"
#include "engine/synthesizer/McepPowerDenormalizer.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/SpectrumChanger.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::Frames;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::ReadFrames;

namespace {

// A cepstrum whose coefficients fall off like a smooth envelope's do.
std::vector<double> SmoothCepstrum(size_t count, unsigned seed) {
    // The same seed gives the same cepstrum, so the bounds on spread in the tests can be fixed
    // numbers.
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> c(count);
    for (size_t m = 0; m < count; ++m) c[m] = normal(generator) / static_cast<double>(m + 1);
    return c;
}

// Bin k stands for the angle 2 pi k / 4096, so the 2048 bins run from 0 to just under pi. Bin
// 2048, at pi itself, is left out here and in the sums over bins below.
constexpr uint64_t kFftLength = 4096;
constexpr uint64_t kBins = kFftLength / 2;

// The first kBins bins of the cosine transform of the cepstrum's even
// extension: the spectrum the changer works on.
std::vector<double> SpectrumOf(const std::vector<double>& c) {
    std::vector<double> bins(kBins, 0.0);
    for (uint64_t k = 0; k < kBins; ++k) {
        for (uint64_t i = 0; i < c.size(); ++i) {
            // Coefficients after the first count twice because the even extension holds them
            // twice. Taking k x i modulo the length leaves the cosine unchanged, as it repeats
            // there, and keeps its argument small.
            bins[k] += (i == 0 ? 1.0 : 2.0) * c[i] *
                       std::cos(2.0 * M_PI * static_cast<double>((k * i) % kFftLength) / kFftLength);
        }
    }
    return bins;
}

}  // namespace

TEST(McepPowerDenormalizer, AddsThePowerToTheFirstCoefficient) {
    MatrixParameterReader<double> power(MakeMatrix<double>({{1.0}, {2.0}}));
    MatrixParameterReader<double> source(MakeMatrix<double>({{10.0, 5.0}, {20.0, 6.0}, {30.0, 7.0}}));
    McepPowerDenormalizer denormalizer(&power, &source);
    ASSERT_TRUE(denormalizer.Open());
    // The power stream is shorter: the source is put back where it ended.
    EXPECT_EQ(ReadFrames(denormalizer, 3, 2), (Frames{{11.0, 5.0}, {22.0, 6.0}}));
    EXPECT_EQ(source.GetPosition(), 2u);
    EXPECT_EQ(denormalizer.GetPosition(), 2u);
    EXPECT_EQ(denormalizer.Seek(1, FROM_BEGIN), 1);
    EXPECT_EQ(source.GetPosition(), 1u);
}

TEST(McepPowerDenormalizer, OpenClosesBothWhenTheSourceFails) {
    MatrixParameterReader<double> power(MakeMatrix<double>({{1.0}}));
    MatrixParameterReader<double> source(MakeMatrix<double>({{1.0}}));
    source.openResult = false;
    McepPowerDenormalizer denormalizer(&power, &source);
    EXPECT_FALSE(denormalizer.Open());
    // The power stream opened and the source did not, yet both must be closed once: the failed one
    // is not left out.
    EXPECT_EQ(power.closes, 1);
    EXPECT_EQ(source.closes, 1);
}

TEST(SpectrumChanger, WarpedBinsFollowTheAllPassAxis) {
    EXPECT_EQ(SpectrumChanger::WarpedBin(0.0, 48000.0), 0);
    // On an even axis 500 Hz would fall at 500 / 24000 x 2048 = 42.7; the warp stretches the low
    // frequencies and puts it at 146. Half the sampling rate gives 2048, one past the last bin, so
    // it can serve as an end bound.
    EXPECT_EQ(SpectrumChanger::WarpedBin(500.0, 48000.0), 146);
    EXPECT_EQ(SpectrumChanger::WarpedBin(24000.0, 48000.0), 2048);
    EXPECT_LT(SpectrumChanger::WarpedBin(100.0, 48000.0), SpectrumChanger::WarpedBin(500.0, 48000.0));
}

TEST(SpectrumChanger, NoStepsAndFullRateLeaveFramesUnchanged) {
    // A rate above 1 counts as full rate. With no steps either there is nothing to change: the
    // transform stays empty and frames pass through with exactly the same values.
    for (double rate : {1.0, 1.5}) {
        MatrixParameterReader<double> source(MakeMatrix<double>({{1.0, -2.0, 0.5}}));
        SpectrumChanger changer(&source, 3, 48000.0, 0, false, rate);
        EXPECT_EQ(changer.GetTransform().GetRows(), 0u) << rate;
        EXPECT_EQ(ReadFrames(changer, 1, 3), (Frames{{1.0, -2.0, 0.5}})) << rate;
    }
    // The length is checked on construction, with no source needed.
    EXPECT_EQ(ErrorOf([] { SpectrumChanger(nullptr, 0, 48000.0, 0, false, 1.0); }),
              "SpectrumChanger() Vector length is zero.");
}

TEST(SpectrumChanger, RateZeroFlattensTheSpectrumFrom500Hz) {
    const uint64_t dimension = 60;
    const std::vector<double> input = SmoothCepstrum(dimension, 3);
    Matrix<double> frames(1, dimension);
    std::copy(input.begin(), input.end(), frames.GetRow(0));
    MatrixParameterReader<double> source(frames);
    SpectrumChanger changer(&source, dimension, 48000.0, 0, false, 0.0);
    const Frames output = ReadFrames(changer, 1, dimension);
    ASSERT_EQ(output.size(), 1u);

    const std::vector<double> before = SpectrumOf(input);
    const std::vector<double> after = SpectrumOf(output[0]);
    const uint64_t from = SpectrumChanger::WarpedBin(500.0, 48000.0);
    // At rate 0 each bin from 500 Hz up is replaced by this mean, taken over bins 146 to 2047,
    // which are 1902 bins.
    const double mean = std::accumulate(before.begin() + from, before.end(), 0.0) / (kBins - from);
    // Away from the edge at 500 Hz, where the D coefficients cannot follow a
    // step, the output spectrum stands at the mean of the bins it replaced.
    double spreadBefore = 0.0;
    double spreadAfter = 0.0;
    // The check starts 300 bins above the edge, at bin 446.
    for (uint64_t k = from + 300; k < kBins; ++k) {
        spreadBefore = std::max(spreadBefore, std::abs(before[k] - mean));
        spreadAfter = std::max(spreadAfter, std::abs(after[k] - mean));
    }
    // Makes sure the input is uneven enough there for the tenfold reduction asked below to mean
    // something.
    EXPECT_GT(spreadBefore, 0.3);
    EXPECT_LT(spreadAfter, 0.1 * spreadBefore);
    // Below the first bin nothing is averaged: the low bins keep their level.
    EXPECT_NEAR(after[0], before[0], 0.2 * std::abs(before[0]) + 0.2);
}

// The transform against its steps carried out one by one for a small order:
// coefficients to bins, averaging above 500 Hz, the step means, bins back to
// coefficients.
TEST(SpectrumChanger, EqualsItsStepsCarriedOutOneByOne) {
    const uint64_t dimension = 5;
    const double fs = 48000.0;
    const uint64_t steps = 4;
    const double rate = 0.3;
    for (bool logScale : {false, true}) {
        // The source is null because only the matrix built in the constructor is looked at.
        SpectrumChanger changer(nullptr, dimension, fs, steps, logScale, rate);

        // Each column: its bins, averaged, then held at each step's mean.
        const uint64_t c = SpectrumChanger::WarpedBin(500.0, fs);
        // Segment s covers the bins from bounds[s] up to but not including bounds[s + 1], the
        // first starting at 100 Hz. Bins below it belong to no segment and keep their values.
        std::vector<int64_t> bounds{SpectrumChanger::WarpedBin(100.0, fs)};
        for (uint64_t i = 1; i < steps; ++i) {
            // With four even steps the borders lie 5975 Hz apart: 6075, 12050 and 18025 Hz. On the
            // log scale the offsets from 100 Hz are powers of the fourth root of 23900, about
            // 12.4, 155 and 1922 Hz.
            const double e = logScale ? std::exp(std::log(fs / 2 - 100) * i / steps) : i * (fs / 2 - 100) / steps;
            // Each border is at least one bin past the one before, so a segment is not empty and
            // its mean does not divide by 0.
            bounds.push_back(std::max(SpectrumChanger::WarpedBin(100 + e, fs), bounds.back() + 1));
        }
        bounds.push_back(kBins);
        Matrix<double> expected(dimension, dimension);
        // A linear transform is known from what it does to unit vectors: sending a cepstrum with a
        // single 1 at this index through the steps gives this column of the matrix.
        for (uint64_t column = 0; column < dimension; ++column) {
            std::vector<double> b(kBins);
            for (uint64_t k = 0; k < kBins; ++k) {
                b[k] = (column == 0 ? 1.0 : 2.0) * std::cos(2.0 * M_PI * k * column / kFftLength);
            }
            std::vector<double> vb(kBins);
            for (uint64_t k = 0; k < kBins; ++k) {
                if (k < c) {
                    vb[k] = b[k];
                    continue;
                }
                // A bin keeps the share rate of its own value and takes 1 - rate of the mean over
                // all bins from c up. At 0.3 that is three tenths its own and seven tenths the
                // mean.
                double sum = rate * b[k];
                for (uint64_t j = c; j < kBins; ++j) sum += (1 - rate) / (kBins - c) * b[j];
                vb[k] = sum;
            }
            std::vector<double> svb = vb;
            for (uint64_t s = 0; s < steps; ++s) {
                const double mean = std::accumulate(vb.begin() + bounds[s], vb.begin() + bounds[s + 1], 0.0) /
                                    (bounds[s + 1] - bounds[s]);
                std::fill(svb.begin() + bounds[s], svb.begin() + bounds[s + 1], mean);
            }
            for (uint64_t row = 0; row < dimension; ++row) {
                double sum = 0.0;
                for (uint64_t k = 0; k < kBins; ++k) {
                    // The way back to coefficients: bins after the first stand for their mirror
                    // image too, hence the 2, and the division by the length undoes the scale of
                    // the forward sum.
                    sum += (k == 0 ? 1.0 : 2.0) * std::cos(2.0 * M_PI * row * k / kFftLength) * svb[k] / kFftLength;
                }
                expected(row, column) = sum;
            }
        }
        ASSERT_EQ(changer.GetTransform().GetRows(), dimension);
        for (uint64_t r = 0; r < dimension; ++r) {
            for (uint64_t k = 0; k < dimension; ++k) {
                EXPECT_NEAR(changer.GetTransform()(r, k), expected(r, k), 1e-9) << logScale << " " << r << "," << k;
            }
        }
    }
}

TEST(SpectrumChanger, RefusesABlockOfAnotherDimension) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{1.0, 2.0}}));
    SpectrumChanger changer(&source, 3, 48000.0, 2, false, 0.5);
    GeneratedParameters<double> block(1, 2);
    // Here a block of the wrong width gives 0 frames, where other nodes raise an error.
    EXPECT_EQ(changer.Read(1, block), 0u);
}

TEST(SpectrumChanger, ManyStepsLeaveNoSegmentPastTheLastBin) {
    const std::vector<double> input = SmoothCepstrum(8, 5);
    Matrix<double> frames(1, 8);
    std::copy(input.begin(), input.end(), frames.GetRow(0));
    MatrixParameterReader<double> source(frames);
    // There are more steps than the 2048 bins, so borders kept one bin apart would run past the
    // end. A segment without bins would give 0 / 0, which the check for finite values would catch.
    SpectrumChanger changer(&source, 8, 48000.0, 5000, false, 1.0);
    const Frames output = ReadFrames(changer, 1, 8);
    ASSERT_EQ(output.size(), 1u);
    for (double value : output[0]) EXPECT_TRUE(std::isfinite(value));
}

namespace {

// The suppression of one frame, computed directly from the two harmonics'
// levels on the warped axis.
std::vector<double> Suppressed(std::vector<double> c, double logF0, double alpha, double factor, double threshold,
                               double margin, double nyquist) {
    // The pitch stream carries the natural logarithm of F0. Its angle is pi at half the sampling
    // rate, and the second harmonic lies at twice that angle before warping.
    const double f0 = std::exp(logF0);
    const double omega = M_PI * f0 / nyquist;
    // With alpha 0 the second term vanishes and the axis is left as it is.
    auto warped = [alpha](double x) { return x + 2.0 * std::atan(alpha * std::sin(x) / (1.0 - alpha * std::cos(x))); };
    const double t1 = warped(omega);
    const double t2 = warped(2.0 * omega);
    double l1 = 0.0;
    double l2 = 0.0;
    for (size_t k = 0; k < c.size(); ++k) {
        // The log level of the envelope at an angle is the cosine sum of the coefficients there,
        // so l1 and l2 are in nepers, and threshold and margin must be given in nepers too.
        l1 += c[k] * std::cos(k * t1);
        l2 += c[k] * std::cos(k * t2);
    }
    const double d = l1 - l2 - threshold;
    if (d <= 0.0) return c;
    // The strength rises evenly with the excess until it reaches 1 - factor at the margin, and
    // stays there. With a margin of 0 the first branch is not taken, as d is above 0 here, so
    // nothing is divided by 0.
    const double s = d < margin ? (1.0 - factor) * d / margin : 1.0 - factor;
    const double a = -2.0 * s * l1 * t1 / M_PI;
    // The number of terms follows the width of the harmonic's region: at 1000 Hz with alpha 0.55,
    // t1 is about 0.444 and pi / t1 about 7.07, which gives 7 + 1 = 8 terms, just the length of
    // the test envelope.
    const size_t terms = std::min<size_t>(c.size(), static_cast<size_t>(std::floor(M_PI / t1)) + 1);
    // The first term has half the weight of the others, as in a cosine series, so c0 moves by a /
    // 2.
    for (size_t k = 0; k < terms; ++k) c[k] += a * (k == 0 ? 0.5 : std::cos(k * t1));
    return c;
}

struct SuppressorRig {
    SuppressorRig(const std::vector<double>& c, double logF0, double alpha)
        : source(MakeMatrix<double>({c})),
          lf0(MakeMatrix<double>({{logF0}})),
          alphas(MakeMatrix<double>({{alpha}})),
          suppressor(&source, &lf0, &alphas, c.size(), 48000) {}

    // The suppressor is given pointers to these three streams, so they are declared ahead of it:
    // built first and destroyed last.
    MatrixParameterReader<double> source;
    MatrixParameterReader<double> lf0;
    MatrixParameterReader<double> alphas;
    FirstHarmonicSuppressor suppressor;
};

// An envelope that stands high at low frequencies and falls steeply.
const std::vector<double> kPeakedEnvelope{2.0, 3.0, 1.5, 0.5, 0.2, 0.1, 0.05, 0.02};

}  // namespace

TEST(FirstHarmonicSuppressor, LeavesFramesItMustNotTouchAlone) {
    struct Case {
        const char* what;
        double logF0;
        double factor;
        double thresholdDb;
        uint64_t dimension;
    };
    // Apart from the first case the factor is 0, the strongest setting, so the unchanged frame
    // must come from the condition named. With a dimension of 1 both harmonics have the level c0,
    // and their difference is 0.
    const Case cases[] = {
        {"factor 1", std::log(200.0), 1.0, 0.0, 8},
        {"unvoiced frame", NoValue, 0.0, 0.0, 8},
        {"F0 above half the sampling rate", std::log(30000.0), 0.0, 0.0, 8},
        {"a dimension of 1", std::log(200.0), 0.0, 0.0, 1},
        {"difference below the threshold", std::log(200.0), 0.0, 200.0, 8},
    };
    for (const Case& c : cases) {
        const std::vector<double> frame(kPeakedEnvelope.begin(), kPeakedEnvelope.begin() + c.dimension);
        SuppressorRig rig(frame, c.logF0, 0.55);
        rig.suppressor.SetFactor(c.factor);
        rig.suppressor.SetThreshold(c.thresholdDb);
        // Compared exactly: such a frame has to pass through untouched, not be recalculated with a
        // change of 0.
        EXPECT_EQ(ReadFrames(rig.suppressor, 1, c.dimension), (Frames{frame})) << c.what;
    }
}

TEST(FirstHarmonicSuppressor, LowersTheFirstHarmonicByTheExcessOverTheThreshold) {
    // One neper is 20 / ln 10 dB. The node takes threshold and margin in dB, the direct
    // calculation in nepers.
    const double nepers = 8.685889638065035;
    // With alpha 0.55 the two levels differ by about 21.2 dB. A threshold of 0 then passes the 15
    // dB margin and gives the full change, 10 leaves about 11.2 dB and stays on the slope, and 25
    // changes nothing. A margin of 1000 keeps the excess on the slope whatever the threshold.
    for (double thresholdDb : {0.0, 10.0, 25.0}) {
        for (double marginDb : {15.0, 1000.0}) {
            for (double alpha : {0.0, 0.55}) {
                SuppressorRig rig(kPeakedEnvelope, std::log(1000.0), alpha);
                ASSERT_TRUE(rig.suppressor.SetFactor(0.25));
                rig.suppressor.SetThreshold(thresholdDb);
                rig.suppressor.SetMargin(marginDb);
                const std::vector<double> expected = Suppressed(kPeakedEnvelope, std::log(1000.0), alpha, 0.25,
                                                                thresholdDb / nepers, marginDb / nepers, 24000.0);
                const Frames frames = ReadFrames(rig.suppressor, 1, kPeakedEnvelope.size());
                ASSERT_EQ(frames.size(), 1u);
                for (size_t k = 0; k < expected.size(); ++k) {
                    EXPECT_NEAR(frames[0][k], expected[k], 1e-12) << thresholdDb << " " << marginDb << " " << k;
                }
            }
        }
    }
}

// How far c0 moves when the envelope's L1 - L2 exceeds the threshold by the
// given number of dB, with a margin of 15 dB.
double FirstCoefficientChange(double excessDb) {
    // Works out L1 - L2 itself with the same warp, so that the threshold can be set to leave
    // exactly the excess wanted. With factor 0 the strength is the excess over 15 dB, and the
    // change of c0 is proportional to it.
    const double nepers = 8.685889638065035;
    const double logF0 = std::log(1000.0);
    double l1 = 0.0;
    double l2 = 0.0;
    {
        const double omega = M_PI * 1000.0 / 24000.0;
        auto warped = [](double x) { return x + 2.0 * std::atan(0.55 * std::sin(x) / (1.0 - 0.55 * std::cos(x))); };
        for (size_t k = 0; k < kPeakedEnvelope.size(); ++k) {
            l1 += kPeakedEnvelope[k] * std::cos(k * warped(omega));
            l2 += kPeakedEnvelope[k] * std::cos(k * warped(2.0 * omega));
        }
    }
    SuppressorRig rig(kPeakedEnvelope, logF0, 0.55);
    rig.suppressor.SetFactor(0.0);
    // For a difference of about 21.2 dB and an excess of 7.5 the threshold becomes about 13.7 dB.
    rig.suppressor.SetThreshold((l1 - l2) * nepers - excessDb);
    rig.suppressor.SetMargin(15.0);
    return ReadFrames(rig.suppressor, 1, kPeakedEnvelope.size())[0][0] - kPeakedEnvelope[0];
}

TEST(FirstHarmonicSuppressor, TheChangeGrowsLinearlyOverTheMarginThenStays) {
    const double one = FirstCoefficientChange(1.0);
    // The first harmonic's level is positive for this envelope, so lowering it moves c0 down.
    EXPECT_LT(one, 0.0);
    EXPECT_NEAR(FirstCoefficientChange(2.0), 2.0 * one, 1e-9);
    EXPECT_NEAR(FirstCoefficientChange(7.5), 7.5 * one, 1e-9);
    // Both lie past the 15 dB margin, so the change no longer grows and equals 15 times that for 1
    // dB.
    EXPECT_NEAR(FirstCoefficientChange(16.0), FirstCoefficientChange(20.0), 1e-12);
    EXPECT_NEAR(FirstCoefficientChange(16.0), 15.0 * one, 1e-9);
}

TEST(FirstHarmonicSuppressor, KeepsTheFactorWithinZeroAndOne) {
    SuppressorRig rig(kPeakedEnvelope, 0.0, 0.0);
    EXPECT_FALSE(rig.suppressor.SetFactor(-0.5));
    // A factor above 1 is accepted but acts like 1, leaving the frame as it is instead of raising
    // the harmonic. A negative one is refused, as the false above shows.
    EXPECT_TRUE(rig.suppressor.SetFactor(3.0));
    EXPECT_EQ(ReadFrames(rig.suppressor, 1, kPeakedEnvelope.size()), (Frames{kPeakedEnvelope}));
}

TEST(FirstHarmonicSuppressor, ReportsSideStreamsThatCannotDeliver) {
    SuppressorRig rig(kPeakedEnvelope, std::log(150.0), 0.55);
    rig.suppressor.SetFactor(0.0);
    // No rows at all, while the source and the alphas still have one. Frames without a pitch to go
    // with them are an error here and do not just shorten the read.
    MatrixParameterReader<double> shortLf0(Matrix<double>(0, 1));
    FirstHarmonicSuppressor suppressor(&rig.source, &shortLf0, &rig.alphas, kPeakedEnvelope.size(), 48000);
    suppressor.SetFactor(0.0);
    GeneratedParameters<double> block(1, kPeakedEnvelope.size());
    EXPECT_EQ(ErrorOf([&] { suppressor.Read(1, block); }), "Failed to suppress first harmonic. Failed to read lf0.");
}

TEST(McepBapConverter, TurnsTheCepstrumIntoBoundedBandsAndWeightedNoise) {
    const uint64_t coefficients = 5;
    // Frame: one value before, the cepstrum, two values after.
    std::vector<double> frame{7.0, 30.0, -12.0, 4.0, 0.5, -3.0, 8.0, 9.0};
    MatrixParameterReader<double> source(MakeMatrix<double>({frame}));
    McepBapConverter converter(&source, McepBapConverter::kLogistic, coefficients, 1);
    ASSERT_TRUE(converter.Open());
    // Eight values go in and 25 come out: the one before the cepstrum is kept, the five
    // coefficients give way to 11 bands and 11 noise weights, and the two values after them move
    // to 23 and 24.
    const Frames output = ReadFrames(converter, 1, 1 + 22 + 2);
    ASSERT_EQ(output.size(), 1u);
    const std::vector<double>& out = output[0];
    EXPECT_EQ(out[0], 7.0);
    EXPECT_EQ(out[23], 8.0);
    EXPECT_EQ(out[24], 9.0);
    const double weights[11] = {0.025, 0.05, 0.075, 0.1, 0.125, 0.15, 0.2, 0.2, 0.2, 0.2, 0.2};
    double largest = 0.0;
    for (uint64_t i = 0; i < 11; ++i) {
        double s = 0.0;
        // A band's log value is its matrix row times the cepstrum, which starts at column 1 of
        // this frame.
        for (uint64_t j = 0; j < coefficients; ++j) s += converter.GetBandMatrix()(i, j) * frame[1 + j];
        // The logistic curve brings the sum into 0 to 1, and the clamp keeps it off both ends.
        const double expected = std::clamp(1.0 / (1.0 + std::exp(-s)), 0.000001, 0.999999);
        EXPECT_NEAR(out[1 + i], expected, 1e-12) << "band " << i;
        EXPECT_GE(out[1 + i], 0.000001);
        EXPECT_LE(out[1 + i], 0.999999);
        largest = std::max(largest, out[1 + i]);
    }
    // The weights are scaled by the largest band of the frame, taken after the clamp, so the loop
    // above has to be finished first.
    for (uint64_t i = 0; i < 11; ++i) EXPECT_DOUBLE_EQ(out[12 + i], largest * weights[i]) << "weight " << i;
}

TEST(McepBapConverter, EachKindMapsALogValueOfZero) {
    struct Case {
        int32_t kind;
        double band;
    };
    // A cepstrum of zeros gives each band the log value 0 whatever the matrix holds, so the kinds
    // differ by their mapping alone. Kind 0 ends at the upper limit, kinds 2 and 3 in the middle,
    // and kind 1 at the lower limit, as does the unlisted 9.
    for (const Case c : {Case{0, 0.999999}, Case{1, 0.000001}, Case{2, 0.5}, Case{3, 0.5}, Case{9, 0.000001}}) {
        MatrixParameterReader<double> source(MakeMatrix<double>({{0.0, 0.0, 0.0}}));
        McepBapConverter converter(&source, c.kind, 3, 0);
        const Frames output = ReadFrames(converter, 1, 22);
        ASSERT_EQ(output.size(), 1u);
        EXPECT_DOUBLE_EQ(output[0][0], c.band) << "kind " << c.kind;
        // Column 21 is the last of the 22, the eleventh weight, which is 0.2 of the largest band;
        // here the bands are equal.
        EXPECT_DOUBLE_EQ(output[0][21], c.band * 0.2) << "kind " << c.kind;
    }
}

TEST(McepBapConverter, BandMatrixEvaluatesTheCepstrumAtWarpedBandCentres) {
    McepBapConverter converter(nullptr, McepBapConverter::kLogistic, 3, 0);
    const Matrix<double>& bands = converter.GetBandMatrix();
    // Coefficient 0 is multiplied by cos 0, so it goes into the band at full weight. The others
    // are not doubled either, as the -1 and 1 in the last row show.
    EXPECT_EQ(bands(0, 0), 1.0);
    // 24 kHz is the top of the axis, where every coefficient alternates.
    EXPECT_NEAR(bands(10, 1), -1.0, 1e-12);
    EXPECT_NEAR(bands(10, 2), 1.0, 1e-12);
    // The first band's centre is 1000 Hz, turned into an angle for a top of 24000 Hz and then
    // warped with 0.55.
    const double x = M_PI * 1000.0 / 24000.0;
    EXPECT_NEAR(bands(0, 1), std::cos(x + 2.0 * std::atan(0.55 * std::sin(x) / (1.0 - 0.55 * std::cos(x)))), 1e-15);
}

TEST(BapParameterShifter, ShiftsTheChosenBandsWithinTheLimits) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{0.5, 0.5, 0.5, 0.5}, {0.5, 1.5, 0.5, -0.2}}));
    MatrixParameterReader<double> shift(MakeMatrix<double>({{0.25}, {0.0}}));
    BapParameterShifter shifter(&source, &shift);
    EXPECT_FALSE(shifter.SetIndexRange(3, 3));
    // The range is half open, so bands 1 and 2 are shifted; the empty range 3 to 3 was refused. In
    // the first frame 0.5 + 0.25 gives 0.75. In the second the shift is 0 and 1.5 is cut to 1.0,
    // while -0.2 in band 3 stays below the lower limit.
    ASSERT_TRUE(shifter.SetIndexRange(1, 3));
    shifter.SetLowerLimit(0.0);
    shifter.SetUpperLimit(1.0);
    // Huskiness 0 only clamps; the bands outside [1, 3) never change.
    EXPECT_EQ(ReadFrames(shifter, 2, 4), (Frames{{0.5, 0.75, 0.75, 0.5}, {0.5, 1.0, 0.5, -0.2}}));
}

TEST(BapParameterShifter, AShorterShiftStreamShortensTheRead) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{0.1}, {0.2}, {0.3}}));
    MatrixParameterReader<double> shift(MakeMatrix<double>({{0.5}}));
    BapParameterShifter shifter(&source, &shift);
    shifter.SetIndexRange(0, 1);
    EXPECT_EQ(ReadFrames(shifter, 3, 1), (Frames{{0.6}}));
    // Three frames were asked for and the shift stream had one, so the source must stand at 1
    // again, or the next read would pair frames of different times.
    EXPECT_EQ(source.GetPosition(), 1u);
}

TEST(BapParameterShifter, SeekRefusesStreamsThatPart) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{0.1}, {0.2}}));
    MatrixParameterReader<double> shift(MakeMatrix<double>({{0.5}, {0.5}}));
    BapParameterShifter shifter(&source, &shift);
    EXPECT_EQ(shifter.Seek(1, FROM_BEGIN), 1);
    // Moves the source alone back to 0 while the shift stream stays at 1. The relative seek by 1
    // then leads to 1 and 2, and the node refuses the mismatch.
    source.Seek(0, FROM_BEGIN);
    EXPECT_EQ(ErrorOf([&] { shifter.Seek(1, FROM_CURRENT); }),
              "Failed to seek. BAP parameter shfiter gets different shift results.");
}

/*
 * Checks the real FFT and the two cepstrum conversions against the reference C library, bin by
 * bin, on seeded random data. Smooth random cepstra feed the conversions, the reference routines
 * get the same input, and the results must agree to about 1e-12. Other tests pin which settings
 * and inputs are refused. The reference keeps static buffers, so the threaded test leaves it alone
 * and compares with a result computed beforehand on one thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

#include "engine/dsp/MelCepstralAnalysis.h"
#include "engine/dsp/MelGeneralizedCepstrumToSpectrum.h"
#include "engine/dsp/RealFft.h"
#include "engine/dsp/tests/SptkLibrary.h"

using namespace nwsinger2;

namespace {

// The seed fixes the sequence, so a failure repeats from run to run; another standard library may
// draw other values, as the algorithm behind normal_distribution is left to it.
std::vector<double> RandomValues(size_t count, unsigned seed, double scale) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0.0, scale);
    std::vector<double> values(count);
    for (double& v : values) v = normal(generator);
    return values;
}

// A cepstrum whose coefficients fall off like a smooth envelope's do.
std::vector<double> SmoothCepstrum(size_t count, unsigned seed) {
    std::vector<double> c = RandomValues(count, seed, 1.0);
    // Starting at 1 keeps c[0] at full size and avoids a division by zero; c[10] ends up with a
    // standard deviation of 0.1.
    for (size_t m = 1; m < count; ++m) c[m] /= static_cast<double>(m);
    return c;
}

}  // namespace

TEST(RealFft, ForwardMatchesTheReferenceTransform) {
    for (int length : {8, 256, 512}) {
        std::vector<double> input = RandomValues(length, 7 + length, 1.0);
        // A real input of N samples has N / 2 + 1 distinct bins, 5 for length 8; the others are
        // their conjugates.
        std::vector<std::complex<double>> ours(length / 2 + 1);
        RealFft<double>(length).Forward(input.data(), ours.data());

        // fftr works in place: re goes in as the samples and comes out as the real parts, hence
        // the copy.
        std::vector<double> re = input;
        std::vector<double> im(length);
        ASSERT_EQ(fftr(re.data(), im.data(), length), 0);
        for (int k = 0; k <= length / 2; ++k) {
            EXPECT_NEAR(ours[k].real(), re[k], 1e-12) << "length " << length << " bin " << k;
            EXPECT_NEAR(ours[k].imag(), im[k], 1e-12) << "length " << length << " bin " << k;
        }
    }
}

TEST(RealFft, InverseUndoesForwardUpToTheLength) {
    for (int length : {32, 128}) {
        RealFft<float> fft(length);
        std::vector<float> input(length);
        // The ramp takes the values to about 13 at length 128, where neighbouring floats lie about
        // 1e-6 apart, so a tolerance of 1e-4 leaves room for the rounding of two passes.
        for (int n = 0; n < length; ++n) input[n] = static_cast<float>(std::sin(0.3 * n) + 0.1 * n);
        std::vector<std::complex<float>> bins(fft.GetBinCount());
        std::vector<float> back(length);
        fft.Forward(input.data(), bins.data());
        fft.Inverse(bins.data(), back.data());
        // Neither pass scales, so the pair returns each sample times the length: 0.5 comes back as
        // 64 at length 128.
        for (int n = 0; n < length; ++n) EXPECT_NEAR(back[n] / length, input[n], 1e-4f);
    }
}

TEST(RealFft, RefusesUnusableLengths) {
    EXPECT_THROW(RealFft<double>(0), std::invalid_argument);
    EXPECT_THROW(RealFft<double>(1), std::invalid_argument);
}

TEST(MelGeneralizedCepstrumToSpectrum, MatchesTheReferenceCepstrumToSpectrum) {
    // Order 0 is the smallest case: c[0] alone, which means a flat log amplitude of c[0] and zero
    // phase.
    for (int order : {0, 21, 39}) {
        const int length = 256;
        std::vector<double> c = SmoothCepstrum(order + 1, 11 + order);
        MelGeneralizedCepstrumToSpectrum conversion(order, 0.0, 0.0, false, false, length);
        ASSERT_TRUE(conversion.IsValid());
        std::vector<double> logAmplitude, phase;
        ASSERT_TRUE(conversion.Run(c, &logAmplitude, &phase));
        ASSERT_EQ(logAmplitude.size(), 129u);

        std::vector<double> x(length), y(length);
        c2sp(c.data(), order, x.data(), y.data(), length);
        for (int k = 0; k <= length / 2; ++k) {
            EXPECT_NEAR(logAmplitude[k], x[k], 1e-12) << "order " << order << " bin " << k;
            EXPECT_NEAR(phase[k], y[k], 1e-12) << "order " << order << " bin " << k;
        }
    }
}

TEST(MelCepstralAnalysis, MatchesTheReferenceAnalysisWithoutIterations) {
    const int length = 256;
    // The orders run from a single coefficient to 200, which is past half the length of 256.
    for (int order : {0, 21, 39, 127, 200}) {
        // The power spectrum of a known smooth envelope, never zero.
        std::vector<double> envelope = SmoothCepstrum(24, 5 + order);
        std::vector<double> x(length), y(length);
        c2sp(envelope.data(), 23, x.data(), y.data(), length);
        std::vector<double> periodogram(length / 2 + 1);
        // x is a log amplitude, so the power is exp(x) squared, or exp(2x); a log amplitude of 0
        // gives a power of 1.
        for (int k = 0; k <= length / 2; ++k) periodogram[k] = std::exp(2.0 * x[k]);

        MelCepstralAnalysis analysis(length, order, 0.0, 0, 0.0);
        ASSERT_TRUE(analysis.IsValid());
        std::vector<double> ours;
        ASSERT_TRUE(analysis.Run(periodogram, &ours));
        ASSERT_EQ(ours.size(), static_cast<size_t>(order + 1));

        std::vector<double> reference(order + 1);
        std::vector<double> input(length, 0.0);
        // The 129 bins of the half spectrum go to the front of a full-length buffer; the other 127
        // values stay zero.
        std::copy(periodogram.begin(), periodogram.end(), input.begin());
        mcep(input.data(), length, reference.data(), order, 0.0, 2, 0, 0.0, 0, 0.0, 1e-6, 4);
        for (int m = 0; m <= order; ++m) EXPECT_NEAR(ours[m], reference[m], 1e-12) << "order " << order << " m " << m;
        // The envelope has coefficients 0 to 23, so orders 0 and 21 cannot hold all of it and are
        // left out. The tolerance is wider here because the values have been through both exp and
        // log.
        if (order >= 23) {
            // The analysis recovers the envelope it was made from.
            for (int m = 0; m < 24; ++m) EXPECT_NEAR(ours[m], envelope[m], 1e-9) << "m " << m;
        }
    }
}

TEST(SpectralConversions, UnbuiltOrUnusableSettingsAreInvalid) {
    // Each entry must come out true, so settings that should be refused are negated in the table;
    // the text names the entry when it fails.
    struct Case {
        bool valid;
        const char* what;
    };
    // An order of 256 would mean 257 coefficients for 256 points. The length of 200 is the one
    // here that is not a power of two.
    const Case cases[] = {
        {MelGeneralizedCepstrumToSpectrum(24, 0.0, 0.0, false, false, 256).IsValid(), "the built case"},
        {!MelGeneralizedCepstrumToSpectrum(24, 0.55, 0.0, false, false, 256).IsValid(), "a warped cepstrum"},
        {!MelGeneralizedCepstrumToSpectrum(24, 0.0, -0.5, false, false, 256).IsValid(), "a generalised cepstrum"},
        {!MelGeneralizedCepstrumToSpectrum(24, 0.0, 0.0, true, false, 256).IsValid(), "a normalised input"},
        {!MelGeneralizedCepstrumToSpectrum(24, 0.0, 0.0, false, false, 200).IsValid(), "a length of 200"},
        {!MelGeneralizedCepstrumToSpectrum(256, 0.0, 0.0, false, false, 256).IsValid(), "an order of 256"},
        {MelCepstralAnalysis(256, 24, 0.0, 0, 0.0).IsValid(), "the built analysis"},
        {!MelCepstralAnalysis(256, 24, 0.42, 0, 0.0).IsValid(), "a warped analysis"},
        {!MelCepstralAnalysis(256, 24, 0.0, 3, 0.001).IsValid(), "refining iterations"},
        {!MelCepstralAnalysis(256, 256, 0.0, 0, 0.0).IsValid(), "an order of 256"},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.valid) << c.what;

    // This object gets the 25 values that order 24 calls for, so the warping alone makes Run fail;
    // the valid object below fails for its input size alone.
    MelGeneralizedCepstrumToSpectrum invalid(24, 0.55, 0.0, false, false, 256);
    std::vector<double> a, b;
    EXPECT_FALSE(invalid.Run(std::vector<double>(25), &a, &b));
    MelGeneralizedCepstrumToSpectrum valid(24, 0.0, 0.0, false, false, 256);
    EXPECT_FALSE(valid.Run(std::vector<double>(24), &a, &b)) << "a cepstrum one short";
}

TEST(MelCepstralAnalysis, RefusesPeriodogramsWithoutALogarithm) {
    MelCepstralAnalysis analysis(16, 4, 0.0, 0, 0.0);
    std::vector<double> cepstrum;
    const double bad[] = {0.0, -1.0, NAN, INFINITY};
    for (double value : bad) {
        // Length 16 has 9 bins. The other eight hold a usable 1.0, so a single bad bin must be
        // enough to refuse the whole input.
        std::vector<double> periodogram(9, 1.0);
        periodogram[3] = value;
        EXPECT_FALSE(analysis.Run(periodogram, &cepstrum)) << value;
    }
    EXPECT_FALSE(analysis.Run(std::vector<double>(8, 1.0), &cepstrum)) << "one bin short";
    EXPECT_TRUE(analysis.Run(std::vector<double>(9, 1.0), &cepstrum));
    // The log of 1 is exactly 0 in every bin and a transform of zeros is zero, so the five
    // coefficients can be compared without a tolerance.
    EXPECT_EQ(cepstrum, std::vector<double>(5, 0.0));
}

TEST(SpectralConversions, IndependentObjectsRunOnManyThreadsAtOnce) {
    const std::vector<double> c = SmoothCepstrum(25, 3);
    MelGeneralizedCepstrumToSpectrum single(24, 0.0, 0.0, false, false, 256);
    std::vector<double> expected, unusedPhase;
    ASSERT_TRUE(single.Run(c, &expected, &unusedPhase));

    // One slot per thread: each thread writes only its own, so no lock is needed, and the slots
    // are read after the join.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below. The FFT lengths run 64, 128,
        // 256, 512 and repeat, so threads 0 and 4 may build the same length at the same moment.
        threads.emplace_back([&, t] {
            // Each thread also makes plans of lengths nobody asked for yet.
            RealFft<float> other(64 << (t % 4));
            MelGeneralizedCepstrumToSpectrum mine(24, 0.0, 0.0, false, false, 256);
            MelCepstralAnalysis analysis(256, 24, 0.0, 0, 0.0);
            std::vector<double> amplitude, phase, periodogram(129), back;
            for (int round = 0; round < 200; ++round) {
                mine.Run(c, &amplitude, &phase);
                // The same input through the same code must give the same bits, so the comparison
                // is exact; work space shared between objects would show up here.
                if (amplitude != expected) ++mismatches[t];
                for (int k = 0; k < 129; ++k) periodogram[k] = std::exp(2.0 * amplitude[k]);
                analysis.Run(periodogram, &back);
                // The analysis undoes the conversion, so one coefficient is enough to notice a
                // disturbed run; exp and log round, hence the tolerance.
                if (std::fabs(back[5] - c[5]) > 1e-9) ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

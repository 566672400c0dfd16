#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/vocoder/MixedExcitation.h"
#include "engine/vocoder/MlsaFilterBasedMixedExcitation.h"
#include "engine/vocoder/PulseTrain.h"
#include "engine/vocoder/SimpleExcitation.h"

using namespace nwsinger2;

namespace {

std::vector<double> Frame(IExcitation& excitation, double period, const std::vector<double>& bands, uint64_t length) {
    excitation.BeginFrame(period, bands.data(), bands.size(), length);
    std::vector<double> samples(length);
    for (double& s : samples) s = excitation.GetExcitation();
    excitation.EndFrame(period);
    return samples;
}

std::vector<double> Gaussian(int count, double scale = 1.0) {
    GaussianRandomGenerator generator;
    std::vector<double> values(count);
    for (double& v : values) v = scale * generator.Next();
    return values;
}

// 11 voicing values, then 11 delays (fractions of the period).
std::vector<double> MixedBands(double voicing, double delay = 0.0) {
    std::vector<double> bands(22, delay);
    std::fill(bands.begin(), bands.begin() + 11, voicing);
    return bands;
}

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

namespace {

// The pulses of a voiced stretch, lowered by their mean so that they carry
// no offset: sqrt(period) less 1 / sqrt(period) at each pulse, and
// -1 / sqrt(period) between them.
double PulseOf(double period) {
    return std::sqrt(period) - 1.0 / std::sqrt(period);
}
double BetweenPulsesOf(double period) {
    return -1.0 / std::sqrt(period);
}

}  // namespace

TEST(SimpleExcitation, PulsesEveryPeriodFromAVoicingOnset) {
    SimpleExcitation excitation;
    Frame(excitation, 0.0, {}, 10);
    const std::vector<double> voiced = Frame(excitation, 100.0, {}, 400);
    for (int n = 0; n < 400; ++n) {
        const bool pulse = n == 0 || (n + 1) % 100 == 0;
        EXPECT_DOUBLE_EQ(voiced[n], pulse ? PulseOf(100.0) : BetweenPulsesOf(100.0)) << n;
    }
}

TEST(PulseTrain, WholePeriodsOfPulsesSumToNothing) {
    for (const double period : {50.0, 61.2, 100.0, 183.5}) {
        SCOPED_TRACE(period);
        PulseTrain pulses;
        pulses.BeginFrame(period, 240);
        double sum = 0.0, power = 0.0;
        int samples = 0;
        // From the onset's pulse to the last sample before the 41st pulse.
        for (int pulse = 0; pulse <= 40;) {
            const double value = pulses.NextPulse();
            pulses.Step();
            if (value > 0.0 && ++pulse > 40) break;
            sum += value;
            power += value * value;
            ++samples;
        }
        EXPECT_NEAR(sum / samples, 0.0, 1e-3 / std::sqrt(period)) << "no offset";
        EXPECT_NEAR(power / samples, 1.0 - 1.0 / period, 1e-3) << "the unit power less the offset's";
    }
}

TEST(SimpleExcitation, UnvoicedFramesAreGaussianNoiseAndResetRepeatsThem) {
    SimpleExcitation excitation;
    const std::vector<double> noise = Frame(excitation, 0.0, {}, 50);
    EXPECT_EQ(noise, Gaussian(50));
    excitation.Reset();
    EXPECT_EQ(Frame(excitation, 0.0, {}, 50), noise);
}

TEST(MixedExcitation, BandFiltersSumToADelayedImpulse) {
    const auto& filters = MixedExcitation::GetBandFilters();
    ASSERT_EQ(filters.size(), 11u);
    const double centreTaps[] = {0.040576, 0.041704, 0.041723, 0.041673, 0.041709, 0.041704,
                                 0.083008, 0.083028, 0.082990, 0.165915, 0.332048};
    for (int k = 0; k < 161; ++k) {
        double sum = 0.0;
        for (int b = 0; b < 11; ++b) sum += filters[b][k];
        EXPECT_NEAR(sum, k == 80 ? 1.0 : 0.0, 0.004) << "tap " << k;
    }
    for (int b = 0; b < 11; ++b) {
        EXPECT_DOUBLE_EQ(filters[b][80], centreTaps[b]) << "band " << b;
        for (int k = 0; k < 80; ++k) EXPECT_DOUBLE_EQ(filters[b][k], filters[b][160 - k]) << "linear phase";
    }
}

TEST(MixedExcitation, NoiseComesOutAfterTheFilterDelay) {
    struct Case {
        int randomAlgorithm;
        bool fast;
        uint64_t delay;
    };
    for (const Case& c : {Case{0, false, 80}, Case{1, false, 80}, Case{0, true, 15}, Case{1, true, 15}}) {
        std::unique_ptr<MixedExcitation> excitation;
        if (c.fast) {
            excitation = std::make_unique<FastMixedExcitation>(c.randomAlgorithm);
        } else {
            excitation = std::make_unique<MixedExcitation>(c.randomAlgorithm, true);
        }
        excitation->SetExcitationWeights(1.0, 1.0, 0.5);
        const std::vector<double> out = Frame(*excitation, 0.0, MixedBands(0.0), 200);
        std::vector<double> noise(200);
        GaussianRandomGenerator gaussian;
        SequenceRandomGenerator sequence;
        for (double& v : noise) v = c.randomAlgorithm == 0 ? gaussian.Next() : sequence.Next();
        const double weight = c.fast ? 1.0 : 0.5;
        for (uint64_t n = 0; n < 200; ++n) {
            EXPECT_EQ(out[n], n < c.delay ? 0.0 : weight * noise[n - c.delay]) << n << (c.fast ? " fast" : "");
        }
    }
}

TEST(MixedExcitation, VoicingOnsetPulseReachesTheOutputThroughEveryBand) {
    MixedExcitation excitation(0, false);
    excitation.SetExcitationWeights(0.5, 1.0, 1.0);
    Frame(excitation, 0.0, MixedBands(1.0), 240);
    excitation.Reset();
    const std::vector<double> out = Frame(excitation, 100.0, MixedBands(1.0), 240);
    // The onset's pulse reaches sample 80 through the bands' centre taps, and
    // the 80 samples after it (each lowered by the train's mean) through the
    // taps before; the second pulse (sample 99) reaches no output before 99.
    double centreSum = 0.0, earlierTaps = 0.0;
    for (const auto& filter : MixedExcitation::GetBandFilters()) {
        centreSum += filter[80];
        for (int tap = 0; tap < 80; ++tap) earlierTaps += filter[tap];
    }
    EXPECT_NEAR(out[80], 0.5 * (PulseOf(100.0) * centreSum + BetweenPulsesOf(100.0) * earlierTaps), 1e-12);
}

namespace {

struct TestFrame {
    double period;
    std::vector<double> bands;
};

// A gliding voice with unvoiced stretches whose band values and delays move
// from frame to frame.
std::vector<TestFrame> MovingVoice(int frames) {
    std::vector<TestFrame> voice;
    for (int i = 0; i < frames; ++i) {
        TestFrame frame{i % 25 < 20 ? 48000.0 / (150.0 + 100.0 * std::sin(0.02 * i)) : 0.0, {}};
        for (int b = 0; b < 22; ++b) {
            const double moving = 0.5 + 0.6 * std::sin(0.05 * i + 0.3 * b);
            frame.bands.push_back(b < 11 ? moving : 0.1 * moving);
        }
        voice.push_back(frame);
    }
    return voice;
}

// The mixed excitation as it was first written: each band weighted by
// 0.5 + 0.5 tanh(gain (x - threshold) / 2) from the C library (soft) or
// switched at its threshold (hard), one band and one ring slot at a time,
// with the default thresholds, gains and weights.
std::vector<double> BandByBandMixed(const std::vector<TestFrame>& frames, uint64_t frameLength, bool soft) {
    const auto& filters = MixedExcitation::GetBandFilters();
    std::vector<double> ring(1024, 0.0), bandValues, increments, out;
    uint64_t position = 0;
    PulseTrain pulses;
    GaussianRandomGenerator random;
    for (const TestFrame& frame : frames) {
        pulses.BeginFrame(frame.period, frameLength);
        if (bandValues.empty()) {
            bandValues = frame.bands;
            increments.assign(22, 0.0);
        } else {
            for (int k = 0; k < 22; ++k) increments[k] = (frame.bands[k] - bandValues[k]) / frameLength;
        }
        for (uint64_t n = 0; n < frameLength; ++n) {
            const double noise = random.Next();
            if (!pulses.IsVoiced()) {
                ring[(position + 80) % 1024] += noise;
            } else {
                const double pulse = pulses.NextPulse();
                for (int band = 0; band < 11; ++band) {
                    const double x = std::min(std::max(bandValues[band], 0.0), 1.0);
                    const double threshold = band < 6 ? 0.4 : 0.9;
                    const double w = 0.5 + 0.5 * std::tanh(0.5 * 14.0 * (x - threshold));
                    const double gain = !soft                          ? (bandValues[band] > threshold ? pulse : noise)
                                                                       : (1.0 - w) * noise + w * pulse;
                    if (gain == 0.0) continue;
                    const double samples = std::floor(std::fabs(bandValues[11 + band] * pulses.GetPeriod()) + 0.5);
                    const uint64_t delay = band == 0 ? 0 : static_cast<uint64_t>(std::fmod(samples, 1024.0));
                    for (uint64_t k = 0; k < 161; ++k) ring[(position + delay + k) % 1024] += gain * filters[band][k];
                }
                pulses.Step();
            }
            out.push_back(ring[position]);
            ring[position] = 0.0;
            position = (position + 1) % 1024;
            for (int k = 0; k < 22; ++k) bandValues[k] += increments[k];
        }
        pulses.EndFrame(frame.period);
    }
    return out;
}

}  // namespace

// The band weights come from the logistic form of the same curve, two bands
// at a time: each output sample stays within 1e-13 of the tanh form's, for
// output values up to about 20.
TEST(MixedExcitation, SoftDecisionMatchesTheHyperbolicTangentFormWithinTolerance) {
    const std::vector<TestFrame> frames = MovingVoice(400);
    MixedExcitation excitation(0, true);
    std::vector<double> got;
    for (const TestFrame& frame : frames) {
        const std::vector<double> samples = Frame(excitation, frame.period, frame.bands, 240);
        got.insert(got.end(), samples.begin(), samples.end());
    }
    const std::vector<double> expected = BandByBandMixed(frames, 240, true);
    ASSERT_EQ(got.size(), expected.size());
    double worst = 0.0, peak = 0.0;
    for (size_t n = 0; n < got.size(); ++n) {
        worst = std::max(worst, std::fabs(got[n] - expected[n]));
        peak = std::max(peak, std::fabs(expected[n]));
    }
    EXPECT_LE(worst, 1e-13);
    EXPECT_GT(peak, 5.0) << "the test voice has pulses";
}

// Bands whose delays lie close together are added to the ring in one pass,
// others band by band; with hard decisions nothing else differs from the
// band-by-band form, and the output is the same to the bit.
TEST(MixedExcitation, HardDecisionMatchesTheBandByBandFormToTheBit) {
    const std::vector<TestFrame> frames = MovingVoice(400);
    MixedExcitation excitation(0, false);
    std::vector<double> got;
    for (const TestFrame& frame : frames) {
        const std::vector<double> samples = Frame(excitation, frame.period, frame.bands, 240);
        got.insert(got.end(), samples.begin(), samples.end());
    }
    const std::vector<double> expected = BandByBandMixed(frames, 240, false);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(0, std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)));
}

TEST(MixedExcitation, SoftDecisionClampsBandValuesAndHardDecisionTakesNoiseAtTheThreshold) {
    struct Case {
        bool soft;
        double given;
        double equivalent;
        const char* what;
    };
    const Case cases[] = {
        {true, 5.0, 1.0, "above 1 acts as 1"},
        {true, -3.0, 0.0, "below 0 acts as 0"},
        {false, 0.4, 0.0, "at the low-band threshold: noise"},
        {false, 0.95, 3.0, "above both thresholds: pulses"},
    };
    for (const Case& c : cases) {
        MixedExcitation a(0, c.soft), b(0, c.soft);
        EXPECT_EQ(Frame(a, 120.0, MixedBands(c.given, 0.1), 480), Frame(b, 120.0, MixedBands(c.equivalent, 0.1), 480))
            << c.what;
    }
    MixedExcitation hard(0, false), noisy(0, false);
    EXPECT_NE(Frame(hard, 120.0, MixedBands(0.41), 480), Frame(noisy, 120.0, MixedBands(0.4), 480))
        << "just above the threshold is voiced in the low bands";
}

TEST(MixedExcitation, BandCountsAndMisuseAreRefusedWithTheirTexts) {
    MixedExcitation mixed(0, true);
    FastMixedExcitation fast(0);
    const double values[23] = {};
    EXPECT_EQ(MessageOf([&] { mixed.BeginFrame(100, values, 21, 240); }),
              "MixedExcitation::GetExcitation() Number of bands of given voice is wrong.");
    EXPECT_EQ(MessageOf([&] { mixed.BeginFrame(100, values, 23, 240); }),
              "MixedExcitation::GetExcitation() Number of bands of given voice is wrong.");
    EXPECT_EQ(MessageOf([&] { fast.BeginFrame(100, values, 6, 240); }),
              "MixedExcitation::GetExcitation() Number of bands of given voice is wrong.");
    EXPECT_EQ(MessageOf([&] { fast.BeginFrame(100, values, 7, 240); }), "");
    EXPECT_EQ(MessageOf([&] { mixed.BeginFrame(100, values, 22, 0); }),
              "MixedExcitation::GetExcitation() Frame period iz zero.");
    MixedExcitation unstarted(0, true);
    EXPECT_EQ(MessageOf([&] { unstarted.GetExcitation(); }), "MixedExcitation::GetExcitation() Not started.");
    EXPECT_EQ(MessageOf([] { MixedExcitation(2, true); }), "Unknown random algorithm.");
    EXPECT_THROW(FastMixedExcitation(-1), std::invalid_argument);
}

TEST(MixedExcitation, ThresholdsAndGainsReplaceOnlyTheEntriesGiven) {
    MixedExcitation a(0, false), b(0, false);
    a.SetBapThresholds({0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 7.0, 7.0});
    EXPECT_EQ(Frame(a, 100.0, MixedBands(0.9), 300), Frame(b, 100.0, MixedBands(0.3), 300))
        << "0.9 is below every new threshold: all noise, as 0.3 is with the old ones";
    MixedExcitation c(0, false), d(0, false);
    c.SetBapThresholds({0.1});
    EXPECT_NE(Frame(c, 100.0, MixedBands(0.3), 300), Frame(d, 100.0, MixedBands(0.3), 300))
        << "band 0 alone turns voiced";
}

TEST(MixedExcitation, BandZeroIgnoresItsDelay) {
    // Hard decision, every band voiced: only the pulses pass, each band
    // delayed by its own fraction of the period except band 0.
    std::vector<double> plain = MixedBands(1.0, 0.0);
    std::vector<double> bandZeroDelayed = plain;
    bandZeroDelayed[11] = 0.5;
    std::vector<double> bandOneDelayed = plain;
    bandOneDelayed[12] = 0.5;
    MixedExcitation a(0, false), b(0, false), c(0, false);
    const std::vector<double> expected = Frame(a, 100.0, plain, 400);
    EXPECT_EQ(Frame(b, 100.0, bandZeroDelayed, 400), expected);
    EXPECT_NE(Frame(c, 100.0, bandOneDelayed, 400), expected) << "band 1 does take its delay";
}

TEST(FastMixedExcitation, OneVoicedBandMixesPulsesAndNoiseThroughTheTwoFilters) {
    // The 31-tap low-pass and high-pass, taps 0 to 15; the rest mirror them.
    const double low[16] = {-0.0055231, -0.00983208, -0.0087294,  -0.00042811, 0.01195534,  0.0207699,
                            0.0177785,  0.0,         -0.02604947, -0.04502049, -0.03915007, 0.00219803,
                            0.07492151, 0.15919616,  0.22659094,  0.25231954};
    const double high[16] = {0.00554149,  0.00998476, 0.00856805,  0.0,       -0.01267517, -0.02199113,
                             -0.01841647, 0.0,        0.02698425,  0.0476676, 0.0415073,   0.0,
                             -0.07353666, -0.1616683, -0.22734513, 0.76470563};
    const auto tap = [](const double* half, int j) { return half[j <= 15 ? j : 30 - j]; };
    // Band value 0 decides the low band (voiced above 0.4), value 6 the high
    // band (voiced above 0.9); values 1 to 5 play no part.
    const struct {
        const char* what;
        std::vector<double> bands;
        bool lowPulses;
        bool highPulses;
    } cases[] = {
        {"low voiced, high not", {1.0, 0.95, 0.95, 0.95, 0.95, 0.95, 0.85}, true, false},
        {"high voiced, low not", {0.35, 0.0, 0.0, 0.0, 0.0, 0.0, 0.95}, false, true},
        {"low at its threshold is not voiced", {0.4, 0.0, 0.0, 0.0, 0.0, 0.0, 0.95}, false, true},
    };
    const double period = 50.0;
    const int length = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FastMixedExcitation excitation(0);
        const std::vector<double> out = Frame(excitation, period, c.bands, length);
        const std::vector<double> noise = Gaussian(length);
        std::vector<double> pulses(length, BetweenPulsesOf(period));
        for (int n = 0; n < length; ++n) {
            if (n == 0 || (n + 1) % 50 == 0) pulses[n] = PulseOf(period);
        }
        const std::vector<double>& lowSource = c.lowPulses ? pulses : noise;
        const std::vector<double>& highSource = c.highPulses ? pulses : noise;
        for (int t = 0; t < length; ++t) {
            double expected = 0.0;
            for (int j = 0; j <= std::min(t, 30); ++j) {
                expected += lowSource[t - j] * tap(low, j) + highSource[t - j] * tap(high, j);
            }
            EXPECT_NEAR(out[t], expected, 1e-9) << t;
        }
    }
}

TEST(FastMixedExcitation, ChangingTheBandCountRestartsWithoutARamp) {
    // The same count ramps from the old values, so the first samples of the
    // second frame still see the unvoiced start; a new count starts voiced.
    const std::vector<double> seven(7, 0.0), voicedSeven(7, 1.0), voicedEight(8, 1.0);
    FastMixedExcitation ramped(0), restarted(0), fresh(0);
    Frame(ramped, 100.0, seven, 240);
    Frame(restarted, 100.0, seven, 240);
    const std::vector<double> rampedOut = Frame(ramped, 100.0, voicedSeven, 240);
    const std::vector<double> restartedOut = Frame(restarted, 100.0, voicedEight, 240);
    EXPECT_NE(rampedOut, restartedOut);
    // Both bands voiced from the first sample: only the pulses (at 299 and 399
    // of the train, samples 59 and 159 here) come out, 15 samples later.
    for (int n = 60; n < 240; ++n) {
        EXPECT_DOUBLE_EQ(restartedOut[n], (n == 74 || n == 174) ? PulseOf(100.0) : BetweenPulsesOf(100.0)) << n;
    }
}

TEST(MlsaFilterBasedMixedExcitation, ZeroBandValuesGiveHalfOfNoiseAndPulses) {
    MlsaFilterBasedMixedExcitation excitation(24);
    excitation.SetExcitationWeights(1.0, 1.0, 0.8);
    const std::vector<double> out = Frame(excitation, 0.0, std::vector<double>(24, 0.0), 200);
    const std::vector<double> noise = Gaussian(200, 0.8);
    for (int n = 0; n < 200; ++n) EXPECT_NEAR(out[n], 0.5 * noise[n], 1e-12) << n;

    MlsaFilterBasedMixedExcitation voiced(24);
    voiced.SetExcitationWeights(2.0, 0.0, 1.0);
    const std::vector<double> pulses = Frame(voiced, 50.0, std::vector<double>(24, 0.0), 200);
    EXPECT_NEAR(pulses[0], 0.5 * 2.0 * PulseOf(50.0), 1e-12);
    EXPECT_NEAR(pulses[49], 0.5 * 2.0 * PulseOf(50.0), 1e-12);
    EXPECT_NEAR(pulses[20], 0.5 * 2.0 * BetweenPulsesOf(50.0), 1e-12);
}

TEST(MlsaFilterBasedMixedExcitation, UnvoicedFramesLetThePulseFilterRingOut) {
    std::vector<double> bands(24, 0.0);
    bands[0] = -1.0;
    bands[1] = 0.8;
    MlsaFilterBasedMixedExcitation withPulses(24), withoutPulses(24);
    withPulses.SetExcitationWeights(1.0, 0.0, 0.0);
    withoutPulses.SetExcitationWeights(0.0, 0.0, 0.0);
    Frame(withPulses, 80.0, bands, 240);
    Frame(withoutPulses, 80.0, bands, 240);
    const std::vector<double> ringing = Frame(withPulses, 0.0, bands, 240);
    const std::vector<double> silent = Frame(withoutPulses, 0.0, bands, 240);
    EXPECT_EQ(silent, std::vector<double>(240, 0.0));
    EXPECT_NE(ringing[0], 0.0) << "what the earlier pulses left in the filter";
}

TEST(MlsaFilterBasedMixedExcitation, ConversionFailuresAreReported) {
    MlsaFilterBasedMixedExcitation excitation(24);
    const double bands[25] = {};
    EXPECT_EQ(MessageOf([&] { excitation.BeginFrame(0.0, bands, 25, 240); }), "mcep2sp");
    std::vector<double> loud(24, 0.0);
    loud[0] = 800.0;  // the aperiodic share underflows to 0
    EXPECT_EQ(MessageOf([&] { excitation.BeginFrame(0.0, loud.data(), 24, 240); }), "sp2mcep");
}

// A copy limited to its next samples gives those to the bit, whatever the
// delays (close ones in one pass over the ring, far ones band by band, some
// lapping the ring and so landing nearer) and the voicing; unless its
// additions lap the ring it is left holding nothing further ahead.
TEST(MixedExcitation, ACopyLimitedToItsNextSamplesGivesThemAndKeepsNothingBeyond) {
    const std::vector<TestFrame> voice = MovingVoice(60);
    const struct {
        const char* what;
        bool fast;
        bool soft;
        double delayScale;
        uint64_t limit;
        bool lapping;
    } cases[] = {
        {"soft, close delays", false, true, 1.0, 300, false},
        {"hard, close delays", false, false, 1.0, 97, false},
        {"soft, delays far apart", false, true, 40.0, 700, true},
        {"fast mixed", true, false, 1.0, 20, false},
        {"nothing wanted", false, true, 1.0, 0, false},
    };
    constexpr uint64_t kLength = 240;
    for (const auto& c : cases) {
        std::unique_ptr<MixedExcitation> excitation;
        if (c.fast) {
            excitation = std::make_unique<FastMixedExcitation>(0);
        } else {
            excitation = std::make_unique<MixedExcitation>(0, c.soft);
        }
        const auto bandsOf = [&](const TestFrame& frame) {
            std::vector<double> bands = frame.bands;
            for (size_t b = 11; b < bands.size(); ++b) bands[b] *= c.delayScale;
            return bands;
        };
        for (int i = 0; i < 30; ++i) Frame(*excitation, voice[i].period, bandsOf(voice[i]), kLength);
        std::unique_ptr<IExcitation> limited = excitation->Clone();
        limited->LimitPending(c.limit);
        // What the samples from here on add, alone: the output is the sum of what was
        // pending and what they add, so past the limit the limited copy gives the
        // difference, what was pending, and nothing the samples added.
        std::unique_ptr<IExcitation> added = excitation->Clone();
        added->ClearPending();
        std::vector<double> whole, wanted, addedAlone;
        for (int i = 30; whole.size() < c.limit + kLength; ++i) {
            const std::vector<double> bands = bandsOf(voice[i]);
            const std::vector<double> a = Frame(*excitation, voice[i].period, bands, kLength);
            const std::vector<double> b = Frame(*limited, voice[i].period, bands, kLength);
            const std::vector<double> n = Frame(*added, voice[i].period, bands, kLength);
            whole.insert(whole.end(), a.begin(), a.end());
            wanted.insert(wanted.end(), b.begin(), b.end());
            addedAlone.insert(addedAlone.end(), n.begin(), n.end());
        }
        EXPECT_EQ(std::memcmp(whole.data(), wanted.data(), c.limit * sizeof(double)), 0) << c.what;
        if (!c.lapping) {
            ASSERT_NE(addedAlone[c.limit], 0.0) << c.what << ": the first slot past the limit must show";
            for (size_t k = c.limit; k < whole.size(); ++k)
                ASSERT_NEAR(wanted[k], whole[k] - addedAlone[k], 1e-9 * (1.0 + std::abs(whole[k])))
                    << c.what << ", " << k - c.limit << " past the limit";
        }
        if (!c.lapping) EXPECT_EQ(limited->GetPendingReach(), 0u) << c.what;
        EXPECT_NE(excitation->GetPendingReach(), 0u) << c.what;
    }
}

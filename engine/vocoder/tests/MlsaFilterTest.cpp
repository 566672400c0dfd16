/*
 * Checks MlsaFilter against three kinds of truth: a reference filter run sample by sample, the
 * closed-form response of a cepstrum, and a second MlsaFilter driven along another path. The tests
 * follow the filter's frame protocol: StartOfFrame sets the coefficients to move towards, Apply
 * filters samples in place, and EndOfFrame settles on that frame's coefficients. Signal state and
 * the last coefficients carry over from frame to frame, so the order of calls shapes the output.
 * Exact comparisons are used where both paths must do the same arithmetic, tolerances where
 * rounding may differ.
 */
#include "engine/vocoder/MlsaFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/dsp/RealFft.h"
#include "engine/dsp/tests/SptkLibrary.h"
#include "engine/vocoder/tests/VocoderTestSignals.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// ReferenceFilter always ramps over this many samples, so its output is comparable only with
// frames filtered at this length.
constexpr uint64_t kFrame = 240;

std::vector<double> Impulse(uint64_t length) {
    std::vector<double> x(length, 0.0);
    x[0] = 1.0;
    return x;
}

// Takes the samples by value and filters that copy in place, so the caller's input stays usable
// for the reference. It needs at least frames.size() * frameLength samples. The filter isn't reset
// here, so it starts from whatever state the caller left.
std::vector<double> Filter(MlsaFilter& filter, const std::vector<std::vector<double>>& frames,
                           std::vector<double> samples, uint64_t frameLength = kFrame) {
    for (size_t f = 0; f < frames.size(); ++f) {
        filter.StartOfFrame(frames[f].data(), frameLength, 0);
        filter.Apply(frameLength, samples.data() + f * frameLength);
        filter.EndOfFrame();
    }
    return samples;
}

// The reference filter of the parity tests, driven sample by sample with the
// coefficients ours uses at that sample: each frame's target from the
// reference mel-cepstrum conversion, the first frame after a fresh start held
// constant, every later frame ramped linearly from the previous target over
// the frame and landing on its own at the frame's end. The reference applies
// no gain itself, so it gets x exp(b0). Sample n of its output is compared
// with sample n of ours: both filters have no delay.
std::vector<double> ReferenceFilter(const std::vector<std::vector<double>>& frames, const std::vector<double>& x,
                                    double alpha, int pade) {
    const int order = static_cast<int>(frames[0].size()) - 1;
    // The reference keeps all its delay lines in this one array; for order 34 and Pade order 4
    // that is 3 * 5 + 4 * 36 = 159 values. Zeros mean a silent past, matching a newly built
    // MlsaFilter.
    std::vector<double> state(3 * (pade + 1) + pade * (order + 2), 0.0);
    std::vector<double> current(order + 1), target(order + 1), increment(order + 1);
    std::vector<double> y(x.size());
    for (size_t f = 0; f < frames.size(); ++f) {
        std::vector<double> mc = frames[f];
        mc2b(mc.data(), target.data(), order, alpha);
        // Starting on the target makes all increments of the first frame zero, which holds it
        // constant.
        if (f == 0) current = target;
        for (int j = 0; j <= order; ++j) increment[j] = (target[j] - current[j]) / kFrame;
        for (uint64_t s = 0; s < kFrame; ++s) {
            const size_t n = f * kFrame + s;
            // The gain is taken from the ramped coefficient at this very sample, before the
            // increments are added, so sample 0 of a frame still uses the previous frame's target.
            y[n] = mlsadf(x[n] * std::exp(current[0]), current.data(), order, alpha, pade, state.data());
            for (int j = 0; j <= order; ++j) current[j] += increment[j];
        }
        // Adding 240 increments leaves a rounding error; assigning the target keeps it from
        // building up over the frames.
        current = target;
    }
    return y;
}

}  // namespace

TEST(MlsaFilter, MatchesTheReferenceFilterWithinMinus80Decibels) {
    struct Case {
        uint64_t order;
        double alpha;
        int pade;
    };
    const Case cases[] = {
        {34, 0.55, 4}, {34, 0.55, 5}, {34, 0.58, 4}, {34, 0.58, 5},
        {59, 0.55, 4}, {59, 0.55, 5}, {59, 0.58, 4}, {59, 0.58, 5},
    };
    const uint64_t frames = 400;
    for (const Case& c : cases) {
        const auto cepstra = VariedMelCepstra(frames, c.order, c.alpha, static_cast<unsigned>(c.order * 7 + c.pade));
        const std::vector<double> x = VariedExcitation(frames * kFrame, static_cast<unsigned>(c.order + c.pade));
        MlsaFilter filter(c.order + 1);
        filter.SetAlpha(c.alpha);
        filter.SetPadeOrder(c.pade);
        const std::vector<double> ours = Filter(filter, cepstra, x);
        const std::vector<double> reference = ReferenceFilter(cepstra, x, c.alpha, c.pade);
        const double errorDb = RelativeErrorDb(ours, reference);
        EXPECT_LT(errorDb, -80.0) << "order " << c.order << " alpha " << c.alpha << " pade " << c.pade;
        // EXPECT_LT doesn't stop the test, so the measured error is recorded for each case,
        // failing ones included.
        RecordProperty("error_db_order_" + std::to_string(c.order) + "_alpha_" + std::to_string(c.alpha) + "_pade_" +
                           std::to_string(c.pade),
                       std::to_string(errorDb));
    }
}

// All coefficients zero means a gain of exp(0) = 1 and nothing for the filter stages to add, so
// the output must equal the input exactly, whatever alpha is. The second frame also covers a ramp
// between two equal targets.
TEST(MlsaFilter, ZeroCepstrumPassesInputUnchanged) {
    for (double alpha : {0.0, 0.55, -0.3}) {
        MlsaFilter filter(25);
        filter.SetAlpha(alpha);
        const std::vector<double> x = VariedExcitation(2 * kFrame, 3);
        const std::vector<std::vector<double>> zeros(2, std::vector<double>(25, 0.0));
        EXPECT_EQ(Filter(filter, zeros, x), x) << "alpha " << alpha;
    }
}

// Without warping, the log magnitude at frequency w is the sum of c[m] * cos(m * w). For these
// coefficients that is 0.6 at w = 0, about 5.2 dB, and -0.8 at w = pi, about -6.9 dB. The
// transform of the impulse response has to follow this curve at every bin.
TEST(MlsaFilter, MagnitudeResponseAtAlphaZeroIsTheCepstralExponential) {
    const std::vector<double> c = {0.3, 0.5, -0.3, 0.2, -0.1};
    const uint64_t length = 4096;
    for (uint64_t pade : {4, 5, 6, 7}) {
        MlsaFilter filter(c.size());
        filter.SetAlpha(0.0);
        filter.SetPadeOrder(pade);
        std::vector<double> h = Impulse(length);
        // One frame spans the whole impulse response. As the first frame of a new filter it has no
        // ramp, so the coefficients stay fixed and the transform describes a single response.
        filter.StartOfFrame(c.data(), length, 0);
        filter.Apply(length, h.data());
        std::vector<std::complex<double>> bins(length / 2 + 1);
        RealFft<double>(length).Forward(h.data(), bins.data());
        double worst = 0.0;
        for (uint64_t k = 0; k < bins.size(); ++k) {
            const double w = 3.141592653589793 * static_cast<double>(k) / (length / 2);
            double logMagnitude = 0.0;
            for (size_t m = 0; m < c.size(); ++m) logMagnitude += c[m] * std::cos(m * w);
            // The sum is a natural logarithm; 20 / ln(10) converts it to decibels.
            const double db = 20.0 * std::log10(std::abs(bins[k])) - 20.0 * logMagnitude / std::log(10.0);
            worst = std::max(worst, std::fabs(db));
        }
        EXPECT_LT(worst, 0.1) << "pade " << pade;
    }
}

// Alpha is clamped to the range -1 to 0.6, so 0.7 is stored as 0.6 and -3 as -1. The second half
// checks that setting the same alpha again between frames doesn't disturb the running filter.
TEST(MlsaFilter, AlphaIsLimitedAndARepeatedValueChangesNothing) {
    struct Case {
        double given;
        double stored;
    };
    for (const Case& c : {Case{0.7, 0.6}, Case{-3, -1}, Case{0.42, 0.42}, Case{0.6, 0.6}, Case{-1, -1}}) {
        MlsaFilter filter(10);
        filter.SetAlpha(c.given);
        EXPECT_EQ(filter.GetAlpha(), c.stored) << c.given;
    }
    const auto cepstra = VariedMelCepstra(2, 9, 0.4, 1);
    const std::vector<double> x = VariedExcitation(2 * kFrame, 1);
    MlsaFilter plain(10), repeated(10);
    plain.SetAlpha(0.4);
    repeated.SetAlpha(0.4);
    std::vector<double> a = x, b = x;
    for (int f = 0; f < 2; ++f) {
        plain.StartOfFrame(cepstra[f].data(), kFrame, 0);
        plain.Apply(kFrame, a.data() + f * kFrame);
        plain.EndOfFrame();
        // On the second pass the filter already holds the first frame's coefficients and signal
        // state. If this call dropped either, the second frame would start differently and the
        // exact comparison would fail.
        repeated.SetAlpha(0.4);
        repeated.StartOfFrame(cepstra[f].data(), kFrame, 0);
        repeated.Apply(kFrame, b.data() + f * kFrame);
        repeated.EndOfFrame();
    }
    EXPECT_EQ(a, b);
}

TEST(MlsaFilter, GainCoefficientIsLimitedOnlyWhenWarped) {
    auto response = [](double alpha, double c0) {
        MlsaFilter filter(4);
        filter.SetAlpha(alpha);
        const std::vector<double> c = {c0, 0.2, -0.1, 0.05};
        std::vector<double> h = Impulse(64);
        filter.StartOfFrame(c.data(), 64, 0);
        filter.Apply(64, h.data());
        return h;
    };
    // With warping, a c0 of 12 gives the same output as 10; at alpha zero the two must differ.
    EXPECT_EQ(response(0.55, 12.0), response(0.55, 10.0));
    const std::vector<double> high = response(0.0, 12.0), limited = response(0.0, 10.0);
    EXPECT_NE(high, limited);
    // At alpha zero c0 acts only as the gain, so the outputs differ by the factor exp(12 - 10),
    // about 7.39.
    EXPECT_NEAR(high[0] / limited[0], std::exp(2.0), 1e-9);
}

TEST(MlsaFilter, ZeroInputSkipsTheGainButAdvancesTheRamp) {
    const std::vector<double> first = {0.0, 0.3, -0.2}, second = {1.0, -0.4, 0.25};
    const uint64_t skipped = 100;
    // An infinite gain times a silent sample stays silent.
    MlsaFilter loud(3);
    loud.SetAlpha(0.0);
    // exp(1000) overflows a double to infinity, and infinity times 0.0 is NaN, which equals
    // nothing. The comparison below therefore fails if the gain is multiplied into even one silent
    // sample.
    const std::vector<double> huge = {1000.0, 0.1, 0.1};
    std::vector<double> silence(16, 0.0);
    loud.StartOfFrame(huge.data(), 16, 0);
    loud.Apply(16, silence.data());
    EXPECT_EQ(silence, std::vector<double>(16, 0.0));

    // Silence from a zero state leaves the state at zero, so entering a frame
    // after `skipped` silent samples equals starting it `skipped` samples in.
    MlsaFilter walked(3), entered(3);
    std::vector<double> a(kFrame, 0.0), b(kFrame - skipped, 0.0);
    a[skipped] = 1.0;
    b[0] = 1.0;
    // Ending a first frame without filtering leaves both filters on its coefficients, so the
    // second frame has something to ramp from. As a first frame it would be held constant and the
    // entry point wouldn't matter.
    for (MlsaFilter* f : {&walked, &entered}) {
        f->StartOfFrame(first.data(), kFrame, 0);
        f->EndOfFrame();
    }
    walked.StartOfFrame(second.data(), kFrame, 0);
    walked.Apply(kFrame, a.data());
    // The last argument places the entry 100 samples into the 240-sample ramp, while the buffer
    // passed to Apply begins at the entry sample. That is why b[n] is compared with a[skipped +
    // n].
    entered.StartOfFrame(second.data(), kFrame, skipped);
    entered.Apply(kFrame - skipped, b.data());
    // Reaching the entry point by single steps and by a jump may round differently, hence a
    // tolerance.
    for (uint64_t n = 0; n < b.size(); ++n) EXPECT_NEAR(a[skipped + n], b[n], 1e-12) << n;
}

TEST(MlsaFilter, AFrameLeftPartWayEndsOnItsOwnCoefficients) {
    // Silence keeps the filter's state at zero, so after a frame left at a
    // third of its samples the next frame of the same cepstrum must sound as
    // that frame does from a fresh start: no ramp is left over.
    const std::vector<double> first = {0.0, 0.3, -0.2}, second = {1.0, -0.4, 0.25};
    const std::vector<double> x = VariedExcitation(kFrame, 5);
    MlsaFilter partial(3), fresh(3);
    // Without this earlier frame the next one would be held constant, and leaving it part way
    // would have no unfinished ramp to test.
    partial.StartOfFrame(first.data(), kFrame, 0);
    partial.EndOfFrame();
    std::vector<double> silence(kFrame / 3, 0.0);
    partial.StartOfFrame(second.data(), kFrame, 0);
    partial.Apply(silence.size(), silence.data());
    // Only 80 of 240 samples were filtered, so the ramp is a third done. Ending the frame must
    // still settle on the coefficients of `second`; the following frame then ramps between equal
    // values, as flat as the first frame of `fresh`.
    partial.EndOfFrame();
    std::vector<double> got = x, expected = x;
    partial.StartOfFrame(second.data(), kFrame, 0);
    partial.Apply(kFrame, got.data());
    fresh.StartOfFrame(second.data(), kFrame, 0);
    fresh.Apply(kFrame, expected.data());
    for (uint64_t n = 0; n < kFrame; ++n) EXPECT_NEAR(got[n], expected[n], 1e-12) << n;
}

TEST(MlsaFilter, FirstFrameAfterResetHasNoRamp) {
    const std::vector<double> early = {0.5, 0.4, -0.3, 0.2}, late = {-0.5, -0.2, 0.3, 0.1};
    const std::vector<double> x = VariedExcitation(kFrame, 9);
    MlsaFilter fresh(4), reused(4);
    std::vector<double> expected = x, got = x, scratch = x;
    fresh.StartOfFrame(late.data(), kFrame, 0);
    fresh.Apply(kFrame, expected.data());

    reused.StartOfFrame(early.data(), kFrame, 0);
    reused.Apply(kFrame, scratch.data());
    reused.EndOfFrame();
    // Reset has to clear both the signal state and the remembered coefficients. If the first
    // stayed, the early frame would ring on into the late one; if the second stayed, the late
    // frame would ramp from the early coefficients. Either would break the exact match.
    reused.Reset();
    reused.StartOfFrame(late.data(), kFrame, 0);
    reused.Apply(kFrame, got.data());
    EXPECT_EQ(got, expected);
}

TEST(MlsaFilter, PadeOrderIsKeptBetweenFourAndSeven) {
    struct Case {
        uint64_t given;
        uint64_t stored;
    };
    for (const Case& c : {Case{0, 4}, Case{2, 4}, Case{3, 4}, Case{4, 4}, Case{5, 5}, Case{6, 6}, Case{7, 7},
                          Case{8, 7}, Case{9, 7}, Case{1000, 7}}) {
        MlsaFilter filter(5);
        filter.SetPadeOrder(c.given);
        EXPECT_EQ(filter.GetPadeOrder(), c.stored) << c.given;
    }
    // These are the values of a newly built filter. Zero latency is what lets the reference test
    // compare outputs sample by sample without a shift.
    EXPECT_EQ(MlsaFilter(5).GetPadeOrder(), 5u);
    EXPECT_EQ(MlsaFilter(5).GetAlpha(), 0.55);
    EXPECT_EQ(MlsaFilter(5).GetLatency(), 0u);
}

// A single coefficient would be the gain alone, so two is the smallest size accepted. Apply needs
// a StartOfFrame first, because until then there are no coefficients to filter with.
TEST(MlsaFilter, RefusesFewerThanTwoCoefficientsAndApplyBeforeAFrame) {
    EXPECT_THROW(MlsaFilter(1), SynthesizerException);
    MlsaFilter filter(2);
    double sample = 1.0;
    EXPECT_THROW(filter.Apply(1, &sample), SynthesizerException);
}

// Every register width runs the same operations per lane in the same order,
// so each must give the plain path's output to the bit: across Pade orders,
// orders below and above a register's lanes, frames entered late, Apply
// split mid-frame, silence and a Reset.
TEST(MlsaFilter, EveryInstructionSetGivesThePlainOutputToTheBit) {
    using Set = MlsaFilter::InstructionSet;
    // Filters one seeded signal with the given register width. The seeds depend only on order and
    // Pade order, so calls that differ only in width get identical input.
    const auto run = [](Set set, uint64_t order, double alpha, uint64_t pade) {
        const uint64_t frames = 24;
        const auto cepstra = VariedMelCepstra(frames, order, alpha, static_cast<unsigned>(order * 3 + pade));
        std::vector<double> x = VariedExcitation(frames * kFrame, static_cast<unsigned>(order + pade));
        // Silence runs from sample 1200 up to 1457, which is all of frame 5 and the first 17
        // samples of frame 6, so sound returns in the middle of a frame.
        std::fill(x.begin() + 5 * kFrame, x.begin() + 6 * kFrame + 17, 0.0);
        MlsaFilter filter(order + 1);
        filter.SetAlpha(alpha);
        filter.SetPadeOrder(pade);
        filter.LimitInstructionSet(set);
        // A width the machine lacks falls back to the widest it has, so the test also runs there.
        // Taking the minimum relies on the enumerators being ordered from narrow to wide.
        EXPECT_EQ(filter.GetInstructionSet(), std::min(set, MlsaFilter::WidestSupported()));
        for (uint64_t f = 0; f < frames; ++f) {
            if (f == 16) filter.Reset();
            // Frames 2, 7, 12, 17 and 22 are entered 31 samples late. They filter only 209
            // samples, and the last 31 of their slot keep the raw input, the same for every width.
            const uint64_t begin = f % 5 == 2 ? 31 : 0;
            // The split point moves with the frame: 0 for frame 0, which makes an empty first
            // Apply, 106 of 209 for frame 2, and 25 of 240 for frame 5.
            const uint64_t first = (f * 53) % (kFrame - begin);
            double* frame = x.data() + f * kFrame;
            filter.StartOfFrame(cepstra[f].data(), kFrame, begin);
            filter.Apply(first, frame);
            filter.Apply(kFrame - begin - first, frame + first);
            filter.EndOfFrame();
        }
        return x;
    };
    // SSE2, AVX2 and AVX-512 registers hold 2, 4 and 8 doubles, so these orders range from less
    // than one register to several with a remainder.
    for (uint64_t order : {1, 3, 8, 34, 59}) {
        for (uint64_t pade = 4; pade <= 7; ++pade) {
            const std::vector<double> plain = run(Set::Sse2, order, 0.58, pade);
            for (Set set : {Set::Avx2, Set::Avx512}) {
                const std::vector<double> wide = run(set, order, 0.58, pade);
                ASSERT_EQ(wide.size(), plain.size());
                // Comparing bytes is stricter than comparing values, since it also tells 0.0 from
                // -0.0. The size assertion above keeps the read within both buffers.
                EXPECT_EQ(0, std::memcmp(wide.data(), plain.data(), plain.size() * sizeof(double)))
                    << "order " << order << " pade " << pade << " set " << static_cast<int>(set);
            }
        }
    }
}

/*
 * Builds excitation one sample at a time from a pulse train and noise. For a voiced sample, the
 * band values decide how much of either source a band gets, and the band's filter response, scaled
 * by that, is added to a ring of pending output; unvoiced noise goes into the ring unfiltered.
 * GetExcitation then takes the slot at the ring position, clears it and moves on. BeginFrame must
 * come first, as it sets the band values that glide across the frame. The fast variant shares this
 * flow with two bands and a shorter ring.
 */
#include "engine/vocoder/MixedExcitation.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "engine/dsp/ScaledAdd.h"
#include "engine/dsp/Sse2Math.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kRingLength = 1024;
// Two values for each of the 11 bands: first the values that choose between pulse and noise, then
// the delays as fractions of the pitch period.
constexpr uint64_t kMixedBandValues = 22;
// The fast variant reads band values 0 and 6, so it needs at least seven.
constexpr uint64_t kFastLowestBandValues = 7;
constexpr double kSoftThreshold = 0.4;
constexpr double kHardThreshold = 0.9;
// The lowest six bands end at 6/48 of the sampling rate, which is 6 kHz at 48 kHz. They start with
// the lower threshold and so turn to the pulse sooner than the bands above.
constexpr uint64_t kSoftBands = 6;
constexpr double kDefaultSigmoidGain = 14.0;
constexpr double kPi = 3.141592653589793;

// Band edges in 48ths of the sampling rate, and each band's centre tap.
constexpr int kEdges[MixedExcitation::BandCount + 1] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 24};
// These sum to 0.996078, the level of the combined response at the centre.
constexpr double kCentreTaps[MixedExcitation::BandCount] = {0.040576, 0.041704, 0.041723, 0.041673, 0.041709, 0.041704,
                                                            0.083008, 0.083028, 0.082990, 0.165915, 0.332048};

// The fast variant's low-pass and matching high-pass, taps 0..15 of 31; the
// rest mirror them about tap 15.
constexpr double kFastLow[FastMixedExcitation::FilterCentre + 1] = {
    -0.0055231,  -0.00983208, -0.0087294,  -0.00042811, 0.01195534, 0.0207699,  0.0177785,  0.0,
    -0.02604947, -0.04502049, -0.03915007, 0.00219803,  0.07492151, 0.15919616, 0.22659094, 0.25231954};
// Off the centre these taps nearly cancel those of the low-pass, and at tap 15 the two add up to
// about 1.017. Both filters fed from one source therefore act almost like a single unit impulse at
// the centre.
constexpr double kFastHigh[FastMixedExcitation::FilterCentre + 1] = {
    0.00554149, 0.00998476, 0.00856805, 0.0, -0.01267517, -0.02199113, -0.01841647, 0.0,
    0.02698425, 0.0476676,  0.0415073,  0.0, -0.07353666, -0.1616683,  -0.22734513, 0.76470563};
// The fast variant's thresholds are the single-precision values of 0.4 and 0.9.
constexpr double kFastLowThreshold = 0.4000000059604645;
constexpr double kFastHighThreshold = 0.8999999761581421;

// Band filters with this many zeros on each side, so that bands whose delays
// differ by up to as much are added to the ring in one pass.
constexpr uint64_t kMergedSpread = 64;

double FastTap(const double* half, uint64_t j) {
    // With the centre at 15, tap 20 reads entry 10.
    return half[j <= FastMixedExcitation::FilterCentre ? j : 2 * FastMixedExcitation::FilterCentre - j];
}

// Each band: a Hamming-windowed ideal band-pass, scaled to its stored centre
// tap. Neighbouring bands share edges, so the windowed ideal responses sum to
// a windowed unit impulse; the scaling keeps the sum within 0.004 of it.
std::vector<std::vector<double>> DesignBandFilters() {
    const uint64_t length = MixedExcitation::FilterLength;
    const double centre = static_cast<double>(MixedExcitation::FilterCentre);
    auto ideal = [](double cutoff, double n) {
        // At n = 0 the sine quotient would be 0 / 0, so its limit 2 * cutoff is used.
        return n == 0.0 ? 2.0 * cutoff : std::sin(2.0 * kPi * cutoff * n) / (kPi * n);
    };
    std::vector<std::vector<double>> filters(MixedExcitation::BandCount, std::vector<double>(length));
    for (uint64_t band = 0; band < MixedExcitation::BandCount; ++band) {
        const double lower = kEdges[band] / 48.0;
        const double upper = kEdges[band + 1] / 48.0;
        // Computed for one half and mirrored, so the phase is exactly linear.
        for (uint64_t k = 0; k <= MixedExcitation::FilterCentre; ++k) {
            const double n = static_cast<double>(k) - centre;
            const double window = 0.54 - 0.46 * std::cos(2.0 * kPi * static_cast<double>(k) / (length - 1));
            filters[band][k] = filters[band][length - 1 - k] = window * (ideal(upper, n) - ideal(lower, n));
        }
        // The top band spans 16/48 to 24/48, so its ideal centre value is 2 * 8/48 = 0.333333; the
        // stored 0.332048 scales the band by about 0.996.
        const double scale = kCentreTaps[band] / filters[band][MixedExcitation::FilterCentre];
        for (double& tap : filters[band]) tap *= scale;
    }
    return filters;
}

std::unique_ptr<IRandomGenerator> MakeRandomGenerator(int algorithm) {
    switch (algorithm) {
        case 0: return std::make_unique<GaussianRandomGenerator>();
        case 1: return std::make_unique<SequenceRandomGenerator>();
        default: throw std::invalid_argument("Unknown random algorithm.");
    }
}

// A delay given as a fraction of the pitch period, in samples, reduced to the
// ring so that no value (however large) is converted out of range.
uint64_t DelayInRing(double fraction, double period, uint64_t ringLength) {
    // The sign is dropped and halves round up: a fraction of -0.25 of a period of 402 is 100.5
    // samples and becomes 101. In a ring of 1024, a delay of 1030 wraps to 6. A NaN or infinite
    // product gives no delay.
    const double samples = std::floor(std::fabs(fraction * period) + 0.5);
    if (!std::isfinite(samples)) return 0;
    const double length = static_cast<double>(ringLength);
    return static_cast<uint64_t>(samples < length ? samples : std::fmod(samples, length));
}

}  // namespace

const std::vector<std::vector<double>>& MixedExcitation::GetBandFilters() {
    // Designed on the first call and shared read-only by all instances; the language makes this
    // initialization thread-safe.
    static const std::vector<std::vector<double>> filters = DesignBandFilters();
    return filters;
}

namespace {

const std::vector<std::vector<double>>& PaddedBandFilters() {
    static const std::vector<std::vector<double>> padded = [] {
        std::vector<std::vector<double>> filters;
        for (const std::vector<double>& taps : MixedExcitation::GetBandFilters()) {
            // The zeros on both sides let a tap pointer start up to kMergedSpread before the first
            // tap, or run as far past the last one, and still read valid memory.
            filters.emplace_back(taps.size() + 2 * kMergedSpread, 0.0);
            std::copy(taps.begin(), taps.end(), filters.back().begin() + kMergedSpread);
        }
        return filters;
    }();
    return padded;
}

}  // namespace

MixedExcitation::MixedExcitation(int randomAlgorithm, bool softDecision)
    : ring_(kRingLength, 0.0), softDecision_(softDecision), random_(MakeRandomGenerator(randomAlgorithm)) {
    std::fill(std::begin(thresholds_), std::end(thresholds_), kHardThreshold);
    std::fill(thresholds_, thresholds_ + kSoftBands, kSoftThreshold);
    std::fill(std::begin(sigmoidGains_), std::end(sigmoidGains_), kDefaultSigmoidGain);
}

// Copies the whole running state, so that the copy gives the same samples as the original would.
// The noise generator is held by pointer and has to be cloned, or the two would draw from one
// sequence. A new member that affects the output must be added here as well.
MixedExcitation::MixedExcitation(const MixedExcitation& other)
    : ring_(other.ring_),
      ringPosition_(other.ringPosition_),
      pendingLimit_(other.pendingLimit_),
      pitchWeight_(other.pitchWeight_),
      noiseWeight_(other.noiseWeight_),
      unvoicedNoiseWeight_(other.unvoicedNoiseWeight_),
      softDecision_(other.softDecision_),
      pulses_(other.pulses_),
      bandValues_(other.bandValues_),
      bandIncrements_(other.bandIncrements_),
      random_(other.random_->Clone()) {
    std::copy(std::begin(other.thresholds_), std::end(other.thresholds_), thresholds_);
    std::copy(std::begin(other.sigmoidGains_), std::end(other.sigmoidGains_), sigmoidGains_);
}

std::unique_ptr<IExcitation> MixedExcitation::Clone() const {
    return std::unique_ptr<IExcitation>(new MixedExcitation(*this));
}

void MixedExcitation::SetExcitationWeights(double pitchWeight, double noiseWeight, double unvoicedNoiseWeight) {
    pitchWeight_ = pitchWeight;
    noiseWeight_ = noiseWeight;
    unvoicedNoiseWeight_ = unvoicedNoiseWeight;
}

void MixedExcitation::SetBapThresholds(const std::vector<double>& thresholds) {
    // A shorter list changes only the first bands, and values beyond BandCount are ignored.
    std::copy_n(thresholds.begin(), std::min<size_t>(thresholds.size(), BandCount), thresholds_);
}

void MixedExcitation::SetBapSigmoidGains(const std::vector<double>& gains) {
    std::copy_n(gains.begin(), std::min<size_t>(gains.size(), BandCount), sigmoidGains_);
}

bool MixedExcitation::IsSupportedBandCount(uint64_t count) {
    return count == kMixedBandValues;
}

// Sets up a linear glide from the band values reached so far to those of this frame. From 0.2 to
// 0.6 over 80 samples the step is 0.005. The step is taken from the running value, so rounding
// errors of one frame do not pile up in the next.
void MixedExcitation::BeginFrame(double period, const double* bandValues, uint64_t bandCount, uint64_t frameLength) {
    if (frameLength == 0) throw std::runtime_error("MixedExcitation::GetExcitation() Frame period iz zero.");
    if (!IsSupportedBandCount(bandCount)) {
        throw std::runtime_error("MixedExcitation::GetExcitation() Number of bands of given voice is wrong.");
    }
    pulses_.BeginFrame(period, frameLength);
    // Values of a different count cannot be interpolated, so the glide starts over.
    if (!bandValues_.empty() && bandValues_.size() != bandCount) bandValues_.clear();
    // The first frame has nothing to glide from and holds its own values throughout.
    if (bandValues_.empty()) {
        bandValues_.assign(bandValues, bandValues + bandCount);
        bandIncrements_.assign(bandCount, 0.0);
        return;
    }
    const double length = static_cast<double>(frameLength);
    for (uint64_t k = 0; k < bandCount; ++k) bandIncrements_[k] = (bandValues[k] - bandValues_[k]) / length;
}

void MixedExcitation::EndFrame(double period) {
    pulses_.EndFrame(period);
}

double MixedExcitation::GetExcitation() {
    if (bandValues_.empty()) throw std::runtime_error("MixedExcitation::GetExcitation() Not started.");
    // Noise is drawn for voiced and unvoiced samples alike, so the sequence depends only on the
    // number of samples and SkipExcitation can keep in step with it.
    const double noise = random_->Next();
    if (!pulses_.IsVoiced()) {
        ExciteUnvoicedFrame(noise);
    } else {
        const double pulse = pulses_.NextPulse();
        ExciteVoicedFrame(noise, pulse, bandValues_.data());
        pulses_.Step();
    }
    const double out = ring_[ringPosition_];
    // The slot now stands for the sample one ring length ahead, and must be empty before later
    // responses are added to it.
    ring_[ringPosition_] = 0.0;
    if (++ringPosition_ == ring_.size()) ringPosition_ = 0;
    if (pendingLimit_ != 0) --pendingLimit_;
    // The delays in the upper half of the values glide along with the rest.
    for (size_t k = 0; k < bandValues_.size(); ++k) bandValues_[k] += bandIncrements_[k];
    return out;
}

// Must advance the noise, pulses, ring position and band values just as GetExcitation does, or a
// copy that skips ahead would give other samples. The drawn noise and pulse are thrown away and no
// slot is read or cleared.
void MixedExcitation::SkipExcitation() {
    if (bandValues_.empty()) throw std::runtime_error("MixedExcitation::GetExcitation() Not started.");
    random_->Next();
    if (pulses_.IsVoiced()) {
        pulses_.NextPulse();
        pulses_.Step();
    }
    if (++ringPosition_ == ring_.size()) ringPosition_ = 0;
    for (size_t k = 0; k < bandValues_.size(); ++k) bandValues_[k] += bandIncrements_[k];
}

uint64_t MixedExcitation::GetPendingReach() const {
    const uint64_t length = ring_.size();
    // Searches from the farthest slot back, so the first hit is the reach: a last value 511
    // samples ahead gives 512, an empty ring 0.
    for (uint64_t ahead = length; ahead-- > 0;) {
        const double value = ring_[(ringPosition_ + ahead) % length];
        // A negative zero counts: a cleared ring would hold a positive one.
        if (value != 0.0 || std::signbit(value)) return ahead + 1;
    }
    return 0;
}

void MixedExcitation::ClearPending() {
    std::fill(ring_.begin(), ring_.end(), 0.0);
}

// Band weight w = 1 / (1 + e^-(gain (x - threshold))), the logistic curve,
// of the band value x held to [0, 1]; the band's gain mixes w of the pulse
// with 1 - w of the noise.
void MixedExcitation::SoftGains(double noise, double pulse, const double* bandValues, double* gains) const {
    alignas(16) double values[kPaddedBands];
    std::copy_n(bandValues, BandCount, values);
    // The loop below works on pairs, and the odd last band needs a defined partner. The gain
    // computed for that partner belongs to no band.
    values[BandCount] = 0.0;
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    const __m128d noises = _mm_set1_pd(noise), noiseWeight = _mm_set1_pd(noiseWeight_);
    const __m128d pulses = _mm_set1_pd(pulse), pitchWeight = _mm_set1_pd(pitchWeight_);
    for (uint64_t band = 0; band < kPaddedBands; band += 2) {
        // The second operand of max and min passes a NaN on, as std::max/min would.
        const __m128d x = _mm_min_pd(one, _mm_max_pd(zero, _mm_load_pd(values + band)));
        const __m128d z = _mm_mul_pd(_mm_load_pd(sigmoidGains_ + band), _mm_sub_pd(x, _mm_load_pd(thresholds_ + band)));
        // With x = 0.5, a threshold of 0.4 and a gain of 14, z is 1.4 and w about 0.80: four
        // fifths pulse, one fifth noise.
        const __m128d w = _mm_div_pd(one, _mm_add_pd(one, sse2math::Exp(_mm_sub_pd(zero, z))));
        const __m128d fromNoise = _mm_mul_pd(_mm_mul_pd(_mm_sub_pd(one, w), noises), noiseWeight);
        const __m128d fromPulse = _mm_mul_pd(_mm_mul_pd(w, pulses), pitchWeight);
        _mm_store_pd(gains + band, _mm_add_pd(fromNoise, fromPulse));
    }
}

// Adds the response of this one sample to the ring: first a gain per band, then the delays of the
// bands that sound, then the scaled filter taps. Nearby delays are handled in one merged pass,
// others band by band; both add the bands in the same order, which keeps the rounding of the sums
// alike.
void MixedExcitation::ExciteVoicedFrame(double noise, double pulse, const double* bandValues) {
    if (ring_.empty()) throw std::logic_error("Excitation buffer size is zero.");
    const std::vector<std::vector<double>>& filters = GetBandFilters();
    const uint64_t length = ring_.size();
    alignas(16) double gains[kPaddedBands];
    if (softDecision_) {
        SoftGains(noise, pulse, bandValues, gains);
    } else {
        // Hard decision: a band takes the pulse or the noise entirely. A value equal to the
        // threshold, or a NaN, falls to the noise.
        for (uint64_t band = 0; band < BandCount; ++band)
            gains[band] = bandValues[band] > thresholds_[band] ? pulse * pitchWeight_ : noise * noiseWeight_;
    }
    // The sounding bands, in order.
    uint64_t bands[BandCount], delays[BandCount];
    double used[BandCount];
    uint64_t count = 0, lowest = length, highest = 0;
    bool finite = true;
    for (uint64_t band = 0; band < BandCount; ++band) {
        // A band whose source is zero at this sample adds nothing, which spares the pulse bands
        // most of the work between pulses.
        if (gains[band] == 0.0) continue;
        // The lowest band is the undelayed reference; its own delay value is not used. The delay
        // applies to a band whether it carries pulse or noise.
        const uint64_t delay = band == 0 ? 0 : DelayInRing(bandValues[BandCount + band], pulses_.GetPeriod(), length);
        bands[count] = band;
        delays[count] = delay;
        used[count++] = gains[band];
        lowest = std::min(lowest, delay);
        highest = std::max(highest, delay);
        // An infinite or NaN gain times the padding's zeros would put NaN into slots the band does
        // not reach, so such gains must take the separate path.
        finite = finite && std::isfinite(gains[band]);
    }
    if (count == 0) return;
    // Close delays: one pass over the ring, each slot loaded and stored once,
    // its bands added in order as band by band would add them. The padding
    // adds zeros, which change no sum (a slot never holds -0).
    if (finite && highest - lowest <= kMergedSpread) {
        const std::vector<std::vector<double>>& padded = PaddedBandFilters();
        const double* taps[BandCount];
        // Shifts the bands to a common first slot. With delays of 100 and 130 the window starts at
        // 100; the second band begins with 30 padding zeros, and the first ends with 30.
        for (uint64_t i = 0; i < count; ++i) taps[i] = padded[bands[i]].data() + kMergedSpread + lowest - delays[i];
        const uint64_t window = Wanted(lowest, highest - lowest + FilterLength);
        if (window == 0) return;
        const uint64_t start = ringPosition_ + lowest < length ? ringPosition_ + lowest : ringPosition_ + lowest - length;
        // The window may cross the ring's end: from slot 1000 of 1024, 24 slots are done here and
        // the rest continue at slot 0.
        const uint64_t first = std::min(window, length - start);
        AddScaledSum(ring_.data() + start, used, taps, count, first);
        if (first < window) {
            for (uint64_t i = 0; i < count; ++i) taps[i] += first;
            AddScaledSum(ring_.data(), used, taps, count, window - first);
        }
        return;
    }
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t wanted = Wanted(delays[i], FilterLength);
        if (wanted == 0) continue;
        const uint64_t start = ringPosition_ + delays[i];  // both below the ring's length
        AddScaled(used[i], filters[bands[i]].data(), wanted, start < length ? start : start - length);
    }
}

// Tells how many of count slots, starting offset samples ahead, still matter under the pending
// limit. With a limit of 100, offset 80 and count 50 give 20, and offset 100 gives 0. A run that
// goes past the ring's length is kept whole, because its tail wraps round to slots that are read
// soon.
uint64_t MixedExcitation::Wanted(uint64_t offset, uint64_t count) const {
    if (offset + count > ring_.size()) return count;
    return offset >= pendingLimit_ ? 0 : std::min(count, pendingLimit_ - offset);
}

// ring[(start + k) mod length] += gain * taps[k], in straight runs.
void MixedExcitation::AddScaled(double gain, const double* taps, uint64_t count, uint64_t start) {
    const uint64_t length = ring_.size();
    uint64_t done = std::min(count, length - start);
    nwsinger2::AddScaled(ring_.data() + start, gain, taps, done);
    // Goes round the ring as often as the taps require, so a response longer than the ring folds
    // onto itself.
    while (done < count) {
        const uint64_t run = std::min(count - done, length);
        nwsinger2::AddScaled(ring_.data(), gain, taps + done, run);
        done += run;
    }
}

void MixedExcitation::ExciteUnvoicedFrame(double noise) {
    if (ring_.empty()) throw std::logic_error("Excitation buffer size is zero.");
    if (Wanted(FilterCentre, 1) == 0) return;
    // Plain noise needs no filter, but it is placed at the filters' centre so that it has the same
    // delay as the voiced bands and the timing does not jump where voicing changes.
    ring_[(ringPosition_ + FilterCentre) % ring_.size()] += noise * unvoicedNoiseWeight_;
}

void MixedExcitation::Reset() {
    std::fill(ring_.begin(), ring_.end(), 0.0);
    ringPosition_ = 0;
    // The largest value stands for no limit, as no offset in the ring can reach it.
    pendingLimit_ = std::numeric_limits<uint64_t>::max();
    pulses_.Reset();
    // Without band values GetExcitation throws until the next BeginFrame, which then starts
    // without a glide.
    bandValues_.clear();
    bandIncrements_.clear();
    random_->Reset();
}

FastMixedExcitation::FastMixedExcitation(int randomAlgorithm) : MixedExcitation(randomAlgorithm, false) {
    // Replaces the long ring of the base class. This variant has no band delays, so a response
    // starting at the current position fills the ring exactly once.
    ring_.assign(FilterLength, 0.0);
}

std::unique_ptr<IExcitation> FastMixedExcitation::Clone() const {
    return std::unique_ptr<IExcitation>(new FastMixedExcitation(*this));
}

bool FastMixedExcitation::IsSupportedBandCount(uint64_t count) {
    return count >= kFastLowestBandValues;
}

// Splits the spectrum in two and gives each part the pulse or the noise outright. The excitation
// weights and the settable thresholds play no part here.
void FastMixedExcitation::ExciteVoicedFrame(double noise, double pulse, const double* bandValues) {
    if (ring_.empty())
        throw std::logic_error("FastMixedExcitation::ExciteVoicedFrame() Excitation buffer size is zero.");
    const uint64_t length = ring_.size();
    const bool lowVoiced = bandValues[0] > kFastLowThreshold;
    const bool highVoiced = bandValues[6] > kFastHighThreshold;
    // Both parts share one source, so a single addition at the centre tap stands in for the two
    // filters, with the same delay.
    if (lowVoiced == highVoiced) {
        const double value = lowVoiced ? pulse : noise;
        if (value != 0.0 && Wanted(FilterCentre, 1) != 0) ring_[(ringPosition_ + FilterCentre) % length] += value;
        return;
    }
    const double lowSource = lowVoiced ? pulse : noise;
    const double highSource = lowVoiced ? noise : pulse;
    uint64_t at = ringPosition_;
    // The response starts at the current sample, so the pending limit simply cuts off its last
    // taps.
    const uint64_t taps = Wanted(0, FilterLength);
    for (uint64_t j = 0; j < taps; ++j) {
        ring_[at] += lowSource * FastTap(kFastLow, j) + highSource * FastTap(kFastHigh, j);
        if (++at == length) at = 0;
    }
}

void FastMixedExcitation::ExciteUnvoicedFrame(double noise) {
    if (ring_.empty())
        throw std::logic_error("FastMixedExcitation::ExciteVoicedFrame() Excitation buffer size is zero.");
    // Uses the centre slot as the voiced path does, which keeps both aligned in time.
    if (Wanted(FilterCentre, 1) != 0) ring_[(ringPosition_ + FilterCentre) % ring_.size()] += noise;
}

}  // namespace nwsinger2

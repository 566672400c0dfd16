/*
 * Tones down a first harmonic that towers over the second, changing the cepstral frames in place
 * once the source has delivered them. Read lets the source fill the caller's block, fetches log F0
 * and the all-pass constant for the same frames, and hands each frame to Suppress. Threshold and
 * margin arrive in decibels but are held in natural-log units, the scale on which Suppress
 * compares its levels.
 */
#include "engine/synthesizer/FirstHarmonicSuppressor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

namespace {

// 20 / ln 10: decibels per natural-log unit of amplitude.
constexpr double kDecibelsPerNeper = 8.685889638065035;
constexpr double kDefaultThresholdDecibels = 25.0;
constexpr double kDefaultMarginDecibels = 15.0;

// 25 dB becomes about 2.88 and 15 dB about 1.73; a negative figure ends as 0.
double Nepers(double decibels) {
    return std::max(decibels / kDecibelsPerNeper, 0.0);
}

// An angle on the frequency axis warped by the all-pass constant.
double Warped(double angle, double alpha) {
    if (alpha == 0.0) return angle;
    return angle + 2.0 * std::atan(alpha * std::sin(angle) / (1.0 - alpha * std::cos(angle)));
}

// Seeks to an absolute position on each call, so a side stream that earlier blocks did not read
// lines up again. Fewer frames than asked for is an error, since each frame needs its own value.
void ReadSide(IRandomAccessParameter<double>* side, uint64_t position, uint64_t count,
              GeneratedParameters<double>& values, const char* seekError, const char* readError) {
    if (side->Seek(static_cast<int32_t>(position), FROM_BEGIN) != static_cast<int64_t>(position)) {
        throw StreamException(seekError);
    }
    values.GetMatrix().Resize(count, 1);
    if (side->Read(count, values) < count) throw StreamException(readError);
}

}  // namespace

FirstHarmonicSuppressor::FirstHarmonicSuppressor(IRandomAccessParameter<double>* source,
                                                 IRandomAccessParameter<double>* lf0,
                                                 IRandomAccessParameter<double>* alpha, uint64_t dimension,
                                                 int64_t samplingFrequency)
    : SingleInputNode<double>(source),
      lf0_(lf0),
      alpha_(alpha),
      dimension_(dimension),
      nyquist_(static_cast<double>(samplingFrequency / 2)),
      threshold_(Nepers(kDefaultThresholdDecibels)),
      margin_(Nepers(kDefaultMarginDecibels)),
      firstCosines_(dimension),
      secondCosines_(dimension) {}

// A negative factor is stored as 0, the strongest lowering, and reported; 1.5 is stored as 1 and
// accepted.
bool FirstHarmonicSuppressor::SetFactor(double factor) {
    if (factor < 0.0) {
        factor_ = 0.0;
        return false;
    }
    factor_ = std::min(factor, 1.0);
    return true;
}

void FirstHarmonicSuppressor::SetThreshold(double decibels) {
    threshold_ = Nepers(decibels);
}

void FirstHarmonicSuppressor::SetMargin(double decibels) {
    margin_ = Nepers(decibels);
}

bool FirstHarmonicSuppressor::Open() {
    return input_->Open() && lf0_->Open() && alpha_->Open();
}

void FirstHarmonicSuppressor::Close() {
    input_->Close();
    lf0_->Close();
    alpha_->Close();
}

uint64_t FirstHarmonicSuppressor::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    // Taken before the source is read, because reading moves it on and the side streams must start
    // at the block's first frame.
    const uint64_t start = input_->GetPosition();
    const uint64_t read = input_->Read(count, out);
    if (read == 0) return 0;
    // The side streams are neither sought nor read here, so they may lag behind the source.
    if (factor_ == 1.0 || dimension_ == 1) return read;
    ReadSide(lf0_, start, read, lf0Values_, "Failed to seek lf0 generator.",
             "Failed to suppress first harmonic. Failed to read lf0.");
    ReadSide(alpha_, start, read, alphaValues_, "Failed to seek alpha generator.",
             "Failed to suppress first harmonic. Failed to read alpha.");
    for (uint64_t i = 0; i < read; ++i)
        Suppress(out.GetVector(i), lf0Values_.GetVector(i)[0], alphaValues_.GetVector(i)[0]);
    return read;
}

// L1 and L2 are the log envelope at the first and second harmonic on the
// warped axis; the excess of L1 - L2 over the threshold sets how far a cosine
// bump centred on the first harmonic pulls the envelope down.
void FirstHarmonicSuppressor::Suppress(double* c, double logF0, double alpha) {
    if (logF0 == NoValue) return;
    const double f0 = std::exp(logF0);
    if (f0 > nyquist_) return;
    const double omega = M_PI * f0 / nyquist_;
    const double theta1 = Warped(omega, alpha);
    const double theta2 = Warped(2.0 * omega, alpha);
    // Guards the division by theta1 below; the negated test lets NaN leave here too.
    if (!(theta1 > 0.0)) return;
    double level1 = 0.0;
    double level2 = 0.0;
    for (uint64_t k = 0; k < dimension_; ++k) {
        firstCosines_[k] = std::cos(static_cast<double>(k) * theta1);
        secondCosines_[k] = std::cos(static_cast<double>(k) * theta2);
        level1 += c[k] * firstCosines_[k];
        level2 += c[k] * secondCosines_[k];
    }
    const double excess = level1 - level2 - threshold_;
    if (excess <= 0.0) return;
    // With factor 0.4 and a 15 dB margin, an excess of 5 dB gives 0.6 * 5 / 15 = 0.2, and from 15
    // dB on it stays at 0.6. A margin of 0 takes the second branch, so nothing is divided by it.
    const double strength = excess < margin_ ? (1.0 - factor_) * excess / margin_ : 1.0 - factor_;
    const double amount = -2.0 * strength * level1 * theta1 / M_PI;
    // The bump narrows as theta1 falls: 0.3 gives floor(10.47) + 1 = 11 terms, cut to the
    // dimension so that c and the cosine table are not overrun.
    const uint64_t terms = std::min<uint64_t>(dimension_, static_cast<uint64_t>(std::floor(M_PI / theta1)) + 1);
    for (uint64_t k = 0; k < terms; ++k) c[k] += amount * (k == 0 ? 0.5 : firstCosines_[k]);
}

}  // namespace nwsinger2

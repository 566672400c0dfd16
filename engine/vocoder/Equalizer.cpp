/*
 * Runs the source's samples through a fixed FIR filter, in place in the caller's frames. The ring
 * holds the partial sums of outputs still to come, so the filter carries on across frames and
 * across successive reads. Open, Close and a seek that moves the source clear it, since those sums
 * belong to samples that no longer precede the next one.
 */
#include "engine/vocoder/Equalizer.h"

#include <algorithm>

namespace nwsinger2 {

namespace {

constexpr uint64_t kCentreTap = 31;
// Taps 0..31; the rest mirror them about tap 31.
constexpr double kHalfTaps[kCentreTap + 1] = {
    -1.721476e-05, 2.099677e-05,  0.0001979001,  0.0002977086,  -5.122724e-05, -0.0006704419, -0.0008229241,
    -0.0003474316, -5.374874e-05, -0.0002141584, 0.0003145147,  0.001962741,   0.002495005,   -0.0002401498,
    -0.004071448,  -0.004541363,  -0.001643219,  -4.095562e-05, -0.0007366195, 0.001699976,   0.008767222,
    0.01083707,    -0.0004939979, -0.01612166,   -0.01817797,   -0.006222977,  0.0008311527,  -0.002367056,
    0.01163296,    0.06917617,    0.1474976,     0.5829899};

struct Coefficients {
    double taps[Equalizer::TapCount];
    Coefficients() {
        for (uint64_t k = 0; k < Equalizer::TapCount; ++k) {
            // Tap 40, for example, takes the value of tap 62 - 40 = 22.
            taps[k] = kHalfTaps[k <= kCentreTap ? k : 2 * kCentreTap - k];
        }
    }
};

}  // namespace

const double* Equalizer::GetCoefficients() {
    // Built once, on the first call; later calls return the same table.
    static const Coefficients coefficients;
    return coefficients.taps;
}

Equalizer::Equalizer(IRandomAccessParameter<double>& source) : source_(source), ring_(TapCount, 0.0) {}

void Equalizer::ClearHistory() {
    std::fill(ring_.begin(), ring_.end(), 0.0);
    ringPosition_ = 0;
}

bool Equalizer::Open() {
    ClearHistory();
    return source_.Open();
}

void Equalizer::Close() {
    source_.Close();
    ClearHistory();
}

int64_t Equalizer::Seek(int32_t offset, int32_t origin) {
    const uint64_t before = source_.GetPosition();
    const int64_t result = source_.Seek(offset, origin);
    // A seek that ends where it began keeps the partial sums, so the output continues unbroken.
    if (static_cast<uint64_t>(result) != before) ClearHistory();
    return result;
}

// Each input sample is spread over the next 63 ring places; the current place
// is then complete: y[n] = sum_j h[j] x[n - j].
uint64_t Equalizer::Read(uint64_t count, IParameters<double>& out) {
    const uint64_t frames = source_.Read(count, out);
    const uint64_t frameLength = out.GetDimension();
    const double* h = GetCoefficients();
    for (uint64_t f = 0; f < frames; ++f) {
        double* samples = out.GetVector(f);
        for (uint64_t s = 0; s < frameLength; ++s) {
            const double x = samples[s];
            uint64_t at = ringPosition_;
            for (uint64_t j = 0; j < TapCount; ++j) {
                ring_[at] += x * h[j];
                if (++at == TapCount) at = 0;
            }
            // This place now has its share from the current sample and the 62 before it, so no
            // later sample adds to this output.
            samples[s] = ring_[ringPosition_];
            // The next sample reaches this place again with its last tap, for the output 63
            // samples on, so the old sum must be gone by then.
            ring_[ringPosition_] = 0.0;
            if (++ringPosition_ == TapCount) ringPosition_ = 0;
        }
    }
    return frames;
}

}  // namespace nwsinger2

#include "engine/vocoder/MlsaFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SynthesizerException.h"
#include "engine/dsp/MlsaCoefficients.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kLowestPadeOrder = 4;
constexpr uint64_t kHighestPadeOrder = 7;
constexpr double kHighestAlpha = 0.6;
constexpr double kLowestAlpha = -1.0;

// The modified Pade approximation of exp: entries 0..P for the orders 4..7.
constexpr double kPade[kHighestPadeOrder + 1][kHighestPadeOrder + 1] = {
    {},
    {},
    {},
    {},
    {1.0, 0.4999273, 0.1067005, 0.01170221, 0.0005656279},
    {1.0, 0.4999391, 0.1107098, 0.01369984, 0.0009564853, 0.00003041721},
    {1.0, 0.499962892438014, 0.113301885013440, 0.014990477313604, 0.001229199693052, 0.000059608811847,
     0.000001343163774},
    {1.0, 0.499969087072637, 0.115077033090460, 0.015876603489178, 0.001424479579072, 0.000083492347365,
     0.000002972456979, 0.000000049755937},
};

// Lanes of the second stage: its P all-pass chains, padded to whole pairs.
uint64_t LanesFor(uint64_t padeOrder) {
    return padeOrder <= 4 ? 4 : (padeOrder <= 6 ? 6 : 8);
}

}  // namespace

MlsaFilter::MlsaFilter(uint64_t coefficientCount) : coefficientCount_(coefficientCount) {
    if (coefficientCount < 2) throw SynthesizerException("MlsaFilter() Number of coefficients is less than 2.");
}

void MlsaFilter::SetPadeOrder(uint64_t order) {
    padeOrder_ = std::min(std::max(order, kLowestPadeOrder), kHighestPadeOrder);
}

void MlsaFilter::SetAlpha(double alpha) {
    const double limited = alpha < kLowestAlpha ? kLowestAlpha : std::min(alpha, kHighestAlpha);
    if (limited == alpha_) return;
    alpha_ = limited;
    oneMinusAlphaSquared_ = 1.0 - limited * limited;
}

void MlsaFilter::CreateBuffer() {
    activePadeOrder_ = padeOrder_;
    lanes_ = LanesFor(activePadeOrder_);
    const uint64_t n = coefficientCount_;
    const uint64_t taps = activePadeOrder_ + 1;
    // Second-stage delays: for each order j = 1 .. n - 1 of the all-pass
    // chain one value per lane, lanes side by side so that the P chains of a
    // sample advance together.
    buffer_.assign(3 * n + 2 * taps + lanes_ + n * lanes_, 0.0);
    double* next = buffer_.data();
    current_ = next;
    target_ = (next += n);
    increment_ = (next += n);
    firstDelays_ = (next += n);
    firstTaps_ = (next += taps);
    secondInputs_ = (next += taps);
    secondDelays_ = next + lanes_;
}

void MlsaFilter::StartOfFrame(const double* melCepstrum, uint64_t frameLength, uint64_t begin) {
    const uint64_t order = coefficientCount_ - 1;
    if (buffer_.empty()) {
        CreateBuffer();
        ConvertMcepToMlsaCoefficients(melCepstrum, order, alpha_, current_);
    }
    ConvertMcepToMlsaCoefficients(melCepstrum, order, alpha_, target_);
    const double length = static_cast<double>(frameLength);
    for (uint64_t j = 0; j < coefficientCount_; ++j) increment_[j] = (target_[j] - current_[j]) / length;
    if (begin != 0) {
        const double entered = static_cast<double>(begin);
        for (uint64_t j = 0; j < coefficientCount_; ++j) current_[j] += entered * increment_[j];
    }
}

void MlsaFilter::EndOfFrame() {
    if (!buffer_.empty()) std::copy(target_, target_ + coefficientCount_, current_);
}

void MlsaFilter::Reset() {
    buffer_.clear();
    current_ = target_ = increment_ = firstDelays_ = firstTaps_ = secondInputs_ = secondDelays_ = nullptr;
}

void MlsaFilter::Apply(uint64_t count, double* samples) {
    if (buffer_.empty()) throw SynthesizerException("MlsaFilter::Apply() Frame is not started.");
    switch (lanes_) {
        case 4: ApplyWithLanes<4>(count, samples); break;
        case 6: ApplyWithLanes<6>(count, samples); break;
        default: ApplyWithLanes<8>(count, samples); break;
    }
}

// Each Pade stage of the exponential feeds on the previous sample's output
// of the stage before it, so within one sample the P stages are independent.
// The second stage's P all-pass chains (z^-1 - a)/(1 - a z^-1) therefore run
// side by side, one lane each:
//   y_j[n] = y_{j-1}[n-1] + a (y_j[n-1] - y_{j-1}[n]),  y_1[n] = (1 - a^2) u[n] + a y_1[n-1],
// and each lane's output is sum_{j>=2} b_j y_j[n]. Writing the update as
// (y_{j-1}[n-1] + a y_j[n-1]) - a y_{j-1}[n] leaves one multiply and one
// subtraction on the chain's critical path.
template <int Lanes>
void MlsaFilter::ApplyWithLanes(uint64_t count, double* samples) {
    const uint64_t pade = activePadeOrder_;
    const double* coefficient = kPade[pade];
    const uint64_t order = coefficientCount_ - 1;
    const double a = alpha_;
    const double aa = oneMinusAlphaSquared_;
    double* b = current_;
    double* delays = secondDelays_;
    double* inputs = secondInputs_;

    for (uint64_t s = 0; s < count; ++s) {
        double x = samples[s];
        if (x != 0.0) x *= std::exp(b[0]);

        // First stage: exp(b1 Phi1(z)), one first-order section per Pade tap.
        double out = 0.0;
        for (uint64_t i = pade; i >= 1; --i) {
            firstDelays_[i] = aa * firstTaps_[i - 1] + a * firstDelays_[i];
            firstTaps_[i] = firstDelays_[i] * b[1];
            const double v = firstTaps_[i] * coefficient[i];
            x += (i & 1) ? v : -v;
            out += v;
        }
        firstTaps_[0] = x;
        x += out;

        // Second stage.
        double sum[Lanes];
        double older[Lanes];
        double lower[Lanes];
        double* chain = delays + Lanes;
        for (int l = 0; l < Lanes; ++l) {
            older[l] = chain[l];
            lower[l] = aa * inputs[l] + a * chain[l];
            chain[l] = lower[l];
            sum[l] = 0.0;
        }
        for (uint64_t j = 2; j <= order; ++j) {
            chain += Lanes;
            const double bj = b[j];
            for (int l = 0; l < Lanes; ++l) {
                const double old = chain[l];
                const double updated = (older[l] + a * old) - a * lower[l];
                chain[l] = updated;
                older[l] = old;
                lower[l] = updated;
                sum[l] += updated * bj;
            }
        }
        out = 0.0;
        for (uint64_t i = pade; i >= 1; --i) {
            const double v = sum[i - 1] * coefficient[i];
            x += (i & 1) ? v : -v;
            out += v;
        }
        inputs[0] = x;
        for (uint64_t i = 1; i < pade; ++i) inputs[i] = sum[i - 1];
        samples[s] = out + x;

        for (uint64_t j = 0; j < coefficientCount_; ++j) b[j] += increment_[j];
    }
}

}  // namespace nwsinger2

/*
 * Turns each frame's mel cepstrum into filter coefficients, sets a linear ramp towards them and
 * hands blocks of samples to the kernel of the chosen register width. StartOfFrame has to come
 * before Apply, and EndOfFrame closes the ramp that the next frame starts from. The Pade order and
 * instruction set are fixed when the buffer is made, so a change to either waits for Reset, while
 * a new alpha acts from the next Apply.
 */
#include "engine/vocoder/MlsaFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SynthesizerException.h"
#include "engine/dsp/MlsaCoefficients.h"
#include "engine/vocoder/MlsaFilterKernel.h"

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

// Lanes of one register.
uint64_t WidthOf(MlsaFilter::InstructionSet set) {
    switch (set) {
        case MlsaFilter::InstructionSet::Avx512: return 8;
        case MlsaFilter::InstructionSet::Avx2: return 4;
        default: return 2;
    }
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
    // The kernel scales the input of both all-pass stages by this, so it has to change together
    // with alpha_: 0.55 gives 0.6975.
    oneMinusAlphaSquared_ = 1.0 - limited * limited;
}

void MlsaFilter::LimitInstructionSet(InstructionSet widest) {
    // Taking the minimum relies on the enumerators being ordered from the narrowest set to the
    // widest.
    instructionSet_ = std::min(widest, WidestSupported());
}

void MlsaFilter::CreateBuffer() {
    activePadeOrder_ = padeOrder_;
    activeInstructionSet_ = instructionSet_;
    const uint64_t width = WidthOf(activeInstructionSet_);
    // Rounds up to whole registers: Pade order 5 takes 6 lanes with SSE2 and 8 with AVX2 or
    // AVX-512.
    lanes_ = (activePadeOrder_ + width - 1) / width * width;
    const uint64_t n = coefficientCount_;
    const uint64_t taps = activePadeOrder_ + 1;
    // The second stage's delays and inputs first, on a 64-byte boundary so
    // that each register's lanes load whole: for each order j = 1 .. n - 1
    // of the all-pass chain one value per lane, lanes side by side so that
    // the P chains of a sample advance together.
    constexpr uint64_t kAlignment = 64 / sizeof(double);
    buffer_.assign(kAlignment + n * lanes_ + 3 * n + 2 * taps, 0.0);
    const auto address = reinterpret_cast<uintptr_t>(buffer_.data());
    // Skips to the next boundary: an address two doubles past one skips six more, and the outer
    // remainder turns a skip of eight into none. The spare kAlignment entries cover the loss.
    double* next = buffer_.data() + (kAlignment - address / sizeof(double) % kAlignment) % kAlignment;
    secondDelays_ = next;
    // The delays take a multiple of lanes_, so the inputs behind them stay aligned to the register
    // width, as the kernel's loads require.
    secondInputs_ = (next += (n - 1) * lanes_);
    current_ = (next += lanes_);
    target_ = (next += n);
    increment_ = (next += n);
    firstDelays_ = (next += n);
    firstTaps_ = next + taps;
}

void MlsaFilter::StartOfFrame(const double* melCepstrum, uint64_t frameLength, uint64_t begin) {
    const uint64_t order = coefficientCount_ - 1;
    if (buffer_.empty()) {
        CreateBuffer();
        // A fresh start has no earlier frame to ramp from, so it begins at its own target and the
        // first ramp is flat.
        ConvertMcepToMlsaCoefficients(melCepstrum, order, alpha_, current_);
    }
    ConvertMcepToMlsaCoefficients(melCepstrum, order, alpha_, target_);
    const double length = static_cast<double>(frameLength);
    // A coefficient going from 1.0 to 3.0 over 80 samples gets 0.025 per sample. frameLength must
    // not be zero.
    for (uint64_t j = 0; j < coefficientCount_; ++j) increment_[j] = (target_[j] - current_[j]) / length;
    // A frame entered part way starts on the ramp where it would have been: in that example, 20
    // samples in gives 1.5.
    if (begin != 0) {
        const double entered = static_cast<double>(begin);
        for (uint64_t j = 0; j < coefficientCount_; ++j) current_[j] += entered * increment_[j];
    }
}

void MlsaFilter::EndOfFrame() {
    // Copying the target drops the rounding of the summed increments and covers a frame that was
    // not filtered to its end.
    if (!buffer_.empty()) std::copy(target_, target_ + coefficientCount_, current_);
}

void MlsaFilter::Reset() {
    // The empty buffer is what marks a fresh start for StartOfFrame and Apply; the pointers lead
    // into it and go with it.
    buffer_.clear();
    current_ = target_ = increment_ = firstDelays_ = firstTaps_ = secondInputs_ = secondDelays_ = nullptr;
}

// The kernel advances current_ and the delays in place, so a frame may be split over several
// calls. More samples than the frame has left would carry the ramp past its target.
void MlsaFilter::Apply(uint64_t count, double* samples) {
    if (buffer_.empty()) throw SynthesizerException("MlsaFilter::Apply() Frame is not started.");
    const mlsa::FilterState state{kPade[activePadeOrder_], coefficientCount_, alpha_,        oneMinusAlphaSquared_,
                                  current_,                increment_,        secondDelays_, secondInputs_,
                                  firstDelays_,            firstTaps_};
    // Uses the set the buffer was laid out for, not instructionSet_, which may have changed since.
    switch (activeInstructionSet_) {
        case InstructionSet::Avx512: mlsa::RunAvx512(activePadeOrder_, state, count, samples); break;
        case InstructionSet::Avx2: mlsa::RunAvx2(activePadeOrder_, state, count, samples); break;
        default: mlsa::RunSse2(activePadeOrder_, state, count, samples); break;
    }
}

}  // namespace nwsinger2

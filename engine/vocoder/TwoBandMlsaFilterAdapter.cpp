#include "engine/vocoder/TwoBandMlsaFilterAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

namespace {

constexpr float kHighestAlpha = 0.99609375f;
constexpr int kEnvelopeLength = 512;
constexpr int kHopLength = 128;
constexpr int kLowCepstrumLength = 64;
constexpr int kLowBandLength = 32;
constexpr int kDecimation = 4;
constexpr float kPi = 3.14159265358979f;
// Every linear frequency of a table is turned into a bin of the 512-point
// envelope transform: radians times 256 / pi.
constexpr float kRadiansToEnvelopeBin = 81.48733f;
constexpr float kHighBandStep = 0.049087387f;  // 2 pi / 128
constexpr float kLowBandStep = 0.024543693f;   // pi / 128
constexpr int kCrossoverStart = 8;
constexpr int kCrossoverWidth = 8;

// The low band's cepstral filter: exp(sum c_m z^-m) as a cascade of stages,
// each (1 + A1 F + A1 A2 F^2) / (1 - A1 F + A1 A2 F^2) over a few delays
// F(z) = sum q_i z^-(first + i), small enough for the rational form to hold.
constexpr float kA1 = 0.49981689453125f;
constexpr float kA2 = 0.164947509765625f;
struct Stage {
    int first;
    int count;
    float scale;
};
constexpr Stage kStages[] = {{1, 1, 0.5f}, {1, 1, 0.5f},  {2, 1, 1.0f},  {3, 1, 1.0f}, {4, 2, 1.0f},
                             {6, 4, 1.0f}, {10, 6, 1.0f}, {16, 8, 1.0f}, {24, 8, 1.0f}};

// Phase of the first-order all-pass at w: where the linear frequency w falls
// on the warped axis.
float WarpedFrequency(float alpha, float w) {
    return std::atan2((1.0f - alpha * alpha) * std::sin(w), (1.0f + alpha * alpha) * std::cos(w) - 2.0f * alpha);
}

// The envelope's complex log response at a fractional bin.
std::complex<float> Sample(const std::complex<float>* bins, float position) {
    const int below = static_cast<int>(position);
    if (below >= kEnvelopeLength / 2) return bins[kEnvelopeLength / 2];
    const float fraction = position - static_cast<float>(below);
    return bins[below] * (1.0f - fraction) + bins[below + 1] * fraction;
}

}  // namespace

TwoBandMlsaFilterAdapter::TwoBandMlsaFilterAdapter(uint64_t coefficientCount)
    : coefficientCount_(coefficientCount),
      coefficients_(coefficientCount, 0.0f),
      envelopeFft_(kEnvelopeLength),
      hopFft_(kHopLength),
      lowCepstrumFft_(kLowCepstrumLength),
      lowBandFft_(kLowBandLength),
      envelopeInput_(kEnvelopeLength, 0.0f),
      envelopeBins_(kEnvelopeBins),
      hopSignal_(kHopLength, 0.0f),
      hopBins_(kBins),
      lowSignal_(kLowBandLength, 0.0f),
      lowBins_(kLowBins),
      lowLogBins_(kLowCepstrumLength / 2 + 1),
      lowQuefrency_(kLowCepstrumLength, 0.0f) {
    for (int i = 0; i < kBins - 1; ++i) highWarp_[i] = static_cast<float>(4 * i);
    for (int i = 0; i < 2 * kLowBins - 1; ++i) lowWarp_[i] = static_cast<float>(2 * i);
    for (int n = 0; n < kWindow; ++n) window_[n] = std::sin(kPi * static_cast<float>(n) / kWindow);
    for (int k = 0; k < kBins; ++k) {
        if (k <= kCrossoverStart) {
            lowMask_[k] = 1.0f;
        } else if (k < kCrossoverStart + kCrossoverWidth) {
            lowMask_[k] = 0.5f + 0.5f * std::cos(static_cast<float>(k - kCrossoverStart) * kPi / kCrossoverWidth);
        } else {
            lowMask_[k] = 0.0f;
        }
    }
    std::fill(&responses_[0][0], &responses_[0][0] + 2 * kBins, std::complex<float>(1.0f, 0.0f));
    std::fill(&lowCepstra_[0][0], &lowCepstra_[0][0] + 2 * kLowCepstrum, 0.0f);
    Reset();
}

void TwoBandMlsaFilterAdapter::SetAlpha(double alpha) {
    const float limited = std::min(std::max(static_cast<float>(alpha), -kHighestAlpha), kHighestAlpha);
    if (limited == alpha_) return;
    alpha_ = limited;
    if (limited == 0.0f) {
        for (int i = 0; i < kBins - 1; ++i) highWarp_[i] = static_cast<float>(4 * i);
        for (int i = 0; i < 2 * kLowBins - 1; ++i) lowWarp_[i] = static_cast<float>(2 * i);
        return;
    }
    for (int i = 0; i < kBins - 1; ++i) {
        highWarp_[i] = WarpedFrequency(limited, kHighBandStep * i) * kRadiansToEnvelopeBin;
    }
    for (int i = 0; i < 2 * kLowBins - 1; ++i) {
        lowWarp_[i] = WarpedFrequency(limited, kLowBandStep * i) * kRadiansToEnvelopeBin;
    }
}

void TwoBandMlsaFilterAdapter::StartOfFrame(const double* melCepstrum, uint64_t frameLength, uint64_t begin) {
    if (frameLength != FrameLength) {
        throw SynthesizerException("TwoBandMlsaFilterAdapter::StartOfFrame() Unsupported frame period.");
    }
    if (begin != 0) throw SynthesizerException("TwoBandMlsaFilterAdapter::StartOfFrame() Unsupported begin point.");
    for (uint64_t m = 0; m < coefficientCount_; ++m) coefficients_[m] = static_cast<float>(melCepstrum[m]);
}

void TwoBandMlsaFilterAdapter::Reset() {
    frameCounter_ = 0;
    initialized_ = false;
    std::fill(std::begin(ring_), std::end(ring_), 0.0f);
    ringIndex_ = 0;
}

// The envelope of the current coefficients: the complex response on the 65
// linear bins of the high band, and the minimum-phase cepstrum of its log
// amplitude over 0 .. pi / 4, which is the whole band at a quarter of the rate.
void TwoBandMlsaFilterAdapter::ComputeEnvelope(std::complex<float>* response, float* lowCepstrum) {
    const uint64_t used = std::min<uint64_t>(coefficientCount_, kEnvelopeLength);
    std::copy(coefficients_.begin(), coefficients_.begin() + static_cast<std::ptrdiff_t>(used), envelopeInput_.begin());
    std::fill(envelopeInput_.begin() + static_cast<std::ptrdiff_t>(used), envelopeInput_.end(), 0.0f);
    envelopeFft_.Forward(envelopeInput_.data(), envelopeBins_.data());
    for (int k = 0; k < kBins - 1; ++k) {
        const std::complex<float> logResponse = Sample(envelopeBins_.data(), highWarp_[k]);
        response[k] = std::polar(std::exp(logResponse.real()), logResponse.imag());
    }
    response[kBins - 1] = std::exp(envelopeBins_[kEnvelopeLength / 2].real());

    for (int i = 0; i < 2 * kLowBins - 1; ++i) lowLogBins_[i] = Sample(envelopeBins_.data(), lowWarp_[i]).real();
    lowCepstrumFft_.Inverse(lowLogBins_.data(), lowQuefrency_.data());
    const float scale = 1.0f / kLowCepstrumLength;
    lowCepstrum[0] = lowQuefrency_[0] * scale;
    for (int m = 1; m < kLowCepstrum; ++m) lowCepstrum[m] = 2.0f * lowQuefrency_[m] * scale;
}

float TwoBandMlsaFilterAdapter::FilterLowBandSample(float x, const float* cepstrum) {
    x *= std::exp(cepstrum[0]);
    int offset = 0;
    for (const Stage& stage : kStages) {
        // Two delay lines in the shared ring: w, then y1, each long enough
        // for the stage's largest delay.
        const int span = stage.first + stage.count;
        const int wLine = offset;
        const int yLine = offset + span;
        offset += 2 * span;
        float y1 = 0.0f;
        float y2 = 0.0f;
        for (int i = 0; i < stage.count; ++i) {
            const float q = stage.scale * cepstrum[stage.first + i];
            const int delay = stage.first + i;
            y1 += q * ring_[static_cast<uint8_t>(ringIndex_ + wLine + delay)];
            y2 += q * ring_[static_cast<uint8_t>(ringIndex_ + yLine + delay)];
        }
        y1 *= kA1;
        y2 *= kA2;
        const float w = x + y1 - y2;
        ring_[static_cast<uint8_t>(ringIndex_ + wLine)] = w;
        ring_[static_cast<uint8_t>(ringIndex_ + yLine)] = y1;
        x += 2.0f * y1;
    }
    --ringIndex_;
    return x;
}

void TwoBandMlsaFilterAdapter::ProcessHop(int hop, const std::complex<float>* previousResponse,
                                          const std::complex<float>* currentResponse, const float* previousCepstrum,
                                          const float* currentCepstrum, float* completed) {
    // Analysis of the 120 samples of this hop.
    const float* segment = signal_ + hop * kHop;
    for (int t = 0; t < kWindow; ++t) hopSignal_[t] = window_[t] * segment[t];
    std::fill(hopSignal_.begin() + kWindow, hopSignal_.end(), 0.0f);
    hopFft_.Forward(hopSignal_.data(), hopBins_.data());

    // Low band: keep the bins below the crossover as a signal at a quarter of
    // the rate, overlap-add it, and filter the 15 samples it completes.
    for (int k = 0; k < kLowBins; ++k) lowBins_[k] = lowMask_[k] * hopBins_[k];
    lowBandFft_.Inverse(lowBins_.data(), lowSignal_.data());
    const float decimationScale = 1.0f / kHopLength;
    for (int n = 0; n < kLowWindow; ++n) lowOverlap_[n] += window_[kDecimation * n] * lowSignal_[n] * decimationScale;
    std::memmove(lowFiltered_, lowFiltered_ + kLowHop, sizeof(float) * (kLowWindow - kLowHop));
    float cepstrum[kLowCepstrum];
    for (int l = 0; l < kLowHop; ++l) {
        const float along = static_cast<float>(lowSampleInFrame_++) / (FrameLength / kDecimation);
        for (int m = 0; m < kLowCepstrum; ++m) {
            cepstrum[m] = (1.0f - along) * previousCepstrum[m] + along * currentCepstrum[m];
        }
        lowFiltered_[kLowWindow - kLowHop + l] = FilterLowBandSample(lowOverlap_[l], cepstrum);
    }
    std::memmove(lowOverlap_, lowOverlap_ + kLowHop, sizeof(float) * (kLowWindow - kLowHop));
    std::fill(lowOverlap_ + kLowWindow - kLowHop, lowOverlap_ + kLowWindow, 0.0f);

    // The filtered low band of the last 30 samples (a hop behind this hop's
    // window), back to the full-rate spectrum: interpolation by 4 multiplies
    // the bins by 4.
    for (int n = 0; n < kLowWindow; ++n) lowSignal_[n] = window_[kDecimation * n] * lowFiltered_[n];
    std::fill(lowSignal_.begin() + kLowWindow, lowSignal_.end(), 0.0f);
    lowBandFft_.Forward(lowSignal_.data(), lowBins_.data());

    // High band of the previous hop's window, so that both bands cover the
    // same samples, through the envelope interpolated across the frame.
    const float along = static_cast<float>(hop) / 4.0f;
    std::complex<float> combined[kBins];
    for (int k = 0; k < kBins; ++k) {
        const std::complex<float> response = (1.0f - along) * previousResponse[k] + along * currentResponse[k];
        combined[k] = (1.0f - lowMask_[k]) * previousSpectrum_[k] * response;
    }
    for (int k = 0; k < kLowBins; ++k) combined[k] += static_cast<float>(kDecimation) * lowBins_[k];
    std::copy(hopBins_.begin(), hopBins_.end(), previousSpectrum_);

    // Synthesis: overlap-add under the same window; 60 samples are complete.
    hopFft_.Inverse(combined, hopSignal_.data());
    for (int t = 0; t < kWindow; ++t) overlap_[t] += window_[t] * hopSignal_[t] * decimationScale;
    std::copy(overlap_, overlap_ + kHop, completed);
    std::memmove(overlap_, overlap_ + kHop, sizeof(float) * (kWindow - kHop));
    std::fill(overlap_ + kWindow - kHop, overlap_ + kWindow, 0.0f);
}

void TwoBandMlsaFilterAdapter::Apply(uint64_t count, double* samples) {
    if (count != FrameLength) {
        throw SynthesizerException("TwoBandMlsaFilterAdapter::Apply() Unsupported number of samples.");
    }
    const bool fresh = !initialized_;
    if (fresh) {
        std::fill(std::begin(signal_), std::end(signal_), 0.0f);
        std::fill(std::begin(previousSpectrum_), std::end(previousSpectrum_), std::complex<float>());
        std::fill(std::begin(overlap_), std::end(overlap_), 0.0f);
        std::fill(std::begin(lowOverlap_), std::end(lowOverlap_), 0.0f);
        std::fill(std::begin(lowFiltered_), std::end(lowFiltered_), 0.0f);
        initialized_ = true;
    }
    const int current = static_cast<int>(frameCounter_ & 1);
    const int previous = current ^ 1;
    ComputeEnvelope(responses_[current], lowCepstra_[current]);
    if (fresh) {
        // No earlier envelope to glide from.
        std::copy(responses_[current], responses_[current] + kBins, responses_[previous]);
        std::copy(lowCepstra_[current], lowCepstra_[current] + kLowCepstrum, lowCepstra_[previous]);
    }

    for (uint64_t n = 0; n < FrameLength; ++n) signal_[kHistory + n] = static_cast<float>(samples[n]);
    lowSampleInFrame_ = 0;
    for (int hop = 0; hop < 4; ++hop) {
        ProcessHop(hop, responses_[previous], responses_[current], lowCepstra_[previous], lowCepstra_[current],
                   output_ + hop * kHop);
    }
    std::memmove(signal_, signal_ + FrameLength, sizeof(float) * kHistory);
    ++frameCounter_;

    for (uint64_t n = 0; n < FrameLength; ++n) samples[n] = fresh ? 0.0 : static_cast<double>(output_[n]);
}

}  // namespace nwsinger2

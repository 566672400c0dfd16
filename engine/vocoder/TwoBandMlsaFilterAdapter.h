#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "engine/dsp/RealFft.h"
#include "engine/vocoder/IVocoderFilter.h"

namespace nwsinger2 {

// A single-precision, block-based synthesis filter with the envelope of the
// MLSA filter (the exponential of the mel-cepstrum, warped by alpha), split
// at 3375-5625 Hz: above, the excitation is filtered in the frequency domain
// by the envelope's complex response; below, it is decimated by 4 and
// filtered in the time domain by a minimum-phase cepstral filter. Works on
// whole frames of 240 samples at 48 kHz and gives out each frame one frame
// later (the first frame after a fresh start is silence).
class TwoBandMlsaFilterAdapter : public IVocoderFilter {
public:
    static constexpr uint64_t FrameLength = 240;

    explicit TwoBandMlsaFilterAdapter(uint64_t coefficientCount);

    // Limited to [-0.99609375, 0.99609375].
    void SetAlpha(double alpha) override;
    float GetAlpha() const { return alpha_; }
    // Where the linear frequencies k pi / 64 (k < 64) and pi i / 128 (i <= 32)
    // fall among the 257 bins of the envelope's 512-point transform.
    const float* GetHighBandWarp() const { return highWarp_; }
    const float* GetLowBandWarp() const { return lowWarp_; }

    void StartOfFrame(const double* melCepstrum, uint64_t frameLength, uint64_t begin) override;
    void Apply(uint64_t count, double* samples) override;
    void EndOfFrame() override {}
    void Reset() override;
    uint64_t GetLatency() override { return 1; }

private:
    static constexpr int kHop = 60;
    static constexpr int kWindow = 120;
    static constexpr int kHistory = 180;
    static constexpr int kBins = 65;
    static constexpr int kLowBins = 17;
    static constexpr int kLowWindow = 30;
    static constexpr int kLowHop = 15;
    static constexpr int kLowCepstrum = 32;
    static constexpr int kEnvelopeBins = 257;

    void ComputeEnvelope(std::complex<float>* response, float* lowCepstrum);
    void ProcessHop(int hop, const std::complex<float>* previousResponse, const std::complex<float>* currentResponse,
                    const float* previousCepstrum, const float* currentCepstrum, float* completed);
    float FilterLowBandSample(float x, const float* cepstrum);

    uint64_t coefficientCount_;
    std::vector<float> coefficients_;
    float alpha_ = 0.0f;
    float highWarp_[kBins - 1];
    float lowWarp_[kLowBins * 2 - 1];

    // Transforms and their work areas.
    RealFft<float> envelopeFft_;
    RealFft<float> hopFft_;
    RealFft<float> lowCepstrumFft_;
    RealFft<float> lowBandFft_;
    std::vector<float> envelopeInput_;
    std::vector<std::complex<float>> envelopeBins_;
    std::vector<float> hopSignal_;
    std::vector<std::complex<float>> hopBins_;
    std::vector<float> lowSignal_;
    std::vector<std::complex<float>> lowBins_;
    std::vector<std::complex<float>> lowLogBins_;
    std::vector<float> lowQuefrency_;

    float window_[kWindow];
    float lowMask_[kBins];

    // Per-frame envelopes, used alternately by the frame counter's parity.
    uint64_t frameCounter_ = 0;
    std::complex<float> responses_[2][kBins];
    float lowCepstra_[2][kLowCepstrum];

    // Signal state.
    bool initialized_ = false;
    float signal_[kHistory + FrameLength];
    std::complex<float> previousSpectrum_[kBins];
    float overlap_[kWindow];
    float lowOverlap_[kLowWindow];
    float lowFiltered_[kLowWindow];
    float ring_[256];
    uint8_t ringIndex_ = 0;
    int lowSampleInFrame_ = 0;
    float output_[FrameLength];
};

}  // namespace nwsinger2

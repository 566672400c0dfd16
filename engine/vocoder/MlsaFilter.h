#pragma once

#include <cstdint>
#include <vector>

#include "engine/dsp/InstructionSet.h"
#include "engine/vocoder/IVocoderFilter.h"

namespace nwsinger2 {

// The MLSA (mel-log spectrum approximation) synthesis filter in double
// precision: a gain exp(b0), then exp(b1 Phi1(z)) and exp(sum_{m>=2} bm Phim(z))
// each realised by a modified Pade approximation of the exponential, with the
// coefficients ramped linearly sample by sample across a frame.
class MlsaFilter : public IVocoderFilter {
public:
    // Register widths the filter can run with; each gives the same output.
    using InstructionSet = nwsinger2::InstructionSet;
    // The widest set this processor runs.
    static InstructionSet WidestSupported() { return WidestInstructionSet(); }

    // coefficientCount = order + 1, at least 2.
    explicit MlsaFilter(uint64_t coefficientCount);

    // Orders up to 3 become 4, above 7 become 7; used from the next fresh start.
    void SetPadeOrder(uint64_t order);
    uint64_t GetPadeOrder() const { return padeOrder_; }
    double GetAlpha() const { return alpha_; }

    // Limited to [-1, 0.6].
    void SetAlpha(double alpha) override;
    void StartOfFrame(const double* melCepstrum, uint64_t frameLength, uint64_t begin) override;
    void Apply(uint64_t count, double* samples) override;
    void EndOfFrame() override;
    void Reset() override;
    uint64_t GetLatency() override { return 0; }

    // Runs with at most `widest` (and what the processor has) from the next
    // fresh start; by default with the widest the processor has.
    void LimitInstructionSet(InstructionSet widest);
    InstructionSet GetInstructionSet() const { return instructionSet_; }

private:
    void CreateBuffer();

    uint64_t coefficientCount_;
    uint64_t padeOrder_ = 5;
    double alpha_ = 0.55;
    double oneMinusAlphaSquared_ = 1.0 - 0.55 * 0.55;

    // Everything per frame and per sample lives in one buffer, made by the
    // first StartOfFrame after construction or Reset; nothing is allocated
    // after that.
    std::vector<double> buffer_;
    InstructionSet instructionSet_ = WidestSupported();
    InstructionSet activeInstructionSet_ = InstructionSet::Sse2;
    uint64_t activePadeOrder_ = 0;
    uint64_t lanes_ = 0;
    double* current_ = nullptr;
    double* target_ = nullptr;
    double* increment_ = nullptr;
    double* firstDelays_ = nullptr;
    double* firstTaps_ = nullptr;
    double* secondInputs_ = nullptr;
    double* secondDelays_ = nullptr;
};

}  // namespace nwsinger2

#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Lowers the mel-cepstral envelope around the first harmonic where it stands
// more than a threshold above the envelope at the second harmonic. The
// lowering grows over a margin above the threshold to (1 - factor) of the
// excess, so a factor of 1 changes nothing.
class FirstHarmonicSuppressor : public SingleInputNode<double> {
public:
    // lf0: log F0 per frame (NoValue unvoiced); alpha: all-pass constant per frame.
    FirstHarmonicSuppressor(IRandomAccessParameter<double>* source, IRandomAccessParameter<double>* lf0,
                            IRandomAccessParameter<double>* alpha, uint64_t dimension, int64_t samplingFrequency);

    // Kept within [0, 1]; false for a negative value.
    bool SetFactor(double factor);
    // In dB; a negative value counts as 0.
    void SetThreshold(double decibels);
    void SetMargin(double decibels);

    bool Open() override;
    void Close() override;
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    void Suppress(double* coefficients, double logF0, double alpha);

    IRandomAccessParameter<double>* lf0_;
    IRandomAccessParameter<double>* alpha_;
    uint64_t dimension_;
    double nyquist_;
    double factor_ = 1.0;
    double threshold_;
    double margin_;
    std::vector<double> firstCosines_;
    std::vector<double> secondCosines_;
    GeneratedParameters<double> lf0Values_;
    GeneratedParameters<double> alphaValues_;
};

}  // namespace nwsinger2

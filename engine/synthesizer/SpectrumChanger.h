#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/Matrix.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Multiplies every mel-cepstral frame by one fixed matrix that, on the warped
// frequency axis, flattens the spectral envelope in steps from 100 Hz up and
// pulls every bin from 500 Hz up towards the mean of those bins.
class SpectrumChanger : public SingleInputNode<double> {
public:
    // A rate of 1 keeps the bins above 500 Hz; 0 replaces them by their mean.
    // No steps and a rate of 1 leave frames unchanged.
    SpectrumChanger(IRandomAccessParameter<double>* source, uint64_t dimension, double samplingFrequency,
                    uint64_t stepCount, bool logScaleSteps, double averagingRate);

    // Row-major dimension x dimension; empty when frames pass unchanged.
    const Matrix<double>& GetTransform() const { return transform_; }

    // Frames of another dimension are not delivered.
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    // The bin of a frequency on the warped axis of 2048 bins up to half the
    // sampling frequency.
    static int64_t WarpedBin(double frequency, double samplingFrequency);

private:
    uint64_t dimension_;
    Matrix<double> transform_;
    std::vector<double> scratch_;
};

}  // namespace nwsinger2

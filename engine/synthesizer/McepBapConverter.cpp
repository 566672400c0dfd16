/*
 * Multiplies a slice of each input frame by a cosine matrix built once in the constructor, giving
 * one value per band, and maps each to an aperiodicity held strictly between 0 and 1. The noise
 * weights follow from the largest of these. Values outside the slice are copied around it, so
 * input and output frames differ in length by coefficientCount_ - 22. Read pulls its input through
 * inputFrames_, which Open empties.
 */
#include "engine/synthesizer/McepBapConverter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

namespace {

constexpr double kBandCentres[McepBapConverter::kBands] = {1000, 2000,  3000,  4000,  5000, 6000,
                                                           8000, 10000, 12000, 16000, 24000};
constexpr double kNoiseWeights[McepBapConverter::kBands] = {0.025, 0.05, 0.075, 0.1, 0.125, 0.15,
                                                            0.2,   0.2,  0.2,   0.2, 0.2};
constexpr double kTopFrequency = 24000.0;
constexpr double kWarpAlpha = 0.55;
constexpr double kLowest = 0.000001;
constexpr double kHighest = 0.999999;

}  // namespace

// Row i evaluates the cepstrum at band centre i on the warped axis.
McepBapConverter::McepBapConverter(IRandomAccessParameter<double>* source, int32_t kind, uint64_t coefficientCount,
                                   uint64_t beginIndex)
    : SingleInputNode<double>(source),
      kind_(kind),
      coefficientCount_(coefficientCount),
      beginIndex_(beginIndex),
      bandMatrix_(kBands, coefficientCount) {
    for (uint64_t i = 0; i < kBands; ++i) {
        for (uint64_t j = 0; j < coefficientCount; ++j) {
            // For j = 0 x is 0 and the entry is 1 in each row, so coefficient 0 shifts all bands
            // alike. The divisor below stays at 0.45 or more. At 12000 with j = 1, x is pi / 2 and
            // the entry is about -0.845.
            const double x = static_cast<double>(j) * M_PI * kBandCentres[i] / kTopFrequency;
            bandMatrix_(i, j) =
                std::cos(x + 2.0 * std::atan(kWarpAlpha * std::sin(x) / (1.0 - kWarpAlpha * std::cos(x))));
        }
    }
}

bool McepBapConverter::Open() {
    inputFrames_.GetMatrix().Resize(0, 0);
    return input_->Open();
}

// A value of 0 gives 0.999999, 0.000001, 0.5 and 0.5 for the four kinds in order, the first two by
// the clamp. An unknown kind is only clamped.
double McepBapConverter::ToAperiodicity(double value) const {
    switch (kind_) {
        case kExponential: value = std::exp(value); break;
        case kOneMinusExponential: value = 1.0 - std::exp(value); break;
        case kLogistic: value = 1.0 / (1.0 + std::exp(-value)); break;
        case kNegatedLogistic: value = 1.0 / (1.0 + std::exp(value)); break;
        default: break;
    }
    return std::clamp(value, kLowest, kHighest);
}

uint64_t McepBapConverter::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    const uint64_t outputDimension = out.GetDimension();
    // Without this check the 22 values would run past the end of the output frame, and the tail
    // length below would wrap.
    if (outputDimension < beginIndex_ + kOutputValues) {
        throw SynthesizerException("McepBapConverter::Read() Dimension of parameters is wrong.");
    }
    // With 60 output values, 25 coefficients and begin 35, the input has 63 values and the tail 3.
    // Adding before subtracting keeps the unsigned result from passing below zero.
    const uint64_t inputDimension = outputDimension + coefficientCount_ - kOutputValues;
    inputFrames_.GetMatrix().Resize(count, inputDimension);
    const uint64_t read = input_->Read(count, inputFrames_);
    const uint64_t tail = inputDimension - beginIndex_ - coefficientCount_;
    // Only frames the input delivered are written; the rest of out is left as it was.
    for (uint64_t f = 0; f < read; ++f) {
        const double* in = inputFrames_.GetVector(f);
        double* frame = out.GetVector(f);
        std::copy_n(in, beginIndex_, frame);
        std::copy_n(in + beginIndex_ + coefficientCount_, tail, frame + beginIndex_ + kOutputValues);
        double* bands = frame + beginIndex_;
        double largest = 0.0;
        for (uint64_t i = 0; i < kBands; ++i) {
            double sum = 0.0;
            for (uint64_t j = 0; j < coefficientCount_; ++j) sum += bandMatrix_(i, j) * in[beginIndex_ + j];
            bands[i] = ToAperiodicity(sum);
            largest = i == 0 ? bands[i] : std::max(largest, bands[i]);
        }
        // The weights follow the largest band, not their own: a largest of 0.8 gives 0.02 for the
        // first and 0.16 from the seventh on.
        for (uint64_t i = 0; i < kBands; ++i) bands[kBands + i] = largest * kNoiseWeights[i];
    }
    return read;
}

}  // namespace nwsinger2

/*
 * Scales columns of each frame in place, in the caller's buffer, once the input has filled it.
 * Read walks only the columns of the scale list, so a limit set for a column past its end has no
 * effect.
 */
#include "engine/synthesizer/ParameterScaleConverter.h"

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/SetBoundEntry.h"

namespace nwsinger2 {

namespace {
constexpr double kUnscaled = 1.0;
}

void ParameterScaleConverter::SetChange(uint64_t index, double scale) {
    SetBoundEntry(scales_, index, scale, kUnscaled);
}

double ParameterScaleConverter::GetChange(uint64_t index) {
    return index < scales_.size() ? scales_[index] : kUnscaled;
}

void ParameterScaleConverter::SetLowerLimit(uint64_t index, double value) {
    SetBoundEntry(lowerLimits_, index, value, NoValue);
}

void ParameterScaleConverter::SetUpperLimit(uint64_t index, double value) {
    SetBoundEntry(upperLimits_, index, value, NoValue);
}

uint64_t ParameterScaleConverter::Read(uint64_t count, IParameters<double>& out) {
    const uint64_t read = input_->Read(count, out);
    if (scales_.empty()) return read;
    // The loop indexes each frame by scale column, so a narrower frame would be written past its
    // end.
    if (out.GetDimension() < scales_.size()) {
        throw SynthesizerException("ParameterScaleConverter::Read() Given index is out of range.");
    }
    for (uint64_t i = 0; i < read; ++i) {
        double* frame = out.GetVector(i);
        for (uint64_t j = 0; j < scales_.size(); ++j) {
            double& value = frame[j];
            // Scaling the marker would turn it into an ordinary number.
            if (value == NoValue) continue;
            value *= scales_[j];
            const double lower = j < lowerLimits_.size() ? lowerLimits_[j] : NoValue;
            const double upper = j < upperLimits_.size() ? upperLimits_[j] : NoValue;
            // Limits act on the scaled value: 3.0 times 2.0 under an upper limit of 5.0 gives 5.0.
            if (lower != NoValue && value < lower) value = lower;
            if (upper != NoValue && value > upper) value = upper;
        }
    }
    return read;
}

}  // namespace nwsinger2

/*
 * Reads the input's frames, then adds one value per frame to a range of columns or multiplies them
 * by it. That value is the sum of the style values weighted by the frame's ratios. Without a mode,
 * style values or a column range, the frames pass unchanged and no ratios are asked for.
 */
#include "engine/synthesizer/ParameterChangerAccordingToStyle.h"

#include <algorithm>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

void ParameterChangerAccordingToStyle::SetParameters(int32_t mode, const std::vector<double>& styleValues,
                                                     uint64_t begin, uint64_t end) {
    mode_ = mode;
    styleValues_ = styleValues;
    begin_ = begin;
    end_ = end;
}

uint64_t ParameterChangerAccordingToStyle::Read(uint64_t count, IParameters<double>& out) {
    // Taken before the read moves the input on, since ratios are looked up by absolute frame.
    const uint64_t start = input_->GetPosition();
    const uint64_t n = input_->Read(count, out);
    if (mode_ == kNone || styleValues_.empty() || begin_ >= end_) return n;
    const double missing = mode_ == kMultiply ? 1.0 : 0.0;
    const uint64_t end = std::min(out.GetDimension(), end_);
    for (uint64_t i = 0; i < n; ++i) {
        if (!ratio_->GetRatioList(start + i, weights_)) throw SynthesizerException("Cannot get interpolation ratio.");
        double value = 0.0;
        for (uint64_t j = 0; j < weights_.size(); ++j) {
            // Ratios 0.25 and 0.75 with the single style value 4 give 1 when adding and 0.25 * 4 +
            // 0.75 * 1 = 1.75 when multiplying.
            value += weights_[j] * (j < styleValues_.size() ? styleValues_[j] : missing);
        }
        if ((mode_ == kAdd && value == 0.0) || (mode_ == kMultiply && value == 1.0)) continue;
        double* frame = out.GetVector(i);
        for (uint64_t c = begin_; c < end; ++c) {
            // The marker is compared exactly, so arithmetic would turn it into an ordinary number.
            if (frame[c] == NoValue) continue;
            if (mode_ == kAdd) frame[c] += value;
            if (mode_ == kMultiply) frame[c] *= value;
        }
    }
    return n;
}

}  // namespace nwsinger2

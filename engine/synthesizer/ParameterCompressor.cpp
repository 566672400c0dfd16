/*
 * Shifts the leading values of each frame in place and then squeezes what exceeds a threshold.
 * Settings are indexed by column and trailing neutral ones are trimmed, so an empty list means no
 * work, and the list's length is the smallest frame width Read accepts.
 */
#include "engine/synthesizer/ParameterCompressor.h"

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

void ParameterCompressor::SetParameters(uint64_t index, double threshold, double shift, double rate) {
    if (index >= settings_.size()) settings_.resize(index + 1);
    // Columns skipped by the resize hold the defaults, shift 0 and rate 1, which change nothing.
    settings_[index] = Setting{threshold, shift, rate};
    while (!settings_.empty() && settings_.back().shift == 0.0 && settings_.back().rate == 1.0) settings_.pop_back();
}

uint64_t ParameterCompressor::Read(uint64_t count, IParameters<double>& out) {
    const uint64_t read = input_->Read(count, out);
    if (settings_.empty()) return read;
    if (out.GetDimension() < settings_.size()) {
        throw SynthesizerException("ParameterCompressor::Read() Given index is out of range.");
    }
    for (uint64_t i = 0; i < read; ++i) {
        double* frame = out.GetVector(i);
        for (uint64_t k = 0; k < settings_.size(); ++k) {
            double& value = frame[k];
            if (value == NoValue) continue;
            const Setting& setting = settings_[k];
            value += setting.shift;
            if (setting.rate != 1.0 && value > setting.threshold) {
                // Threshold 10, shift 2, rate 0.5: 12 is shifted to 14, then becomes (14 - 10) *
                // 0.5 + 10 = 12.
                value = (value - setting.threshold) * setting.rate + setting.threshold;
            }
        }
    }
    return read;
}

}  // namespace nwsinger2

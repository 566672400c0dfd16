#pragma once

#include <cmath>
#include <cstdint>

namespace nwsinger2 {

// The pitch pulses of the excitations: a pulse of height sqrt(period) each
// time the phase counter reaches the period, the period gliding linearly
// across a frame. Entering a voiced stretch sets the phase to the period, so
// the first sample carries a pulse. Every voiced sample is lowered by the
// train's mean, sqrt(period) / period, so that the train has no DC: a pulse
// train of unit power would otherwise carry a DC of 1 / sqrt(period), which
// the synthesis filter's gain at 0 Hz turns into an offset that changes from
// note to note (high notes and close vowels the most).
class PulseTrain {
public:
    void BeginFrame(double period, uint64_t frameLength) {
        if (period == 0.0 || period_ == 0.0) {
            period_ = period;
            phase_ = period;
            increment_ = 0.0;
        } else {
            increment_ = (period - period_) / static_cast<double>(frameLength);
        }
    }
    void EndFrame(double period) { period_ = period; }

    bool IsVoiced() const { return period_ != 0.0; }
    double GetPeriod() const { return period_; }

    // For a voiced sample: the pulse, or nothing between pulses, less the mean.
    double NextPulse() {
        const double mean = 1.0 / std::sqrt(period_);
        phase_ += 1.0;
        if (phase_ < period_) return -mean;
        phase_ -= period_;
        return std::sqrt(period_) - mean;
    }
    // Moves the period one sample along its glide.
    void Step() { period_ += increment_; }

    void Reset() { period_ = phase_ = increment_ = 0.0; }

private:
    double increment_ = 0.0;
    double period_ = 0.0;
    double phase_ = 0.0;
};

}  // namespace nwsinger2

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace cantelo {

class IFrameParameter;

// The vibrato curves' kinds, ranges and number texts, shared by both vibrato views.
namespace vibrato {

constexpr int kAmplitude = 9;
constexpr int kFrequency = 10;
constexpr int kPitch = 8;
constexpr int kPitchWithVibrato = 11;
constexpr double kAmplitudeMinimum = 0.0, kAmplitudeMaximum = 400.0;
constexpr double kFrequencyMinimum = 2.0, kFrequencyMaximum = 10.0;

inline double Minimum(int kind) {
    return kind == kAmplitude ? kAmplitudeMinimum : kFrequencyMinimum;
}
inline double Maximum(int kind) {
    return kind == kAmplitude ? kAmplitudeMaximum : kFrequencyMaximum;
}

// "Cent" for the amplitude, "Hz" for the frequency.
juce::String GetVibratoUnit(int kind);
// Two decimals and the unit; empty in display mode 0.
juce::String FormatVibratoNumber(double value, int kind, int displayMode);
// A user (or new) value against the analysed reference in the display mode.
juce::String FormatVibratoValue(double reference, double value, int kind, int displayMode);
// The text of a frame: the cached analysed value against the user's value; the
// loading text while the frame is still being loaded.
juce::String GetVibratoValueText(IFrameParameter& frameParameter, const std::vector<double>& cache, int kind,
                                 int frame, int displayMode, bool loading);

}  // namespace vibrato

}  // namespace cantelo

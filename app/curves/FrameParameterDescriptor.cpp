/*
 * Supplies the fixed settings of seven curves; each accessor builds its descriptor on the first
 * call and returns that same object from then on, so the references stay valid while the program
 * runs.
 */
#include "app/curves/FrameParameterDescriptor.h"

#include <cmath>

namespace cantelo {

namespace {
// ln 20 Hz .. ln 6455.7 Hz: 100 semitones, MIDI notes 15.5 to 115.5.
constexpr double kPitchMinimum = 2.9957;
constexpr double kPitchMaximum = 8.77271977008;

// Takes a natural-log level: 20 / ln 10 is about 8.686, so Volume's range of -5 to 10 reads as
// about -43.4 to 86.9 dB.
double ToDecibels(double v, double) {
    return v * 20.0 / std::log(10.0);
}
// The offset is added to the logarithm and so multiplies the frequency: ln 2 (0.6931) doubles it.
double ToHertz(double v, double offset) {
    return std::exp(v + offset);
}
double AsItIs(double v, double) {
    return v;
}
}  // namespace

const FrameParameterDescriptor& FrameParameterDescriptor::Volume() {
    static const FrameParameterDescriptor d{7, 3, 3, -5.0, 10.0, true, false, ToDecibels, "dB"};
    return d;
}

const FrameParameterDescriptor& FrameParameterDescriptor::Pitch() {
    static const FrameParameterDescriptor d{8, 4, 2, kPitchMinimum, kPitchMaximum, false, true, ToHertz, "Hz"};
    return d;
}

const FrameParameterDescriptor& FrameParameterDescriptor::Age() {
    static const FrameParameterDescriptor d{6, 8, 6, -1.0, 1.0, true, false, AsItIs, {}};
    return d;
}

const FrameParameterDescriptor& FrameParameterDescriptor::Husky() {
    static const FrameParameterDescriptor d{12, 9, 7, -20.0, 20.0, true, false, AsItIs, {}};
    return d;
}

// Shares colour, clipboard kind and range with Pitch but reads another curve, 11 instead of 8.
const FrameParameterDescriptor& FrameParameterDescriptor::PitchWithVibrato() {
    static const FrameParameterDescriptor d{11, 4, 2, kPitchMinimum, kPitchMaximum, false, false, ToHertz, "Hz"};
    return d;
}

const FrameParameterDescriptor& FrameParameterDescriptor::VibratoAmplitude() {
    static const FrameParameterDescriptor d{9, 5, 4, 0.0, 400.0, true, true, AsItIs, "Cent"};
    return d;
}

const FrameParameterDescriptor& FrameParameterDescriptor::VibratoFrequency() {
    static const FrameParameterDescriptor d{10, 6, 5, 2.0, 10.0, true, true, AsItIs, "Hz"};
    return d;
}

}  // namespace cantelo

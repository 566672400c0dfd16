#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

namespace cantelo {

// What sets one curve panel apart from the others: the curve it edits, its colour,
// clipboard kind and value range, and how its values read on screen.
struct FrameParameterDescriptor {
    int64_t kind;
    int colourIndex;
    int clipboardKind;
    double minimum;
    double maximum;
    // True: the panel always shows [minimum, maximum]; false: it follows the editor's
    // vertical view like the note area.
    bool fixedRange;
    // Shift with the eraser writes "no value" instead of removing the edit.
    bool allowNone;
    // (value, display offset) -> the number shown.
    std::function<double(double, double)> toDisplay;
    juce::String unit;

    static const FrameParameterDescriptor& Volume();
    static const FrameParameterDescriptor& Pitch();
    static const FrameParameterDescriptor& Age();
    static const FrameParameterDescriptor& Husky();
    // The computed pitch curve with vibrato, shown read-only.
    static const FrameParameterDescriptor& PitchWithVibrato();
    // The two rows of the detailed vibrato view: depth in cents and rate in hertz.
    static const FrameParameterDescriptor& VibratoAmplitude();
    static const FrameParameterDescriptor& VibratoFrequency();
};

}  // namespace cantelo

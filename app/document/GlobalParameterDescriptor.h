#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// One slider of the global-parameter panel: its range, the value it returns to on
// double-click, and its names. Copies share the texts and the identifier.
struct GlobalParameterDescriptor {
    int kind = 0;
    double minimum = 0.0;
    double maximum = 1.0;
    double interval = 0.0;  // 0: continuous
    double defaultValue = 0.0;
    bool symmetricSkew = false;
    double skewFactor = 1.0;  // used only with symmetricSkew
    juce::String shortName;
    juce::Identifier property;
    int colourId = 0;
    juce::String displayName;

    // The slider's skew: the own factor when symmetric about the middle, otherwise the one
    // that puts the default value at the middle of the slider.
    double GetSkew() const;
};

}  // namespace cantelo

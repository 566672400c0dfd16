#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The choices shown for settings, by stored value. Each is shown through the
// interface translation, so each text is also the key of its translations.
extern const juce::StringArray NumericValueDisplayModes;
extern const juce::StringArray ScoreBackgroundTypes;
extern const juce::StringArray AdjustBackgroundTypes;
extern const juce::StringArray ColorModeNames;
// The text encodings offered when a MIDI file is imported.
extern const juce::StringArray MidiTextEncodings;
// The default of the setting mouse_wheel_direction: three false flags.
extern const juce::var DefaultMouseWheelDirection;

}  // namespace cantelo

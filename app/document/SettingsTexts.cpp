/*
 * Holds the option texts for several settings plus one default value; an entry's position is the
 * stored value it stands for, so reordering a list changes what stored settings mean.
 */
#include "app/document/SettingsTexts.h"

namespace cantelo {

const juce::StringArray NumericValueDisplayModes{"Hide", "Current value only", "Current value + Difference",
                                                 "Only difference"};
const juce::StringArray ScoreBackgroundTypes{"Rainbow", "Gray", "Simple"};
const juce::StringArray AdjustBackgroundTypes{"Default", "Gray"};
const juce::StringArray ColorModeNames{"Dark Mode", "Light Mode"};
const juce::StringArray MidiTextEncodings{"UTF-8", "Shift_JIS"};
const juce::var DefaultMouseWheelDirection{juce::Array<juce::var>{false, false, false}};

}  // namespace cantelo

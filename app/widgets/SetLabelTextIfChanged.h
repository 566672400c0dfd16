#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// Sets a label's text only when it differs, without a change notification, and
// tells assistive technology the title changed; equal text changes nothing.
void SetLabelTextIfChanged(juce::Label& label, const juce::String& text);

}  // namespace cantelo

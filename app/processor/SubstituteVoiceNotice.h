#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The notice that a loaded song track sings with another voice because its own voice
// is not installed here: an information box that does not wait for its answer.
// Message thread only.
void ShowSubstituteVoiceNotice();

// The notice's title and its translated text.
juce::String SubstituteVoiceNoticeTitle();
juce::String SubstituteVoiceNoticeText();

}  // namespace cantelo

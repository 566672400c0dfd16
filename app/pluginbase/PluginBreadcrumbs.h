#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

class SentryWrapper;

// The plug-ins' crash-report breadcrumbs (level "Normal"); nothing without a reporter.
// Not for the audio thread: a breadcrumb builds texts and writes the log.
void AddPluginBreadcrumb(SentryWrapper* reporter, const juce::String& text);

// "Voice:" with the voice file's name without extension, ", Ver:" and the voice's version.
juce::String VoiceBreadcrumb(const juce::ValueTree& voiceInformation);

// "LoadStateInformation is_state_information_dirty_ = " with the flag as "true" or "false".
juce::String LoadStateBreadcrumb(bool dirty);

}  // namespace cantelo

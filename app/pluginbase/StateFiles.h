#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

// The state files both plug-ins save and load: small, so a larger file is not one of ours.
inline constexpr juce::int64 kMaxStateFileBytes = juce::int64{256} << 20;

// Writes the state whole or not at all (see AtomicFile); false when it could not be.
bool WriteStateFile(const juce::File& file, const std::function<void(juce::OutputStream&)>& write);

// For a state a newer version wrote: shows the warning naming that version (the given
// one, or a message box when none is given), which runs apply once the user has read
// it, and answers true. False, showing nothing, for a state this version reads as it is.
bool WarnBeforeNewerState(const juce::ValueTree& loaded,
                          const std::function<void(const juce::String& text, std::function<void()> apply)>& warning,
                          std::function<void()> apply);

}  // namespace cantelo

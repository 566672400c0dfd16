#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

// Tells the user how one voice's deletion went: a failure (refused or not removed) or
// the advice that its files are gone.
using VoiceDeletionReport = std::function<void(bool failed, const juce::String& text)>;

// Removes the install folders of the voices the user asked to delete, each in turn. A
// voice whose folder is not plainly inside the voices folder, or that holds a voice
// file a track sings with (one of loadedVoiceFiles), is refused and left on disk.
void DeleteInstalledVoices(const std::vector<VoiceInformation_V2>& voices, const juce::File& voicesFolder,
                           const juce::StringArray& loadedVoiceFiles, const VoiceDeletionReport& report);

}  // namespace cantelo

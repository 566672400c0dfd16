#pragma once

#include <juce_core/juce_core.h>

#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

// What a voice needs of this program and where to get a newer one.
namespace VoiceLinks {

// The program version a voice is checked against.
bool IsUsableByThisVersion(const VoiceInformation_V2& voice);
// The text that tells the user which version a voice needs.
juce::String UpdateText(const VoiceInformation_V2& voice);
// Opens the web site's download page in the browser.
void OpenDownloadPage();
// Where the voice file lies once installed under the voices folder; juce::File() for
// names that are no plain file names.
juce::File InstalledVoiceFile(const VoiceInformation_V2& voice, const juce::File& voicesFolder);

}  // namespace VoiceLinks

}  // namespace cantelo

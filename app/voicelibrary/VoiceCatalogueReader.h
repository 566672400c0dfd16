#pragma once

#include <juce_core/juce_core.h>

#include "app/voicelibrary/VoiceCatalogue.h"

// Catalogue entries in the JSON form their source delivers. A member is read only
// when it is present with the expected JSON type; anything else leaves the field at
// its default, and nothing is reported. Every record keeps its own copy of the roots.

namespace cantelo {

SpeakerInformation_V2 ReadSpeakerInformation(const juce::var& entry, const VoiceFileHashes& roots);
VoiceInformation_V2 ReadVoiceInformation(const juce::var& element, const VoiceFileHashes& roots);
VocoderInformation_V2 ReadVocoderInformation(const juce::var& element, const VoiceFileHashes& roots);
SpecialSymbolInformation ReadSpecialSymbolInformation(const juce::var& element);

// The text from its last "." on, the "." included; empty without a ".".
juce::String ExtensionOf(const juce::String& text);

// A JSON array of catalogue entries replaces the catalogue's speakers, in array
// order, read with its roots. False, with the catalogue unchanged, for a text that
// is no JSON array.
bool ReadVoiceCatalogue(const juce::String& jsonText, VoiceCatalogue& catalogue);

}  // namespace cantelo

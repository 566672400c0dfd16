#pragma once

#include <juce_core/juce_core.h>

#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

// The last good catalogue answer, kept beside the voices so that installed voices
// resolve without the web service, together with the entries of every voice the
// programs installed themselves.
inline constexpr const char* kSavedVoiceCatalogueName = "voice_catalogue.json";
inline constexpr juce::int64 kMaxSavedVoiceCatalogueBytes = juce::int64{32} << 20;

// Replaces the catalogue's speakers with the saved entries, read with its roots; false,
// with the catalogue unchanged, when there is no such file, it is larger than the bound,
// or it holds no JSON array.
bool ReadSavedVoiceCatalogue(const juce::File& voicesFolder, VoiceCatalogue& catalogue);
// Writes the answer through a temporary file and a rename, so a reader sees the old
// or the new catalogue, never a part. A speaker the saved file lists with a voice
// installed in the voices folder stays listed when the answer leaves it out, so a voice
// once installed still resolves offline. False when it could not be written. Saves and
// records of one voices folder, in any of this user's processes, take turns.
bool SaveVoiceCatalogue(const juce::File& voicesFolder, const juce::String& jsonText);
// Records installed voices' entries (a JSON array of catalogue entries) in the saved
// catalogue: each takes the place of the saved entry of the same speaker (name and
// kind) or is added at the end. False when the text is no JSON array or the file could
// not be written.
bool RecordInSavedVoiceCatalogue(const juce::File& voicesFolder, const juce::String& entriesJson);

}  // namespace cantelo

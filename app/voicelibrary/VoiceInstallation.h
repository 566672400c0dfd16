#pragma once

#include <juce_core/juce_core.h>

#include "app/document/VoiceCatalogueRecords.h"

// Where a voice version lies once installed: root / voice file name without its
// extension / version. A download writes each file as name + ".tmp" first, so only
// the final names count. A voice file name or version that is no plain file name
// (see IsPlainFileName) gives juce::File().

namespace cantelo {

juce::File GetVoiceInstallFolder(const VoiceInformation_V2& voice, const juce::File& root);
// The voice file (and its library file, when it has one) exist as files under the
// root of the kind (1 or 2) in the voice's own install roots. Any other kind, and a
// root that is no absolute path, give false.
bool IsVoiceInstalled(const VoiceInformation_V2& voice, int kind);
// The voice's install folder under the voices folder when it lies strictly inside it
// once both paths are resolved (links included); otherwise juce::File().
juce::File GetContainedVoiceInstallFolder(const VoiceInformation_V2& voice, const juce::File& voicesFolder);

}  // namespace cantelo

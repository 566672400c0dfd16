#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

// Where the download manager puts a speaker's picture: the voices folder / the
// speaker's newest voice file name without its extension / the last segment of the
// picture's address. None when the speaker has no voice or a name is no plain file
// name.
juce::File GetSpeakerPictureFile(const SpeakerInformation_V2& speaker, const juce::File& voicesFolder);

// That file as a drawable; null when it is missing, is a folder, is larger than
// kMaxSpeakerPictureBytes or cannot be decoded.
std::unique_ptr<juce::Drawable> LoadSpeakerPicture(const SpeakerInformation_V2& speaker,
                                                   const juce::File& voicesFolder);

}  // namespace cantelo

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

// What the voice box and the voice list ask of the song track that owns them. They never
// act on voices themselves: selecting, downloading and deleting go through here. Every
// call comes on the message thread.
class ISpeakerControl {
public:
    virtual ~ISpeakerControl() = default;

    virtual void DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) = 0;
    // Whether the voice is now the track's voice; a refusal is the owner's to explain.
    virtual bool SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) = 0;
    // True while the voice's files are queued or transferring.
    virtual bool GetVoiceDownloadState(const VoiceInformation_V2& voice) = 0;
    // 0 to 100: how far the voice's transfer has come.
    virtual int GetAssetDownloadState(const VoiceInformation_V2& voice) = 0;
    virtual void DeleteVoice(const std::vector<VoiceInformation_V2>& voices) = 0;
    // The full paths of the voice files the track has loaded.
    virtual juce::StringArray GetLoadedVoiceFiles() = 0;
};

}  // namespace cantelo

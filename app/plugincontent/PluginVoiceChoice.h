#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "app/voiceviews/ISpeakerControl.h"

namespace cantelo {

class PluginContent;
class SpeakerDataDownloadManager;

// What a plug-in content's voice box asks for: a listed voice downloaded, an installed
// singing voice loaded into the track (its notes' languages reassigned when the voice's
// languages differ), the download states, and installed voices deleted except those
// some track has loaded. Failures are shown in the content's status line. The content
// owns it.
class PluginVoiceChoice : public ISpeakerControl {
public:
    PluginVoiceChoice(PluginContent& content, SpeakerDataDownloadManager& downloadManager);

    void DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) override;
    bool SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) override;
    bool GetVoiceDownloadState(const VoiceInformation_V2& voice) override;
    int GetAssetDownloadState(const VoiceInformation_V2& voice) override;
    void DeleteVoice(const std::vector<VoiceInformation_V2>& voices) override;
    juce::StringArray GetLoadedVoiceFiles() override;

private:
    PluginContent& content;
    SpeakerDataDownloadManager& downloadManager;
};

}  // namespace cantelo

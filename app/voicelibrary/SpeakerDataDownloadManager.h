#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/voicelibrary/SpeakerAssetDownloader.h"

namespace cantelo {

class FermataApiClient;

// Downloads voice versions (voice file, then library file) and speaker pictures into
// the voices folder, one transfer at a time, and tells its listeners when a voice or a
// picture has no transfer left. A file is installed only once verified; a voice counts
// as downloaded only when all its files were. Lives on the message thread, with a
// client that outlives it; destroyed mid-transfer, it calls nobody.
class SpeakerDataDownloadManager : public juce::ChangeListener, private juce::AsyncUpdater {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Every file of the voice was fetched, verified and installed.
        virtual void VoiceDownloaded(const juce::String& voiceFileName, const juce::String& version) = 0;
        virtual void SpeakerImageDownloaded() = 0;
        // The voice's request ended with a file missing (no address, a failed transfer, a
        // wrong size or digest, an unsafe name).
        virtual void VoiceDownloadFailed(const juce::String& voiceFileName, const juce::String& version) = 0;
    };

    SpeakerDataDownloadManager(FermataApiClient& client, const juce::File& voicesFolder);
    ~SpeakerDataDownloadManager() override;

    // Requests every file of the speaker's voice equal to this one; nothing when the
    // speaker has no such voice or its files are already on their way.
    void DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice);
    // True while the voice's file or library file is queued or transferring.
    bool GetVoiceDownloadState(const VoiceInformation_V2& voice) const;
    // 0 to 100: the library's transfer, or the voice file's when it has no library.
    int GetAssetDownloadState(const VoiceInformation_V2& voice) const;
    // Fetches the pictures of the singing speakers that are not on disk yet.
    void DownloadSpeakerImages(const std::vector<SpeakerInformation_V2>& speakers);
    // Fetches one picture, whether on disk or not.
    void DownloadSpeakerImage(const juce::String& address, const SpeakerInformation_V2& speaker);

    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // The speaker name and version of the voice completed last.
    const juce::String& GetLastDownloadedVoiceLabel() const { return lastDownloadedVoiceLabel; }
    const juce::File& GetVoicesFolder() const { return voicesFolder; }

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    struct VoiceDownloadEntry {
        VoiceInformation_V2 voice;
        juce::String speakerName;
        bool allQueued = false;
    };
    bool WasInstalled(const VoiceDownloadEntry& entry) const;
    void CompleteOneVoice();
    void CompleteOnePicture();
    bool HasEndedJobs() const;
    void handleAsyncUpdate() override;
    void CallListeners(const std::function<void(Listener&)>& call);

    std::unique_ptr<SpeakerAssetDownloader> downloader;
    std::vector<VoiceDownloadEntry> pendingVoices;
    std::vector<SpeakerInformation_V2> pictureJobs;
    juce::String lastDownloadedVoiceLabel;
    const juce::File voicesFolder;
    std::vector<Listener*> listeners;  // in the order they were added
};

}  // namespace cantelo

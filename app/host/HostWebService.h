#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "app/host/UpdateCheck.h"
#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voicelibrary/VoiceCatalogue.h"
#include "app/voicelibrary/VoiceCatalogueFetch.h"

namespace cantelo {

class FermataApiClient;
class StatusBarContainer;

// The host's side of the maker's web service: the client, the voice downloads into the
// voices folder, the catalogue taken in from the service (after the saved one) with the
// speakers' pictures fetched after each fill, and the update check. It tells its owner,
// on the message thread, when views must show new voices or pictures.
class HostWebService : private SpeakerDataDownloadManager::Listener {
public:
    struct Hooks {
        // A voice was downloaded: the tracks without one take it, then the views follow.
        std::function<void()> onVoiceDownloaded;
        // The catalogue or the pictures changed: views showing voices are redrawn.
        std::function<void()> onVoicesChanged;
        // Fills the catalogue again from what is on disk (saved answer and fixed records).
        std::function<void()> onCatalogueFilled;
    };

    HostWebService(VoiceCatalogue& catalogue, juce::Component& owner, StatusBarContainer& status, Hooks hooks);
    ~HostWebService() override;

    // Starts the catalogue's fetch and the start-up update check; neither waits.
    void Start();

    FermataApiClient& GetClient() { return *client; }
    SpeakerDataDownloadManager& GetDownloadManager() { return *downloads; }
    UpdateCheck& GetUpdateCheck() { return *updates; }
    juce::String GetApiBaseURL() const { return apiBase; }

private:
    void VoiceDownloaded(const juce::String& voiceFileName, const juce::String& version) override;
    void SpeakerImageDownloaded() override;
    void VoiceDownloadFailed(const juce::String& voiceFileName, const juce::String& version) override;

    VoiceCatalogue& catalogue;
    StatusBarContainer& status;
    Hooks hooks;
    const juce::String apiBase;
    const juce::StringArray responseKeys;
    std::shared_ptr<FermataApiClient> client;
    std::unique_ptr<SpeakerDataDownloadManager> downloads;
    std::unique_ptr<UpdateCheck> updates;
    VoiceCatalogueFetch fetch;
    std::unique_ptr<VoiceCatalogueUpdater> catalogueUpdater;
};

}  // namespace cantelo

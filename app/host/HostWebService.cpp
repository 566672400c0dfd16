/*
 * Wires the web service's parts to the catalogue, the status bar and the owner's hooks.
 * Construction only connects them; Start begins the fetch and the update check. Each catalogue
 * fill then runs the owner's refill, the picture downloads and a redraw in that order, and
 * finished downloads come back through the listener methods.
 */
#include "app/host/HostWebService.h"

#include "app/common/Config.h"
#include "app/editorbase/StatusBar.h"
#include "app/webservice/FermataApiClient.h"

namespace cantelo {

HostWebService::HostWebService(VoiceCatalogue& voiceCatalogue, juce::Component& owner, StatusBarContainer& statusBar,
                               Hooks callbacks)
    : catalogue(voiceCatalogue),
      status(statusBar),
      hooks(std::move(callbacks)),
      apiBase(Config::GetInstance().GetApiBaseURL()),
      responseKeys(Config::GetInstance().GetWebServiceResponseKeys()),
      client(std::make_shared<FermataApiClient>(juce::URL(apiBase), responseKeys)),
      downloads(std::make_unique<SpeakerDataDownloadManager>(*client, Config::GetInstance().GetVoicesDirectory())),
      updates(std::make_unique<UpdateCheck>(client, owner, statusBar)) {
    downloads->AddListener(this);
}

HostWebService::~HostWebService() {
    // The updater goes first because its callback uses downloads. The download manager was built
    // on a reference to the client, so the client is released after it.
    catalogueUpdater.reset();
    downloads->RemoveListener(this);
    updates.reset();
    downloads.reset();
    client.reset();
}

void HostWebService::Start() {
    catalogueUpdater =
        std::make_unique<VoiceCatalogueUpdater>(catalogue, Config::GetInstance().GetVoicesDirectory(), [this] {
            if (hooks.onCatalogueFilled) hooks.onCatalogueFilled();
            // Runs after the owner's refill, so pictures are requested for the speakers the
            // catalogue holds by then.
            downloads->DownloadSpeakerImages(catalogue.speakers);
            if (hooks.onVoicesChanged) hooks.onVoicesChanged();
        });
    catalogueUpdater->Start(fetch, juce::URL(apiBase), responseKeys);
    updates->CheckForUpdate(true);
}

void HostWebService::VoiceDownloaded(const juce::String&, const juce::String&) {
    juce::PopupMenu::dismissAllActiveMenus();
    if (hooks.onVoiceDownloaded) hooks.onVoiceDownloaded();
    status.ShowStatusMessage(StatusBar::Kind::Advice,
                             TRANS("Voice downloaded : ") + downloads->GetLastDownloadedVoiceLabel(), 0);
}

void HostWebService::SpeakerImageDownloaded() {
    if (hooks.onVoicesChanged) hooks.onVoicesChanged();
}

void HostWebService::VoiceDownloadFailed(const juce::String& voiceFileName, const juce::String& version) {
    if (hooks.onVoicesChanged) hooks.onVoicesChanged();
    // The file extension is dropped and the version added: "alto.bin" with version "1.2" is shown
    // as "alto 1.2".
    status.ShowStatusMessage(
        StatusBar::Kind::Failure,
        TRANS("Failed to download the voice '{name}'.")
            .replace("{name}", voiceFileName.upToLastOccurrenceOf(".", false, false) + " " + version),
        0);
}

}  // namespace cantelo

/*
 * Sets up what the tracks of one ARA document share, and creates its region sequences and editor
 * renderers. The constructor prepares the web client, voice catalogue, download manager and crash
 * reporter, and copies the engine factory; sequences made later receive the catalogue, the
 * reporter and an engine from that copy. Saving and restoring address tracks by their position in
 * the list of editor renderers, so that order links an archived state to its track. News from the
 * download manager is turned into commands for the listening editors.
 */
#include "app/araplugin/VocalBridgeAraDocumentController.h"

#include "app/araplugin/TrackArchive.h"
#include "app/araplugin/VocalBridgeAraEditorRenderer.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/common/AppVersion.h"
#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/pluginbase/PluginBreadcrumbs.h"
#include "app/reporter/SharedCrashReporter.h"
#include "app/voicelibrary/SavedVoiceCatalogue.h"
#include "app/webservice/FermataApiClient.h"

namespace cantelo {

namespace {

// A function-local static exists from its first use, so a factory can be set before any document
// does, whatever the order of static initialisation.
VocalBridgeAraDocumentController::EngineFactory& SharedEngineFactory() {
    static VocalBridgeAraDocumentController::EngineFactory factory;
    return factory;
}

}  // namespace

void VocalBridgeAraDocumentController::SetEngineFactory(EngineFactory factory) {
    SharedEngineFactory() = std::move(factory);
}

VocalBridgeAraDocumentController::VocalBridgeAraDocumentController(
    const ARA::PlugIn::PlugInEntry* entry, const ARA::ARADocumentControllerHostInstance* instance)
    : juce::ARADocumentControllerSpecialisation(entry, instance), engineFactory(SharedEngineFactory()) {
    Config& config = Config::GetInstance();
    apiClient = std::make_shared<FermataApiClient>(juce::URL(config.GetApiBaseURL()),
                                                   config.GetWebServiceResponseKeys());
    // The first install root is the same directory that the saved catalogue is read from and that
    // the download manager is given.
    voiceCatalogue.installRoots.entries[0] = config.GetVoicesDirectory().getFullPathName();
    ReadSavedVoiceCatalogue(config.GetVoicesDirectory(), voiceCatalogue);
    // Takes the dereferenced client, so the client has to exist first; the destructor releases the
    // two in the opposite order.
    downloadManager = std::make_unique<SpeakerDataDownloadManager>(*apiClient, config.GetVoicesDirectory());
    crashReporter = AcquireSharedCrashReporter(config, {kPluginName, kApplicationVersion,
                                                        DefaultFolders::Get().GetPluginLogFolder(),
                                                        &Config::GetAraReportServiceAddress});
    // The editor defaults of the settings take effect for the tracks that follow.
    DefaultSettings::GetInstance().FromString(config.GetDefaultSettings());
    // Registered last, when the members that the download callbacks use are in place.
    downloadManager->AddListener(this);
}

// The breadcrumb needs the reporter, so it comes before the reset. The listener is removed before
// the manager goes, and the manager goes before the client. Resetting apiClient gives up only this
// share: a request holding one from ShareApiClient keeps the client alive.
VocalBridgeAraDocumentController::~VocalBridgeAraDocumentController() {
    AddPluginBreadcrumb(crashReporter.get(), "~VocalBridgeAraDocumentController");
    downloadManager->RemoveListener(this);
    crashReporter.reset();
    downloadManager.reset();
    apiClient.reset();
}

std::vector<VocalBridgeAraEditorRenderer*> VocalBridgeAraDocumentController::GetEditorRenderers() const {
    std::vector<VocalBridgeAraEditorRenderer*> renderers;
    // The const_cast serves only to reach getDocumentController(); nothing is changed through it.
    auto* controller = const_cast<VocalBridgeAraDocumentController*>(this)->getDocumentController();
    for (auto* renderer : controller->getEditorRenderers())
        if (auto* ours = dynamic_cast<VocalBridgeAraEditorRenderer*>(renderer)) renderers.push_back(ours);
    return renderers;
}

juce::ARARegionSequence* VocalBridgeAraDocumentController::doCreateRegionSequence(
    juce::ARADocument* document, ARA::ARARegionSequenceHostRef hostRef) {
    // Calling an empty std::function throws, hence the test; the track then receives a null
    // engine. The raw pointer passes to the ARA framework, which owns the sequence.
    return new VocalBridgeAraRegionSequence(document, hostRef, voiceCatalogue,
                                            engineFactory ? engineFactory() : nullptr, crashReporter);
}

juce::ARAEditorRenderer* VocalBridgeAraDocumentController::doCreateEditorRenderer() {
    return new VocalBridgeAraEditorRenderer(getDocumentController(), crashReporter);
}

// The filter is not consulted: the archive covers the track of each editor renderer in the list.
bool VocalBridgeAraDocumentController::doStoreObjectsToStream(juce::ARAOutputStream& output,
                                                              const juce::ARAStoreObjectsFilter*) {
    const std::vector<VocalBridgeAraEditorRenderer*> renderers = GetEditorRenderers();
    auto* archiving = getDocumentController()->getHostArchivingController();
    return TrackArchive::Write(
        output, static_cast<int>(renderers.size()),
        [&renderers](int i) {
            juce::MemoryBlock state;
            // A renderer without a track yields an empty block, which keeps the indices in step.
            // With tracks on renderers 0 and 2, the count is 3 and state 1 is empty.
            if (auto* sequence = renderers[static_cast<size_t>(i)]->GetRegionSequence())
                sequence->GetStateInformation(state);
            return state;
        },
        [archiving](float progress) { archiving->notifyDocumentArchivingProgress(progress); });
}

bool VocalBridgeAraDocumentController::doRestoreObjectsFromStream(juce::ARAInputStream& input,
                                                                  const juce::ARARestoreObjectsFilter*) {
    const std::vector<VocalBridgeAraEditorRenderer*> renderers = GetEditorRenderers();
    auto* archiving = getDocumentController()->getHostArchivingController();
    TrackArchive::ReadOptions options;
    options.targets = static_cast<int>(renderers.size());
    // ARAInputStream reports a failed host read through failed(), so the reader is given a way to
    // tell that apart from the data.
    options.readFailed = [&input] { return input.failed(); };
    options.progress = [archiving](float progress) { archiving->notifyDocumentUnarchivingProgress(progress); };
    return TrackArchive::Read(input, options, [&renderers](int index, const juce::MemoryBlock& state) {
        // The index selects a renderer in the same order as when saving; a state whose renderer
        // has no track is dropped.
        if (auto* sequence = renderers[static_cast<size_t>(index)]->GetRegionSequence())
            sequence->SetStateInformation(state.getData(), static_cast<int>(state.getSize()));
    });
}

void VocalBridgeAraDocumentController::VoiceDownloaded(const juce::String&, const juce::String&) {
    // Asks every renderer, whichever voice arrived, and does so before the command goes out, so
    // editors that react to it find the tracks already reloaded.
    for (auto* renderer : GetEditorRenderers()) renderer->ReloadStateIfNoVoice();
    SendCommand(ProcessorCommandIDs::VoiceDownloaded);
}

void VocalBridgeAraDocumentController::SpeakerImageDownloaded() {
    SendCommand(ProcessorCommandIDs::VoiceListChanged);
}

void VocalBridgeAraDocumentController::VoiceDownloadFailed(const juce::String&, const juce::String&) {
    SendCommand(ProcessorCommandIDs::VoiceDownloadFailed);
}

}  // namespace cantelo

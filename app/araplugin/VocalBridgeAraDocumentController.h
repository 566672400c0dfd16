#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

#include "app/document/Clipboard.h"
#include "app/reporter/SentryWrapper.h"
#include "app/songtrack/ISingerEngine.h"
#include "app/trackplayer/ProcessorCommandIDs.h"
#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

class FermataApiClient;
class VocalBridgeAraEditorRenderer;

// The ARA side of the plug-in, one per host document: it creates a song track for every
// region sequence and a renderer for every plug-in instance the host binds as editor
// renderer, keeps all tracks in the document archive, and owns what the tracks and
// editors of the document share (web-service client, voice catalogue, downloads and the
// clipboard).
class VocalBridgeAraDocumentController : public juce::ARADocumentControllerSpecialisation,
                                         public SpeakerDataDownloadManager::Listener,
                                         public ProcessorCommandIDBroadcaster {
public:
    static constexpr const char* kPluginName = "Cantelo Song ARA Plugin";

    VocalBridgeAraDocumentController(const ARA::PlugIn::PlugInEntry* entry,
                                     const ARA::ARADocumentControllerHostInstance* instance);
    ~VocalBridgeAraDocumentController() override;

    // Where the tracks of documents made from now on get their engine; none: the engine's
    // own singer. Tests sing with stand-in engines through it.
    using EngineFactory = std::function<std::unique_ptr<ISingerEngine>()>;
    static void SetEngineFactory(EngineFactory factory);

    // SpeakerDataDownloadManager::Listener: a downloaded voice reloads the tracks that sing
    // no complete voice (command 7 afterwards); pictures refresh the voice lists (8); a
    // failed download is told to the editors (18).
    void VoiceDownloaded(const juce::String& voiceFileName, const juce::String& version) override;
    void SpeakerImageDownloaded() override;
    void VoiceDownloadFailed(const juce::String& voiceFileName, const juce::String& version) override;

    FermataApiClient& GetApiClient() { return *apiClient; }
    // For requests that may outlive the editor that started them.
    std::shared_ptr<FermataApiClient> ShareApiClient() const { return apiClient; }
    VoiceCatalogue& GetVoiceCatalogue() { return voiceCatalogue; }
    // The process's crash reporter, which the document's tracks and renderers share; null
    // when the user turned reports off.
    SentryWrapper* GetCrashReporter() const { return crashReporter.get(); }
    SpeakerDataDownloadManager& GetDownloadManager() { return *downloadManager; }
    // The editor renderers in the order the host created them.
    std::vector<VocalBridgeAraEditorRenderer*> GetEditorRenderers() const;

protected:
    juce::ARARegionSequence* doCreateRegionSequence(juce::ARADocument* document,
                                                    ARA::ARARegionSequenceHostRef hostRef) override;
    juce::ARAEditorRenderer* doCreateEditorRenderer() override;
    bool doStoreObjectsToStream(juce::ARAOutputStream& output, const juce::ARAStoreObjectsFilter* filter) override;
    bool doRestoreObjectsFromStream(juce::ARAInputStream& input, const juce::ARARestoreObjectsFilter* filter) override;

private:
    std::shared_ptr<SentryWrapper> crashReporter;
    std::shared_ptr<FermataApiClient> apiClient;
    VoiceCatalogue voiceCatalogue;
    std::unique_ptr<SpeakerDataDownloadManager> downloadManager;
    juce::SharedResourcePointer<Clipboard> clipboard;
    EngineFactory engineFactory;
};

}  // namespace cantelo

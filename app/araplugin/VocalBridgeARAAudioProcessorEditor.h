#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

#include "app/araplugin/AraEditorViewPlayback.h"
#include "app/plugincontent/PluginContentEditor.h"
#include "app/plugincontent/PluginEditorServices.h"

namespace cantelo {

class PluginContent;
class VocalBridgeARAAudioProcessor;
class VocalBridgeAraDocumentController;
class VocalBridgeAraRegionSequence;

// The ARA plug-in's window: the song editor of the region sequence that the host's
// editor-view selection designates, rebound when the selection changes or the sequence
// goes. It holds the window's services (the plug-in command table and its key map, the
// translations, the shared look-and-feel and tooltip window, the colour filter), hands
// the processor's commands to the message thread, and stands for the bound sequence as
// the content's processor and the host's transport. Outside an ARA host it shows the
// product logo and a message only.
class VocalBridgeARAAudioProcessorEditor : public PluginContentEditor,
                                           public AraEditorViewPlayback,
                                           public juce::ARAEditorView::Listener,
                                           public juce::ARARegionSequence::Listener {
public:
    static constexpr int kLogoSize = 584;

    explicit VocalBridgeARAAudioProcessorEditor(VocalBridgeARAAudioProcessor& processor);
    ~VocalBridgeARAAudioProcessorEditor() override;

    void InitializeContent();
    void RestoreGUIStatus() override;
    void StoreGUIStatus();
    VocalBridgeAraRegionSequence* FindShownRegionSequence();
    static void SetUpTranslations(const juce::String& languageCode);

    VocalBridgeAraRegionSequence* GetBoundRegionSequence() const { return bound.load(); }
    juce::ApplicationCommandManager& GetCommandManager() { return services.GetCommandManager(); }
    ColorAdjustmentFilter& GetColourFilter() { return services.GetColourFilter(); }
    // How many contents were made, for tests of rebinding.
    int GetContentCreations() const { return contentCreations; }
    // The built-in product logo, drawn once per process.
    static const juce::Image& GetLogo();

    // juce::Component
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    // juce::ApplicationCommandTarget
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    // juce::ARAEditorView::Listener
    void onNewSelection(const juce::ARAViewSelection& selection) override;
    void onHideRegionSequences(const std::vector<juce::ARARegionSequence*>& sequences) override;
    // IAudioProcessor
    void GetState(juce::MemoryBlock& destination) override;
    bool SaveStateToFile(const juce::File& file) override;
    bool SetState(juce::InputStream& input) override;
    bool LoadStateFromFile(const juce::String& path) override;
    void SetTempoSync(bool on) override;
    void StartPlayback() override;
    void StopPlayback() override;
    // juce::ARARegionSequence::Listener
    void willDestroyRegionSequence(juce::ARARegionSequence* sequence) override;

private:
    VocalBridgeAraDocumentController* GetDocumentController() const;
    void ShownRegionSequenceChanged();
    void Unbind();
    void NotifyGUIStatusChanged() override;
    PluginEditorServices& Services() override { return services; }
    bool HasTrack() const override { return bound.load() != nullptr; }
    bool TrackHasMusicalContext() const override;
    bool TrackFollowsTempo() const override;

    VocalBridgeARAAudioProcessor& araProcessor;
    std::atomic<VocalBridgeAraRegionSequence*> bound{nullptr};
    PluginEditorServices services;
    double playStartSeconds = 0.0;
    int contentCreations = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(VocalBridgeARAAudioProcessorEditor)
};

}  // namespace cantelo

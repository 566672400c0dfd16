#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "app/plugincontent/IMidiRecorder.h"
#include "app/plugincontent/PluginContentEditor.h"
#include "app/plugincontent/PluginEditorServices.h"

namespace cantelo {

class IHostPlaybackRequests;
class PluginContent;
class SingerPluginProcessor;

// The instrument's window: the song editor of the processor's one track, with the
// plug-in command table (nothing that edits runs while a MIDI recording does), the
// Transfer button of the tool column and the window's own size, which it keeps with
// the rest of its GUI status in the processor's state tree. Hosts ask for the state on
// threads of their own, so the window keeps that part of the tree current from the
// message thread, under the processor's state lock, after each change and when it
// closes; each change also moves the "kUpdatePluginState" parameter on by one (the
// panels' several notices of one change count once), so the host knows the state changed.
class SingerPluginEditor : public PluginContentEditor, public IMidiRecorder, private juce::AsyncUpdater {
public:
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 576;

    explicit SingerPluginEditor(SingerPluginProcessor& processor);
    ~SingerPluginEditor() override;

protected:
    // The window of an instance a host's document binds with an editor view: its transport
    // buttons ask the host's transport through hostPlayback, and the transport keys are
    // the Shift ones.
    SingerPluginEditor(SingerPluginProcessor& processor, IHostPlaybackRequests* hostPlayback);

public:
    void InitializeContent();
    // The stored size (clamped to the resize limits) and the content's panels, when the
    // state has the window's part.
    void RestoreGUIStatus() override;
    void StoreGUIStatus();
    // The parameter's next value: one up, and from the largest value back to 0.
    static int NextPluginStateValue(int current);

    juce::ApplicationCommandManager& GetCommandManager() { return services.GetCommandManager(); }

    // juce::Component
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    // juce::ApplicationCommandTarget
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    // IAudioProcessor
    void GetState(juce::MemoryBlock& destination) override;
    bool SaveStateToFile(const juce::File& file) override;
    bool SetState(juce::InputStream& input) override;
    bool LoadStateFromFile(const juce::String& path) override;
    void SetTempoSync(bool on) override;
    void StartPlayback() override;
    void StopPlayback() override;
    // IMidiRecorder
    void StartMidiRecording(const Options& options) override;
    void TransferRecordedMidi() override;

private:
    void NotifyGUIStatusChanged() override;
    PluginEditorServices& Services() override { return services; }
    bool TrackHasMusicalContext() const override;
    bool TrackFollowsTempo() const override;
    // Tells the host, once for the notices of one message-loop turn.
    void handleAsyncUpdate() override;

    SingerPluginProcessor& instrument;
    IHostPlaybackRequests* const hostPlayback;
    PluginEditorServices services;
    // The window's size is stored only once its stored size has been restored.
    bool storesItsStatus = false;
    // The processor's state loads the window was last restored from: a state loaded
    // since is restored before anything of the window is stored over it.
    int restoredLoads = -1;
    bool closing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SingerPluginEditor)
};

}  // namespace cantelo

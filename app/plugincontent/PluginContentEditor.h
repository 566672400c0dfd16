#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "app/plugincontent/IAudioProcessor.h"
#include "app/trackplayer/ProcessorCommandIDs.h"

namespace cantelo {

class FermataApiClient;
class PluginContent;
class PluginEditorServices;

// What the instrument's and the ARA plug-in's windows do alike around the content they
// show: they are the target of the plug-in command table (the content acts on the
// commands; perform only says a command is known), hand the processor's commands to the
// message thread and on to the content, restore the content's panels without telling
// the host, and let the content fill the window. Each window makes its content, keeps
// the services it is built with and removes the content in its destructor, before the
// services go.
class PluginContentEditor : public juce::AudioProcessorEditor,
                            public juce::ApplicationCommandTarget,
                            public ProcessorCommandIDListener,
                            public IAudioProcessor {
public:
    static constexpr int kMinimumWidth = 720;
    static constexpr int kMinimumHeight = 430;
    static constexpr int kMaximumSize = 32768;

    explicit PluginContentEditor(juce::AudioProcessor& processor);

    PluginContent* GetContent() const { return content.get(); }
    void UpdateContentBounds();
    void ApplyColorAdjustment();
    virtual void RestoreGUIStatus() = 0;

    void lookAndFeelChanged() override;
    void handleCommandMessage(int command) override;
    // juce::ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& ids) override;
    bool perform(const InvocationInfo& info) override;
    // ProcessorCommandIDListener: handled on the message thread while the window lives.
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override;

protected:
    // Shows the content just made: its GUI-status notices reach NotifyGUIStatusChanged,
    // its update check asks the client, and its automatic check starts.
    void ShowContent(std::unique_ptr<PluginContent> made, std::shared_ptr<FermataApiClient> apiClient);
    void RemoveContent();
    // The content's panels from the state, without the notices a restore sends.
    void RestoreContentQuietly(const juce::ValueTree& state);
    virtual void NotifyGUIStatusChanged() = 0;
    virtual PluginEditorServices& Services() = 0;
    // Whether the window has a track now, and the track's musical context and tempo sync.
    virtual bool HasTrack() const { return true; }
    virtual bool TrackHasMusicalContext() const = 0;
    virtual bool TrackFollowsTempo() const = 0;

    std::unique_ptr<PluginContent> content;
};

}  // namespace cantelo

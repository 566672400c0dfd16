#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/hosteditor/ProcessorMessageQueue.h"
#include "app/processor/EditorStatusStore.h"
#include "app/processor/SingerProcessor.h"
#include "app/trackplayer/ProcessorCommandIDs.h"

namespace cantelo {

class IPlayControl;
class PluginStatus;
class Singer;
class SingerPluginContent;

// The song editor of one song track in the host: a thin frame around the song editor
// content that stores the editor's view into the track's state tree (and restores it
// from there) and brings the processor's notifications to the message thread.
class SingerEditor : public juce::AudioProcessorEditor,
                     public ProcessorCommandIDListener,
                     public EditorStatusStore,
                     private juce::Timer {
public:
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 576;
    static constexpr int kMinimumWidth = 720;
    static constexpr int kMinimumHeight = 400;
    static constexpr int kMaximumSide = 32768;
    // How often the message thread looks for ids in the ring.
    static constexpr int kDrainIntervalMs = 10;

    SingerEditor(SingerProcessor& processor, Singer& singer, PluginStatus& pluginStatus,
                 juce::ApplicationCommandManager& commandManager, IPlayControl& playControl);
    ~SingerEditor() override;

    // What a processor's creator hands it: editors over the host's commands and transport,
    // both of which must outlive every editor made.
    static SingerProcessor::EditorFactory MakeFactory(juce::ApplicationCommandManager& commandManager,
                                                      IPlayControl& playControl);

    void StoreGUIStatus(juce::ValueTree& state) override;
    void RestoreGUIStatus(const juce::ValueTree& state);

    // Any thread, without locking or allocating: the id waits in the ring until the message
    // thread looks (a posted message would allocate: JUCE's message queue frees its storage
    // each time it empties). An id the full ring cannot take is dropped.
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override;
    void handleCommandMessage(int id) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    SingerPluginContent& GetContent() { return *content; }

private:
    void timerCallback() override;

    SingerProcessor& singerProcessor;
    Singer& singer;
    PluginStatus& pluginStatus;
    std::unique_ptr<SingerPluginContent> content;
    juce::ApplicationCommandManager& commandManager;
    IPlayControl& playControl;
    ProcessorMessageQueue messages;

    JUCE_DECLARE_NON_COPYABLE(SingerEditor)
};

}  // namespace cantelo

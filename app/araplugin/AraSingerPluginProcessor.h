#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

#include "app/instrument/SingerPluginProcessor.h"

namespace cantelo {

// The instrument as an ARA host can bind it. An instance bound with an editor view
// follows the first musical context of the host's document: while tempo sync is on, the
// song's tempo marks are the context's tempo map. An instance bound only as playback
// renderer renders, prepares and keeps nothing of its own. Everything else is the plain
// instrument's.
//
// The document is read and followed on the host's threads that call the plug-in (the
// binding is made when the bound instance is prepared), under the state lock.
class AraSingerPluginProcessor final : public SingerPluginProcessor,
                                       public juce::AudioProcessorARAExtension,
                                       public juce::ARAMusicalContextListener,
                                       public juce::ARADocumentListener {
public:
    explicit AraSingerPluginProcessor(std::unique_ptr<ISingerEngine> engine = nullptr);
    ~AraSingerPluginProcessor() override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using SingerPluginProcessor::processBlock;
    using SingerPluginProcessor::processBlockBypassed;
    juce::AudioProcessorEditor* createEditor() override;
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool HasMusicalContext() const override { return hasMusicalContext.load(); }

    // juce::ARAMusicalContextListener
    void doUpdateMusicalContextContent(juce::ARAMusicalContext* context, juce::ARAContentUpdateScopes scopes) override;
    void willDestroyMusicalContext(juce::ARAMusicalContext* context) override;
    // juce::ARADocumentListener
    void didAddMusicalContextToDocument(juce::ARADocument* document, juce::ARAMusicalContext* context) override;
    void willRemoveMusicalContextFromDocument(juce::ARADocument* document, juce::ARAMusicalContext* context) override;
    void willDestroyDocument(juce::ARADocument* document) override;

protected:
    void SyncTempoWithMusicalContext() override;

private:
    bool IsPlaybackRendererOnly() const { return isPlaybackRenderer() && !isEditorRenderer(); }
    void FollowDocument();
    void LeaveDocument();
    void SetMusicalContext(juce::ARAMusicalContext* context);

    juce::ARADocument* followedDocument = nullptr;
    juce::ARAMusicalContext* musicalContext = nullptr;
    std::atomic<bool> hasMusicalContext{false};
};

}  // namespace cantelo

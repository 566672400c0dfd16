#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "app/reporter/SentryWrapper.h"

namespace cantelo {

class VocalBridgeAraRegionSequence;

// The renderer of the song track the host assigns to one plug-in instance: the first
// region sequence the host added to it, else the region sequence of the first of its
// playback regions that has one. Every sequence that reaches the renderer is prepared,
// but only that one renders, is released and carries the instance's state.
class VocalBridgeAraEditorRenderer : public juce::ARAEditorRenderer {
public:
    static constexpr double kDefaultSampleRate = 48000.0;
    static constexpr int kDefaultBlockSize = 256;

    // With the document's crash reporter, or none when reports are off.
    VocalBridgeAraEditorRenderer(ARA::PlugIn::DocumentController* documentController,
                                 std::shared_ptr<SentryWrapper> reporter = nullptr);
    ~VocalBridgeAraEditorRenderer() override;

    // The song track this renderer renders; null when the host assigned none.
    VocalBridgeAraRegionSequence* GetRegionSequence() const;

    void prepareToPlay(double sampleRate, int maximumSamplesPerBlock, int numChannels,
                       juce::AudioProcessor::ProcessingPrecision precision,
                       AlwaysNonRealtime alwaysNonRealtime = AlwaysNonRealtime::no) override;
    void releaseResources() override;
    bool processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                      const juce::AudioPlayHead::PositionInfo& position) noexcept override;
    using juce::ARAEditorRenderer::processBlock;

    void didAddPlaybackRegion(ARA::PlugIn::PlaybackRegion* region) noexcept override;
    void willRemovePlaybackRegion(ARA::PlugIn::PlaybackRegion* region) noexcept override;
    void didAddRegionSequence(ARA::PlugIn::RegionSequence* sequence) noexcept override;
    void willRemoveRegionSequence(ARA::PlugIn::RegionSequence* sequence) noexcept override;

    // After a voice download: the track sings its stored voice once it has arrived.
    void ReloadStateIfNoVoice();

private:
    std::shared_ptr<SentryWrapper> crashReporter;
    double sampleRate = kDefaultSampleRate;
    int blockSize = kDefaultBlockSize;
    int numChannels = 1;
};

}  // namespace cantelo

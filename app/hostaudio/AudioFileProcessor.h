#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>

#include "app/hostaudio/CloseWaveform.h"
#include "app/hostaudio/PlainAudioProcessor.h"
#include "app/transport/BlockStretches.h"

namespace cantelo {

// The host's record of one audio event.
struct AudioEventInfo {
    juce::String path;
    double offset = 0.0;  // seconds on the time line
    double length = 0.0;  // seconds of the file, 0 when it cannot be read
};

// The waveforms of every event of the process, read on one thread of their own.
struct EventThumbnailCache {
    juce::AudioThumbnailCache cache{64};
};

// One audio event: a file that sounds from its offset on the time line (whole
// milliseconds, the "Position" parameter), resampled to the device's rate and
// following the play head. A file that cannot be read is an event of length 0 that
// renders silence. The device thread alone moves the file's read position: a moved
// event only flags it. Its waveform is read in the background for the track view.
class AudioFileProcessor : public PlainAudioProcessor, private juce::AudioProcessorParameter::Listener {
public:
    AudioFileProcessor(const juce::String& path, double offsetSeconds);
    ~AudioFileProcessor() override;

    double GetOffset() const;
    // Whole milliseconds of the time, at least 0.
    void SetOffset(double seconds);
    void GetEventInfo(AudioEventInfo& out) const;
    juce::AudioParameterInt* GetPositionParameter() const { return position; }
    // The waveform has been read whole (at once for a file that cannot be read).
    bool IsThumbnailReady() const;
    // Every channel of the file's span that sounds from start to end on the time line.
    void DrawThumbnail(juce::Graphics& g, juce::Rectangle<int> area, double startSeconds, double endSeconds);

    const juce::String getName() const override { return "AudioFileProcessor"; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

private:
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}
    juce::int64 FileStartSample() const;
    void RenderStretch(juce::AudioBuffer<float>& buffer, const BlockStretches::Stretch& stretch);

    juce::AudioFormatManager formats;
    juce::SharedResourcePointer<EventThumbnailCache> thumbnails;
    std::unique_ptr<juce::AudioThumbnail> thumbnail;
    std::unique_ptr<CloseWaveform> closeWaveform;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    std::unique_ptr<juce::ResamplingAudioSource> resampler;
    juce::String path;
    double fileRate = 0.0;
    double fileSeconds = 0.0;
    juce::AudioParameterInt* position = nullptr;
    juce::int64 playCursor = 0;
    std::atomic<bool> repositionNeeded{true};
};

}  // namespace cantelo

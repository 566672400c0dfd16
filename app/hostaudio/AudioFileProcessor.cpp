/*
 * Plays one audio file at its offset on the time line and draws its waveform. The constructor
 * opens the file and builds a chain in which the resampler pulls from the reader source; without a
 * readable file those stay null and the methods give silence or draw nothing. Each block is split
 * into stretches, and a stretch seeks in the file only when the play head jumped or a flag asks
 * for it. Moving the event or preparing for playback sets that flag, so the seek itself happens
 * while rendering.
 */
#include "app/hostaudio/AudioFileProcessor.h"

#include <algorithm>
#include <cmath>

namespace cantelo {

namespace {

constexpr int kMillisecondsPerSecond = 1000;
constexpr int kSamplesPerThumbnailSample = 512;

int Milliseconds(double seconds) {
    // Clamped first because converting a double beyond the int range is undefined. Fractions are
    // cut off: 1.2345 s gives 1234.
    const double clamped = std::clamp(seconds * kMillisecondsPerSecond, 0.0, 2147483647.0);
    return static_cast<int>(clamped);
}

}  // namespace

AudioFileProcessor::AudioFileProcessor(const juce::String& filePath, double offsetSeconds)
    : PlainAudioProcessor(BusesProperties()
                              .withInput("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      path(filePath) {
    auto parameter = std::make_unique<juce::AudioParameterInt>(juce::ParameterID{"Position", 1}, "Position", 0,
                                                               2147483647, Milliseconds(offsetSeconds));
    position = parameter.get();
    // The processor takes ownership here, and position stays valid as a plain pointer for the
    // processor's lifetime.
    addParameter(parameter.release());
    formats.registerBasicFormats();
    const juce::File file(path);
    if (file.existsAsFile()) {
        if (auto* reader = formats.createReaderFor(file)) {
            fileRate = reader->sampleRate;
            // The flag true makes the source own the reader, which is why the reader is not
            // deleted here.
            readerSource = std::make_unique<juce::AudioFormatReaderSource>(reader, true);
            // A rate of 0 would divide by zero below, so such a file gets no resampler and keeps
            // length 0.
            if (fileRate > 0.0) {
                fileSeconds = static_cast<double>(reader->lengthInSamples) / fileRate;
                resampler = std::make_unique<juce::ResamplingAudioSource>(readerSource.get(), false, 2);
            }
            thumbnail = std::make_unique<juce::AudioThumbnail>(kSamplesPerThumbnailSample, formats, thumbnails->cache);
            thumbnail->setSource(new juce::FileInputSource(file));
            closeWaveform = std::make_unique<CloseWaveform>(formats, file, kSamplesPerThumbnailSample);
        }
    }
    position->addListener(this);
}

AudioFileProcessor::~AudioFileProcessor() {
    // Comes first so that no parameter change calls back into an object being taken apart.
    position->removeListener(this);
    closeWaveform.reset();
    thumbnail.reset();
    // Must go before the reader source, which the resampler points to without owning.
    resampler.reset();
    readerSource.reset();
}

bool AudioFileProcessor::IsThumbnailReady() const {
    return thumbnail == nullptr || thumbnail->isFullyLoaded();
}

void AudioFileProcessor::DrawThumbnail(juce::Graphics& g, juce::Rectangle<int> area, double startSeconds,
                                       double endSeconds) {
    if (thumbnail == nullptr) return;
    const double offset = GetOffset();
    // Times become file times by taking off the offset: an event at 10 s drawn from 12 to 15 s
    // shows seconds 2 to 5 of the file. The thumbnail below is used when the close waveform
    // reports that it did not draw.
    if (closeWaveform->Draw(g, area, startSeconds - offset, endSeconds - offset, thumbnail->getNumChannels())) return;
    thumbnail->drawChannels(g, area, startSeconds - offset, endSeconds - offset, 1.0f);
}

double AudioFileProcessor::GetOffset() const {
    return position->get() / static_cast<double>(kMillisecondsPerSecond);
}

void AudioFileProcessor::SetOffset(double seconds) {
    const int milliseconds = Milliseconds(std::max(0.0, seconds));
    // An unchanged time is not sent on, which spares the host a notification and playback a
    // needless seek.
    if (milliseconds != position->get())
        position->setValueNotifyingHost(
            position->getNormalisableRange().convertTo0to1(static_cast<float>(milliseconds)));
}

void AudioFileProcessor::GetEventInfo(AudioEventInfo& out) const {
    out.path = path;
    out.offset = GetOffset();
    out.length = fileSeconds;
}

juce::int64 AudioFileProcessor::FileStartSample() const {
    return static_cast<juce::int64>(GetOffset() * getSampleRate());
}

void AudioFileProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
    if (resampler == nullptr || sampleRate <= 0.0) return;
    // The ratio is file samples read per output sample: 44100 / 48000 = 0.91875.
    resampler->setResamplingRatio(fileRate / sampleRate);
    resampler->prepareToPlay(maximumExpectedSamplesPerBlock, sampleRate);
    // The event's start in samples depends on the device rate, so the old read position may no
    // longer fit.
    repositionNeeded = true;
}

void AudioFileProcessor::releaseResources() {
    if (resampler != nullptr) resampler->releaseResources();
}

void AudioFileProcessor::parameterValueChanged(int, float) {
    repositionNeeded = true;
}

// Each stretch of a block in which the loop wraps reads the file from its own place.
void AudioFileProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
    // Drops the incoming audio too, so the node gives out only its own file, and silence wherever
    // nothing is rendered.
    buffer.clear();
    if (resampler == nullptr || getSampleRate() <= 0.0) return;
    BlockStretches stretches(getPlayHead(), buffer.getNumSamples());
    for (BlockStretches::Stretch stretch; stretches.Next(stretch);) RenderStretch(buffer, stretch);
}

void AudioFileProcessor::RenderStretch(juce::AudioBuffer<float>& buffer, const BlockStretches::Stretch& stretch) {
    if (!stretch.position.hasValue() || !stretch.position->getIsPlaying()) return;
    if (const auto samples = stretch.position->getTimeInSamples()) {
        // Reads and clears the flag in one step, so a move that arrives just afterwards stays
        // flagged for the next stretch.
        const bool moved = repositionNeeded.exchange(false);
        // While playback runs on, the cursor already equals the play head, and leaving the reader
        // alone keeps the resampler's history unbroken.
        if (*samples != playCursor || moved) {
            // Before the file's start the reader gives silence, as it does past its end.
            const auto fileSample =
                static_cast<juce::int64>(std::floor((*samples - FileStartSample()) * fileRate / getSampleRate()));
            // At 48000 Hz, time 144000 with a 1 s offset lies 96000 samples into the event, or
            // file sample 88200 at 44100 Hz. Flooring keeps times just before the start negative,
            // where a plain cast would give 0.
            readerSource->setNextReadPosition(fileSample);
            resampler->flushBuffers();
            playCursor = *samples;
        }
    }
    const juce::AudioSourceChannelInfo part(&buffer, stretch.start, stretch.length);
    // With equal rates the file is read directly, without interpolation.
    if (fileRate == getSampleRate())
        readerSource->getNextAudioBlock(part);
    else
        resampler->getNextAudioBlock(part);
    playCursor += stretch.length;
}

}  // namespace cantelo

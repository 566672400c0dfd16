#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace cantelo {

class WaveformPagePool;

// A file's waveform seen closer than its thumbnail's stored levels go, where a pixel
// column spans fewer samples than one stored level. JUCE's thumbnail reads each such
// column from the file again whenever the view moves; this keeps the file's samples,
// already reduced to the thumbnail's 8-bit levels, in pages (within one budget shared by
// every file) and draws the very columns the thumbnail would: the same split into
// channels, the same column boundaries, the same rectangles. A column that starts before
// the file shows nothing (the thumbnail leaves whatever an earlier view put there).
// Pages are read again when the file on disk changes.
class CloseWaveform {
public:
    CloseWaveform(juce::AudioFormatManager& formats, const juce::File& file, int samplesPerThumbnailSample);
    ~CloseWaveform();

    // Draws what the thumbnail's drawChannels(g, area, start, end, 1) draws, of a thumbnail
    // of that many channels, and returns true; returns false having drawn nothing where the
    // thumbnail draws from its own levels or the file cannot be read.
    bool Draw(juce::Graphics& g, juce::Rectangle<int> area, double startSeconds, double endSeconds, int channels);

    // The budget of every file's pages together.
    static constexpr std::size_t kPageBudgetBytes = std::size_t{32} << 20;

private:
    struct FileFacts {
        double sampleRate = 0.0;
        juce::int64 length = 0;
        int channels = 0;
        bool floatingPoint = false;
        juce::Time modified;
        juce::int64 bytes = -1;
    };

    bool ReadFacts();
    void DrawChannel(juce::Graphics& g, juce::Rectangle<int> area, double startTime, double timePerPixel, int channel);
    // The thumbnail's 8-bit level range of samples [first, first + count), ends included
    // as it stores them.
    void LevelsOf(juce::int64 first, int count, int channel, juce::int8& low, juce::int8& high);
    const juce::int8* Page(juce::int64 index);

    juce::AudioFormatManager& formats;
    const juce::File file;
    const int samplesPerThumbnailSample;
    const std::uint64_t owner;
    juce::SharedResourcePointer<WaveformPagePool> pool;
    FileFacts facts;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 lastPageIndex = -1;
    const juce::int8* lastPage = nullptr;
};

}  // namespace cantelo

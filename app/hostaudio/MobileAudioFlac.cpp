#include "app/hostaudio/MobileAudioFlac.h"

namespace MobileProject {

namespace {

constexpr double kMaxFlacSeconds = 4.0 * 60.0 * 60.0;
constexpr double kMaxFlacSampleRate = 768000.0;

}  // namespace

std::unique_ptr<juce::AudioFormatReader> OpenFlacStream(const juce::MemoryBlock& bytes) {
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(
        flac.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->sampleRate > kMaxFlacSampleRate ||
        reader->numChannels == 0 || reader->lengthInSamples < 0 ||
        static_cast<double>(reader->lengthInSamples) > reader->sampleRate * kMaxFlacSeconds)
        return nullptr;
    return reader;
}

}  // namespace MobileProject

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace MobileProject {

// A reader of a FLAC stream held in memory, or null when the stream has no reader or
// its header claims an implausible rate or length (a few header bytes can claim days
// of audio, which writing out would turn into a huge file).
std::unique_ptr<juce::AudioFormatReader> OpenFlacStream(const juce::MemoryBlock& bytes);

}  // namespace MobileProject

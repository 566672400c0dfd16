#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace cantelo {

// The mobile project (".nwmsln"): one song track's stored state and at most one
// audio clip, as a binary value tree. The property names are spelled as the
// mobile app spells them ("Modile").
namespace MobileProject {

inline const juce::Identifier kRoot{"MobileSongEditor"};
inline const juce::Identifier kSinger{"MobileSinger"};
inline const juce::Identifier kAudio{"MobileAudio"};
inline const juce::Identifier kSingerData{"ModileSingerData"};
inline const juce::Identifier kOffset{"ModileOffset"};
inline const juce::Identifier kVolume{"ModileVolume"};
inline const juce::Identifier kAudioData{"ModileAudioData"};

// Larger files, and larger audio within them, are refused before anything is read.
constexpr juce::int64 kMaxFileBytes = juce::int64{512} << 20;
constexpr size_t kMaxAudioBytes = size_t{384} << 20;

// The tree of a mobile project, or an invalid tree when the bytes are not one
// (damaged, another root, or no song track's data).
juce::ValueTree Read(const void* data, size_t size);
juce::ValueTree ReadFile(const juce::File& file);

// Decodes the audio's text form (byte count, a dot, base-64 characters) only when
// the count is within kMaxAudioBytes and the characters carry exactly that many
// bytes, so nothing is allocated on a count the text does not back.
bool DecodeAudioText(const juce::String& text, juce::MemoryBlock& out);

// Writes the tree through a temporary file beside the target, which replaces the
// target only once complete; a failure leaves the target as it was.
juce::Result Write(const juce::ValueTree& tree, const juce::File& target);

}  // namespace MobileProject

}  // namespace cantelo

#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Files replaced whole or not at all: the bytes go to a hidden temporary file beside the
// target, are flushed to disk, and the temporary file is renamed over the target, so a
// kill at any moment leaves the previous file or the new one, never half of either.
namespace AtomicFile {

inline constexpr int kBufferBytes = 16 * 1024;

// Temporary files an earlier, interrupted write of the same target left behind are
// removed first. False, leaving the target as it was, on any failure.
bool Write(const juce::File& target, const void* data, size_t size);
// As above, with the bytes written by write into an empty temporary file; write returns
// false to give up.
bool Write(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write);
// The temporary files of the target's interrupted writes.
juce::Array<juce::File> FindLeftoverTemporaries(const juce::File& target);

}  // namespace AtomicFile

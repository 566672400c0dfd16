#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace cantelo {

// Rows written past the processor's caches: on a target larger than the caches keep from
// one pass over it to the next (a frame at 2x on a large screen), a row that nothing
// reads again soon is better not first read from memory, nor left pushing out what the
// caches hold.
namespace StreamedRows {

// Rows at least this long, of targets at least this large, are worth streaming.
constexpr int kRowBytes = 256;
constexpr std::int64_t kTargetBytes = 8 << 20;

inline bool IsLargeTarget(const juce::Image::BitmapData& target) {
    return static_cast<std::int64_t>(target.lineStride) * target.height >= kTargetBytes;
}

// Copies bytes over a row, streamed where the row is long enough: nothing of the row is
// read first. Call Finish() before anything reads what was written.
void CopyRow(juce::uint8* row, const juce::uint8* source, int bytes);

// Orders the streamed stores before whatever reads the image next.
void Finish();

}  // namespace StreamedRows

}  // namespace cantelo

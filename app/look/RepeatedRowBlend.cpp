/*
 * Blends one prepared layer row over many target rows, putting back an earlier result where the
 * pixels beneath a run are unchanged. Prepare must come first: it finds the occupied runs and lays
 * out the buffer that Blend fills and compares against. Blend takes the first block and any
 * columns past the last whole block pixel by pixel.
 */
#include "app/look/RepeatedRowBlend.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "app/look/PixelBlocks.h"

namespace cantelo {

template <class TargetPixel>
void RepeatedRowBlend<TargetPixel>::Prepare(const juce::uint32* pixels, int rowWidth, juce::uint32 alpha) {
    row.assign(pixels, pixels + rowWidth);
    width = rowWidth;
    firstAlpha = alpha;
    // Scales full opacity by the layer's alpha: 128 gives 255 * 128 >> 8 = 127, and 256 gives 255.
    runAlpha = (255u * alpha) >> 8;
    runs.clear();
    size_t keptBytes = 0;
    for (int x = kBlock; x + kBlock <= width; x += kBlock) {
        const auto at = static_cast<size_t>(x);
        if ((row[at] | row[at + 1] | row[at + 2] | row[at + 3]) == 0) continue;
        // Occupied blocks at 56 and 60 join into [56, 64), but one at 64 starts a new run.
        if (!runs.empty() && runs.back().end == x && x % kLongestRun != 0) {
            runs.back().end = x + kBlock;
        } else {
            runs.push_back({x, x + kBlock, keptBytes, false});
        }
        // Each block reserves room twice, beneath and blended, so a run of n blocks owns 2 * n *
        // kBlockBytes from its keptAt on.
        keptBytes += 2 * kBlockBytes;
    }
    kept.assign(keptBytes, 0);
}

template <class TargetPixel>
void RepeatedRowBlend<TargetPixel>::BlendPixel(juce::uint8* out, int x) const {
    const juce::uint32 pixel = row[static_cast<size_t>(x)];
    if (pixel == 0) return;
    const auto& over = *reinterpret_cast<const juce::PixelARGB*>(&pixel);
    reinterpret_cast<TargetPixel*>(out)[x].blend(over, x == 0 ? firstAlpha : runAlpha);
}

namespace {

// Short runs (a line or two a pixel wide) are compared and copied a block at a time,
// inline; long ones through the library's own.
constexpr size_t kLongRunBytes = 256;

}  // namespace

// Expects bytes to be a multiple of kBlockBytes, as the loop compares whole blocks. Only a full
// 64-column ARGB run, 64 * 4 = 256 bytes, takes the library route.
template <class TargetPixel>
bool RepeatedRowBlend<TargetPixel>::SameBytes(const juce::uint8* a, const juce::uint8* b, size_t bytes) {
    if (bytes >= kLongRunBytes) return std::memcmp(a, b, bytes) == 0;
    bool same = true;
    for (size_t at = 0; at < bytes; at += kBlockBytes) same = same && std::memcmp(a + at, b + at, kBlockBytes) == 0;
    return same;
}

template <class TargetPixel>
void RepeatedRowBlend<TargetPixel>::CopyBytes(juce::uint8* to, const juce::uint8* from, size_t bytes) {
    if (bytes >= kLongRunBytes) {
        std::memcpy(to, from, bytes);
        return;
    }
    for (size_t at = 0; at < bytes; at += kBlockBytes) std::memcpy(to + at, from + at, kBlockBytes);
}

template <class TargetPixel>
void RepeatedRowBlend<TargetPixel>::BlendBlocks(juce::uint8* out, int begin, int end) const {
    for (int x = begin; x < end; x += kBlock) {
        if constexpr (std::is_same_v<TargetPixel, juce::PixelARGB>) {
            PixelBlocks::BlendBlock(reinterpret_cast<juce::uint32*>(out) + x, row.data() + x, runAlpha);
        } else {
            for (int p = 0; p < kBlock; ++p) BlendPixel(out, x + p);
        }
    }
}

template <class TargetPixel>
void RepeatedRowBlend<TargetPixel>::Blend(juce::uint8* out, int begin, int end) {
    for (int x = begin; x < std::min(end, kBlock); ++x) BlendPixel(out, x);
    // Runs lie in column order without overlapping, so their ends ascend and a binary search finds
    // the first one reaching past begin.
    auto run = std::lower_bound(runs.begin(), runs.end(), begin,
                                [](const HeldRun& held, int at) { return held.end <= at; });
    for (; run != runs.end() && run->begin < end; ++run) {
        // A run reaching past either end of the columns is blended where it meets them.
        if (run->begin < begin || run->end > end) {
            BlendBlocks(out, std::max(begin, run->begin), std::min(end, run->end));
            continue;
        }
        juce::uint8* const at = out + static_cast<size_t>(run->begin) * sizeof(TargetPixel);
        const size_t bytes = static_cast<size_t>(run->end - run->begin) * sizeof(TargetPixel);
        juce::uint8* const keptBeneath = kept.data() + run->keptAt;
        juce::uint8* const keptBlended = keptBeneath + bytes;
        // Most runs are a single block (a thin line's pixels).
        if (bytes == kBlockBytes) {
            if (run->kept && std::memcmp(at, keptBeneath, kBlockBytes) == 0) {
                std::memcpy(at, keptBlended, kBlockBytes);
                continue;
            }
        } else if (run->kept && SameBytes(at, keptBeneath, bytes)) {
            CopyBytes(at, keptBlended, bytes);
            continue;
        }
        // The blend works in place, so the pixels beneath must be saved before it. Until both
        // halves are filled kept stays false; otherwise the zeroed buffer would match a
        // transparent target and the run would never be drawn.
        std::memcpy(keptBeneath, at, bytes);
        BlendBlocks(out, run->begin, run->end);
        std::memcpy(keptBlended, at, bytes);
        run->kept = true;
    }
    // With width 10 this takes columns 8 and 9. With width 3 wholeEnd is 0, and the floor of
    // kBlock stops the first loop's columns from being blended twice.
    const int wholeEnd = width - width % kBlock;
    for (int x = std::max(begin, std::max(kBlock, wholeEnd)); x < end; ++x) BlendPixel(out, x);
}

template class RepeatedRowBlend<juce::PixelARGB>;
template class RepeatedRowBlend<juce::PixelRGB>;

}  // namespace cantelo

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace cantelo {

// Blends one row of layer pixels, the same in many rows of a layer (lines through its
// whole height), over rows of a target as a layer is blended (see SparseTransparencyLayer):
// the first column at the layer's alpha plus one, the others at the run alpha. The row
// is looked through once for the runs of blocks of four pixels that hold anything, and
// only those are blended in each row. Each run keeps the target pixels it was last
// blended over and what that gave: over the same pixels again (bands of one colour a
// screen row), it puts back what it gave rather than blending again.
template <class TargetPixel>
class RepeatedRowBlend {
public:
    static constexpr int kBlock = 4;
    static constexpr size_t kBlockBytes = kBlock * sizeof(TargetPixel);
    // Runs are cut where they reach a multiple of this many columns, so that a row beneath
    // that differs in a few pixels is blended again only around them.
    static constexpr int kLongestRun = 64;

    // The row's pixels over the columns blended, the first of them at x 0. Forgets every
    // kept block.
    void Prepare(const juce::uint32* pixels, int width, juce::uint32 firstAlpha);
    // Blends the row over the columns [begin, end) of a target row (its pixel at x 0
    // first); begin and end are multiples of kBlock or the width.
    void Blend(juce::uint8* out, int begin, int end);

private:
    void BlendPixel(juce::uint8* out, int x) const;
    void BlendBlocks(juce::uint8* out, int begin, int end) const;
    static inline bool SameBytes(const juce::uint8* a, const juce::uint8* b, size_t bytes);
    static inline void CopyBytes(juce::uint8* to, const juce::uint8* from, size_t bytes);

    std::vector<juce::uint32> row;
    int width = 0;
    juce::uint32 firstAlpha = 0;
    juce::uint32 runAlpha = 0;
    // Each run of whole blocks from kBlock on that hold pixels: its columns, where its kept
    // pixels lie (the pixels beneath it when last blended, then what the blend gave), and
    // whether it was blended yet.
    struct HeldRun {
        int begin = 0;
        int end = 0;
        size_t keptAt = 0;
        bool kept = false;
    };
    std::vector<HeldRun> runs;
    std::vector<juce::uint8> kept;
};

extern template class RepeatedRowBlend<juce::PixelARGB>;
extern template class RepeatedRowBlend<juce::PixelRGB>;

}  // namespace cantelo

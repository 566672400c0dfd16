#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace cantelo {

// What a half-transparent layer lets a repeated row (see PaintRepeatedRow) painted into
// its freshly cleared image leave out: the row is written only into the parts of the
// image's rows the layer still wants it in, and the layer, having found every other part
// of the area wholly transparent after its children painted, blends the row itself in
// their place. The layer is then spared writing the row there, reading it back and
// clearing it.
//
// Each row of the image is cut into blocks of kBlockWidth columns (a cache line of
// pixels), named by the bits of the row's words (bit b of word w: block 64 w + b).
struct DeferredRepeatedRow {
    static constexpr int kBlockWidth = 16;
    static constexpr int kBlocksPerWord = 64;

    // The layer's image; a row painted into any other image is painted as ever.
    const juce::ImagePixelData* image = nullptr;
    // For each row of the image, wordsPerRow words of the blocks the repeated row must
    // still be written to; empty for every block of every row.
    std::vector<std::uint64_t> blocksWritten;
    int wordsPerRow = 0;

    // Set by the one repeated row that took the offer: the area it covers, in the image's
    // pixels, and the pixels of its row over the area's columns.
    bool taken = false;
    juce::Rectangle<int> area;
    std::vector<juce::uint32> pixels;

    static int WordsPerRow(int imageWidth) {
        const int blocks = (std::max(0, imageWidth) + kBlockWidth - 1) / kBlockWidth;
        return (blocks + kBlocksPerWord - 1) / kBlocksPerWord;
    }
    const std::uint64_t* WordsOf(int row) const {
        return blocksWritten.data() + static_cast<size_t>(row) * static_cast<size_t>(wordsPerRow);
    }
    // Whether the row is written to in every block, or in none.
    bool WritesEveryBlock(int row) const {
        if (blocksWritten.empty()) return true;
        const std::uint64_t* const words = WordsOf(row);
        return std::all_of(words, words + wordsPerRow, [](std::uint64_t w) { return w == ~std::uint64_t{0}; });
    }
    bool Writes(int row) const {
        if (blocksWritten.empty()) return true;
        const std::uint64_t* const words = WordsOf(row);
        return std::any_of(words, words + wordsPerRow, [](std::uint64_t w) { return w != 0; });
    }
    // Calls written(begin, end) for each run of columns of the row, within [first, end),
    // that the repeated row is written to, left to right.
    template <class Written>
    void ForEachWrittenRun(int row, int first, int end, Written&& written) const;

    // The offer open to a repeated row painted into the image, or nullptr.
    static DeferredRepeatedRow* OfferFor(const juce::Image& image);
};

template <class Written>
void DeferredRepeatedRow::ForEachWrittenRun(int row, int first, int end, Written&& written) const {
    if (first >= end) return;
    if (WritesEveryBlock(row)) {
        written(first, end);
        return;
    }
    const std::uint64_t* const words = WordsOf(row);
    // Runs of set bits found a word at a time; a run reaching a word's end goes on into
    // the next.
    int runStart = -1;
    const auto close = [&](int stop) {
        const int from = std::max(first, runStart * kBlockWidth), to = std::min(end, stop * kBlockWidth);
        if (from < to) written(from, to);
        runStart = -1;
    };
    const int firstWord = std::max(0, first / kBlockWidth) / kBlocksPerWord;
    const int lastWord = std::min(wordsPerRow, ((end + kBlockWidth - 1) / kBlockWidth + kBlocksPerWord - 1) / kBlocksPerWord);
    for (int w = firstWord; w < lastWord; ++w) {
        std::uint64_t bits = words[w];
        int at = 0;
        while (at < kBlocksPerWord) {
            if (runStart < 0) {
                if (bits == 0) break;
                at = __builtin_ctzll(bits);
                runStart = w * kBlocksPerWord + at;
            }
            // The set bits from at on: how many in a row.
            const std::uint64_t rest = ~bits >> at;
            const int ones = rest == 0 ? kBlocksPerWord - at : __builtin_ctzll(rest);
            at += ones;
            if (at < kBlocksPerWord) {
                close(w * kBlocksPerWord + at);
                bits &= at < kBlocksPerWord ? ~std::uint64_t{0} << at : 0;
                if (bits == 0) break;
            }
        }
    }
    if (runStart >= 0) close(lastWord * kBlocksPerWord);
}

// Makes the deferral open to repeated rows painted while it lives (on this thread), and
// the one before it open again after.
class ScopedRepeatedRowDeferral {
public:
    explicit ScopedRepeatedRowDeferral(DeferredRepeatedRow& deferral);
    ~ScopedRepeatedRowDeferral();

private:
    DeferredRepeatedRow* previous;

    JUCE_DECLARE_NON_COPYABLE(ScopedRepeatedRowDeferral)
};

}  // namespace cantelo

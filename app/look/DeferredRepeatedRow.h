#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace cantelo {

// What a half-transparent layer lets a repeated row (see PaintRepeatedRow) painted into
// its freshly cleared image leave out: the row is written only into the image rows the
// layer still wants it in, and the layer, having found every other row of the area wholly
// transparent after its children painted, blends the row itself in their place. The
// layer is then spared writing the row there, reading it back and clearing it.
struct DeferredRepeatedRow {
    // The layer's image; a row painted into any other image is painted as ever.
    const juce::ImagePixelData* image = nullptr;
    // Which rows of the image the repeated row must still be written to; empty for all.
    std::vector<bool> rowsWritten;

    // Set by the one repeated row that took the offer: the area it covers, in the image's
    // pixels, and the pixels of its row over the area's columns.
    bool taken = false;
    juce::Rectangle<int> area;
    std::vector<juce::uint32> pixels;

    bool Writes(int row) const { return rowsWritten.empty() || rowsWritten[static_cast<size_t>(row)]; }
    // The offer open to a repeated row painted into the image, or nullptr.
    static DeferredRepeatedRow* OfferFor(const juce::Image& image);
};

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

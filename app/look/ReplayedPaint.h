#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace cantelo {

// Keeps what one paint of an area wrote onto the software renderer's target, together with
// what lay beneath it there. Painting is deterministic: a later paint of the same state (the
// caller's fingerprint of everything its drawing reads) under the same transform, onto the
// very same pixels beneath, with the clip exactly the area, writes exactly the kept pixels,
// and they are copied instead of painted. Anything else is painted as before (and kept).
class ReplayedPaint {
public:
    // Paints the area (in the context's user space) through paint, or copies what such a
    // paint wrote before. A paint that first covers the whole area with opaque pixels
    // (paintCoversBeneath) writes the same whatever lay beneath: it is copied without the
    // pixels beneath being compared, or kept.
    void Paint(juce::Graphics& g, juce::Rectangle<int> area, std::vector<juce::int64> fingerprint,
               const std::function<void(juce::Graphics&)>& paint, bool paintCoversBeneath = false);

    // How many paints were copied rather than painted.
    int GetReplays() const { return replays; }

private:
    struct Kept {
        std::vector<juce::int64> fingerprint;
        juce::AffineTransform transform;
        juce::Rectangle<int> onTarget;
        juce::Image::PixelFormat format = juce::Image::UnknownFormat;
        bool coversBeneath = false;
        std::vector<juce::uint8> beneath;
        std::vector<juce::uint8> painted;
    };
    Kept kept;
    bool valid = false;
    int replays = 0;
};

}  // namespace cantelo

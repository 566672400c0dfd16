#include "app/pianoroll/ShapeClip.h"

namespace cantelo {

namespace {

// Beyond this the shapes' bounds are not rounded to whole pixels (nothing so far out shows).
constexpr float kFarAway = 1.0e7f;

}  // namespace

ShapeClip::ShapeClip(juce::Graphics& graphics, juce::Rectangle<float> shapes, bool cut) : g(graphics) {
    g.saveState();
    if (!cut || !shapes.isFinite() ||
        !juce::Rectangle<float>(-kFarAway, -kFarAway, 2 * kFarAway, 2 * kFarAway).contains(shapes))
        return;
    const juce::Rectangle<int> around = shapes.getSmallestIntegerContainer().expanded(kMargin);
    if (!g.clipRegionIntersects(around)) {
        shows = false;
        return;
    }
    g.reduceClipRegion(around);
    if (!g.isClipEmpty() && g.getClipBounds().getRight() < around.getRight()) {
        g.restoreState();
        g.saveState();
    }
}

ShapeClip::~ShapeClip() {
    g.restoreState();
}

}  // namespace cantelo

/*
 * Draws a dimmed overlay and a spinning animation, driven by a timer that visibilityChanged starts
 * and stops with the component's own visible flag. Each tick invalidates just the square
 * GetAnimationArea computes, and paint uses the same square, so the two stay in step.
 */
#include "app/widgets/LoadingSpinnerComponent.h"

namespace cantelo {

namespace {

constexpr int kFramePeriodMs = 50;
constexpr juce::uint8 kOverlayAlpha = 0x99;
constexpr int kBoxWidth = 512;
constexpr int kBoxHeight = 288;
// Anti-aliased edges reach this far beyond the animation's square.
constexpr int kAnimationEdgePixels = 2;

}  // namespace

LoadingSpinnerComponent::LoadingSpinnerComponent() = default;

LoadingSpinnerComponent::~LoadingSpinnerComponent() {
    stopTimer();
}

void LoadingSpinnerComponent::visibilityChanged() {
    if (isVisible())
        startTimer(kFramePeriodMs);
    else
        stopTimer();
}

void LoadingSpinnerComponent::timerCallback() {
    // The overlay stays as it is from frame to frame; only the animation turns.
    repaint(GetAnimationArea().expanded(kAnimationEdgePixels));
}

// At 800 x 600 and scale 0.5 the size is 144, x is 144 + 184 = 328 and y is 156 + 72 = 228, which
// puts the centre at 400, 300.
juce::Rectangle<int> LoadingSpinnerComponent::GetAnimationArea() const {
    const int size = static_cast<int>(scale * static_cast<float>(kBoxHeight));
    const int x = (getWidth() - kBoxWidth) / 2 + (kBoxWidth - size) / 2;
    const int y = (getHeight() - kBoxHeight) / 2 + (kBoxHeight - size) / 2;
    return {x, y, size, size};
}

void LoadingSpinnerComponent::paint(juce::Graphics& g) {
    g.setColour(findColour(juce::ResizableWindow::backgroundColourId).withAlpha(kOverlayAlpha));
    g.fillRect(getLocalBounds());
    const juce::Rectangle<int> area = GetAnimationArea();
    getLookAndFeel().drawSpinningWaitAnimation(g, findColour(juce::Label::textColourId), area.getX(), area.getY(),
                                               area.getWidth(), area.getHeight());
}

}  // namespace cantelo

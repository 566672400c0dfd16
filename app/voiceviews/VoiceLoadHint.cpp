/*
 * Lays out the hint text itself and places the bubble on whichever side of the target has more
 * room. ShowBeside fills the layout that getContentSize measures and paintContent draws, so the
 * layout must be ready before the bubble is positioned.
 */
#include "app/voiceviews/VoiceLoadHint.h"

namespace cantelo {

namespace {

constexpr int kTextWidth = 440;
constexpr int kMinTextWidth = 200;
constexpr int kArrowLength = 10;
constexpr int kMargin = 4;
constexpr float kPaddingX = 20.0f;
constexpr float kPaddingY = 14.0f;

}  // namespace

VoiceLoadHint::VoiceLoadHint(int fadeOutMs) : juce::BubbleMessageComponent(fadeOutMs) {}

void VoiceLoadHint::ShowBeside(juce::Component& target, const juce::AttributedString& text) {
    juce::Component* parent = getParentComponent();
    const juce::Rectangle<int> area = parent != nullptr ? parent->getLocalBounds() : target.getParentMonitorArea();
    const juce::Rectangle<int> box =
        parent != nullptr ? parent->getLocalArea(&target, target.getLocalBounds()) : target.getScreenBounds();
    const int spaceRight = area.getRight() - box.getRight();
    const int spaceLeft = box.getX() - area.getX();
    const bool onTheRight = spaceRight >= spaceLeft;
    // With 300 free the text gets 300 - 20 - 4 - 20 = 256; 500 free is capped at 440, and 150 free
    // still gives the minimum of 200.
    const int room = (onTheRight ? spaceRight : spaceLeft) - 2 * kArrowLength - kMargin - static_cast<int>(kPaddingX);
    layout.createLayoutWithBalancedLineLengths(text, static_cast<float>(juce::jlimit(kMinTextWidth, kTextWidth, room)));

    // The bubble's own placement sets up its removal at the next click; its place is then
    // chosen here: beside the box, its arrow at the box's middle height unless the bubble
    // would leave the window there.
    showAt(&target, text, 0, true, false);
    setAllowedPlacement(onTheRight ? juce::BubbleComponent::right : juce::BubbleComponent::left);
    int contentWidth = 0, contentHeight = 0;
    getContentSize(contentWidth, contentHeight);
    const int half = (contentHeight + 2 * kArrowLength) / 2;
    const int lowest = area.getY() + kMargin + half;
    // The jmax keeps the limits in order, as jlimit needs, when the window is too low for the
    // bubble. With a window from 0 to 600 and content 60 high, half is 40 and the tip stays within
    // 44 to 556, so a box centred at 20 gets its arrow at 44.
    const int highest = juce::jmax(lowest, area.getBottom() - kMargin - half);
    const int tipY = juce::jlimit(lowest, highest, box.getCentreY());
    setPosition(juce::Point<int>(onTheRight ? box.getRight() : box.getX(), tipY), kArrowLength);
}

void VoiceLoadHint::getContentSize(int& w, int& h) {
    w = static_cast<int>(kPaddingX + layout.getWidth());
    h = static_cast<int>(kPaddingY + layout.getHeight());
}

void VoiceLoadHint::paintContent(juce::Graphics& g, int w, int h) {
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    layout.draw(g, juce::Rectangle<float>(kPaddingX / 2.0f, kPaddingY / 2.0f, static_cast<float>(w) - kPaddingX,
                                          static_cast<float>(h) - kPaddingY));
}

}  // namespace cantelo

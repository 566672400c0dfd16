/*
 * Converts the play position from ticks to pixels and draws it as a line with a triangular head.
 * The tick range is held by reference, so the two integers must outlive the panel.
 */
#include "app/editorbase/PlayPositionPanel.h"

namespace cantelo {

namespace {
constexpr float kHeadHalfWidth = 4.5f;
}  // namespace

PlayPositionPanel::PlayPositionPanel(const int& firstVisibleTick, const int& lastVisibleTick)
    : first(firstVisibleTick), last(lastVisibleTick) {
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
}

void PlayPositionPanel::SetPosition(double tick) {
    if (tick == position) return;
    // Taken before the position changes; otherwise the old line would stay on screen.
    const auto before = CursorX();
    position = tick;
    // The strips the line and its head cover, before and after the move.
    for (const auto x : {before, CursorX()})
        if (x.has_value())
            repaint(juce::Rectangle<float>(static_cast<float>(*x) - kHeadHalfWidth - 1.0f, 0.0f,
                                           2.0f * kHeadHalfWidth + 2.0f, static_cast<float>(getHeight()))
                        .getSmallestIntegerContainer());
}

std::optional<double> PlayPositionPanel::CursorX() const {
    if (last == first || getWidth() <= 0) return std::nullopt;
    // With ticks 0 to 1920 on a width of 960, tick 480 lands at x = 240. The double position keeps
    // the division from truncating.
    return (position - first) * getWidth() / (last - first);
}

void PlayPositionPanel::paint(juce::Graphics& g) {
    const auto x = CursorX();
    if (!x.has_value()) return;
    const float cx = static_cast<float>(*x);
    g.setColour(juce::Colours::white);
    g.fillRect(cx - 0.75f, 2.0f, 1.5f, static_cast<float>(getHeight()) - 2.0f);
    juce::Path head;
    head.addTriangle(cx - kHeadHalfWidth, 1.0f, cx + kHeadHalfWidth, 1.0f, cx, 7.0f);
    g.fillPath(head);
}

}  // namespace cantelo

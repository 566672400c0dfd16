#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace cantelo {

// The play cursor drawn over the main panel's time axis: a white line with a head.
// It reads the visible tick range it is given and takes no mouse clicks.
class PlayPositionPanel : public juce::Component {
public:
    PlayPositionPanel(const int& firstVisibleTick, const int& lastVisibleTick);

    // Stores the tick and repaints where the line was and where it goes.
    void SetPosition(double tick);
    double GetPosition() const { return position; }
    // The cursor's x, or nothing for an empty view.
    std::optional<double> CursorX() const;

    void paint(juce::Graphics& g) override;

private:
    const int& first;
    const int& last;
    double position = 0.0;
};

}  // namespace cantelo

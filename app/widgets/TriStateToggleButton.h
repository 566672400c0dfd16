#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace cantelo {

// A check box for a flag that a multiple selection holds for none, all or some
// of its items. The label is the component's name, drawn translated.
class TriStateToggleButton : public juce::Component,
                             public juce::ChangeBroadcaster,
                             public juce::SettableTooltipClient {
public:
    enum State { Off = 0, On = 1, Mixed = 2 };

    TriStateToggleButton();
    ~TriStateToggleButton() override;

    // Stores the state; with notify, calls onStateChanged, or when that is empty sends a
    // synchronous change message, whether or not the state changed.
    void SetState(State newState, bool notify);
    State GetState() const { return state; }
    // The user's toggle: Off becomes On, On and Mixed become Off. Nothing happens when
    // the toggle is disabled or a modal component blocks it.
    void Toggle();
    // Sets the width so that the box and the name fit; keeps position and height.
    void ChangeWidthToFitText();

    // The box of a toggle of this height, in its own coordinates.
    static juce::Rectangle<float> GetBoxBounds(int height);
    static float GetFontHeight(int height);

    std::function<void()> onStateChanged;

    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    class AccessibilityHandlerImpl;

private:
    State state = Off;
    bool pressed = false;
};

}  // namespace cantelo

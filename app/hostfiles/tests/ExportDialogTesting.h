#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// Drives the export dialogs as a user would: clicks sent through the peer of the window
// that shows the component, and the dialog windows and message boxes found on the desktop.
namespace ExportDialogTesting {

inline void PumpMessages(int milliseconds = 30) {
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// Whether the condition came to hold; the time-out is for a hang only, as a loaded
// machine may take seconds to show a dialog.
template <typename Condition>
bool PumpMessagesUntil(Condition condition, int timeoutMs = 20000) {
    const juce::int64 end = juce::Time::currentTimeMillis() + timeoutMs;
    while (!condition()) {
        if (juce::Time::currentTimeMillis() > end) return false;
        PumpMessages(10);
    }
    return true;
}

// A left click at the centre of the component, through its window's peer.
inline void ClickComponent(juce::Component& target) {
    auto* top = target.getTopLevelComponent();
    auto* peer = top->getPeer();
    if (peer == nullptr) return;
    const juce::Point<float> at = top->getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
    juce::Desktop::setMousePosition(top->localPointToGlobal(at).roundToInt());
    static juce::int64 time = juce::Time::currentTimeMillis();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    for (const juce::ModifierKeys mods : {juce::ModifierKeys(), left, juce::ModifierKeys()}) {
        time += 30;
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time);
    }
    time += 400;
    PumpMessages(20);
}

// The topmost window on the desktop of the given kind, or null.
template <typename Window>
Window* TopmostWindow() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<Window*>(desktop.getComponent(i))) return window;
    return nullptr;
}

// The button of a message box or progress window showing the text.
inline juce::Button* ButtonOf(juce::Component& window, const juce::String& text) {
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child))
            if (button->getButtonText() == text) return button;
    return nullptr;
}

inline juce::Image Picture(juce::Component& window) {
    return window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
}

}  // namespace ExportDialogTesting

}  // namespace cantelo

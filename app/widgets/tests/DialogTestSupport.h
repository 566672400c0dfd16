#pragma once

#include <gtest/gtest.h>

#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

// Driving dialog windows of their own on the test display: they have peers of their
// own, so events go through the peer of the target's window, as the windowing system
// sends them.
namespace DialogTesting {

// The dialog window that shows on the desktop, if any.
inline juce::DialogWindow* ShownDialog() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*>(desktop.getComponent(i)))
            if (dialog->isShowing()) return dialog;
    return nullptr;
}

inline bool DialogShows() {
    return TestWindow::PumpUntil([] { return ShownDialog() != nullptr; });
}

inline bool DialogGone() {
    return TestWindow::PumpUntil([] { return ShownDialog() == nullptr; });
}

// The content of the shown dialog as the type, once one shows.
template <typename Content>
Content* ContentOfShownDialog() {
    DialogShows();
    auto* dialog = ShownDialog();
    return dialog != nullptr ? dynamic_cast<Content*>(dialog->getContentComponent()) : nullptr;
}

inline void SendThroughPeer(juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods) {
    auto* peer = target.getPeer();
    if (peer == nullptr) {
        ADD_FAILURE() << "the target is not on screen";
        return;
    }
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 500;
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                           peer->getComponent().getLocalPoint(&target, local).toFloat(), mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

// A move, press and release on the target's centre, with the keys held.
inline void ClickThroughPeer(juce::Component& target, juce::ModifierKeys held = {}) {
    const auto at = target.getLocalBounds().getCentre();
    SendThroughPeer(target, at, held);
    SendThroughPeer(target, at, held.withFlags(juce::ModifierKeys::leftButtonModifier));
    SendThroughPeer(target, at, held);
    TestWindow::Pump();
}

inline void KeyThroughPeer(juce::Component& inWindow, const juce::KeyPress& key) {
    if (auto* peer = inWindow.getPeer()) peer->handleKeyPress(key);
    TestWindow::Pump(10);
}

// The alert box that is modal now, if any.
inline juce::AlertWindow* ShownAlert() {
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

inline juce::StringArray AlertButtonTexts(juce::AlertWindow& alert) {
    juce::StringArray texts;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child)) texts.add(button->getButtonText());
    return texts;
}

// Clicks the alert's button with the text and lets its answer run.
inline void PressAlertButton(juce::AlertWindow& alert, const juce::String& text) {
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getButtonText() == text)
            button->triggerClick();
    TestWindow::Pump(60);
}

// The window with its frame and title bar, as a user sees it.
inline juce::Image SnapshotOfWindow(juce::Component& window) {
    return window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
}

}  // namespace DialogTesting

}  // namespace cantelo

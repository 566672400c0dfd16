#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/host/tests/HostWindowFixture.h"
#include "app/trackview/EventDisplayArea.h"
#include "app/trackview/EventDisplayContent.h"
#include "app/trackview/TrackPanel.h"
#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

// The main window on the test display with a track view tall enough for its tests, and
// the mouse and wheel as the window's peer delivers them.
namespace TrackViewTesting {

using HostTesting::Pump;
using HostTesting::PumpUntil;

struct TrackViewWindow : HostTesting::HostWindow {
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1000;

    // The divider is dragged down until the track view is about trackViewHeight high.
    explicit TrackViewWindow(int trackViewHeight = 420) {
        window->setBounds(0, 0, kWidth, kHeight);
        Pump(60);
        juce::Component& bar = Main().GetTrackViewResizer();
        const int target = View().getY() + trackViewHeight;
        const juce::Point<float> from = bar.getLocalBounds().getCentre().toFloat();
        Press(bar, from);
        Drag(bar, from.translated(0.0f, static_cast<float>(target - bar.getY())));
        Release(bar, from.translated(0.0f, static_cast<float>(target - bar.getY())));
        Settle();
    }

    TrackPanel& View() { return *Main().GetTrackPanel(); }
    EventDisplayArea& Area() { return View().GetEventArea(); }
    TrackListArea::TrackListContent& List() { return View().GetTrackList().GetContent(); }
    TrackInfoPanel& Header(int index) { return *List().GetHeader(index); }

    // Async scroll and slider notifications, the controller's change messages and the
    // rebuilds they cause.
    static void Settle(int milliseconds = 80) { Pump(milliseconds); }

    juce::Point<float> InPeer(juce::Component& target, juce::Point<float> local) {
        return window->getLocalPoint(&target, local);
    }

    void Mouse(juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods) {
        time += 30;
        juce::ModifierKeys::currentModifiers = mods;
        window->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, InPeer(target, local), mods,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, time);
    }
    void Press(juce::Component& target, juce::Point<float> local, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier,
               juce::ModifierKeys keys = {}) {
        Mouse(target, local, {});
        Mouse(target, local, keys.withFlags(button.getRawFlags()));
    }
    void Drag(juce::Component& target, juce::Point<float> local, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier) {
        Mouse(target, local, button);
    }
    void Release(juce::Component& target, juce::Point<float> local, juce::ModifierKeys keys = {}) {
        Mouse(target, local, keys);
        juce::ModifierKeys::currentModifiers = {};
        time += 1000;  // no double click with the next press
    }
    void RightClick(juce::Component& target, juce::Point<float> local) {
        Press(target, local, juce::ModifierKeys::rightButtonModifier);
        Release(target, local, juce::ModifierKeys::rightButtonModifier);
        Mouse(target, local, {});
    }
    void Wheel(juce::Component& target, juce::Point<float> local, juce::ModifierKeys keys, float deltaX, float deltaY) {
        Mouse(target, local, keys);
        time += 30;
        juce::ModifierKeys::currentModifiers = keys;
        juce::MouseWheelDetails wheel{};
        wheel.deltaX = deltaX;
        wheel.deltaY = deltaY;
        window->getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, InPeer(target, local), time,
                                            wheel);
        juce::ModifierKeys::currentModifiers = {};
    }
    void Pinch(juce::Component& target, juce::Point<float> local, float factor) {
        Mouse(target, local, {});
        time += 30;
        window->getPeer()->handleMagnifyGesture(juce::MouseInputSource::InputSourceType::mouse, InPeer(target, local),
                                                time, factor);
    }

    // Popup menus close at once unless the main window holds the display's focus.
    void TakeFocus() {
        ASSERT_TRUE(TakeDisplayFocus(*window));
    }

    // The modal component on top (a popup menu or a message box), once it is up.
    static juce::Component* WaitForModal() {
        juce::Component* modal = nullptr;
        PumpUntil(
            [&] {
                modal = juce::Component::getCurrentlyModalComponent();
                return modal != nullptr && modal->isShowing();
            },
            3000);
        return modal;
    }

    // Picks the n-th item (from 1, separators not counted) of the open popup menu by
    // its keys, as the keyboard would.
    static bool ChooseMenuItem(int item) {
        juce::Component* menu = WaitForModal();
        if (menu == nullptr || menu->getPeer() == nullptr) return false;
        for (int i = 0; i < item; ++i) menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
        menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        Pump(100);
        return true;
    }

    // Clicks the button of that text in a shown alert window, through its own peer.
    bool ClickAlertButton(juce::Component& alert, const juce::String& text) {
        for (auto* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == text) {
                juce::ComponentPeer* peer = alert.getPeer();
                if (peer == nullptr) return false;
                const juce::Point<float> at = alert.getLocalPoint(button, button->getLocalBounds().getCentre().toFloat());
                for (const juce::ModifierKeys mods :
                     {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()}) {
                    time += 30;
                    juce::ModifierKeys::currentModifiers = mods;
                    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                           juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, time);
                }
                juce::ModifierKeys::currentModifiers = {};
                Pump(100);
                return true;
            }
        return false;
    }
};

}  // namespace TrackViewTesting

}  // namespace cantelo

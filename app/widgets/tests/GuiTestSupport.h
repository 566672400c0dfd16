#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/look/LookAndFeel_NW.h"
#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

// A top-level window on the (virtual) display holding the components under test,
// driven by mouse events sent through its peer as the windowing system would.
class TestWindow : public juce::Component {
public:
    // Like the program's main component, the window's look-and-feel becomes the default
    // one for as long as the window exists, so widgets built meanwhile use it.
    TestWindow(int width, int height, bool dark = true) : look(dark) {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        setLookAndFeel(&look);
        setOpaque(true);
        setBounds(20, 20, width, height);
        addToDesktop(0);
        setVisible(true);
        Pump();
        VirtualDisplay::Get().Focus(getWindowHandle(), [] { Pump(10); });
        Pump();
    }
    ~TestWindow() override {
        removeFromDesktop();
        setLookAndFeel(nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    void paint(juce::Graphics& g) override { g.fillAll(findColour(LookAndFeel_NW::Background)); }

    // Runs the message loop briefly so that posted messages arrive.
    static void Pump(int milliseconds = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }
    // Runs the message loop until the condition holds or the time is up; whether it
    // held. The time-out is for a hang only: a loaded machine may take seconds to show
    // a window or to deliver a timer.
    template <typename Condition>
    static bool PumpUntil(Condition condition, int timeoutMs = 20000) {
        const juce::int64 end = juce::Time::currentTimeMillis() + timeoutMs;
        while (!condition()) {
            if (juce::Time::currentTimeMillis() > end) return false;
            Pump(10);
        }
        return true;
    }

    void MouseDown(juce::Component& target, juce::Point<int> local = {-1, -1}) {
        Send(target, local, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    }
    void MouseUp(juce::Component& target, juce::Point<int> local = {-1, -1}) {
        Send(target, local, juce::ModifierKeys());
    }
    void MouseMove(juce::Component& target, juce::Point<int> local = {-1, -1}) {
        Send(target, local, juce::ModifierKeys());
    }
    // Moves with the button held, as a drag does.
    void MouseDrag(juce::Component& target, juce::Point<int> local = {-1, -1}) {
        Send(target, local, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    }
    void Click(juce::Component& target, juce::Point<int> local = {-1, -1}) {
        MouseMove(target, local);
        MouseDown(target, local);
        MouseUp(target, local);
    }
    // Moves the mouse away from every child.
    void MouseAway() { Send(*this, {getWidth() - 1, getHeight() - 1}, juce::ModifierKeys()); }

    juce::Image Snapshot() { return createComponentSnapshot(getLocalBounds(), true, 1.0f); }
    // The window as the test display shows it, once the pending paints have reached the
    // screen; an invalid image when the display cannot be read.
    juce::Image GrabFromDisplay() {
        Pump(60);
        const juce::Rectangle<int> area = getScreenBounds();
        std::vector<std::uint32_t> pixels;
        if (!VirtualDisplay::Get().GrabScreen(area.getX(), area.getY(), area.getWidth(), area.getHeight(), pixels))
            return {};
        juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), false);
        const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                bitmap.setPixelColour(x, y, juce::Colour(pixels[static_cast<size_t>(y * area.getWidth() + x)]));
        return image;
    }

    LookAndFeel_NW look;

private:
    void Send(juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods) {
        if (local.x < 0) local = target.getLocalBounds().getCentre();
        const juce::Point<float> inPeer = getLocalPoint(&target, local).toFloat();
        time += 20;
        // What the windowing code does before it hands an event over: components that poll
        // the buttons (popup menus) see the same state as the event.
        juce::ModifierKeys::currentModifiers = mods;
        getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};

}  // namespace cantelo

/*
 * Gives track view tests a real event display area in a window, driven by a host engine and by
 * mouse events sent through the window's peer. SetUp builds window and area, and the tests then
 * change the engine, call Refresh and send gestures. Press, DragTo, Release and the clicks all go
 * through SendMouse, which keeps one event clock and the current modifiers in step. Pop-up menus
 * run on the message loop, so the menu helpers pump it between steps.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/trackview/EventDisplayArea.h"
#include "app/trackview/EventDisplayContent.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

// The event display area in a window on the test display, over a host engine of its own
// without an audio device.
class TrackViewFixture : public ::testing::Test {
protected:
    static constexpr int kAreaWidth = 1000;
    static constexpr int kAreaHeight = 400;

    void SetUp() override {
        window = std::make_unique<TestWindow>(kAreaWidth, kAreaHeight);
        area = std::make_unique<EventDisplayArea>(engine.controller, engine.controller, commands);
        area->SetTrackHeight(60.0);
        window->addAndMakeVisible(*area);
        area->setBounds(0, 0, kAreaWidth, kAreaHeight);
        TestWindow::Pump();
    }
    // The area goes first, while the window it was added to still exists. The files are deleted
    // last, after the area that may have shown them is gone.
    void TearDown() override {
        area.reset();
        window.reset();
        for (auto& file : audioFiles) file.deleteFile();
    }

    EventDisplayArea::EventDisplayContent& Content() { return area->GetContent(); }
    // The x of the play cursor in the area.
    double CursorX() const {
        // With the play position at 3 s, the view starting at 1 s and 50 pixels per second, x is
        // 100. A cursor left of the view gives a negative x.
        return (area->GetPlayPosition() - area->GetContent().GetViewStart()) * area->GetContent().GetPixelsPerSecond();
    }
    void Refresh() {
        area->Refresh(true);
        TestWindow::Pump();
    }

    // A WAV file of a 220 Hz tone swelling and fading, removed after the test.
    juce::File MakeAudioFile(double seconds, const juce::String& name = "take") {
        // Picks a name not yet taken, so two calls with the same name give two files and nothing
        // already in the temporary directory is overwritten.
        const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getNonexistentChildFile(name, ".wav", false);
        juce::WavAudioFormat wav;
        const int length = static_cast<int>(kFileRate * seconds);
        juce::AudioBuffer<float> samples(1, length);
        const double twoPi = 2.0 * juce::MathConstants<double>::pi;
        // The swell is zero at the start and again about every 0.71 s (1 / 1.4), and the peak
        // stays below 0.8, so nothing clips.
        for (int i = 0; i < length; ++i)
            samples.setSample(0, i,
                              static_cast<float>(0.8 * std::sin(twoPi * 220.0 * i / kFileRate) *
                                                 std::abs(std::sin(twoPi * 0.7 * i / kFileRate))));
        // The writer takes over the stream and completes the WAV header when it is destroyed, so
        // the file is finished only once this method has returned.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(file), kFileRate, 1, 16, {}, 0));
        if (writer != nullptr) writer->writeFromAudioSampleBuffer(samples, 0, length);
        audioFiles.push_back(file);
        return file;
    }

    // A mouse event at a point of the target, through the peer of the window holding it,
    // as the windowing system delivers it.
    void SendMouse(juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods) {
        // A target outside any window has no peer. The assertion then leaves only this method, and
        // the caller goes on with its next event.
        auto* peer = target.getPeer();
        ASSERT_NE(peer, nullptr);
        const juce::Point<float> inPeer = peer->getComponent().getLocalPoint(&target, local).toFloat();
        // Event times come from this counter, not the clock, so they rise by 20 ms however long
        // the test pumps. Two LeftClicks at one point have their presses 60 ms apart, which JUCE
        // can take as a double click.
        eventTime += 20;
        // Code that asks JUCE for the current modifiers, not the event's own, must see the same
        // state.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               eventTime);
    }
    // Moves the mouse there with no button down first, so that the component under it is entered
    // before it is pressed.
    void Press(juce::Component& target, juce::Point<int> local, juce::ModifierKeys::Flags extra = {}) {
        SendMouse(target, local, juce::ModifierKeys(juce::ModifierKeys::noModifiers));
        SendMouse(target, local, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | extra));
    }
    // Holds the left button down, so it continues a Press; pass the same extra modifiers to keep
    // them held.
    void DragTo(juce::Component& target, juce::Point<int> local, juce::ModifierKeys::Flags extra = {}) {
        SendMouse(target, local, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | extra));
    }
    void Release(juce::Component& target, juce::Point<int> local) {
        SendMouse(target, local, juce::ModifierKeys(juce::ModifierKeys::noModifiers));
    }
    void LeftClick(juce::Component& target, juce::Point<int> local, juce::ModifierKeys::Flags extra = {}) {
        Press(target, local, extra);
        Release(target, local);
    }
    void RightClick(juce::Component& target, juce::Point<int> local) {
        SendMouse(target, local, juce::ModifierKeys(juce::ModifierKeys::noModifiers));
        SendMouse(target, local, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
        SendMouse(target, local, juce::ModifierKeys(juce::ModifierKeys::noModifiers));
    }

    // The items of the open pop-up menu, by their accessible titles, and a click on one.
    static juce::Component* OpenMenu() {
        // Waits because a menu may open only after the message loop has run; nullptr means that
        // none appeared in time.
        if (!TestWindow::PumpUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }))
            return nullptr;
        TestWindow::Pump(50);
        return juce::ModalComponentManager::getInstance()->getModalComponent(0);
    }
    static juce::Component* MenuItem(juce::Component& menu, const juce::String& text) {
        for (auto* child : menu.getChildren())
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return child;
        return nullptr;
    }
    static juce::StringArray MenuTexts(juce::Component& menu) {
        juce::StringArray texts;
        for (auto* child : menu.getChildren())
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr) texts.add(handler->getTitle());
        return texts;
    }
    // False when no menu opens, no item has exactly this title, or a modal component is still open
    // after the click.
    bool ChooseMenuItem(const juce::String& text) {
        juce::Component* menu = OpenMenu();
        if (menu == nullptr) return false;
        juce::Component* item = MenuItem(*menu, text);
        if (item == nullptr) return false;
        const juce::Point<int> centre = item->getLocalBounds().getCentre();
        // A menu ignores clicks in its first moments, as a stray release would be.
        TestWindow::Pump(300);
        // Hovers over the item before pressing, with the loop run in between so that the menu can
        // react to each step.
        SendMouse(*item, centre, juce::ModifierKeys(juce::ModifierKeys::noModifiers));
        TestWindow::Pump(100);
        SendMouse(*item, centre, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        TestWindow::Pump(50);
        SendMouse(*item, centre, juce::ModifierKeys(juce::ModifierKeys::noModifiers));
        const bool closed = TestWindow::PumpUntil(
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
        // The chosen item's action is posted.
        TestWindow::Pump(50);
        return closed;
    }

    static constexpr double kFileRate = 8000.0;
    juce::int64 eventTime = juce::Time::currentTimeMillis();

    // Declared before the area, which is built on the engine and the commands, so both outlive it
    // in destruction too.
    HostAudioTesting::HostEngine engine;
    juce::ApplicationCommandManager commands;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<EventDisplayArea> area;
    std::vector<juce::File> audioFiles;
};

}  // namespace cantelo

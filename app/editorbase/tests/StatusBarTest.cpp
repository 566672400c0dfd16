/*
 * Tests how a status bar shows, announces, times out and clears its messages, and how a component
 * finds the container that holds the bar. The tests drive a real bar inside an 800 by 120 window;
 * a subclass collects announcements in a list, while texts, title, timer state and painted pixels
 * are read back from the bar. Passing messages carry a sender value that clearing is matched
 * against, and a standing message lies beneath them. The tests that wait for a message to go pump
 * the message loop, because the bar's timer needs it.
 */
#include <gtest/gtest.h>

#include "app/editorbase/StatusBar.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

// Counts what would reach a screen reader.
class CountingStatusBar : public StatusBar {
public:
    std::vector<std::pair<juce::String, juce::AccessibilityHandler::AnnouncementPriority>> announced;

protected:
    // Only records and does not call the base, so the list holds the announcements in the order in
    // which the bar made them.
    void Announce(const juce::String& text, juce::AccessibilityHandler::AnnouncementPriority priority) override {
        announced.emplace_back(text, priority);
    }
};

// A window that hosts the bar along its bottom edge, as the main component does.
class StatusBarWindow : public TestWindow, public StatusBarContainer {
public:
    // The child takes rows 0 to 89 and the bar rows 90 to 119, so y = 15 inside the bar, where the
    // paint tests sample, is its middle.
    explicit StatusBarWindow(bool dark = true) : TestWindow(800, 120, dark) {
        addAndMakeVisible(child);
        addAndMakeVisible(bar);
        child.setBounds(0, 0, 800, 90);
        bar.setBounds(0, 90, 800, 30);
        Pump();
    }
    // The sender's value is passed on unchanged, because ClearStatusMessage later finds the
    // message by it.
    void ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int value) override {
        bar.SetMessage(kind, text, value);
    }
    void ClearStatusMessage(int value) override { bar.ClearMessageOf(value); }

    // A plain component that is no container itself, so a search starting here has to reach the
    // window.
    juce::Component child;
    CountingStatusBar bar;
};

}  // namespace

TEST(StatusBar, RepeatedMessageIsAnnouncedOnceButAnotherKindAgain) {
    StatusBarWindow window;
    window.bar.SetMessage(StatusBar::Kind::Failure, "Failed to synthesize.", 0);
    window.bar.SetMessage(StatusBar::Kind::Failure, "Failed to synthesize.", 0);
    // An ASSERT rather than an EXPECT, since the next line indexes the list and must not run when
    // it is empty.
    ASSERT_EQ(window.bar.announced.size(), 1u);
    EXPECT_EQ(window.bar.announced[0].second, juce::AccessibilityHandler::AnnouncementPriority::high);
    EXPECT_TRUE(window.bar.IsTimerRunning());
    // Same text, different kind: a repeat is recognised by both together, so this one counts as
    // new.
    window.bar.SetMessage(StatusBar::Kind::Warning, "Failed to synthesize.", 0);
    EXPECT_EQ(window.bar.announced.size(), 2u);
    window.bar.SetMessage(StatusBar::Kind::Advice, "Select a note first.", 0);
    window.bar.SetMessage(StatusBar::Kind::Progress, "Preparing playback...", 0);
    // The advice and progress calls add one announcement between them, from 2 to 3, though the
    // title below follows the latest message.
    ASSERT_EQ(window.bar.announced.size(), 3u);
    EXPECT_EQ(window.bar.announced[2].second, juce::AccessibilityHandler::AnnouncementPriority::medium);
    EXPECT_EQ(window.bar.getTitle(), "Preparing playback...");
}

TEST(StatusBar, ClearingByValueClearsOnlyTheSendersOwnMessage) {
    StatusBarWindow window;
    window.bar.SetMessage(StatusBar::Kind::Failure, "Failed to save.", 0);
    // The message was sent with 0 and still stays, so 0 marks a message without a sender that
    // could take it back.
    window.bar.ClearMessageOf(0);
    EXPECT_EQ(window.bar.GetText(), "Failed to save.");

    StatusBarContainer* container = StatusBarContainer::FindFor(&window.child);
    ASSERT_EQ(container, &window);
    container->ShowStatusMessage(StatusBar::Kind::Progress, "Preparing playback...", 7);
    container->ShowStatusMessage(StatusBar::Kind::Failure, "Failed to synthesize.", 8);
    // Sender 8 has replaced the message of sender 7, so the late clear from 7 must not wipe it;
    // only the clear with 8 empties the bar.
    container->ClearStatusMessage(7);
    EXPECT_EQ(window.bar.GetText(), "Failed to synthesize.");
    container->ClearStatusMessage(8);
    EXPECT_TRUE(window.bar.GetText().isEmpty());
    EXPECT_EQ(window.bar.GetKind(), StatusBar::Kind::None);
    EXPECT_TRUE(window.bar.getTitle().isEmpty());
    EXPECT_FALSE(window.bar.IsTimerRunning());

    juce::Component orphan;
    EXPECT_EQ(StatusBarContainer::FindFor(&orphan), nullptr);
    // There is no container to take the message, so the test passes if the call simply returns.
    StatusBarContainer::Show(&orphan, StatusBar::Kind::Failure, "dropped");
}

TEST(StatusBar, MessageGoesAfterFourSeconds) {
    StatusBarWindow window;
    // Taken before the message is set, so the measured span is never shorter than the time the
    // message was up.
    const juce::uint32 shown = juce::Time::getMillisecondCounter();
    window.bar.SetMessage(StatusBar::Kind::Failure, "Failed to synthesize.", 0);
    EXPECT_EQ(window.bar.GetText(), "Failed to synthesize.");
    // Timed from the message, not from a pump of fixed length that a loaded machine
    // may return from late; a timer may fire a little before its time.
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return window.bar.GetText().isEmpty(); }));
    // Unsigned subtraction stays right even if the millisecond counter wraps round between the two
    // readings.
    const juce::uint32 lasted = juce::Time::getMillisecondCounter() - shown;
    EXPECT_GE(lasted, static_cast<juce::uint32>(StatusBar::kShowMilliseconds - 500)) << lasted;
    EXPECT_EQ(window.bar.GetKind(), StatusBar::Kind::None);
}

TEST(StatusBar, KindsPaintTheirBackgroundsAndAnEmptyTextOnlyThePlainOne) {
    for (const bool dark : {true, false}) {
        StatusBarWindow window(dark);
        const juce::Colour plain = window.look.findColour(LookAndFeel_NW::Background);
        struct Case {
            StatusBar::Kind kind;
            const char* text;
            juce::Colour background;
        };
        // The last case pairs the Failure kind with an empty text: without text the bar must keep
        // the plain background whatever its kind.
        const Case cases[] = {
            {StatusBar::Kind::Failure, "Failed to synthesize.", juce::Colour(182, 0, 0)},
            {StatusBar::Kind::Warning, "The voice has no English phonemes for this lyric.", juce::Colour(182, 49, 0)},
            {StatusBar::Kind::Advice, "Select notes to paste lyrics onto.", plain},
            {StatusBar::Kind::Failure, "", plain},
        };
        for (const auto& c : cases) {
            window.bar.SetMessage(c.kind, c.text, 0);
            const juce::Image shot = window.bar.createComponentSnapshot(window.bar.getLocalBounds(), true, 1.0f);
            // Compared as strings so that a failure prints readable colours; the kind and text
            // after it tell which case failed.
            EXPECT_EQ(shot.getPixelAt(2, 15).toString(), c.background.toString())
                << static_cast<int>(c.kind) << " " << c.text;
            // File names hold only kind and theme, so a picture of the empty Failure case would
            // replace that of the first Failure case.
            if (juce::String(c.text).isNotEmpty())
                SaveScreenshot(window.Snapshot(), juce::String("status_bar_kind_") +
                                                      juce::String(static_cast<int>(c.kind)) +
                                                      (dark ? "_dark" : "_light"));
        }
    }
}

// A lasting state (no audio device) shows under the passing messages: a message covers
// it for its four seconds, and it is back, painted and titled, when the message goes.
TEST(StatusBar, StandingMessageLastsUnderPassingMessagesUntilTakenAway) {
    StatusBarWindow window;
    // Paints the bar afresh on each call, so it reads the present state rather than an earlier
    // picture.
    const auto pixel = [&] {
        return window.bar.createComponentSnapshot(window.bar.getLocalBounds(), true, 1.0f).getPixelAt(2, 15).toString();
    };
    const juce::String warning = juce::Colour(182, 49, 0).toString();
    window.bar.SetStandingMessage(StatusBar::Kind::Warning, "No audio output device is open.");
    EXPECT_EQ(window.bar.GetShownText(), "No audio output device is open.");
    EXPECT_EQ(window.bar.getTitle(), "No audio output device is open.");
    EXPECT_EQ(pixel(), warning);
    ASSERT_EQ(window.bar.announced.size(), 1u);
    SaveScreenshot(window.Snapshot(), "status_bar_standing_message");

    window.bar.SetMessage(StatusBar::Kind::Advice, "Track was unlocked.", 0);
    EXPECT_EQ(window.bar.GetShownText(), "Track was unlocked.");
    EXPECT_EQ(window.bar.GetText(), "Track was unlocked.");
    // GetText covers the passing message alone and turns empty here, while GetShownText falls back
    // to the standing one.
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return window.bar.GetText().isEmpty(); }));
    EXPECT_EQ(window.bar.GetShownText(), "No audio output device is open.");
    EXPECT_EQ(window.bar.getTitle(), "No audio output device is open.");
    EXPECT_EQ(pixel(), warning);
    // Set again unchanged, it is not announced again.
    window.bar.SetStandingMessage(StatusBar::Kind::Warning, "No audio output device is open.");
    // Only one announcement has been added since the first, across the advice, the return of the
    // standing text and its repeat.
    EXPECT_EQ(window.bar.announced.size(), 2u);

    // Kind None with an empty text takes the standing message away, which brings back the plain
    // background.
    window.bar.SetStandingMessage(StatusBar::Kind::None, {});
    EXPECT_TRUE(window.bar.GetShownText().isEmpty());
    EXPECT_EQ(pixel(), window.look.findColour(LookAndFeel_NW::Background).toString());
}

}  // namespace cantelo

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The one-line strip along the bottom of a window that shows short messages of the
// editor and the song track: failures, warnings, advice and progress. A message stays
// for four seconds on a background that tells its kind and is announced to screen
// readers once. A sender may give a value with which it later clears its own message.
// A standing message (a state that lasts, such as a missing audio device) shows
// whenever no timed message does, until its owner takes it away.
class StatusBar : public juce::Component, private juce::Timer {
public:
    enum class Kind { None, Failure, Warning, Advice, Progress };
    static constexpr int kShowMilliseconds = 4000;

    StatusBar();
    ~StatusBar() override;

    void SetMessage(Kind kind, const juce::String& text, int value);
    // Clears the message only when it was set with this value (never with 0).
    void ClearMessageOf(int value);
    // Shows the text of a lasting state below the timed messages; an empty text ends it.
    void SetStandingMessage(Kind kind, const juce::String& text);
    juce::String GetStandingText() const;
    // What the bar shows now: the timed message, else the standing one.
    juce::String GetShownText() const;

    Kind GetKind() const;
    juce::String GetText() const;
    int GetValue() const;
    bool IsTimerRunning() const { return isTimerRunning(); }

    // The background and text colours of a kind; the plain kinds use the look-and-feel's.
    juce::Colour BackgroundOf(Kind kind) const;
    juce::Colour TextColourOf(Kind kind) const;

    void paint(juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

protected:
    // Tells screen readers of a new message; a seam for tests.
    virtual void Announce(const juce::String& text, juce::AccessibilityHandler::AnnouncementPriority priority);

private:
    void timerCallback() override;
    void ClearMessage();
    void Clear();

    Kind kind = Kind::None;
    juce::String text;
    int value = 0;
    Kind standingKind = Kind::None;
    juce::String standingText;
    juce::CriticalSection lock;
};

// A component that hosts a status bar (the host's main component): editor components
// find the nearest one among their parents and send their messages there.
class StatusBarContainer {
public:
    virtual ~StatusBarContainer() = default;
    virtual void ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int value) = 0;
    // Clears the bar's message when it was shown with this value (not 0).
    virtual void ClearStatusMessage(int value) = 0;

    // The nearest container among the component's parents, or null: messages are then dropped.
    static StatusBarContainer* FindFor(juce::Component* component);
    // Shows the text in the nearest container's bar, when there is one.
    static void Show(juce::Component* component, StatusBar::Kind kind, const juce::String& text, int value = 0);
};

}  // namespace cantelo

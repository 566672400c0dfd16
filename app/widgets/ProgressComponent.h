#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace cantelo {

// A translucent overlay with a message, a percentage, a progress bar and a Cancel
// button, laid over an editor while a long operation runs. SetDone may be called
// from the worker thread of the operation; everything else runs on the message
// thread, which also does all drawing.
class ProgressComponent : public juce::Component, public juce::Button::Listener {
public:
    ProgressComponent();
    ~ProgressComponent() override;

    void Reset();
    // Starts an operation of total work units; Cancel posts cancelCommand to the parent.
    void Start(juce::uint64 total, int cancelCommand, const juce::String& message);
    // Any thread: the finished units so far. Posts a repaint while the overlay is shown.
    void SetDone(juce::uint64 done);

    double GetProgress() const { return progress.load(); }
    // What the bar shows: the progress as of the last posted repaint or paint.
    double GetShownProgress() const { return barValue; }
    juce::String GetPercentText() const;
    const juce::String& GetMessage() const { return message; }
    int GetCancelCommand() const { return cancelCommand; }
    juce::ProgressBar& GetProgressBar() { return *progressBar; }
    juce::TextButton& GetCancelButton() { return *cancelButton; }

    // Where the percentage and the message are drawn, for this size.
    static juce::Rectangle<int> GetPercentArea(int width, int height);
    static juce::Rectangle<int> GetMessageArea(int width, int height);
    static float GetPercentFontHeight(int height);
    static float GetMessageFontHeight(int height);

    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    // Posted repaints: a message that arrives after the overlay is gone does nothing.
    class RepaintPoster : public juce::AsyncUpdater {
    public:
        explicit RepaintPoster(ProgressComponent& owner) : component(owner) {}
        ~RepaintPoster() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { component.ShowProgress(); }

    private:
        ProgressComponent& component;
    };

    void ShowProgress();

    // The bar shows this value; it follows progress on the message thread.
    double barValue = 0.0;
    std::unique_ptr<juce::ProgressBar> progressBar;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::atomic<juce::uint64> total{0};
    std::atomic<juce::uint64> done{0};
    std::atomic<double> progress{0.0};
    // The visibility SetDone tests, kept apart from the component's own flag, which
    // belongs to the message thread.
    std::atomic<bool> shown{false};
    juce::String message;
    int cancelCommand = 0;
    RepaintPoster repaintPoster{*this};
};

}  // namespace cantelo

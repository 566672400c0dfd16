#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

class IPlayControl;
class ITrackControl;

// The ruler above the track lanes: minutes and seconds or bar numbers, the two loop
// markers, the play position set by a click or by scrubbing, a new loop range drawn in
// the top strip, the loop boundaries dragged by their markers, and the grid mode of the
// whole track view switched from its context menu.
class TimeAxisComponent : public juce::Component, private juce::Timer {
public:
    static constexpr int kTopStripHeight = 5;
    static constexpr int kMarkerWidth = 10;
    static constexpr int kMarkerHeight = 15;

    // One loop boundary's flag; its mouse events go to the time axis.
    class LoopMarker : public juce::Component {
    public:
        LoopMarker(TimeAxisComponent& owner, bool isStart);
        void paint(juce::Graphics& g) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
        bool IsStart() const { return isStart; }

        class AccessibilityHandlerImpl;
        TimeAxisComponent& owner;
        const bool isStart;
        double lastAnnouncedValue = 0.0;
    };

    TimeAxisComponent(IPlayControl& play, ITrackControl& tracks, int* gridMode);
    ~TimeAxisComponent() override;

    void SetViewStart(double seconds);
    void SetPixelsPerSecond(double pixelsPerSecond);
    // A change while stopped is announced to accessibility clients once it has rested
    // for 300 ms; changes during playback never are.
    void SetPlayPosition(double seconds);
    double GetPlayPosition() const { return playPosition; }
    void UpdateLoopMarkers();
    // Moves one loop boundary; the range stays at least a second long.
    void SetLoopBoundary(bool start, double seconds);
    // The top of every accessible time range: the longest track, the time + 1, or a minute.
    double GetMaximumTime(double seconds);

    static juce::String FormatTimeText(double seconds);
    static double ParseTimeText(const juce::String& text);

    double GetViewStart() const { return viewStart; }
    double GetPixelsPerSecond() const { return pixelsPerSecond; }
    double TimeAt(float x) const { return x / pixelsPerSecond + viewStart; }
    int XOf(double seconds) const { return static_cast<int>((seconds - viewStart) * pixelsPerSecond); }
    LoopMarker& GetStartMarker() { return startMarker; }
    LoopMarker& GetEndMarker() { return endMarker; }
    juce::Range<double> GetPreview() const { return {previewStart, previewEnd}; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    class AccessibilityHandlerImpl;

private:
    void timerCallback() override;
    void SetTitles();
    double SnappedTimeAt(float x);
    void ShowGridMenu();
    void CommitPreview();
    void PaintSeconds(juce::Graphics& g, double end);

    IPlayControl& play;
    ITrackControl& tracks;
    LoopMarker startMarker;
    LoopMarker endMarker;
    double viewStart = 0.0;
    double pixelsPerSecond = 100.0;
    double playPosition = 0.0;
    double previewStart = 0.0;
    double previewEnd = 0.0;
    int* gridMode;
    bool pressInTopStrip = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TimeAxisComponent)
};

}  // namespace cantelo

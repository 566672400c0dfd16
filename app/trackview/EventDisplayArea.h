#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/trackview/TimeAxisComponent.h"
#include "app/trackview/TimelineGrid.h"
#include "app/widgets/ScaleBar.h"

namespace cantelo {

class IPlayControl;
class ITrackControl;

// The right half of the track view: the ruler on top, one lane per track, and a bottom
// strip with the horizontal scroll bar and zoom. It owns the horizontal view (which
// seconds show, at what scale), the grid mode of the whole view, the play cursor and
// the scrolling that follows playback.
class EventDisplayArea : public juce::Component,
                         private juce::ScrollBar::Listener,
                         private juce::Slider::Listener {
public:
    class EventDisplayContent;

    static constexpr int kRulerHeight = 30;
    static constexpr int kStripHeight = 14;
    static constexpr double kInitialPixelsPerSecond = 100.0;
    static constexpr double kShortestScrollRange = 180.0;

    EventDisplayArea(ITrackControl& tracks, IPlayControl& play, juce::ApplicationCommandManager& commandManager);
    ~EventDisplayArea() override;

    // The cursor, the ruler and the scrolling that follows playback.
    void SetPlayPosition(double seconds);
    double GetPlayPosition() const { return playPosition; }
    // The vertical view the track list shares.
    void SetScrollY(double pixels);
    void SetTrackHeight(double pixels);
    // Lanes made again for a changed set of tracks (rebuild) or read again.
    void Refresh(bool rebuild);

    // Zoom by the buttons' and commands' rule (x 1.2 in, x 0.8 out), by a factor (a
    // pinch, at once), back to 100 pixels per second from the time line's start.
    void ZoomHorizontal(bool zoomIn);
    void ZoomBy(double factor);
    void ResetHorizontalView();
    void ScrollBy(double seconds);
    // Scrolling (without Ctrl) and zooming (with Ctrl) by wheel; see the track panel for
    // which wheel arrives here.
    void HandleMouseWheel(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    int GetGridMode() const { return gridMode; }
    bool IsBarsMode() const { return gridMode == GridMode::Bars; }
    void SetGridMode(int mode);

    double GetPixelsPerSecond() const;
    // Through the zoom slider, so the scroll range and the lanes follow (asynchronously).
    void SetPixelsPerSecond(double pixelsPerSecond);
    double GetViewStart() const;
    juce::Range<double> GetVisibleRange() const { return scrollBar.getCurrentRange(); }
    juce::Range<double> GetScrollRange() const { return scrollBar.getRangeLimit(); }
    void UpdateHorizontalScrollBar();

    EventDisplayContent& GetContent() { return *content; }
    TimeAxisComponent& GetTimeAxis() { return timeAxis; }
    juce::ScrollBar& GetScrollBar() { return scrollBar; }
    ScaleBar& GetZoomSlider() { return zoomSlider; }
    ScaleBarButton& GetZoomInButton() { return zoomInButton; }
    ScaleBarButton& GetZoomOutButton() { return zoomOutButton; }
    // The bottom strip and the ruler, in the area's coordinates.
    juce::Rectangle<int> GetStripBounds() const;
    juce::Rectangle<int> GetRulerBounds() const;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void ReadSettings();
    void SetTitles();

    ITrackControl& tracks;
    IPlayControl& play;
    std::unique_ptr<EventDisplayContent> content;
    TimeAxisComponent timeAxis;
    juce::ScrollBar scrollBar{false};
    ScaleBar zoomSlider{juce::Slider::LinearHorizontal};
    ScaleBarButton zoomInButton{true};
    ScaleBarButton zoomOutButton{false};
    double playPosition = 0.0;
    int gridMode = GridMode::Bars;
    bool autoScroll = true;
    int autoScrollMode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EventDisplayArea)
};

}  // namespace cantelo

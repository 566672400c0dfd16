#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/trackview/EventDisplayArea.h"
#include "app/trackview/TrackListArea.h"
#include "app/widgets/ScaleBar.h"

namespace cantelo {

class IPlayControl;
class ITrackControl;

// The host's track view: the track list and the event display area side by side with a
// movable divider, and a strip on the right for vertical scrolling and zoom. It keeps
// both halves at one track height and one vertical scroll, routes the wheel, pinches
// and drags of the whole view, scrolls while something is dragged near an edge, and
// keeps its view state in the project's GUIStatus tree.
class TrackPanel : public juce::Component,
                   private juce::ScrollBar::Listener,
                   private juce::Slider::Listener,
                   private juce::Timer {
public:
    static constexpr double kMinimumVerticalZoom = -0.1;
    static constexpr double kMaximumVerticalZoom = 0.8;
    static constexpr double kVerticalZoomStep = 0.1;
    static constexpr double kInitialVerticalZoom = 0.5;
    static constexpr int kAutoScrollMilliseconds = 100;
    static constexpr const char* kGuiStatusType = "GUIStatus";
    static constexpr const char* kScaleXProperty = "ScaleX";
    static constexpr const char* kScaleYProperty = "ScaleY";
    static constexpr const char* kGridModeProperty = "GridMode";

    TrackPanel(ITrackControl& trackControl, IPlayControl& playControl, juce::ApplicationCommandManager& commandManager,
               TrackVoiceSources voiceSources = {});
    ~TrackPanel() override;

    // 120 pixels at -0.1, 60 at 0.5, 30 at 0.8: zooming in lowers the value.
    static double TrackHeightForZoom(double verticalZoom);

    void SetPlayPosition(double seconds);
    // Headers and lanes made again (rebuild) or read again, then the scroll range.
    void Refresh(bool rebuild);
    void UpdateVerticalScrollBar();
    // Scrolls the rows, as little as it takes, so that the track's whole row is in view.
    void ScrollToTrack(int index);

    // The commands' rules: x 1.2 or x 0.8 horizontally, one step of 0.1 vertically.
    void ZoomHorizontal(bool zoomIn);
    void ZoomVertical(bool zoomIn);
    // A bar at the play position in bars mode, else one second.
    double GetMoveStep();
    void MoveByStep(bool backwards);
    // 60-pixel tracks from the top, 100 pixels per second from the start.
    void ResetView();
    // Into a GUIStatus tree; a tree of any other type is left alone.
    void StoreGUIStatus(juce::ValueTree tree) const;
    void RestoreGUIStatus(const juce::ValueTree& tree);

    double GetTrackHeight() const { return TrackHeightForZoom(verticalZoom.getValue()); }
    TrackListArea& GetTrackList() { return trackList; }
    EventDisplayArea& GetEventArea() { return eventArea; }
    juce::ScrollBar& GetVerticalScrollBar() { return verticalScrollBar; }
    ScaleBar& GetVerticalZoom() { return verticalZoom; }
    ScaleBarButton& GetZoomInButton() { return zoomInButton; }
    ScaleBarButton& GetZoomOutButton() { return zoomOutButton; }
    juce::StretchableLayoutResizerBar& GetResizerBar() { return resizerBar; }
    double GetHorizontalScrollSpeed() const { return horizontalSpeed; }
    double GetVerticalScrollSpeed() const { return verticalSpeed; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& e, float scaleFactor) override;

private:
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void timerCallback() override;
    void ReadWheelDirections();
    void SetTitles();
    void ScrollVerticallyBy(double pixels);
    // The same gesture reaches the panel as a listener of the child and again through
    // the parents' default handlers; only the first counts.
    bool IsRepeatOfLastGesture(const juce::MouseEvent& e, float deltaX, float deltaY);

    TrackListArea trackList;
    EventDisplayArea eventArea;
    ITrackControl& trackControl;
    IPlayControl& playControl;
    juce::ScrollBar verticalScrollBar{true};
    ScaleBar verticalZoom{juce::Slider::LinearVertical};
    ScaleBarButton zoomInButton{true};
    ScaleBarButton zoomOutButton{false};
    // [0] horizontal scroll, [1] horizontal zoom, [2] vertical zoom.
    bool reverseWheel[3] = {false, false, false};
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar resizerBar{&layout, 1, true};
    double horizontalSpeed = 0.0;  // seconds per timer tick
    double verticalSpeed = 0.0;    // hundreds of pixels per timer tick
    double playPosition = 0.0;
    juce::Time lastGestureTime;
    const juce::Component* lastGestureSource = nullptr;
    float lastGestureDeltas[2] = {0.0f, 0.0f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TrackPanel)
};

}  // namespace cantelo

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

class ITrackControl;

// One track's lane beside its header: a time t lies at x = (t - view start) x pixels
// per second. Lanes are made again whenever the set of tracks changes, so the track
// index stays fixed.
class TrackEventPanel : public juce::Component {
public:
    TrackEventPanel(int trackIndex, ITrackControl& tracks, double viewStart, double pixelsPerSecond);
    ~TrackEventPanel() override;

    virtual void SetViewStart(double seconds) = 0;
    virtual void SetPixelsPerSecond(double pixelsPerSecond) = 0;
    // Reads the track's name and selection again.
    virtual void UpdateTrackInfo() = 0;
    virtual bool HasSelectedEvents() { return false; }
    virtual void DeleteSelectedEvents() {}

    int GetTrackIndex() const { return trackIndex; }
    bool IsSelected() const { return selected; }
    double GetViewStart() const { return viewStart; }
    double GetPixelsPerSecond() const { return pixelsPerSecond; }

    // The file's extension with its dot; empty when it has none.
    static juce::String ExtensionOf(const juce::String& path);
    // The dropped path as a file; none for a path that is not absolute.
    static juce::File DroppedFile(const juce::String& path);

    // A press selects the lane's track alone, except a right press on the selected one.
    void mouseDown(const juce::MouseEvent& e) override;

protected:
    // The selection fill and the frame every lane draws under its own content.
    void PaintLaneBackground(juce::Graphics& g);
    // Opens the lane's context menu at the click's point of the screen once the messages
    // already waiting are handled: the press before it may have selected this lane, and
    // the editor that selection changes closes every open menu as it goes.
    void ShowLaneMenu(juce::PopupMenu menu, juce::Point<int> at);
    // The highlight a file drag over the lane shows, over everything.
    void PaintDragHighlight(juce::Graphics& g);
    void SetDragHighlight(bool on);

    const int trackIndex;
    ITrackControl& tracks;
    bool selected = false;
    double viewStart;
    double pixelsPerSecond;
    bool dragHighlight = false;
};

}  // namespace cantelo

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/trackview/EventDisplayArea.h"

namespace cantelo {

class TrackEventPanel;

// The lanes of the event display, one per track in track order, over the background
// grid. Audio files dropped here become new audio tracks, score and project files go to
// the host's import; audio events dragged from a
// lane are dropped here onto another lane or the same one, snapped to the grid.
class EventDisplayArea::EventDisplayContent : public juce::Component,
                                              public juce::DragAndDropContainer,
                                              public juce::DragAndDropTarget,
                                              public juce::FileDragAndDropTarget {
public:
    static constexpr double kInitialTrackHeight = 50.0;

    EventDisplayContent(ITrackControl& tracks, juce::ApplicationCommandManager& commandManager, int* gridMode);
    ~EventDisplayContent() override;

    // With refreshOnly every lane reads its track again; otherwise the lanes are made anew.
    void RebuildLanes(bool refreshOnly);
    void LayOutLanes();
    void Refresh(bool rebuild);

    void SetViewStart(double seconds);
    void SetPixelsPerSecond(double pixelsPerSecond);
    void SetTrackHeight(double pixels) { trackHeight = pixels; }
    void SetScrollOffset(double pixels) { scrollOffset = pixels; }
    double GetViewStart() const { return viewStart; }
    double GetPixelsPerSecond() const { return pixelsPerSecond; }
    double GetTrackHeight() const { return trackHeight; }
    double GetScrollOffset() const { return scrollOffset; }
    int GetLaneCount() const { return static_cast<int>(lanes.size()); }
    // Null for a track whose lane could not be made.
    TrackEventPanel* GetLane(int index) const;

    // The selected audio events of every lane, one undo step per lane.
    void DeleteSelectedEvents();
    bool HasSelectedEvents() const;

    double TimeAt(float x) const { return x / pixelsPerSecond + viewStart; }
    int XOf(double seconds) const { return static_cast<int>((seconds - viewStart) * pixelsPerSecond); }

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // Imports a score or project file dropped here as new tracks; without it such files
    // are not taken.
    std::function<void(const juce::File&)> onScoreFileDropped;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    // Where a drag at the position would put the dragged events: the target track and
    // the seconds to move them by, snapped by the first event's new start.
    struct DropPlace {
        int targetTrack = -1;
        double delta = 0.0;
    };
    DropPlace PlaceOfDrop(const juce::var& description, juce::Point<int> position);
    void PaintDragPreview(juce::Graphics& g);
    void PaintSecondsGrid(juce::Graphics& g, double end);

    ITrackControl& tracks;
    juce::ApplicationCommandManager& commandManager;
    double trackHeight = kInitialTrackHeight;
    double scrollOffset = 0.0;
    double viewStart = 0.0;
    double pixelsPerSecond = kInitialPixelsPerSecond;
    std::vector<std::unique_ptr<TrackEventPanel>> lanes;
    bool fileHover = false;
    int* gridMode;
    std::optional<SourceDetails> currentDrag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EventDisplayContent)
};

}  // namespace cantelo

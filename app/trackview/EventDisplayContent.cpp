/*
 * Stacks one lane per track, draws the grid behind them and takes drops of files and of dragged
 * audio events. The view start, scale, scroll offset and track height are kept here as well as
 * passed on, so lanes made later start with the current view. RebuildLanes only creates or
 * refreshes the lanes; LayOutLanes has to follow a rebuild, as it makes them visible children and
 * places them. The drag preview and the actual drop both get their target from PlaceOfDrop, so the
 * events land at the time the preview shows.
 */
#include "app/trackview/EventDisplayContent.h"

#include <algorithm>
#include <cmath>

#include "app/hostaudio/AudioFileProcessor.h"
#include "app/hostaudio/ITrackControl.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/trackview/AudioEventPanel.h"
#include "app/trackview/PluginEventPanel.h"

namespace cantelo {

namespace {

// The juce::uint8 type selects the withAlpha overload that counts from 0 to 255; as an opacity
// 0x33 is 20 percent, 0x1a about 10 and 0x99 60.
constexpr juce::uint8 kFileHoverAlpha = 0x33;
constexpr juce::uint8 kPreviewFillAlpha = 0x1a;
constexpr juce::uint8 kPreviewAlpha = 0x99;
constexpr int kPreviewNameIndent = 3;
// Press time, source track, then the dragged events.
constexpr int kFirstDraggedEvent = 2;

bool IsEventDrag(const juce::var& description) {
    return description.isArray() && description.size() > kFirstDraggedEvent;
}

}  // namespace

EventDisplayArea::EventDisplayContent::EventDisplayContent(ITrackControl& t, juce::ApplicationCommandManager& commands,
                                                           int* mode)
    : tracks(t), commandManager(commands), gridMode(mode) {
    // The component has no size yet, so the lanes are only created; the first resized adds and
    // places them.
    RebuildLanes(false);
}

EventDisplayArea::EventDisplayContent::~EventDisplayContent() = default;

// Null stands both for an index out of range and for a track whose info could not be read, so
// callers have to check.
TrackEventPanel* EventDisplayArea::EventDisplayContent::GetLane(int index) const {
    return index >= 0 && index < GetLaneCount() ? lanes[static_cast<size_t>(index)].get() : nullptr;
}

void EventDisplayArea::EventDisplayContent::RebuildLanes(bool refreshOnly) {
    if (refreshOnly) {
        for (auto& lane : lanes)
            if (lane != nullptr) lane->UpdateTrackInfo();
        return;
    }
    for (auto& lane : lanes)
        if (lane != nullptr) removeChildComponent(lane.get());
    lanes.clear();
    const int count = tracks.GetTrackCount();
    for (int i = 0; i < count; ++i) {
        TrackInfo info;
        if (!tracks.GetTrackInfo(i, info)) {
            // The empty entry keeps each lane's index equal to its track's index.
            lanes.push_back(nullptr);
            continue;
        }
        if (info.type == ITrackControl::AudioTrack)
            lanes.push_back(std::make_unique<AudioEventPanel>(i, tracks, viewStart, pixelsPerSecond, commandManager));
        else
            lanes.push_back(std::make_unique<PluginEventPanel>(i, tracks, viewStart, pixelsPerSecond));
    }
}

void EventDisplayArea::EventDisplayContent::LayOutLanes() {
    // With a scroll offset of 30 and a height of 80 the lanes start at -30, 50 and 130. A null
    // entry takes up no row.
    int y = -static_cast<int>(scrollOffset);
    const int height = static_cast<int>(trackHeight);
    for (auto& lane : lanes) {
        if (lane == nullptr) continue;
        addAndMakeVisible(*lane);
        lane->setBounds(0, y, getWidth(), height);
        y += height;
    }
}

void EventDisplayArea::EventDisplayContent::Refresh(bool rebuild) {
    // The flag is inverted because RebuildLanes asks whether to refresh only.
    RebuildLanes(!rebuild);
    LayOutLanes();
    repaint();
}

void EventDisplayArea::EventDisplayContent::resized() {
    LayOutLanes();
}

void EventDisplayArea::EventDisplayContent::SetViewStart(double seconds) {
    viewStart = seconds;
    for (auto& lane : lanes)
        if (lane != nullptr) lane->SetViewStart(seconds);
}

void EventDisplayArea::EventDisplayContent::SetPixelsPerSecond(double scale) {
    pixelsPerSecond = scale;
    for (auto& lane : lanes)
        if (lane != nullptr) lane->SetPixelsPerSecond(scale);
}

bool EventDisplayArea::EventDisplayContent::HasSelectedEvents() const {
    return std::any_of(lanes.begin(), lanes.end(),
                       [](const auto& lane) { return lane != nullptr && lane->HasSelectedEvents(); });
}

void EventDisplayArea::EventDisplayContent::DeleteSelectedEvents() {
    // The lanes may be made again by the first removal's notification, so the lanes to
    // change are gathered first.
    std::vector<TrackEventPanel*> selected;
    for (auto& lane : lanes)
        if (lane != nullptr && lane->HasSelectedEvents()) selected.push_back(lane.get());
    for (TrackEventPanel* lane : selected) lane->DeleteSelectedEvents();
}

void EventDisplayArea::EventDisplayContent::paint(juce::Graphics& g) {
    g.setColour(findColour(LookAndFeel_NW::Outline));
    DrawRectDirect(g, getLocalBounds(), 1);
    if (fileHover) g.fillAll(findColour(LookAndFeel_NW::MarkYellow).withAlpha(kFileHoverAlpha));
    g.setColour(findColour(LookAndFeel_NW::GridLine));
    // The time at the right edge: 1000 pixels at 100 per second from a start of 5 give 15. A null
    // gridMode or any other mode draws no grid.
    const double end = getWidth() / pixelsPerSecond + viewStart;
    if (gridMode != nullptr && *gridMode == GridMode::Bars)
        tracks.DrawGrid(g, getLocalBounds().toFloat(), viewStart, end);
    else if (gridMode != nullptr && *gridMode == GridMode::Seconds)
        PaintSecondsGrid(g, end);
}

void EventDisplayArea::EventDisplayContent::PaintSecondsGrid(juce::Graphics& g, double end) {
    const double interval = GetSecondsTickInterval(pixelsPerSecond);
    // Begins at the tick on or before the left edge: with an interval of 0.5 and a start of 1.3
    // the first tick is number 2, at 1.0. Each time is multiplied out from the tick's number
    // instead of being added up, so rounding errors do not accumulate.
    for (double n = std::floor(viewStart / interval);; ++n) {
        const double t = n * interval;
        if (t >= end) break;
        g.fillRect(XOf(t), 0, 1, getHeight());
    }
}

bool EventDisplayArea::EventDisplayContent::isInterestedInFileDrag(const juce::StringArray& files) {
    // Only the first file counts, here and in filesDropped. A score file is welcome only while a
    // handler for it is set.
    if (files.isEmpty()) return false;
    if (onScoreFileDropped && PluginEventPanel::IsLoadableFile(files[0])) return true;
    return AudioEventPanel::IsAudioFileExtension(TrackEventPanel::ExtensionOf(files[0]));
}

void EventDisplayArea::EventDisplayContent::fileDragEnter(const juce::StringArray&, int, int) {
    fileHover = true;
    repaint();
}

void EventDisplayArea::EventDisplayContent::fileDragMove(const juce::StringArray&, int, int) {
    // Returns early while the tint is already on, so moving the mouse does not repaint each time.
    if (fileHover) return;
    fileHover = true;
    repaint();
}

void EventDisplayArea::EventDisplayContent::fileDragExit(const juce::StringArray&) {
    fileHover = false;
    repaint();
}

void EventDisplayArea::EventDisplayContent::filesDropped(const juce::StringArray& files, int, int) {
    // Cleared ahead of the early returns, so a drop that is refused does not leave the tint
    // behind.
    fileHover = false;
    repaint();
    if (files.isEmpty()) return;
    const juce::File file = TrackEventPanel::DroppedFile(files[0]);
    if (!file.existsAsFile()) return;
    if (PluginEventPanel::IsLoadableFile(file.getFullPathName())) {
        if (onScoreFileDropped) onScoreFileDropped(file);
        // Returns with or without a handler, so a score file does not go on to become an audio
        // track.
        return;
    }
    // The current track count as the index puts the new track after the existing ones.
    tracks.AddTrack(ITrackControl::AudioTrack, tracks.GetTrackCount(), file.getFullPathName());
}

bool EventDisplayArea::EventDisplayContent::isInterestedInDragSource(const SourceDetails& details) {
    // The source is held weakly and may be gone by now; the cast of null then gives null and the
    // drag is refused.
    return dynamic_cast<AudioEventContent*>(details.sourceComponent.get()) != nullptr;
}

void EventDisplayArea::EventDisplayContent::itemDragEnter(const SourceDetails& details) {
    currentDrag.emplace(details);
    repaint();
}

void EventDisplayArea::EventDisplayContent::itemDragMove(const SourceDetails& details) {
    currentDrag.emplace(details);
    repaint();
}

void EventDisplayArea::EventDisplayContent::itemDragExit(const SourceDetails&) {
    currentDrag.reset();
    repaint();
}

// The description must have passed IsEventDrag, since its first three entries are read without a
// check.
EventDisplayArea::EventDisplayContent::DropPlace EventDisplayArea::EventDisplayContent::PlaceOfDrop(
    const juce::var& description, juce::Point<int> position) {
    DropPlace place;
    // Rounding down instead of towards zero gives row -1 for a position just above the first lane,
    // not row 0.
    if (trackHeight > 0.0) place.targetTrack = static_cast<int>(std::floor((position.y + scrollOffset) / trackHeight));
    place.delta = TimeAt(static_cast<float>(position.x)) - static_cast<double>(description[0]);
    AudioEventInfo first;
    if (tracks.GetEventInfo(description[1], description[kFirstDraggedEvent], first)) {
        const double moved = first.offset + place.delta;
        // Only the first dragged event is snapped, and the correction goes into the shared delta,
        // so the events keep their distances. Pressed at 2.0 and held at 5.3, the delta is 3.3; a
        // first event at 1.0 would land at 4.3, and if that snaps to 4.5 the delta becomes 3.5.
        // Without that event's info the delta stays unsnapped.
        place.delta += SnapTime(moved, pixelsPerSecond, gridMode != nullptr ? *gridMode : -1, tracks) - moved;
    }
    return place;
}

void EventDisplayArea::EventDisplayContent::itemDropped(const SourceDetails& details) {
    currentDrag.reset();
    repaint();
    if (!IsEventDrag(details.description)) return;
    const DropPlace place = PlaceOfDrop(details.description, details.localPosition);
    TrackInfo target;
    // Events can land only on an audio track; over another type or no track the drop ends here and
    // nothing moves.
    if (!tracks.GetTrackInfo(place.targetTrack, target) || target.type != ITrackControl::AudioTrack) return;
    std::vector<int> events;
    for (int i = kFirstDraggedEvent; i < details.description.size(); ++i) events.push_back(details.description[i]);
    tracks.MoveEvents(details.description[1], events, place.targetTrack, place.delta);
}

void EventDisplayArea::EventDisplayContent::paintOverChildren(juce::Graphics& g) {
    if (currentDrag.has_value() && IsEventDrag(currentDrag->description)) PaintDragPreview(g);
}

void EventDisplayArea::EventDisplayContent::PaintDragPreview(juce::Graphics& g) {
    const juce::var& description = currentDrag->description;
    const juce::Point<int> position = currentDrag->localPosition;
    const DropPlace place = PlaceOfDrop(description, position);
    const int sourceTrack = description[1];
    // The top of the row under the pointer: at y 100 with an offset of 30 and a height of 80 this
    // is row 1, whose top is 80 - 30 = 50.
    const double rowTop = static_cast<int>((position.y + scrollOffset) / trackHeight) * trackHeight - scrollOffset;
    const auto width = static_cast<double>(getWidth());
    const juce::Colour highlight = findColour(LookAndFeel_NW::MarkYellow);
    for (int i = kFirstDraggedEvent; i < description.size(); ++i) {
        const int event = description[i];
        AudioEventInfo info;
        if (!tracks.GetEventInfo(sourceTrack, event, info)) continue;
        double left = (info.offset - viewStart + place.delta) * pixelsPerSecond;
        double right = left + info.length * pixelsPerSecond;
        double shownStart = info.offset + place.delta;
        double shownEnd = shownStart + info.length;
        // Cuts the box to the visible width and moves the shown times by the same amount. At 100
        // pixels per second a left edge of -50 skips the first half second of the event.
        if (left < 0.0) {
            shownStart -= left / pixelsPerSecond;
            left = 0.0;
        }
        if (right > width) {
            shownEnd -= (right - width) / pixelsPerSecond;
            right = width;
        }
        // Nothing remains of an event that lies wholly outside the view.
        if (right <= left) continue;
        const juce::Rectangle<int> box(static_cast<int>(left), static_cast<int>(rowTop), static_cast<int>(right - left),
                                       static_cast<int>(trackHeight));
        g.setColour(highlight.withAlpha(kPreviewFillAlpha));
        g.fillRect(box);
        g.setColour(highlight.withAlpha(kPreviewAlpha));
        // The shown times include the move, but the content is still stored at its old place in
        // the source track, so the delta is taken off again.
        tracks.DrawTrackContent(sourceTrack, g, box, shownStart - place.delta, shownEnd - place.delta, event);
        g.setColour(findColour(juce::Label::textColourId).withAlpha(kPreviewAlpha));
        g.drawText(AudioEventContent::FileNameOf(info.path), box.getX() + kPreviewNameIndent, box.getY(),
                   std::max(box.getWidth() - kPreviewNameIndent, 0), box.getHeight(), juce::Justification::topLeft,
                   false);
    }
}

}  // namespace cantelo

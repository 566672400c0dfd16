/*
 * Shows an audio track's events as a lane of child components, and turns mouse, menu and file-drop
 * input into calls on ITrackControl. RebuildEvents makes one AudioEventContent per event, and
 * LayoutEvents places them by view start and scale. The panel listens to its children's mouse
 * events, so one set of handlers serves presses on events and on the empty lane. Selection lives
 * in the children; deleting and dragging collect event indices from it. Positions are converted to
 * seconds as x / pixelsPerSecond + viewStart.
 */
#include "app/trackview/AudioEventPanel.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

#include "app/hostaudio/AudioFileProcessor.h"
#include "app/hostaudio/ITrackControl.h"

namespace cantelo {

namespace {

juce::AudioFormatManager& BasicFormats() {
    static juce::AudioFormatManager manager;
    // The formats are registered on first use only, so later calls do not add them twice.
    if (manager.getNumKnownFormats() == 0) manager.registerBasicFormats();
    return manager;
}

}  // namespace

AudioEventPanel::AudioEventPanel(int index, ITrackControl& t, double start, double scale,
                                 juce::ApplicationCommandManager& commands)
    : TrackEventPanel(index, t, start, scale), commandManager(commands) {
    TrackInfo info;
    if (tracks.GetTrackInfo(trackIndex, info)) {
        selected = info.selected;
        setTitle(info.name);
    }
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    RebuildEvents();
}

AudioEventPanel::~AudioEventPanel() {
    for (auto& event : events) event->removeMouseListener(this);
}

AudioEventContent* AudioEventPanel::GetEvent(int index) const {
    return index >= 0 && index < GetEventCount() ? events[static_cast<size_t>(index)].get() : nullptr;
}

// Pointers from GetEvent end here, and the selection is lost, since the new components start
// unselected.
void AudioEventPanel::RebuildEvents() {
    for (auto& event : events) {
        event->removeMouseListener(this);
        removeChildComponent(event.get());
    }
    events.clear();
    const int count = tracks.GetEventCount(trackIndex);
    for (int i = 0; i < count; ++i) {
        auto event = std::make_unique<AudioEventContent>(trackIndex, i, tracks, viewStart, pixelsPerSecond);
        addAndMakeVisible(*event);
        // Brings the event's mouse input to this panel's own handlers, where eventComponent tells
        // which event was hit.
        event->addMouseListener(this, true);
        events.push_back(std::move(event));
    }
    LayoutEvents();
}

// An event that starts left of the view is cut at x 0 by the part that is hidden.
void AudioEventPanel::LayoutEvents() {
    for (auto& event : events) {
        AudioEventInfo info;
        // An event that cannot be looked up keeps its previous bounds.
        if (!tracks.GetEventInfo(trackIndex, event->GetEventIndex(), info)) continue;
        // With the view at 3 s and 100 pixels per second, an event at 2 s lasting 4 s gets x -100
        // and width 400 - 100 = 300, so it is placed at 0 with width 300. One that ends before the
        // view gets a negative width, which setBounds treats as 0.
        const auto x = static_cast<int>((info.offset - viewStart) * pixelsPerSecond);
        const int width = static_cast<int>(pixelsPerSecond * info.length) + std::min(x, 0);
        event->setBounds(std::max(x, 0), 0, std::min(getWidth(), width), getHeight());
    }
}

void AudioEventPanel::resized() { LayoutEvents(); }

void AudioEventPanel::SetViewStart(double seconds) {
    viewStart = seconds;
    // The events need the new view along with the new bounds, because they work out the time range
    // they draw from both.
    for (auto& event : events) event->SetView(viewStart, pixelsPerSecond);
    LayoutEvents();
    repaint();
}

void AudioEventPanel::SetPixelsPerSecond(double scale) {
    pixelsPerSecond = scale;
    for (auto& event : events) event->SetView(viewStart, pixelsPerSecond);
    LayoutEvents();
    repaint();
}

void AudioEventPanel::UpdateTrackInfo() {
    TrackInfo info;
    if (tracks.GetTrackInfo(trackIndex, info)) {
        selected = info.selected;
        setTitle(info.name);
    }
    // Events stay selected only while their track is, so a later delete cannot reach events of a
    // track the user has left.
    if (!selected)
        for (auto& event : events) event->SetSelected(false);
    LayoutEvents();
    repaint();
}

bool AudioEventPanel::HasSelectedEvents() {
    return std::any_of(events.begin(), events.end(), [](const auto& event) { return event->IsSelected(); });
}

void AudioEventPanel::DeleteSelectedEvents() {
    std::vector<int> indices;
    for (auto& event : events)
        if (event->IsSelected()) indices.push_back(event->GetEventIndex());
    // All indices go in one call, as removing events one by one could shift the indices still to
    // come.
    if (!indices.empty()) tracks.RemoveEvents(trackIndex, indices);
}

void AudioEventPanel::SelectOnly(AudioEventContent& chosen) {
    // The track comes first, because UpdateTrackInfo clears the events' selection while the track
    // is unselected.
    tracks.SetSelected(trackIndex, true);
    for (auto& event : events) event->SetSelected(event.get() == &chosen);
}

void AudioEventPanel::paint(juce::Graphics& g) { PaintLaneBackground(g); }

void AudioEventPanel::paintOverChildren(juce::Graphics& g) { PaintDragHighlight(g); }

void AudioEventPanel::mouseDown(const juce::MouseEvent& e) {
    // A right click on a selected track leaves the selection alone, so the menu can act on several
    // events.
    if (e.mods.isPopupMenu() && selected) return;
    tracks.SetSelected(trackIndex, true);
    auto* pressed = dynamic_cast<AudioEventContent*>(e.eventComponent);
    // A press on the empty lane selects the track but leaves the events' selection as it was.
    if (pressed == nullptr) return;
    pressed->SetSelected(true);
    // Shift and Ctrl add the pressed event to the selection; neither takes one out.
    if (e.mods.isShiftDown() || e.mods.isCtrlDown()) return;
    for (auto& event : events)
        if (event.get() != pressed) event->SetSelected(false);
}

void AudioEventPanel::mouseDrag(const juce::MouseEvent& e) {
    if (!e.mouseWasDraggedSinceMouseDown() || e.mods.isPopupMenu()) return;
    auto* pressed = dynamic_cast<AudioEventContent*>(e.eventComponent);
    if (pressed == nullptr) return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // mouseDrag keeps coming while the mouse moves, so a drag already under way must not be
    // started again.
    if (container == nullptr || container->isDragAndDropActive()) return;
    const juce::MouseEvent inLane = e.getEventRelativeTo(this);
    // The drop target reads this by position: the time pressed, the track, then the selected
    // events. A press at x 150 with 50 pixels per second and the view at 3 s, on track 1 with
    // events 0 and 2, gives 6, 1, 0, 2.
    juce::Array<juce::var> description;
    description.add(inLane.mouseDownPosition.roundToInt().x / pixelsPerSecond + viewStart);
    description.add(trackIndex);
    for (auto& event : events)
        if (event->IsSelected()) description.add(event->GetEventIndex());
    // Two entries mean that no event is selected and there is nothing to drag.
    if (description.size() <= 2) return;
    // With no valid image JUCE would drag a snapshot of the component; a transparent pixel shows
    // nothing.
    juce::Image blank(juce::Image::ARGB, 1, 1, true);
    container->startDragging(juce::var(description), pressed, juce::ScaledImage(blank), false);
}

void AudioEventPanel::mouseUp(const juce::MouseEvent& e) {
    if (!e.mods.isPopupMenu()) return;
    const bool onEvent = dynamic_cast<AudioEventContent*>(e.eventComponent) != nullptr;
    ShowContextMenu(onEvent, e.getEventRelativeTo(this).position.x / pixelsPerSecond + viewStart, e.getScreenPosition());
}

void AudioEventPanel::ShowContextMenu(bool onEvent, double time, juce::Point<int> at) {
    juce::PopupMenu menu;
    if (onEvent) menu.addCommandItem(&commandManager, juce::StandardApplicationCommandIDs::del, TRANS("Delete"));
    // The menu's action may run after the panel is gone, in which case the pointer is null. The
    // time is the one under the click, not under the menu item.
    juce::Component::SafePointer<AudioEventPanel> self(this);
    menu.addItem(TRANS("Import Audio File"), [self, time] {
        if (self != nullptr) self->ShowImportAudioFileChooser(time);
    });
    ShowLaneMenu(std::move(menu), at);
}

void AudioEventPanel::ShowImportAudioFileChooser(double time) {
    // Held as a member because launchAsync returns at once and the chooser must live until the
    // dialog closes.
    chooser = std::make_unique<juce::FileChooser>(TRANS("Import Audio File"), juce::File(),
                                                  BasicFormats().getWildcardForAllFormats());
    juce::Component::SafePointer<AudioEventPanel> self(this);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [self, time](const juce::FileChooser& done) {
                             // A cancelled dialog gives an empty file, which existsAsFile refuses.
                             const juce::File file = done.getResult();
                             if (self != nullptr && file.existsAsFile())
                                 self->tracks.AddEvent(self->trackIndex, file.getFullPathName(), time);
                         });
}

bool AudioEventPanel::IsAudioFileExtension(const juce::String& extension) {
    return extension.isNotEmpty() && BasicFormats().findFormatForFileExtension(extension) != nullptr;
}

bool AudioEventPanel::isInterestedInFileDrag(const juce::StringArray& files) {
    // The first file alone decides, matching filesDropped, which imports just that one.
    return !files.isEmpty() && IsAudioFileExtension(ExtensionOf(files[0]));
}

void AudioEventPanel::fileDragEnter(const juce::StringArray&, int, int) { SetDragHighlight(true); }

void AudioEventPanel::fileDragMove(const juce::StringArray&, int, int) { SetDragHighlight(true); }

void AudioEventPanel::fileDragExit(const juce::StringArray&) { SetDragHighlight(false); }

void AudioEventPanel::filesDropped(const juce::StringArray& files, int x, int) {
    // Cleared before the checks, so a refused drop does not leave the lane highlighted.
    SetDragHighlight(false);
    if (files.isEmpty()) return;
    const juce::File file = DroppedFile(files[0]);
    if (file.existsAsFile()) tracks.AddEvent(trackIndex, file.getFullPathName(), x / pixelsPerSecond + viewStart);
}

std::unique_ptr<juce::AccessibilityHandler> AudioEventPanel::createAccessibilityHandler() {
    // The list role is the counterpart of the list items its events report.
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::list);
}

}  // namespace cantelo

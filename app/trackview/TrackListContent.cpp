/*
 * Keeps one header per track in index order, stacks the headers from the track height and scroll
 * offset, and turns a drag on them into a move of the selected tracks. The setters only store
 * numbers; the headers move when LayoutHeaders runs, from Refresh or resized. Mouse events inside
 * the headers arrive here because this component listens to each of them. The drop index links the
 * steps of a drag: mouseDrag sets it, paintOverChildren draws it and mouseUp clears it before
 * asking for the move.
 */
#include "app/hostaudio/ITrackControl.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/trackview/TrackListArea.h"

namespace cantelo {

namespace {

constexpr int kDropLineHeight = 3;

}  // namespace

TrackListArea::TrackListContent::TrackListContent(ITrackControl& control, TrackVoiceSources sources)
    : trackControl(control), voiceSources(sources) {
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    // The new headers are neither children nor placed yet; LayoutHeaders does both at the first
    // resize or refresh.
    RebuildHeaders(false);
}

TrackListArea::TrackListContent::~TrackListContent() {
    for (auto& header : headers) header->removeMouseListener(this);
}

// Gives nullptr for an index outside the list, including -1.
TrackInfoPanel* TrackListArea::TrackListContent::GetHeader(int index) const {
    return index >= 0 && index < GetNumHeaders() ? headers[static_cast<size_t>(index)].get() : nullptr;
}

// The track count is read only when refreshOnly is false, so after tracks were added or removed
// the headers have to be rebuilt.
void TrackListArea::TrackListContent::RebuildHeaders(bool refreshOnly) {
    if (refreshOnly) {
        for (auto& header : headers) header->UpdateTrackInfo();
        return;
    }
    // Headers are detached before clear() destroys them.
    for (auto& header : headers) {
        removeChildComponent(header.get());
        header->removeMouseListener(this);
    }
    headers.clear();
    const int count = trackControl.GetTrackCount();
    for (int i = 0; i < count; ++i) {
        headers.push_back(std::make_unique<TrackInfoPanel>(i, trackControl, voiceSources));
        // With true, events of the header's nested children arrive as well, such as a drag that
        // starts on the name label.
        headers.back()->addMouseListener(this, true);
    }
}

void TrackListArea::TrackListContent::LayoutHeaders() {
    const int height = static_cast<int>(trackHeight);
    const int offset = static_cast<int>(scrollOffset);
    for (size_t i = 0; i < headers.size(); ++i) {
        TrackInfoPanel& header = *headers[i];
        // Changes nothing for a header that is already a child; new ones from RebuildHeaders are
        // added here.
        addAndMakeVisible(header);
        // With a height of 60 and an offset of 90, header 0 lies at -90 and header 2 at 30.
        header.setBounds(0, static_cast<int>(i) * height - offset, getWidth(), height);
    }
}

void TrackListArea::TrackListContent::SetScrollOffset(double pixels) {
    scrollOffset = pixels;
}

void TrackListArea::TrackListContent::SetTrackHeight(double pixels) {
    trackHeight = pixels;
}

void TrackListArea::TrackListContent::Refresh(bool rebuild) {
    // The flags have opposite senses: rebuild true means refreshOnly false.
    RebuildHeaders(!rebuild);
    LayoutHeaders();
}

void TrackListArea::TrackListContent::paint(juce::Graphics& g) {
    FillAllDirect(g, findColour(LookAndFeel_NW::FrameBackground));
    g.setColour(findColour(LookAndFeel_NW::Outline));
    DrawRectDirect(g, getLocalBounds(), 1);
}

void TrackListArea::TrackListContent::paintOverChildren(juce::Graphics& g) {
    if (dropIndex < 0) return;
    g.setColour(findColour(juce::CaretComponent::caretColourId));
    // Starting one pixel higher centres the line on the boundary: index 2 at height 60 and offset
    // 30 gives y = 90, so rows 89 to 91 are filled.
    g.fillRect(0, static_cast<int>(dropIndex * trackHeight - scrollOffset) - 1, getWidth(), kDropLineHeight);
}

void TrackListArea::TrackListContent::resized() {
    LayoutHeaders();
}

// Keeps drags on a header's sliders, buttons or voice box, which are heard here too, from
// reordering tracks.
bool TrackListArea::TrackListContent::IsHeaderOrItsName(const juce::Component* component) const {
    for (const auto& header : headers)
        if (component == header.get() || component == &header->GetNameLabel()) return true;
    return false;
}

void TrackListArea::TrackListContent::mouseDrag(const juce::MouseEvent& e) {
    if (e.mods.isRightButtonDown() || !e.mouseWasDraggedSinceMouseDown() || !IsHeaderOrItsName(e.eventComponent))
        return;
    // At least 1, because it is the divisor below.
    const int height = juce::jmax(1, static_cast<int>(trackHeight));
    const int y = e.getEventRelativeTo(this).getPosition().y;
    // Half a height is added to round to the nearest boundary: at height 60 and offset 0, y = 29
    // gives 0 and y = 30 gives 1. The result counts gaps, from 0 above the first header to
    // GetNumHeaders() below the last.
    dropIndex = juce::jlimit(0, GetNumHeaders(), (static_cast<int>(scrollOffset) + y + height / 2) / height);
    repaint();
}

void TrackListArea::TrackListContent::mouseUp(const juce::MouseEvent& e) {
    // Only a right click on the bare area opens this menu; one inside a header has another
    // eventComponent.
    if (e.mods.isPopupMenu() && e.eventComponent == this) {
        ShowAddTrackMenu(trackControl, *this);
        return;
    }
    if (dropIndex < 0) return;
    // The index is copied and cleared first, so whatever the move sets off no longer sees a drag
    // in progress.
    const int target = dropIndex;
    dropIndex = -1;
    repaint();
    trackControl.MoveSelectedTracks(target);
}

std::unique_ptr<juce::AccessibilityHandler> TrackListArea::TrackListContent::createAccessibilityHandler() {
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::list);
}

}  // namespace cantelo

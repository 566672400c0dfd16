/*
 * Gives the lanes their shared behaviour: presses go to the engine as selections, and the
 * background, the frame and the context menu are handled in one place. These methods only read
 * `selected`, so a press shows once a derived lane has taken over the new state.
 */
#include "app/trackview/TrackEventPanel.h"

#include "app/hostaudio/ITrackControl.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr juce::uint8 kSelectionAlpha = 0x80;
constexpr float kHighlightThickness = 3.0f;

}  // namespace

TrackEventPanel::TrackEventPanel(int index, ITrackControl& t, double start, double scale)
    : trackIndex(index), tracks(t), viewStart(start), pixelsPerSecond(scale) {}

TrackEventPanel::~TrackEventPanel() = default;

void TrackEventPanel::mouseDown(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu() && selected) return;
    tracks.SetSelected(trackIndex, true);
}

void TrackEventPanel::ShowLaneMenu(juce::PopupMenu menu, juce::Point<int> at) {
    const juce::Component::SafePointer<TrackEventPanel> self(this);
    // The lane can be deleted before this message runs, which clears the pointer and drops the
    // menu.
    juce::MessageManager::callAsync([self, menu = std::move(menu), at]() mutable {
        if (self == nullptr) return;
        menu.showMenuAsync(juce::PopupMenu::Options()
                               .withTargetScreenArea({at.x, at.y, 1, 1})
                               .withParentComponent(self->getTopLevelComponent()));
    });
}

void TrackEventPanel::PaintLaneBackground(juce::Graphics& g) {
    if (selected) {
        g.setColour(findColour(LookAndFeel_NW::EventBackground).withAlpha(kSelectionAlpha));
        // Leaves out the top and bottom pixel rows, so the half-transparent colour does not lie
        // under the frame there.
        FillRectDirect(g, juce::Rectangle<int>(0, 1, getWidth(), getHeight() - 2));
    }
    g.setColour(findColour(LookAndFeel_NW::Outline));
    DrawRectDirect(g, getLocalBounds(), 1);
}

void TrackEventPanel::PaintDragHighlight(juce::Graphics& g) {
    if (!dragHighlight) return;
    g.setColour(findColour(LookAndFeel_NW::MarkYellow));
    g.drawRect(getLocalBounds().toFloat(), kHighlightThickness);
}

void TrackEventPanel::SetDragHighlight(bool on) {
    // Repeated calls with the same state cost no repaint.
    if (dragHighlight == on) return;
    dragHighlight = on;
    repaint();
}

juce::String TrackEventPanel::ExtensionOf(const juce::String& path) {
    // The unchecked factory takes a relative path as well, for which juce::File's constructor
    // would assert in debug builds.
    return juce::File::createFileWithoutCheckingPath(path).getFileExtension();
}

juce::File TrackEventPanel::DroppedFile(const juce::String& path) {
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

}  // namespace cantelo

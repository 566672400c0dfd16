#include "app/trackview/PluginEventPanel.h"

#include "app/hostaudio/ITrackControl.h"
#include "app/look/LookAndFeel_NW.h"

namespace {

constexpr int kNotesInset = 2;
constexpr int kSongNotesEvent = -1;

}  // namespace

PluginEventPanel::PluginEventPanel(int index, ITrackControl& t, double start, double scale)
    : TrackEventPanel(index, t, start, scale) {
    setOpaque(false);
    TrackInfo info;
    if (tracks.GetTrackInfo(trackIndex, info)) {
        selected = info.selected;
        setTitle(info.name);
    }
}

PluginEventPanel::~PluginEventPanel() = default;

void PluginEventPanel::SetViewStart(double seconds) {
    viewStart = seconds;
    repaint();
}

void PluginEventPanel::SetPixelsPerSecond(double scale) {
    pixelsPerSecond = scale;
    repaint();
}

void PluginEventPanel::UpdateTrackInfo() {
    TrackInfo info;
    if (tracks.GetTrackInfo(trackIndex, info)) {
        selected = info.selected;
        setTitle(info.name);
    }
    repaint();
}

void PluginEventPanel::paint(juce::Graphics& g) {
    PaintLaneBackground(g);
    g.setColour(findColour(LookAndFeel_NW::Accent));
    const int width = getWidth();
    tracks.DrawTrackContent(trackIndex, g, {0, kNotesInset, width, getHeight() - 2 * kNotesInset}, viewStart,
                            viewStart + width / pixelsPerSecond, kSongNotesEvent);
    PaintDragHighlight(g);
}

#pragma once

#include "app/trackview/TrackEventPanel.h"

// A song track's lane: an overview of its notes over the visible time.
class PluginEventPanel : public TrackEventPanel {
public:
    PluginEventPanel(int trackIndex, ITrackControl& tracks, double viewStart, double pixelsPerSecond);
    ~PluginEventPanel() override;

    void SetViewStart(double seconds) override;
    void SetPixelsPerSecond(double pixelsPerSecond) override;
    void UpdateTrackInfo() override;

    void paint(juce::Graphics& g) override;
};

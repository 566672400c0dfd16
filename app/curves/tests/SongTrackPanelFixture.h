#pragma once

#include <functional>
#include <memory>

#include "app/curves/tests/CurvePanelFixture.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

// The panels on a song track of the stand-in engine: a few notes, analysed.
// The engine may be told, before it analyses, what curves and timing to report.
struct PanelsOnTrack {
    explicit PanelsOnTrack(const std::function<void(FakeSingerEngine&)>& prepare = {});
    void Add(juce::Component& panel, int height = 200);
    void Send(juce::Component& panel, juce::Point<int> p, bool held, int extra = 0) {
        SendMouse(window, panel, p, juce::ModifierKeys((held ? juce::ModifierKeys::leftButtonModifier : 0) | extra),
                  time);
    }
    // A volume panel in the window, with what the first load brings.
    std::unique_ptr<AcousticFeaturePanel> VolumePanel();
    // The analysed value of a 10-tick frame as the track reports it.
    double Analysed(int kind, int frame) { return track.wrapper.GetFrameParameterAt(kind, true, frame); }

    SongTrackTesting::TestTrack track;
    ControlPanelStatus control;
    MainPanelStatus main;
    TestWindow window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

}  // namespace cantelo

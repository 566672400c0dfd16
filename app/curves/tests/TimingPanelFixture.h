#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/curves/DurationPanel.h"
#include "app/document/Score.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/IDurationParameter.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

// A song track's timing as the timing panel sees it: "sil k a s a sil", each
// phoneme cut into five equal states (sil 0.5 s, k and s 0.1 s, a 0.4 s), and a
// log of every change.
class StandInDurations : public IDurationParameter {
public:
    StandInDurations();
    void GetDurationParameters(std::vector<double>& out, bool defaults) override {
        out = defaults ? analysed : current;
    }
    void GetDurationLabels(std::vector<std::string>& out) const override {
        ++labelReads;
        out = labels;
    }
    bool ChangeDurationParameters(const std::vector<double>& values, int first) override;

    struct Change {
        std::vector<double> values;
        int first;
    };
    std::vector<std::string> labels;
    std::vector<double> analysed;
    std::vector<double> current;
    std::vector<Change> changes;
    mutable int labelReads = 0;
};

// The timing panel, 1000 x 200 pixels over ticks 0 .. 4000 (four ticks a pixel;
// 1920 ticks a second at the default 120 BPM).
struct TimingPanelWindow {
    explicit TimingPanelWindow(bool stateLines, bool dark = true);
    ~TimingPanelWindow();
    void Send(juce::Point<int> local, int mods);
    // The x of a time in seconds.
    static int X(double seconds) { return static_cast<int>(seconds * 1920.0 / 4.0 + 0.5); }

    StandInDurations timing;
    Score score{nullptr, nullptr, nullptr};
    ControlPanelStatus control;
    MainPanelStatus main;
    TestWindow window;
    std::unique_ptr<DurationPanel> panel;
    bool stateLinesBefore;
    juce::int64 time = juce::Time::currentTimeMillis();
};

}  // namespace cantelo

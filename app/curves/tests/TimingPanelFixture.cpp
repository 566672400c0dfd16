/*
 * Provides an in-memory timing source and a window with a timing panel over it, so that tests can
 * edit the source directly and inspect the changes the panel writes. The window sets the shared
 * state line setting for its lifetime, and its destructor puts the old value back.
 */
#include "app/curves/tests/TimingPanelFixture.h"

#include "app/common/Config.h"
#include "app/curves/tests/CurvePanelFixture.h"

namespace cantelo {

StandInDurations::StandInDurations() : labels{"sil", "k", "a", "s", "a", "sil"} {
    const double lengths[] = {0.5, 0.1, 0.4, 0.1, 0.4, 0.5};
    double t = 0.0;
    for (const double length : lengths)
        for (int s = 0; s < 5; ++s) {
            // Values are end times in seconds, not lengths: "k" gives 0.52, 0.54, 0.56, 0.58 and
            // 0.6 at indices 5 to 9.
            t += length / 5.0;
            analysed.push_back(t);
        }
    current = analysed;
}

bool StandInDurations::ChangeDurationParameters(const std::vector<double>& values, int first) {
    // The range from first to first + values.size() must lie within current.
    for (size_t j = 0; j < values.size(); ++j) current[static_cast<size_t>(first) + j] = values[j];
    changes.push_back({values, first});
    return true;
}

TimingPanelWindow::TimingPanelWindow(bool stateLines, bool dark)
    : window(1040, 300, dark), stateLinesBefore(Config::GetInstance().GetDisplayStateLine()) {
    Config::GetInstance().SetDisplayStateLine(stateLines);
    main.visibleStartClock = 0;
    main.visibleEndClock = 4000;
    panel = std::make_unique<DurationPanel>(timing, score, true, 0.0, control, main);
    panel->setBounds(20, 50, 1000, 200);
    window.addAndMakeVisible(*panel);
    TestWindow::Pump();
}

TimingPanelWindow::~TimingPanelWindow() {
    Config::GetInstance().SetDisplayStateLine(stateLinesBefore);
}

void TimingPanelWindow::Send(juce::Point<int> local, int mods) {
    SendMouse(window, *panel, local, juce::ModifierKeys(mods), time);
}

}  // namespace cantelo

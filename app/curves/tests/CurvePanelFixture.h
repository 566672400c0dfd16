#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/CurveValues.h"
#include "app/document/Score.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/IFrameParameter.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

// A song track's curves as the panels see them: analysed curves the test sets, the
// user's curves, and a log of every change (each one undo step of a real track).
class StandInCurves : public IFrameParameter {
public:
    struct Change {
        int kind;
        std::vector<double> values;
        int first;
    };

    explicit StandInCurves(int frames) : frameCount(frames) {}

    void SetAnalysed(int kind, std::vector<double> values) { analysed[kind] = std::move(values); }
    std::vector<double>& User(int kind);

    void GetFrameParameters(int kind, std::vector<double>& out, bool fromEngine, int first, int count,
                            bool loading) override;
    double GetFrameParameterAt(int kind, bool fromEngine, int index) override;
    bool ChangeFrameParameters(int kind, const std::vector<double>& values, int first) override;
    bool ChangeVibrato(int, const std::vector<double>&, int, int, const std::vector<double>&, int) override {
        return false;
    }
    int GetFrameCount() override { return frameCount; }

    int frameCount;
    // While set, analysed fetches come back empty, as while the track freezes.
    bool returnNothing = false;
    // Analysed fetches: all of them, and those made with the loading flag.
    int analysedFetches = 0;
    int loadingFetches = 0;
    std::vector<std::pair<int, int>> loadingRanges;
    std::vector<Change> changes;

private:
    std::map<int, std::vector<double>> analysed;
    std::map<int, std::vector<double>> user;
};

// A mouse event with modifiers on a component of the window, sent through the
// window's peer as the windowing system would.
void SendMouse(TestWindow& window, juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods,
               juce::int64& time);

// A window with one curve panel of 1000 x 200 pixels whose view shows ticks
// 0 .. 10000, one frame per pixel.
struct CurvePanelWindow {
    explicit CurvePanelWindow(const FrameParameterDescriptor& descriptor, int frames = 800, bool dark = true);
    // Loads every visible frame as the timer would.
    void LoadAll();
    // A mouse event with modifiers, sent through the window's peer.
    void Send(juce::Point<int> local, juce::ModifierKeys mods);
    void Down(juce::Point<int> p, int extra = 0) {
        Send(p, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | extra));
    }
    void Drag(juce::Point<int> p, int extra = 0) {
        Send(p, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | extra));
    }
    void Up(juce::Point<int> p, int extra = 0) { Send(p, juce::ModifierKeys(extra)); }

    StandInCurves curves;
    Score score{nullptr, nullptr, nullptr};
    ControlPanelStatus control;
    MainPanelStatus main;
    TestWindow window;
    std::unique_ptr<AcousticFeaturePanel> panel;
    juce::int64 time = juce::Time::currentTimeMillis();
};

}  // namespace cantelo

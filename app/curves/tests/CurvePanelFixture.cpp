/*
 * Stands in for a song track and drives a curve panel through a real window. The panel reads and
 * writes through StandInCurves, which keeps analysed and user curves apart by kind and logs
 * accepted changes, while CurvePanelWindow sets up the view and SendMouse feeds it input. Tests
 * then compare the log and the fetch counters with what they did.
 */
#include "app/curves/tests/CurvePanelFixture.h"

#include <algorithm>

namespace cantelo {

using namespace curvevalue;

// Filled on first use, so a kind nobody touched reads as unedited over the whole track.
std::vector<double>& StandInCurves::User(int kind) {
    auto& values = user[kind];
    if (values.empty()) values.assign(static_cast<size_t>(frameCount), NoEditValue);
    return values;
}

// The range is cut to the frames that exist, so out can be shorter than count: first 790 and count
// 20 of 800 frames give 10 values. The logged loading range is the uncut one, its end exclusive.
void StandInCurves::GetFrameParameters(int kind, std::vector<double>& out, bool fromEngine, int first, int count,
                                       bool loading) {
    out.clear();
    if (fromEngine) {
        ++analysedFetches;
        if (loading) {
            ++loadingFetches;
            loadingRanges.emplace_back(first, first + count);
        }
        // Checked after counting, so a fetch that comes back empty still shows in the counters.
        if (returnNothing || analysed.count(kind) == 0) return;
    }
    const auto& source = fromEngine ? analysed[kind] : User(kind);
    const int end = std::min(first + count, static_cast<int>(source.size()));
    for (int k = std::max(0, first); k < end; ++k) out.push_back(source[static_cast<size_t>(k)]);
}

double StandInCurves::GetFrameParameterAt(int kind, bool fromEngine, int index) {
    const auto& source = fromEngine ? analysed[kind] : User(kind);
    return index >= 0 && index < static_cast<int>(source.size()) ? source[static_cast<size_t>(index)] : NoneValue;
}

// Values past the last frame are dropped from the curve, but the log keeps the change as it was
// passed. A refused kind leaves no entry.
bool StandInCurves::ChangeFrameParameters(int kind, const std::vector<double>& values, int first) {
    if (kind == 11) return false;
    auto& target = User(kind);
    for (size_t i = 0; i < values.size(); ++i)
        if (first + static_cast<int>(i) < frameCount) target[static_cast<size_t>(first) + i] = values[i];
    changes.push_back({kind, values, first});
    return true;
}

CurvePanelWindow::CurvePanelWindow(const FrameParameterDescriptor& descriptor, int frames, bool dark)
    : curves(frames), window(1040, 300, dark) {
    main.visibleStartClock = 0;
    main.visibleEndClock = 10000;
    main.visibleTop = -0.5;
    main.visibleBottom = 0.5;
    curves.SetAnalysed(static_cast<int>(descriptor.kind), std::vector<double>(static_cast<size_t>(frames), 0.0));
    panel = std::make_unique<AcousticFeaturePanel>(curves, score, true, 0.0, control, main, descriptor);
    panel->setBounds(20, 50, 1000, 200);
    window.addAndMakeVisible(*panel);
    TestWindow::Pump();
}

void CurvePanelWindow::LoadAll() {
    panel->LoadMissingValues();
    TestWindow::Pump();
}

// The modifiers alone decide the kind of event: a button newly held is a press, still held a drag,
// and gone a release. The caller keeps one time variable through a gesture, so its events lie 20
// ms apart in order.
void SendMouse(TestWindow& window, juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods,
               juce::int64& time) {
    const juce::Point<float> inPeer = window.getLocalPoint(&target, local).toFloat();
    time += 20;
    juce::ModifierKeys::currentModifiers = mods;
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                       juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, time);
}

void CurvePanelWindow::Send(juce::Point<int> local, juce::ModifierKeys mods) {
    SendMouse(window, *panel, local, mods, time);
}

}  // namespace cantelo

/*
 * Measures how long two curve panels take to paint a whole three-minute song into an off-screen
 * image. One fixture holds synthetic song data, the look and both panels; it is built on first
 * use, after main has started JUCE, and shared by the benchmarks. The BENCHMARK lines register the
 * functions before main runs, and main then runs them and tears the fixtures down while JUCE is
 * still alive.
 */
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/CurveValues.h"
#include "app/curves/DurationPanel.h"
#include "app/curves/bench/VibratoBenchSong.h"
#include "app/document/Score.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/IDurationParameter.h"
#include "app/songtrack/IFrameParameter.h"

using namespace cantelo;

namespace {

// Three minutes at 120 BPM (1920 ticks a second), 600 notes of two phonemes each.
constexpr int kSongTicks = 180 * 1920;
// 34560 frames, or 192 a second; at a width of 1600 pixels that is about 21.6 frames for each
// pixel.
constexpr int kFrames = kSongTicks / 10;
constexpr int kNotes = 600;
constexpr int kPhonemes = 2 * kNotes;
constexpr int kWidth = 1600;
constexpr int kHeight = 150;

// Serves curve data from memory and ignores the kind, so each kind reads the same values.
class LongCurves : public IFrameParameter {
public:
    LongCurves() : analysed(kFrames), user(kFrames, curvevalue::NoEditValue) {
        // A sine between 0 and 2 with a period of about 314 frames, so the line keeps moving
        // across the song; frames 1000 to 2999 also carry a user value.
        for (int k = 0; k < kFrames; ++k) analysed[static_cast<size_t>(k)] = 1.0 + std::sin(k / 50.0);
        for (int k = 1000; k < 3000; ++k) user[static_cast<size_t>(k)] = 2.0;
    }
    void GetFrameParameters(int, std::vector<double>& out, bool fromEngine, int first, int count, bool) override {
        const auto& source = fromEngine ? analysed : user;
        // Cuts a request at the end of the song: 1000 frames from 34000 give 560. The first frame
        // itself must lie between 0 and kFrames.
        out.assign(source.begin() + first, source.begin() + std::min(first + count, kFrames));
    }
    double GetFrameParameterAt(int, bool fromEngine, int index) override {
        return (fromEngine ? analysed : user)[static_cast<size_t>(index)];
    }
    // Reports success without storing anything, so the painted data stays the same.
    bool ChangeFrameParameters(int, const std::vector<double>&, int) override { return true; }
    bool ChangeVibrato(int, const std::vector<double>&, int, int, const std::vector<double>&, int) override {
        return false;
    }
    int GetFrameCount() override { return kFrames; }

private:
    std::vector<double> analysed, user;
};

class LongTiming : public IDurationParameter {
public:
    LongTiming() {
        // 0.15 seconds for each of the 1200 phonemes. Each gets five rising times a fifth of its
        // length apart, the last at its end: 0.03, 0.06, 0.09, 0.12 and 0.15 for the first.
        const double phonemeSeconds = 180.0 / kPhonemes;
        for (int p = 0; p < kPhonemes; ++p) {
            labels.push_back(p % 2 == 0 ? "k" : "a");
            for (int s = 1; s <= 5; ++s) values.push_back((p + s / 5.0) * phonemeSeconds);
        }
    }
    void GetDurationParameters(std::vector<double>& out, bool) override { out = values; }
    void GetDurationLabels(std::vector<std::string>& out) const override { out = labels; }
    bool ChangeDurationParameters(const std::vector<double>&, int) override { return true; }

private:
    std::vector<std::string> labels;
    std::vector<double> values;
};

struct ZoomedOut {
    ZoomedOut() : look(true) {
        // Set before the panels are made, so that they find this look from the start.
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        main.visibleStartClock = 0;
        main.visibleEndClock = kSongTicks;
        main.visibleTop = -0.5;
        main.visibleBottom = 0.5;
        curvePanel = std::make_unique<AcousticFeaturePanel>(curves, score, true, 0.0, control, main,
                                                            FrameParameterDescriptor::Volume());
        curvePanel->setSize(kWidth, kHeight);
        curvePanel->setVisible(true);
        // Loading here, like EnsureValues() below, keeps that work out of the timed loop.
        curvePanel->LoadMissingValues();
        timingPanel = std::make_unique<DurationPanel>(timing, score, true, 0.0, control, main);
        timingPanel->setSize(kWidth, kHeight);
        timingPanel->EnsureValues();
    }
    ~ZoomedOut() {
        // The panels go first, while the look is still the default; the default must then be
        // cleared before the look member is destroyed.
        curvePanel.reset();
        timingPanel.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // The look, data and status objects are declared before the panels that are built on them, so
    // they are constructed earlier and destroyed later.
    LookAndFeel_NW look;
    LongCurves curves;
    LongTiming timing;
    Score score{nullptr, nullptr, nullptr};
    ControlPanelStatus control;
    MainPanelStatus main;
    std::unique_ptr<AcousticFeaturePanel> curvePanel;
    std::unique_ptr<DurationPanel> timingPanel;
};

// Made on first use and gone before JUCE shuts down (see main).
std::unique_ptr<ZoomedOut> song;
// The caller gets the fixture before its timed loop begins, so building it does not count towards
// the result.
ZoomedOut& Song() {
    if (song == nullptr) song = std::make_unique<ZoomedOut>();
    return *song;
}

void PaintPanel(benchmark::State& state, juce::Component& panel) {
    // The image is allocated once outside the loop, so the timing covers making the graphics
    // context and painting the panel with its children. It is not cleared between passes; each one
    // paints over the last.
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        panel.paintEntireComponent(g, false);
    }
}

void CurvePanelPaintWholeSong(benchmark::State& state) {
    PaintPanel(state, *Song().curvePanel);
    // Reported beside the time, so that a result can be related to the amount of data painted.
    state.counters["frames"] = kFrames;
}
BENCHMARK(CurvePanelPaintWholeSong)->Unit(benchmark::kMillisecond);

void TimingPanelPaintWholeSong(benchmark::State& state) {
    PaintPanel(state, *Song().timingPanel);
    state.counters["phonemes"] = kPhonemes;
}
BENCHMARK(TimingPanelPaintWholeSong)->Unit(benchmark::kMillisecond);

}  // namespace

// JUCE must outlive the panels and shut down before static destruction begins.
int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    // Initialize() has taken out the flags it knows, so whatever remains is a mistake on the
    // command line. No benchmark has run yet, so the song has not been built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    song.reset();
    ReleaseVibratoBenchSong();
    return 0;
}

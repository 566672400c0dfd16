/*
 * Times the two vibrato views over one long synthetic song: laying out blocks, loading them from
 * nothing, and painting each view. The benchmarks share a single VibratoSong, built the first time
 * one of them asks for it through Vibrato() and kept until ReleaseVibratoBenchSong. Its
 * VibratoCurves answers reads from memory and ignores writes, so the timings hold no engine work.
 * The song must be released while JUCE is still up.
 */
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/curves/CurveValues.h"
#include "app/curves/DetailedVibratoPanel.h"
#include "app/curves/SimplifiedVibratoPanel.h"
#include "app/curves/VibratoValues.h"
#include "app/curves/bench/VibratoBenchSong.h"
#include "app/document/Score.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/IFrameParameter.h"
#include "app/songtrack/IGlobalParameter.h"

namespace cantelo {

namespace {

// Three minutes at 120 BPM (1920 ticks a second) of 600 notes, each with vibrato over
// its second half.
constexpr int kVibratoSongTicks = 180 * 1920;
// One frame is 10 ticks, which makes 34560 frames, 192 a second.
constexpr int kVibratoFrames = kVibratoSongTicks / 10;
constexpr int kVibratoNotes = 600;
constexpr int kPanelWidth = 1600;
constexpr int kPanelHeight = 150;

// Serves the panels as both frame and global parameters. Edits report success but change nothing,
// so each iteration of a benchmark meets the same data.
class VibratoCurves : public IFrameParameter, public IGlobalParameter {
public:
    VibratoCurves() {
        using namespace curvevalue;
        std::vector<double> amplitude(kVibratoFrames, NoneValue), frequency(kVibratoFrames, 6.0),
            pitch(kVibratoFrames, 5.5), withVibrato(kVibratoFrames, 5.5);
        // 34560 / 600 is 57.6, cut to 57, so the notes end at frame 34200 and the last 360 frames
        // have no vibrato.
        const int noteFrames = kVibratoFrames / kVibratoNotes;
        // Vibrato fills frames 28 to 55 of each note: 28 to 55 for the first, 85 to 112 for the
        // second. The other frames keep an amplitude of NoneValue, which parts one note's vibrato
        // from the next.
        for (int n = 0; n < kVibratoNotes; ++n)
            for (int f = n * noteFrames + noteFrames / 2; f < (n + 1) * noteFrames - 1; ++f) {
                amplitude[static_cast<size_t>(f)] = 100.0;
                withVibrato[static_cast<size_t>(f)] = 5.5 + 0.03 * std::sin(f * 0.3);
            }
        analysed = {{vibrato::kAmplitude, amplitude}, {vibrato::kFrequency, frequency}, {vibrato::kPitch, pitch},
                    {vibrato::kPitchWithVibrato, withVibrato}};
        // The user's side gets no list for kPitchWithVibrato, so reading that kind there gives an
        // empty range, or NoneValue for a single frame.
        for (const int kind : {vibrato::kAmplitude, vibrato::kFrequency, vibrato::kPitch})
            user[kind] = std::vector<double>(kVibratoFrames, NoEditValue);
        // The edits span 2000 frames, about 35 notes, so the views meet both edited and unedited
        // vibrato.
        for (int f = 1000; f < 3000; ++f) user[vibrato::kAmplitude][static_cast<size_t>(f)] = 150.0;
    }
    void GetFrameParameters(int kind, std::vector<double>& out, bool fromEngine, int first, int count, bool) override {
        // For a kind not in the map, operator[] adds an empty list, and the range check below then
        // leaves out empty.
        const auto& source = (fromEngine ? analysed : user)[kind];
        out.clear();
        if (first < 0 || first >= static_cast<int>(source.size())) return;
        // A range running past the end is cut short: first 34500 with count 100 gives 60 values.
        // Callers must go by the size of out.
        out.assign(source.begin() + first, source.begin() + std::min(first + count, static_cast<int>(source.size())));
    }
    double GetFrameParameterAt(int kind, bool fromEngine, int index) override {
        const auto& source = (fromEngine ? analysed : user)[kind];
        return index >= 0 && index < static_cast<int>(source.size()) ? source[static_cast<size_t>(index)]
                                                                      : curvevalue::NoneValue;
    }
    bool ChangeFrameParameters(int, const std::vector<double>&, int) override { return true; }
    bool ChangeVibrato(int, const std::vector<double>&, int, int, const std::vector<double>&, int) override {
        return true;
    }
    int GetFrameCount() override { return kVibratoFrames; }

    void AddGlobalParameterListener(juce::ValueTree::Listener*) override {}
    void RemoveGlobalParameterListener(juce::ValueTree::Listener*) override {}
    void ChangeGlobalInterpolationRatio(const std::vector<double>&) override {}
    void GetGlobalInterpolationRatio(std::vector<double>&) override {}
    void ChangeGlobalParameter(int, double) override {}
    double GetGlobalParameter(int) override { return 1.0; }
    bool IsEditable() const override { return true; }
    void ChangeTuningPitch(double) override {}
    double GetTuningPitch() const override { return 0.0; }

private:
    std::map<int, std::vector<double>> analysed, user;
};

struct VibratoSong {
    VibratoSong() : look(true) {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        main.visibleStartClock = 0;
        // The whole song on 1600 pixels is 216 ticks or 21.6 frames a pixel, so a note is under 3
        // pixels wide. The range is set before the panels load anything.
        main.visibleEndClock = kVibratoSongTicks;
        main.visibleTop = 0.0;
        main.visibleBottom = 0.12;
        simplified = std::make_unique<SimplifiedVibratoPanel>(curves, score, true, 0.0, control, main, 2.9957,
                                                              8.77271977008);
        simplified->setSize(kPanelWidth, kPanelHeight);
        simplified->setVisible(true);
        Load(*simplified);
        detailed = std::make_unique<DetailedVibratoPanel>(curves, curves, score, true, 0.0, control, main);
        detailed->setSize(kPanelWidth, kPanelHeight);
        detailed->setVisible(true);
        // Loading is driven by hand, here and in Load, so that it is over before the first timed
        // paint.
        for (int r = 0; r < 2; ++r) {
            detailed->GetRow(r).LoadMissingValues();
            detailed->GetRow(r).LoadMissingValues();
        }
    }
    // The panels must go before the default look is taken away and destroyed, as JUCE does not own
    // the look it was given.
    ~VibratoSong() {
        simplified.reset();
        detailed.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    static void Load(SimplifiedVibratoPanel& panel) {
        for (int i = 0; i < 3; ++i) panel.LoadVisibleCurves();
    }

    LookAndFeel_NW look;
    VibratoCurves curves;
    Score score{nullptr, nullptr, nullptr};
    ControlPanelStatus control;
    MainPanelStatus main;
    std::unique_ptr<SimplifiedVibratoPanel> simplified;
    std::unique_ptr<DetailedVibratoPanel> detailed;
};

// Left to itself, a global is destroyed after main returns, when JUCE is already down; hence the
// explicit release.
std::unique_ptr<VibratoSong> vibratoSong;
// The benchmarks call this before their timed loops, so building the song is not measured.
VibratoSong& Vibrato() {
    if (vibratoSong == nullptr) vibratoSong = std::make_unique<VibratoSong>();
    return *vibratoSong;
}

// One image serves all iterations without being cleared, so each paint goes over the last. The new
// Graphics in each iteration starts with a fresh clip and state.
void PaintView(benchmark::State& state, juce::Component& panel) {
    juce::Image image(juce::Image::ARGB, kPanelWidth, kPanelHeight, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        panel.paintEntireComponent(g, false);
    }
}

// Laying the blocks out again, as on every scroll or zoom: the runs are found anew
// among the blocks already known.
void SimplifiedLayoutBlocksWholeSong(benchmark::State& state) {
    SimplifiedVibratoPanel& panel = *Vibrato().simplified;
    for (auto _ : state) panel.LayoutBlocks();
    state.counters["blocks"] = static_cast<double>(panel.GetBlocks().size());
}
BENCHMARK(SimplifiedLayoutBlocksWholeSong)->Unit(benchmark::kMillisecond);

// From nothing: the three curves of the whole song fetched, then every block found
// and laid out.
void SimplifiedLoadAndFindBlocksWholeSong(benchmark::State& state) {
    SimplifiedVibratoPanel& panel = *Vibrato().simplified;
    // The reset belongs inside the loop, or only the first iteration would have anything to load.
    // Each iteration ends with a load, so benchmarks that run later do not find the caches just
    // emptied.
    for (auto _ : state) {
        panel.ResetCurveCaches();
        VibratoSong::Load(panel);
    }
    state.counters["blocks"] = static_cast<double>(panel.GetBlocks().size());
}
BENCHMARK(SimplifiedLoadAndFindBlocksWholeSong)->Unit(benchmark::kMillisecond);

void SimplifiedViewPaintWholeSong(benchmark::State& state) {
    PaintView(state, *Vibrato().simplified);
}
BENCHMARK(SimplifiedViewPaintWholeSong)->Unit(benchmark::kMillisecond);

void DetailedViewPaintWholeSong(benchmark::State& state) {
    PaintView(state, *Vibrato().detailed);
}
BENCHMARK(DetailedViewPaintWholeSong)->Unit(benchmark::kMillisecond);

}  // namespace

// Does nothing if a filter ran none of these benchmarks. No benchmark may follow it, as Vibrato()
// would build the song anew.
void ReleaseVibratoBenchSong() {
    vibratoSong.reset();
}

}  // namespace cantelo

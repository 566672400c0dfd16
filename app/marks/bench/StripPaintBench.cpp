/*
 * Measures how long the mark strip takes to paint a crowded song at the widest zoom. One BusySong
 * holds the score, the status objects and the panel; it is built on first use and shared by both
 * benchmark cases. Each case sets the lane visibility and layout first, then times only the
 * painting into an off-screen image. The main function starts JUCE before a song can exist and
 * destroys the song before JUCE shuts down.
 */
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/document/Score.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/IMusicalMark.h"

using namespace cantelo;

namespace {

constexpr int kWidth = 1600;
constexpr int kTempoMarks = 200;
constexpr int kSignatureChanges = 50;
// The widest view: 320 ticks a pixel across the lanes.
constexpr int kTicksPerPixelZoomedOut = 320;

// Stands in for the song track the panel needs; it refuses each edit, so the score stays as
// BusySong filled it.
class NoEdits : public IMusicalMark {
public:
    bool AddMarks(const std::vector<juce::ValueTree>&, bool) override { return false; }
    bool ChangeMarks(const std::vector<int>&, const std::vector<juce::ValueTree>&, bool) override { return false; }
    bool DeleteMarks(const std::vector<int>&, const juce::Identifier&, bool) override { return false; }
};

// 200 tempo marks and 50 time-signature changes (4/4, 3/4 and 6/8 by turns, every
// two measures) spread over the whole view, with a key and a dynamics mark now and then.
struct BusySong {
    BusySong() : look(true) {
        // Set before the panel is built, so that the panel finds this look as the default from the
        // start.
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        const int viewTicks = (kWidth - MarkStripLayout::kTitleWidth) * kTicksPerPixelZoomedOut;
        const std::array<std::pair<int, int>, 3> signatures{{{4, 4}, {3, 4}, {6, 8}}};
        int clock = 0;
        for (int i = 0; i < kSignatureChanges; ++i) {
            const auto [beats, beatType] = signatures[static_cast<size_t>(i) % signatures.size()];
            score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(clock, beats, beatType), nullptr);
            // Moves on by two measures of the signature just added, so the next change falls on a
            // bar line.
            clock += 2 * TimeSignatureTrack::MeasureLengthOf(beats, beatType);
        }
        // The division rounds down, so even the last mark, at 199 steps, lies inside the view.
        // Tempos run from 90 to 149 and repeat.
        for (int i = 0; i < kTempoMarks; ++i)
            score.tempoTrack->Add(TempoTrack::MakeEvent(i * (viewTicks / kTempoMarks), 90.0 + i % 60), nullptr);
        for (int i = 1; i < 20; ++i) {
            score.keyTrack->Add(KeyTrack::MakeEvent(i * 23040, i % 2, i % 7 - 3), nullptr);
            score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(i * 19200, i % 11), nullptr);
        }
        main.visibleStartClock = 0;
        main.visibleEndClock = viewTicks;
        panel = std::make_unique<MusicalSymbolPanel>(marks, true, score, 0.0, main, control, commands, false, false);
        panel->setSize(kWidth, panel->GetPreferredHeight());
        panel->UpdateAllMarkPositions();
    }
    ~BusySong() {
        // The panel goes while its look is still in place; then the default is cleared, so that
        // JUCE no longer refers to a look about to be destroyed.
        panel.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    LookAndFeel_NW look;
    Score score{nullptr, nullptr, nullptr};
    NoEdits marks;
    MainPanelStatus main;
    ControlPanelStatus control;
    juce::ApplicationCommandManager commands;
    std::unique_ptr<MusicalSymbolPanel> panel;
};

// Created lazily, because its components need JUCE, which main starts only after static
// initialisation.
std::unique_ptr<BusySong> song;

void StripPaintZoomedOut(benchmark::State& state) {
    if (song == nullptr) song = std::make_unique<BusySong>();
    const bool hiddenLanes = state.range(0) != 0;
    // Set on each run, since the shared panel still has the lanes of the previous case. The
    // preferred height is read afterwards and also sizes the image.
    song->panel->SetLaneVisible(MarkStripLayout::Tempo, !hiddenLanes);
    song->panel->SetLaneVisible(MarkStripLayout::Key, !hiddenLanes);
    song->panel->setSize(kWidth, song->panel->GetPreferredHeight());
    song->panel->UpdateAllMarkPositions();
    juce::Image image(juce::Image::ARGB, kWidth, song->panel->getHeight(), true);
    for (auto _ : state) {
        // A new context for each pass starts from a clean graphics state; the image is reused, so
        // its allocation is not timed.
        juce::Graphics g(image);
        song->panel->paintEntireComponent(g, false);
    }
    state.counters["tempo_marks"] = kTempoMarks;
    state.counters["signatures"] = kSignatureChanges;
}
// 0: all four lanes shown; 1: the tempo and key lanes hidden, their marks lettered in the ruler.
BENCHMARK(StripPaintZoomedOut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// JUCE must outlive the panel and shut down before static destruction begins.
int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Needed here because the static pointer would otherwise delete the panel after the JUCE
    // initialiser has gone. The early return above needs no reset, as no benchmark has run by
    // then.
    song.reset();
    return 0;
}

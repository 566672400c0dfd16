#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

using namespace cantelo;

namespace {

constexpr int kNotes = 2000;
constexpr int kNoteTicks = 480;
constexpr int kWidth = 1600;
constexpr int kHeight = 800;
constexpr int kMovedNotes = 100;

const char* const kLyrics[] = {"さ", "く", "ら", "や", "よ", "い", "の", "そ"};

// A 2,000-note song, analysed, in a note area zoomed out to show the whole song
// and the whole pitch range.
struct LongSong {
    LongSong() : look(true), track(nullptr, true) {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        for (int i = 0; i < kNotes; ++i) {
            juce::ValueTree note = NoteTrack::MakeEvent(i * kNoteTicks, kNoteTicks, kLyrics[i % 8], 55 + (i * 7) % 24,
                                                        0, 3, i % 5 == 0, i % 7 == 0, false, 1, false);
            if (i % 16 == 0) note.setProperty(ScoreIds::SlurStart, true, nullptr);
            if (i % 16 == 3) note.setProperty(ScoreIds::SlurStop, true, nullptr);
            if (i % 11 == 0) note.setProperty("SpecialSymbolFalsetto", true, nullptr);
            track.wrapper.GetScore().noteTrack.Add(note, nullptr);
        }
        track.wrapper.SetVoice(SongTrackTesting::MakeVoice("Bench"));
        track.wrapper.SyncScoreToEngine();
        control.editTool = ControlPanelStatus::Selection;
        main.visibleStartClock = 0;
        main.visibleEndClock = kNotes * kNoteTicks;
        main.visibleTop = -0.5;
        main.visibleBottom = 0.5;
        area = std::make_unique<NoteLabelSequence>(track.wrapper, track.wrapper.GetScore(), true, 0.0, control, main,
                                                   commands, keyboard, false);
        area->setSize(kWidth, kHeight);
    }
    ~LongSong() {
        area.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    void Paint(juce::Image& image) {
        juce::Graphics g(image);
        area->paintEntireComponent(g, false);
    }

    LookAndFeel_NW look;
    SongTrackTesting::TestTrack track;
    ControlPanelStatus control;
    MainPanelStatus main;
    juce::ApplicationCommandManager commands;
    juce::MidiKeyboardState keyboard;
    std::unique_ptr<NoteLabelSequence> area;
};

// Made on first use and gone before JUCE shuts down (see main).
std::unique_ptr<LongSong> song;

LongSong& Song() {
    if (song == nullptr) song = std::make_unique<LongSong>();
    return *song;
}

// Argument: the cheaper drawing of crowded notes (1) or every shape and text drawn
// straight through juce::Graphics (0).
void NoteAreaPaintWholeSong(benchmark::State& state) {
    auto& song = Song();
    song.area->SetPaintShortcuts(state.range(0) != 0);
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : state) song.Paint(image);
    song.area->SetPaintShortcuts(true);
    state.counters["notes"] = kNotes;
}
BENCHMARK(NoteAreaPaintWholeSong)->ArgName("shortcuts")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// From the mouse-up that moves 100 selected notes up a semitone to the repainted
// area: the change through the song track (one undo step, the score analysed
// again), the rebuild on the score's change message and the paint.
void NoteAreaMouseUpMovesHundredNotes(benchmark::State& state) {
    auto& song = Song();
    auto& area = *song.area;
    auto& score = song.track.wrapper.GetScore();
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : state) {
        state.PauseTiming();
        area.DeselectAll();
        for (int i = 0; i < kMovedNotes; ++i) area.SetNoteSelected(1000 + i, true);
        area.GetSelection().SetMoveDelta(0, 1);
        state.ResumeTiming();

        if (!area.ChangeNotes(false)) state.SkipWithError("the move was refused");
        area.changeListenerCallback(&score);
        song.Paint(image);

        state.PauseTiming();
        song.track.wrapper.GetUndoManager().undo();
        area.changeListenerCallback(&score);
        state.ResumeTiming();
    }
}
BENCHMARK(NoteAreaMouseUpMovesHundredNotes)->Unit(benchmark::kMillisecond);

// The note area's own share of the above: after the song track has applied the
// move, the rebuild from the score's change message and the paint.
void NoteAreaRebuildAndRepaintAfterMove(benchmark::State& state) {
    auto& song = Song();
    auto& area = *song.area;
    auto& score = song.track.wrapper.GetScore();
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    area.DeselectAll();
    for (int i = 0; i < kMovedNotes; ++i) area.SetNoteSelected(1000 + i, true);
    area.GetSelection().SetMoveDelta(0, 1);
    if (!area.ChangeNotes(false)) state.SkipWithError("the move was refused");
    for (auto _ : state) {
        area.changeListenerCallback(&score);
        song.Paint(image);
    }
    song.track.wrapper.GetUndoManager().undo();
    area.changeListenerCallback(&score);
}
BENCHMARK(NoteAreaRebuildAndRepaintAfterMove)->Unit(benchmark::kMillisecond);

}  // namespace

// JUCE must outlive the song and shut down before static destruction begins.
int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    song.reset();
    return 0;
}

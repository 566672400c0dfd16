/*
 * Times painting the main panel and committing a volume stroke, on a synthetic three-minute song
 * with a fake singing engine behind it. The benchmarks share one LongSong, which Song() builds on
 * first use, so they put back the caching switch, the edit mode and the volume curve for whichever
 * runs next. Frames are painted through the controller into images in memory. Work that should not
 * count sits before the timed loop or between PauseTiming and ResumeTiming. main sets the order:
 * JUCE starts, the benchmarks run, and the song is released before JUCE stops.
 */
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>

#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/DurationPanel.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/songview/MainPanel.h"
#include "app/editorbase/AbstractPanelController.h"
#include "app/look/LayerImageCache.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

using namespace cantelo;

namespace {

using namespace SongTrackTesting;

// Three minutes at 120 BPM (1920 ticks a second): 600 notes of 576 ticks.
constexpr int kNotes = 600;
constexpr int kNoteTicks = 576;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;
// These three index the fake engine's analysedCurves beside kVolume and kPitch; LongSong gives
// each a curve of the same length.
constexpr uint64_t kPitchWithVibratoKind = 9;
constexpr uint64_t kVibratoAmplitudeKind = 10;
constexpr uint64_t kVibratoFrequencyKind = 11;

// Both callbacks do nothing, so status changes add no work here to the timings. LongSong calls
// RelayoutPanels itself after showing panels.
class QuietController : public AbstractPanelController {
public:
    using AbstractPanelController::AbstractPanelController;
    void PanelStatusChanged() override {}
    void PlayPositionRequested(double) override {}
};

// Member order matters: the controller is constructed from commands, singer and pluginStatus, so
// they are declared before it, and the look comes first so that it outlives the components.
struct LongSong {
    LongSong() : look(true) {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        // The cast holds because the singer member below is constructed with a FakeSingerEngine.
        auto* engine = static_cast<FakeSingerEngine*>(&singer.GetEngine());
        engine->score = &singer.GetScore();
        UseStandInVoices();
        Score& score = singer.GetScore();
        // Each note lasts 480 of its 576 ticks, leaving a gap of 96 before the next, and 60 + i %
        // 12 climbs from 60 to 71 and starts over.
        for (int i = 0; i < kNotes; ++i)
            score.noteTrack.Add(NoteTrack::MakeEvent(i * kNoteTicks, kNoteTicks - 96, kSa, 60 + i % 12, 0, 3, false,
                                                     false, false, 1, false),
                                nullptr);
        // 180 seconds of 200 frames each and 400 to spare, 36400 in all, so the curves reach past
        // the last note.
        const int frames = 180 * 200 + 400;
        std::vector<double> volume, pitch;
        for (int f = 0; f < frames; ++f) {
            volume.push_back(2.0 + 4.0 * std::sin(f / 60.0));
            // Pitch is the natural logarithm of a frequency, so adding 0.05 raises it by about 5
            // percent.
            pitch.push_back(std::log(523.25) + 0.05 * std::sin(f / 9.0));
        }
        engine->analysedCurves[kVolume] = volume;
        engine->analysedCurves[kPitch] = pitch;
        // The plain pitch curve serves here too, which agrees with the vibrato amplitude of zero
        // on the next line.
        engine->analysedCurves[kPitchWithVibratoKind] = pitch;
        engine->analysedCurves[kVibratoAmplitudeKind] = std::vector<double>(static_cast<size_t>(frames), 0.0);
        engine->analysedCurves[kVibratoFrequencyKind] = std::vector<double>(static_cast<size_t>(frames), 5.5);
        singer.SetVoice(MakeVoice("Bench"));
        singer.SyncScoreToEngine();
        // With the setup out of the history, the undo in the stroke benchmarks has only their own
        // commits to take back.
        singer.GetUndoManager().clearUndoHistory();
        score.SetChangeNotificationsEnabled(true);

        panel = std::make_unique<MainPanel>(singer, pluginStatus, controller.GetControlPanelStatus(), commands,
                                            controller, keyboard, false, false);
        controller.setSize(kWidth, kHeight);
        controller.addAndMakeVisible(*panel);
        auto& control = controller.GetControlPanelStatus();
        control.SetEditMode(ControlPanelStatus::Vibrato);
        control.SetEditMode(ControlPanelStatus::Pitch);
        for (const int mode : {1, 7, 6, 12}) control.ShowPanel(mode, true);
        for (int i = 0; i < 4; ++i) panel->GetMarkPanel().SetLaneVisible(i, true);
        panel->setBounds(0, 0, kWidth, kHeight);
        panel->RelayoutPanels();
        LoadCaches();
    }
    // The panel goes while the look is still the default one, and the default is cleared before
    // the look member dies, so JUCE is not left pointing at a destroyed object.
    ~LongSong() {
        panel.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    // Called after whatever may leave the panels without values: the setup, a change of view, a
    // commit or an undo. The benchmarks thereby decide whether loading falls inside the timed
    // part.
    void LoadCaches() {
        for (auto* curve :
             {&panel->GetVolumePanel(), &panel->GetPitchPanel(), &panel->GetAgePanel(), &panel->GetHuskyPanel()})
            curve->LoadMissingValues();
        panel->GetPitchWithVibratoPanel().LoadMissingValues();
        panel->GetTimingPanel().EnsureValues();
    }
    // Through the panel's parent, as the screen reaches it, at a display scale.
    void Paint(int scale = 1) {
        // image2x is sized for a scale of exactly 2; a larger scale would be clipped at its edges.
        juce::Image& target = scale == 1 ? image : image2x;
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        controller.paintEntireComponent(g, false);
    }
    // The whole song on screen (zoomed out), or the view the panel opens with.
    // The scroll bar's range follows the zoom, so the view is zoomed out as far as it goes.
    void ShowWholeSong(bool whole) {
        auto& bar = panel->GetHorizontalScrollBar();
        auto& zoom = panel->GetHorizontalZoom();
        if (whole) {
            // The opening view is saved only once, before the first zoom out. Until then it is
            // empty, and asking for the opening view leaves the zoom and scroll bar alone.
            if (openingView.isEmpty()) {
                openingView = bar.getCurrentRange();
                openingZoom = zoom.getValue();
            }
            zoom.setValue(zoom.getMinimum(), juce::sendNotificationSync);
            bar.setCurrentRangeStart(0.0, juce::sendNotificationSync);
        } else if (!openingView.isEmpty()) {
            // The zoom goes back first, because the bar's range follows it and would otherwise
            // overwrite the restored view.
            zoom.setValue(openingZoom, juce::sendNotificationSync);
            bar.setCurrentRange(openingView, juce::sendNotificationSync);
        }
        LoadCaches();
    }
    juce::Range<double> openingView;
    double openingZoom = 0.0;

    LookAndFeel_NW look;
    Singer singer{1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()};
    PluginStatus pluginStatus;
    juce::ApplicationCommandManager commands;
    QuietController controller{commands, singer, pluginStatus};
    juce::MidiKeyboardState keyboard;
    std::unique_ptr<MainPanel> panel;
    juce::Image image{juce::Image::ARGB, kWidth, kHeight, true};
    juce::Image image2x{juce::Image::ARGB, 2 * kWidth, 2 * kHeight, true};
};

// Made on first use and gone before JUCE shuts down (see main).
std::unique_ptr<LongSong> song;
// Not built as a static object, since its components need JUCE running, which main starts.
LongSong& Song() {
    if (song == nullptr) song = std::make_unique<LongSong>();
    return *song;
}

// The press is fixed at (100, 300) for every event, so a stroke must begin there. An event at x =
// 100 counts as not dragged, and one at x = 110 as dragged.
juce::MouseEvent EventAt(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods, juce::Time time) {
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &c, &c, time, {100.0f, 300.0f}, time, 1,
                            at.x != 100.0f);
}

// A frame of the settled panel (as while the song plays: the play position line moves
// and everything else stays). Arguments: display scale, the whole song shown (1) or the
// opening view (0), the layers' images kept (1) or every layer painted straight (0).
void MainPanelRepaint(benchmark::State& state) {
    auto& s = Song();
    const int scale = static_cast<int>(state.range(0));
    s.ShowWholeSong(state.range(1) != 0);
    LayerImageCache::SetCachingEnabled(state.range(2) != 0);
    // An untimed first frame fills the kept images, so the loop sees only settled frames.
    s.Paint(scale);
    for (auto _ : state) s.Paint(scale);
    // The switch is static and outlives this benchmark, so it is turned back on for the next.
    LayerImageCache::SetCachingEnabled(true);
    state.counters["notes"] = kNotes;
}
BENCHMARK(MainPanelRepaint)
    ->ArgNames({"scale", "whole_song", "kept"})
    ->ArgsProduct({{1, 2}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// A frame after the view moved by a tick, as while scrolling or zooming: everything is
// painted afresh. Arguments as above.
void MainPanelRepaintWhileMoving(benchmark::State& state) {
    auto& s = Song();
    const int scale = static_cast<int>(state.range(0));
    s.ShowWholeSong(state.range(1) != 0);
    LayerImageCache::SetCachingEnabled(state.range(2) != 0);
    auto& bar = s.panel->GetHorizontalScrollBar();
    double step = 1.0;
    for (auto _ : state) {
        bar.setCurrentRangeStart(bar.getCurrentRangeStart() + step, juce::sendNotificationSync);
        // Flipping the sign keeps the view within a tick of its start however many passes run:
        // 100, 101, 100 and so on. The synchronous notification lets listeners react before the
        // paint.
        step = -step;
        s.Paint(scale);
    }
    LayerImageCache::SetCachingEnabled(true);
}
BENCHMARK(MainPanelRepaintWhileMoving)
    ->ArgNames({"scale", "whole_song", "kept"})
    ->ArgsProduct({{1, 2}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// A volume stroke drawn over 40 % of the view: from its mouse-up (the commit to the song
// track, which resets every cache) to the end of the first repaint.
void VolumeStrokeMouseUpToFirstRepaint(benchmark::State& state) {
    auto& s = Song();
    auto& control = s.controller.GetControlPanelStatus();
    control.SetEditMode(ControlPanelStatus::Volume);
    control.editTool = ControlPanelStatus::Draw;
    auto& volume = s.panel->GetVolumePanel();
    s.LoadCaches();
    const auto held = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    for (auto _ : state) {
        state.PauseTiming();
        const juce::Time time = juce::Time::getCurrentTime();
        // The press and the 60 drags, from x = 110 to 700 in steps of 10, are left out of the
        // time.
        volume.mouseDown(EventAt(volume, {100.0f, 300.0f}, held, time));
        for (float x = 110.0f; x <= 700.0f; x += 10.0f)
            volume.mouseDrag(EventAt(volume, {x, 300.0f + 40.0f * std::sin(x / 50.0f)}, held, time));
        state.ResumeTiming();
        volume.mouseUp(EventAt(volume, {700.0f, 300.0f}, {}, time));
        s.LoadCaches();
        s.Paint();
        state.PauseTiming();
        // Undoing the stroke gives each pass the same song to change. Timing resumes afterwards
        // because the next pass begins by pausing it.
        s.singer.GetUndoManager().undo();
        s.LoadCaches();
        state.ResumeTiming();
    }
    control.SetEditMode(ControlPanelStatus::Pitch);
}
BENCHMARK(VolumeStrokeMouseUpToFirstRepaint)->Unit(benchmark::kMillisecond);

// The song track's own part of that: the same stroke's values committed directly.
void VolumeStrokeSongTrackCommit(benchmark::State& state) {
    auto& s = Song();
    const int first = s.singer.GetFrameCount() / 10;
    const std::vector<double> values(880, 3.0);
    for (auto _ : state) {
        // No mouse events, cache loading or painting are asked for here, so the difference from
        // the benchmark above is roughly the panel's share.
        s.singer.ChangeFrameParameters(kVolume, values, first);
        state.PauseTiming();
        s.singer.GetUndoManager().undo();
        state.ResumeTiming();
    }
}
BENCHMARK(VolumeStrokeSongTrackCommit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The song is a namespace-scope object and would otherwise outlive the JUCE initialiser, which
    // ends with main.
    song.reset();
    return 0;
}

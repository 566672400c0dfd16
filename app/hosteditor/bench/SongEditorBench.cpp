#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>

#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/DurationPanel.h"
#include "app/curves/VibratoPanel.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/songview/MainPanel.h"
#include "app/hosteditor/SingerEditor.h"
#include "app/hosteditor/SingerPluginContent.h"
#include "app/look/LayerImageCache.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/transport/IPlayControl.h"
#include "app/widgets/ScaleBar.h"

using namespace cantelo;

namespace {

using namespace SongTrackTesting;

// Three minutes at 120 BPM (1920 ticks a second): 600 notes of 576 ticks.
constexpr int kSongNotes = 600;
constexpr int kSongNoteTicks = 576;
constexpr int kEditorWidth = 1600;
constexpr int kEditorHeight = 900;

class StillTransport : public IPlayControl {
public:
    void TransportPlay(bool, bool) override {}
    void TransportLoop(bool, bool) override {}
    void SetLoopRange(juce::Range<double>) override {}
    juce::Range<double> GetLoopRange() override { return {}; }
    void MovePosition(double) override {}
    void MoveToStartPosition() override {}
    void SetPlayPosition(double) override {}
    double GetPlayPosition() override { return 0.0; }
    bool IsPlaying() override { return false; }
    bool SetMetronome(bool, bool) override { return false; }
    bool IsMetronomeOn() override { return false; }
};

// A stand-in track of the long song in its processor, whose state holds an editor's
// view: every lane and side panel shown, Pitch with the other curves behind.
struct LongSongTrack {
    LongSongTrack() : look(true) {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        auto* singer = new Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
        auto* engine = static_cast<FakeSingerEngine*>(&singer->GetEngine());
        engine->score = &singer->GetScore();
        UseStandInVoices();
        Score& score = singer->GetScore();
        for (int i = 0; i < kSongNotes; ++i)
            score.noteTrack.Add(NoteTrack::MakeEvent(i * kSongNoteTicks, kSongNoteTicks - 96, kSa, 60 + i % 12, 0, 3,
                                                     false, false, false, 1, false),
                                nullptr);
        const int frames = 180 * 200 + 400;
        std::vector<double> volume, pitch;
        for (int f = 0; f < frames; ++f) {
            volume.push_back(2.0 + 4.0 * std::sin(f / 60.0));
            pitch.push_back(std::log(523.25) + 0.05 * std::sin(f / 9.0));
        }
        engine->analysedCurves[kVolume] = volume;
        engine->analysedCurves[kPitch] = pitch;
        engine->analysedCurves[9] = pitch;
        engine->analysedCurves[10] = std::vector<double>(static_cast<size_t>(frames), 0.0);
        engine->analysedCurves[11] = std::vector<double>(static_cast<size_t>(frames), 5.5);
        const juce::ValueTree voice = MakeVoice("Bench");
        singer->SetVoice(voice.createCopy());
        singer->SyncScoreToEngine();
        singer->GetUndoManager().clearUndoHistory();
        score.SetChangeNotificationsEnabled(true);
        catalogue = CatalogueOf({voice});
        processor = std::make_unique<SingerProcessor>(catalogue, singer, juce::ValueTree(), nullptr, nullptr);
        processor->SetEditorFactory(SingerEditor::MakeFactory(commands, transport));

        // The view to restore.
        std::unique_ptr<SingerEditor> editor(static_cast<SingerEditor*>(processor->createEditor()));
        SingerPluginContent& content = editor->GetContent();
        for (int button = 0; button < SingerPluginContent::kNumPanelButtons; ++button)
            content.GetPanelButton(button).setToggleState(true, juce::sendNotificationSync);
        auto& control = content.GetControlPanelStatus();
        control.SetEditMode(ControlPanelStatus::Vibrato);
        control.SetEditMode(ControlPanelStatus::Pitch);
        for (const int mode : {1, 7, 6, 12}) control.ShowPanel(mode, true);
        editor.reset();
    }
    ~LongSongTrack() {
        processor.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    LookAndFeel_NW look;
    VoiceCatalogue catalogue;
    juce::ApplicationCommandManager commands;
    StillTransport transport;
    std::unique_ptr<SingerProcessor> processor;
};

std::unique_ptr<LongSongTrack> track;
LongSongTrack& Track() {
    if (track == nullptr) track = std::make_unique<LongSongTrack>();
    return *track;
}

// The processor makes its editor, which builds every panel and restores the stored view.
void OpenSongEditor(benchmark::State& state) {
    auto& t = Track();
    for (auto _ : state) {
        std::unique_ptr<juce::AudioProcessorEditor> editor(t.processor->createEditor());
        benchmark::DoNotOptimize(editor.get());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["notes"] = kSongNotes;
}
BENCHMARK(OpenSongEditor)->Unit(benchmark::kMillisecond);

// The editor at 1600 x 900 with its voice's check done (and its spinner gone) and the
// curves loaded, showing the whole song or the view it opens with.
std::unique_ptr<SingerEditor> OpenSettledEditor(LongSongTrack& t, bool wholeSong) {
    std::unique_ptr<SingerEditor> editor(static_cast<SingerEditor*>(t.processor->createEditor()));
    editor->setSize(kEditorWidth, kEditorHeight);
    MainPanel& panel = editor->GetContent().GetMainPanel();
    for (int i = 0; i < 500 && t.processor->GetSinger()->IsVoiceCheckRunning(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // Zoomed out as far as the view goes (the scroll bar's range follows the zoom), or at
    // the zoom a new editor starts with: an editor stores its view in the processor as it
    // closes, and the next one would open with the last case's.
    ScaleBar& zoom = panel.GetHorizontalZoom();
    zoom.setValue(wholeSong ? zoom.getMinimum() : zoom.getDoubleClickReturnValue(), juce::sendNotificationSync);
    panel.GetHorizontalScrollBar().setCurrentRangeStart(0.0, juce::sendNotificationSync);
    for (auto* curve : {&panel.GetVolumePanel(), &panel.GetPitchPanel(), &panel.GetAgePanel(), &panel.GetHuskyPanel()})
        curve->LoadMissingValues();
    panel.GetPitchWithVibratoPanel().LoadMissingValues();
    panel.GetTimingPanel().EnsureValues();
    return editor;
}

// The whole editor painted as the screen reaches it, at a display scale.
void PaintEditor(SingerEditor& editor, juce::Image& image, int scale) {
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    editor.paintEntireComponent(g, false);
}

// A frame of the settled editor (the content repaints whole while the song plays).
// Arguments: display scale, the whole song shown (1) or the opening view (0), the main
// panel's images kept (1) or every layer painted straight (0).
void SongEditorRepaint(benchmark::State& state) {
    auto& t = Track();
    const int scale = static_cast<int>(state.range(0));
    LayerImageCache::SetCachingEnabled(state.range(2) != 0);
    const auto editor = OpenSettledEditor(t, state.range(1) != 0);
    juce::Image image(juce::Image::ARGB, kEditorWidth * scale, kEditorHeight * scale, true);
    PaintEditor(*editor, image, scale);
    for (auto _ : state) {
        editor->GetContent().repaint();
        PaintEditor(*editor, image, scale);
    }
    LayerImageCache::SetCachingEnabled(true);
    state.counters["notes"] = kSongNotes;
}
BENCHMARK(SongEditorRepaint)
    ->ArgNames({"scale", "whole_song", "kept"})
    ->ArgsProduct({{1, 2}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// A frame after the main panel's view moved by a tick, as while scrolling: the panel is
// painted afresh every frame. Arguments as above.
void SongEditorRepaintWhileMoving(benchmark::State& state) {
    auto& t = Track();
    const int scale = static_cast<int>(state.range(0));
    LayerImageCache::SetCachingEnabled(state.range(2) != 0);
    const auto editor = OpenSettledEditor(t, state.range(1) != 0);
    juce::Image image(juce::Image::ARGB, kEditorWidth * scale, kEditorHeight * scale, true);
    PaintEditor(*editor, image, scale);
    auto& bar = editor->GetContent().GetMainPanel().GetHorizontalScrollBar();
    double step = 1.0;
    for (auto _ : state) {
        bar.setCurrentRangeStart(bar.getCurrentRangeStart() + step, juce::sendNotificationSync);
        step = -step;
        PaintEditor(*editor, image, scale);
    }
    LayerImageCache::SetCachingEnabled(true);
}
BENCHMARK(SongEditorRepaintWhileMoving)
    ->ArgNames({"scale", "whole_song", "kept"})
    ->ArgsProduct({{1, 2}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    track.reset();
    return 0;
}

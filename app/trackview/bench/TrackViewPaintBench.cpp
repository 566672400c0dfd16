/*
 * Measures how long the track view takes to paint sixteen full tracks into an off-screen image, at
 * display scales 1 and 2. The tracks and the view are built once, by the first benchmark that asks
 * for them, and the later ones reuse them. Each benchmark moves the view to its place before its
 * timed loop, then paints one frame per pass. The image caching switch is global, so a benchmark
 * that changes it turns it on again at the end. The main function owns the order of setup and
 * teardown around all this.
 */
#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>

#include "app/document/NoteTrack.h"
#include "app/hostaudio/AudioController.h"
#include "app/look/LayerImageCache.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/processor/SingerProcessor.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/trackview/EventDisplayArea.h"
#include "app/trackview/EventDisplayContent.h"
#include "app/trackview/TrackPanel.h"
#include "app/voicelibrary/VoiceCatalogue.h"

using namespace cantelo;

namespace {

using namespace SongTrackTesting;

// Three minutes at 120 beats per minute: 600 notes of 576 ticks.
constexpr int kNotes = 600;
// With 960 ticks to a quarter note a note slot lasts 0.3 s, so 600 of them make 345600 ticks, or
// 180 s.
constexpr int kNoteTicks = 576;
constexpr int kSongTracks = 8;
constexpr int kAudioTracks = 8;
constexpr int kEventsPerTrack = 6;
constexpr double kEventSeconds = 20.0;
constexpr double kFileRate = 44100.0;
// The track view of a 1600-pixel main window: the track list beside the event area, one
// 60-pixel row per track under the ruler and above the scroll bar.
constexpr int kWidth = 1600;
// The 16 is the number of song and audio tracks together and has to follow those two constants;
// the sum is 1004 pixels.
constexpr int kHeight = 30 + 16 * 60 + 14;
// The event area takes three quarters of the width less the vertical strip.
constexpr double kZoomedOut = (kWidth - 14) * 0.75 / 180.0;
// The event area is about 1190 pixels wide, so this scale shows just under three seconds; the
// zoomed-out scale comes to about 6.6 pixels per second.
constexpr double kZoomedIn = 400.0;

// Writes a stereo 16-bit WAV file under an unused name in the temporary directory. The caller has
// to delete it.
juce::File WriteTone(double seconds) {
    const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                .getNonexistentChildFile("trackview-bench", ".wav", false);
    juce::WavAudioFormat wav;
    const int length = static_cast<int>(kFileRate * seconds);
    juce::AudioBuffer<float> samples(2, length);
    for (int i = 0; i < length; ++i) {
        // The fast sine is the tone, about 210 Hz, and the slow one swells and fades it some 14
        // times in 20 seconds, so that the waveform has a varying outline to draw. The peak stays
        // within 0.5, and the right channel is the left one inverted.
        const auto value = static_cast<float>(0.5 * std::sin(i * 0.03) * std::sin(i * 0.00005));
        samples.setSample(0, i, value);
        samples.setSample(1, i, -value);
    }
    // The writer owns the stream and completes the WAV header when it is destroyed, which happens
    // as the function returns, so the caller gets a finished file.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), kFileRate, 2, 16, {}, 0));
    if (writer != nullptr) writer->writeFromAudioSampleBuffer(samples, 0, length);
    return file;
}

struct Owner : juce::Component {};

// Eight song tracks singing three minutes each on the stand-in engine, eight audio
// tracks of six 20-second events, and the track view over them.
struct SixteenTracks {
    // The order matters: the look and feel is in place before any component is made, the tracks
    // are there before the view builds its rows, and the waveforms are loaded before anything is
    // timed.
    SixteenTracks() : look(true) {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        UseStandInVoices();
        for (int t = 0; t < kSongTracks; ++t) AddSongTrack(t);
        tone = WriteTone(kEventSeconds);
        for (int t = 0; t < kAudioTracks; ++t) {
            // Adding the track with a file already gives it its first event, so the loop below
            // starts at 1 to reach six. The events start 25 seconds apart, shifted by one second
            // per track: the last one on the eighth track runs from 132 to 152 s, inside the three
            // minutes.
            controller.AddTrack(ITrackControl::AudioTrack, -1, tone.getFullPathName());
            const int track = controller.GetTrackCount() - 1;
            for (int e = 1; e < kEventsPerTrack; ++e)
                controller.AddEvent(track, tone.getFullPathName(), e * (kEventSeconds + 5.0) + t);
        }
        // Thumbnails load in the background; painting before they are ready would time lanes with
        // missing waveforms.
        WaitFor([this] {
            for (int t = kSongTracks; t < controller.GetTrackCount(); ++t)
                for (int e = 0; e < controller.GetEventCount(t); ++e)
                    if (!controller.IsEventThumbnailReady(t, e)) return false;
            return true;
        });
        view = std::make_unique<TrackPanel>(controller, controller, commands);
        view->setBounds(0, 0, kWidth, kHeight);
        // The rows are built first; the loop and the selection are then set in the controller, and
        // the second, lighter refresh makes the view read them.
        view->Refresh(true);
        controller.SetLoopRange({30.0, 45.0});
        controller.SetSelected(kSongTracks + 1, true);
        view->Refresh(false);
        view->SetPlayPosition(50.0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        // The target images are made once here, 1600 x 1004 and 3200 x 2008, so that no benchmark
        // times their allocation.
        image = juce::Image(juce::Image::RGB, kWidth, kHeight, true);
        image2x = juce::Image(juce::Image::RGB, 2 * kWidth, 2 * kHeight, true);
    }
    // The view goes first, while the controller and the look it uses still exist. The default look
    // and feel must be cleared before the member it points to is destroyed.
    ~SixteenTracks() {
        view.reset();
        tone.deleteFile();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // Puts a song track together by hand from graph nodes, so that its singer can run on the fake
    // engine.
    void AddSongTrack(int index) {
        auto singer = std::make_unique<Singer>(1, &controller.GetUndoManager(), &controller.GetTempoTrack(),
                                               &controller.GetTimeSignatureTrack(), &controller.GetKeyTrack(),
                                               std::make_unique<FakeSingerEngine>());
        // The engine needs the score that belongs to the singer, so the pointer can be set only
        // once the singer exists. The cast holds because the engine was created as this type just
        // above.
        static_cast<FakeSingerEngine*>(&singer->GetEngine())->score = &singer->GetScore();
        // Notes last 480 ticks, leaving a gap of 96. Pitches stay between 48 and 77 and differ
        // from track to track: note 2 of track 1 gets 48 + (10 + 3) % 30 = 61.
        for (int i = 0; i < kNotes; ++i)
            singer->GetScore().noteTrack.Add(
                NoteTrack::MakeEvent(i * kNoteTicks, kNoteTicks - 96, kSa, 48 + (i * 5 + index * 3) % 30, 0, 3, false,
                                     false, false, 1, false),
                nullptr);
        singer->SetVoice(MakeVoice("Bench"));
        juce::ValueTree state;
        auto& graph = controller.GetGraph();
        TrackInfo info;
        info.name = "Song " + juce::String(index + 1);
        // The count before the insertion is the index of the new track. The node, the post node
        // and the track info must all go in at this same index to stay matched.
        const int at = controller.GetTrackCount();
        controller.InsertTrackNode(
            at, graph.addNode(controller.CreatePluginInstance(ITrackControl::SongTrack, singer, state)));
        controller.InsertPostNode(at, graph.addNode(AudioController::CreatePostProcessor(info)));
        controller.InsertTrackInfo(at, info);
        controller.ConnectTrackToOutput(at, false);
    }

    // Runs the message loop in 10 ms slices, because the awaited work needs it to make progress.
    // After 20 seconds it gives up without an error and the caller carries on.
    template <typename Condition>
    static void WaitFor(Condition condition) {
        const juce::int64 end = juce::Time::currentTimeMillis() + 20000;
        while (!condition() && juce::Time::currentTimeMillis() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    // The scale has to settle before the start is set, since the visible length, and with it the
    // bar's reach, depends on the scale.
    void ShowFrom(double scale, double start) {
        EventDisplayArea& area = view->GetEventArea();
        area.SetPixelsPerSecond(scale);
        WaitFor([&] { return area.GetContent().GetPixelsPerSecond() == scale; });
        area.GetScrollBar().setCurrentRangeStart(start, juce::sendNotificationSync);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

    // Paints the view and its children at once into memory, with no window involved. The transform
    // enlarges the drawing to fill the double-size image at scale 2.
    void Repaint(int scale = 1) {
        juce::Image& target = scale == 1 ? image : image2x;
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        view->paintEntireComponent(g, true);
    }

    LookAndFeel_NW look;
    std::unique_ptr<SentryWrapper> reporter;
    VoiceCatalogue catalogue;
    Owner owner;
    // Members are built in this order and destroyed in reverse, so the controller must stay below
    // the three objects it is given and above the view that uses it.
    AudioController controller{reporter, catalogue, owner};
    juce::ApplicationCommandManager commands;
    juce::File tone;
    std::unique_ptr<TrackPanel> view;
    juce::Image image;
    juce::Image image2x;
};

std::unique_ptr<SixteenTracks> sixteen;

// Made on first use and not as a static object, because its components need JUCE to be running
// already.
SixteenTracks& Tracks() {
    if (sixteen == nullptr) sixteen = std::make_unique<SixteenTracks>();
    return *sixteen;
}

// A frame of the whole view (the host repaints it whole), the three minutes on screen:
// every note and every event's whole waveform. Arguments: display scale, the event
// area's image kept (1) or everything painted straight (0).
void BM_TrackViewRepaintZoomedOut(benchmark::State& state) {
    SixteenTracks& tracks = Tracks();
    const int scale = static_cast<int>(state.range(0));
    LayerImageCache::SetCachingEnabled(state.range(1) != 0);
    tracks.ShowFrom(kZoomedOut, 0.0);
    for (auto _ : state) {
        tracks.view->repaint();
        tracks.Repaint(scale);
    }
    // Left off, the switch would also slow the benchmarks that run later and rely on caching being
    // on.
    LayerImageCache::SetCachingEnabled(true);
}
BENCHMARK(BM_TrackViewRepaintZoomedOut)
    ->ArgNames({"scale", "kept"})
    ->ArgsProduct({{1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// Three seconds on screen, with the ruler's sixteenths. Arguments as above.
void BM_TrackViewRepaintZoomedIn(benchmark::State& state) {
    SixteenTracks& tracks = Tracks();
    const int scale = static_cast<int>(state.range(0));
    LayerImageCache::SetCachingEnabled(state.range(1) != 0);
    // Shows about 48 to 51 s, which takes in the play cursor at 50 s and some ten notes per song
    // track.
    tracks.ShowFrom(kZoomedIn, 48.0);
    for (auto _ : state) {
        tracks.view->repaint();
        tracks.Repaint(scale);
    }
    LayerImageCache::SetCachingEnabled(true);
}
BENCHMARK(BM_TrackViewRepaintZoomedIn)
    ->ArgNames({"scale", "kept"})
    ->ArgsProduct({{1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// A frame after the view moved, as while scrolling: everything painted afresh.
// Arguments: display scale, zoomed in (three seconds on screen) or out (three minutes).
void BM_TrackViewRepaintWhileMoving(benchmark::State& state) {
    SixteenTracks& tracks = Tracks();
    const int scale = static_cast<int>(state.range(0));
    if (state.range(1) != 0)
        tracks.ShowFrom(kZoomedIn, 48.0);
    else
        tracks.ShowFrom(kZoomedOut, 0.0);
    auto& bar = tracks.view->GetEventArea().GetScrollBar();
    // At 400 pixels per second this shifts the picture by 4 pixels. The sign flips on each pass,
    // so a long run stays where it began.
    double step = 0.01;
    for (auto _ : state) {
        bar.setCurrentRangeStart(bar.getCurrentRangeStart() + step, juce::sendNotificationSync);
        step = -step;
        tracks.Repaint(scale);
    }
}
BENCHMARK(BM_TrackViewRepaintWhileMoving)
    ->ArgNames({"scale", "zoomed_in"})
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// JUCE must outlive the tracks and shut down before static destruction begins.
int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program here, before the costly tracks are built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sixteen.reset();
    return 0;
}

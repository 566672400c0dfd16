/*
 * Measures what the plug-in content costs to paint, to refresh during playback, to open and to
 * swap for another. The first two benchmarks share one lazily built 200-note fixture and leave its
 * content in place; the other two each build their own 600-note fixture and remake the content in
 * every iteration. Fixture setup and the target image stay outside the timed loops. GUI objects
 * need JUCE running, so main starts it before any benchmark and drops the shared fixture before it
 * shuts down.
 */
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/plugincontent/IAudioProcessor.h"
#include "app/plugincontent/PluginContent.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/webservice/FermataApiClient.h"

using namespace cantelo;

namespace {

using namespace SongTrackTesting;

constexpr int kNotes = 200;
constexpr int kNoteTicks = 480;
constexpr int kWidth = 1024;
constexpr int kHeight = 576;
// At 0.25 s a note, the 200 notes last 50 s, which is where PlayPositionRefresh wraps.
constexpr double kSecondsPerNote = 0.25;

// Does nothing and reports success, so that processor work adds no time to the measurements.
class StillProcessor : public IAudioProcessor {
public:
    void GetState(juce::MemoryBlock&) override {}
    bool SaveStateToFile(const juce::File&) override { return true; }
    bool SetState(juce::InputStream&) override { return true; }
    bool LoadStateFromFile(const juce::String&) override { return true; }
    void SetTempoSync(bool) override {}
    void StartPlayback() override {}
    void StopPlayback() override {}
};

// A stand-in track of 200 eighths (or as many as asked) with the whole content over it,
// every side panel shown.
struct ContentOfALongSong {
    explicit ContentOfALongSong(int notes = kNotes) : look(true) {
        // Installed before the content is made, so its components pick up this look from the
        // start.
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        singer = std::make_unique<Singer>(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
        // The cast relies on the engine handed to the Singer on the line above.
        static_cast<FakeSingerEngine&>(singer->GetEngine()).score = &singer->GetScore();
        UseStandInVoices();
        Score& score = singer->GetScore();
        static const char* const lyrics[] = {kSa, kKu, kRa};
        // Each note lasts 420 of its 480 ticks, leaving a gap of 60 before the next. Pitches go
        // 60, 65, 70, 63, 68 and on through all twelve semitones before repeating, which spreads
        // the notes over the octave.
        for (int i = 0; i < notes; ++i)
            score.noteTrack.Add(NoteTrack::MakeEvent(i * kNoteTicks, kNoteTicks - 60, lyrics[i % 3], 60 + (i * 5) % 12,
                                                     0, 3, false, false, false, 1, false),
                                nullptr);
        const juce::ValueTree voice = MakeVoice("Bench");
        singer->SetVoice(voice.createCopy());
        singer->SyncScoreToEngine();
        // Drops whatever the setup recorded, so the content starts with an empty undo history.
        singer->GetUndoManager().clearUndoHistory();
        score.SetChangeNotificationsEnabled(true);
        status.SetPosition(0.0);
        // Must be filled before Open, which passes the list to the content.
        speakers = CatalogueOf({voice}).speakers;
        Open();
        // The synchronous notification makes the buttons' listeners run before the constructor
        // returns. Only this first content is toggled here; one made by a later Open starts with
        // its own defaults.
        for (const int button : {PluginContent::LyricButton, PluginContent::GlobalParameterButton,
                                 PluginContent::PropertyButton})
            content->GetPanelButton(button).setToggleState(true, juce::sendNotificationSync);
    }
    // A new content over the track, as a plug-in editor makes one, with the automatic
    // update check (answered at once: nothing newer).
    void Open() {
        // Destroys the old content before the new one is built. With the assignment below alone,
        // both would exist for a moment over the same singer and status.
        content.reset();
        content = std::make_unique<PluginContent>(nullptr, processor, downloads, *singer, status, commands, false, false,
                                                  speakers, juce::SharedResourcePointer<Clipboard>(), keyboard);
        // Has to be in place before CheckForUpdate runs at the end of this method.
        content->onQueryLatestVersion = [](juce::String&) { return false; };
        content->setSize(kWidth, kHeight);
        content->CheckForUpdate(true);
    }
    // The content goes before the singer it refers to, and the default look is reset before the
    // look member itself is destroyed.
    ~ContentOfALongSong() {
        content.reset();
        singer.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    LookAndFeel_NW look;
    juce::ApplicationCommandManager commands;
    PluginStatus status{true};
    juce::MidiKeyboardState keyboard;
    // Declared before the download manager, which is built from it and so has to be destroyed
    // first.
    FermataApiClient client{juce::URL("http://127.0.0.1:1/api/v1"), juce::StringArray()};
    SpeakerDataDownloadManager downloads{client, VoicesFolder()};
    StillProcessor processor;
    std::vector<SpeakerInformation_V2> speakers;
    std::unique_ptr<Singer> singer;
    std::unique_ptr<PluginContent> content;
};

// Built on first use rather than at program start, because its components need the JUCE
// initialiser in main.
std::unique_ptr<ContentOfALongSong> fixture;
ContentOfALongSong& Fixture() {
    if (fixture == nullptr) fixture = std::make_unique<ContentOfALongSong>();
    return *fixture;
}

// The whole content painted once at 1024 x 576.
void PaintWholeContent(benchmark::State& state) {
    auto& f = Fixture();
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        // False keeps the component's own alpha in effect while it is painted.
        f.content->paintEntireComponent(g, false);
    }
    state.counters["notes"] = kNotes;
}
BENCHMARK(PaintWholeContent)->Unit(benchmark::kMillisecond);

// One play-position refresh as the processor's position message brings it: the time
// read-outs and the main panel following the position through the song.
void PlayPositionRefresh(benchmark::State& state) {
    auto& f = Fixture();
    double seconds = 0.0;
    for (auto _ : state) {
        seconds += kSecondsPerNote;
        // Position 50.0 is still used; the next step, 50.25, goes back to 0.
        if (seconds > kNotes * kSecondsPerNote) seconds = 0.0;
        f.status.SetPosition(seconds);
        // Called directly instead of being posted, so the refresh finishes inside the timed
        // iteration. The position has to be set first, as that is what the refresh shows.
        f.content->handleCommandMessage(2);
    }
}
BENCHMARK(PlayPositionRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // As a global, the fixture would otherwise be destroyed after main returns, when the
    // initialiser above is already gone.
    fixture.reset();
    return 0;
}

constexpr int kOpenedNotes = 600;

// A plug-in editor's content made over a 600-note song and painted for the first time.
void OpenContentToFirstPaint(benchmark::State& state) {
    ContentOfALongSong f(kOpenedNotes);
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : state) {
        // The time includes destroying the content of the previous iteration, since Open does that
        // first.
        f.Open();
        juce::Graphics g(image);
        f.content->paintEntireComponent(g, false);
    }
    state.counters["notes"] = kOpenedNotes;
}
BENCHMARK(OpenContentToFirstPaint)->Unit(benchmark::kMillisecond);

// What switching the shown song track costs the editor: the old content's GUI status
// stored and the content destroyed, a new one made, its status restored and painted.
void SwitchShownTrack(benchmark::State& state) {
    ContentOfALongSong f(kOpenedNotes);
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    juce::ValueTree stored("StateInformation");
    for (auto _ : state) {
        // The status has to be stored before Open, which destroys the content it is read from.
        f.content->StoreGUIStatus(stored);
        f.Open();
        f.content->RestoreGUIStatus(stored);
        juce::Graphics g(image);
        f.content->paintEntireComponent(g, false);
    }
}
BENCHMARK(SwitchShownTrack)->Unit(benchmark::kMillisecond);

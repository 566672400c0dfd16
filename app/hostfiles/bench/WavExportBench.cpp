/*
 * Times the mixdown of a synthetic song to a temporary WAV file. ThreeMinuteProject builds the
 * engine and its tracks in the constructor and gathers the success of the voice loads in one flag,
 * which the benchmark checks before it measures. Setup stays outside the timed loop, which holds
 * just the render call and the check of its outcome.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/hostfiles/WavExportRequest.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

constexpr double kSongSeconds = 180.0;
constexpr int kSongTracks = 4;
// With 364 notes of half a second the song lasts 182 s, 2 s more than the stretch that is
// rendered.
constexpr int kQuarter = 960;
// Three minutes and a little more at 120 quarter notes a minute.
constexpr int kNotes = 364;

// Four song tracks on the demo voice, each singing quarter notes (sa ku ra, over an
// octave) for three minutes at the default tempo.
struct ThreeMinuteProject {
    ThreeMinuteProject() {
        juce::MessageManager::getInstance();
        controller->PrepareToPlay(kBlock, kRate);
        controller->SetMetronome(false, false);
        const char* lyrics[] = {kSa, kKu, kRa};
        for (int track = 0; track < kSongTracks; ++track) {
            auto singer = std::make_unique<Singer>(1, &controller->GetUndoManager(), &controller->GetTempoTrack(),
                                                   &controller->GetTimeSignatureTrack(), &controller->GetKeyTrack());
            // LoadVoice stands before the flag so that it still runs after an earlier track has
            // failed; once false, the flag stays false.
            loaded = singer->LoadVoice(TinyVoice()) && loaded;
            NoteTrack& notes = singer->GetScore().noteTrack;
            for (int i = 0; i < kNotes; ++i) {
                // Steps of 5 modulo 12 pass through all twelve pitches from 60 to 71 before one
                // repeats. The track shifts the start: note 2 of track 1 is 60 + (10 + 3) % 12 =
                // 61.
                const int pitch = 60 + (i * 5 + track * 3) % 12;
                notes.Add(NoteTrack::MakeEvent(i * kQuarter, kQuarter, lyrics[i % 3], pitch, 0, 3, false, false, false,
                                               1, false),
                          nullptr);
            }
            juce::ValueTree state;
            auto& graph = controller->GetGraph();
            auto node = graph.addNode(controller->CreatePluginInstance(ITrackControl::SongTrack, singer, state));
            auto post = graph.addNode(AudioController::CreatePostProcessor({}));
            controller->InsertTrackNode(track, node);
            controller->InsertPostNode(track, post);
            controller->InsertTrackInfo(track, {"Singer" + juce::String(track + 1)});
            controller->ConnectTrackToOutput(track, false);
            Singer* added = controller->GetSingerProcessor(track)->GetSinger();
            loaded = PumpMessagesUntil([added] { return !added->IsVoiceCheckRunning(); }) &&
                     added->HasVoiceAndAnalyzer() && loaded;
        }
    }

    // The controller's initialiser uses these three members, so they must be declared before it;
    // they are then also destroyed after it.
    std::unique_ptr<SentryWrapper> reporter;
    VoiceCatalogue catalogue;
    RecordingOwner owner;
    std::unique_ptr<AudioController> controller = std::make_unique<AudioController>(reporter, catalogue, owner);
    bool loaded = true;
};

}  // namespace

// The mixdown of the first three minutes as the export writes it (16-bit stereo at the
// render rate of 48 kHz, no progress window); "x_real_time" is song seconds per second.
static void BM_WavExportThreeMinutesFourTracks(benchmark::State& state) {
    ThreeMinuteProject project;
    if (!project.loaded || project.controller->GetTotalLength() < kSongSeconds) {
        state.SkipWithError("the demo voice did not load or the song is short");
        return;
    }
    const juce::TemporaryFile target(".wav");
    WavExportRender::Settings settings;
    settings.end = kSongSeconds;
    settings.jobs.push_back({target.getFile(), -1});
    for (auto _ : state) {
        const WavExportOutcome outcome = RenderWavExport(project.controller, settings, false);
        if (outcome.Failed()) state.SkipWithError("the export failed");
    }
    // One pass that takes 9 s gives 180 * 1 / 9 = 20, so a larger figure means a faster export.
    state.counters["x_real_time"] =
        benchmark::Counter(kSongSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("3 min, 4 song tracks, 48 kHz");
}
// Wall-clock time counts, as the CPU time of the calling thread would leave out work done on other
// threads. Without the fixed count the library would choose the number of passes itself.
BENCHMARK(BM_WavExportThreeMinutesFourTracks)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace cantelo

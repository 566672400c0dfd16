/*
 * Measures saving and opening a large project, and gathering the engine's state alone. The three
 * benchmarks share one ProjectRig, built on first use: it installs the demo and voice data, fills
 * the main component with song and audio tracks and saves the project file that the open benchmark
 * later reads. Voices load while the message loop runs, so the rig and the open benchmark pump
 * messages until SongTracksReady agrees. A rig that did not come up makes each benchmark skip with
 * an error instead of timing an incomplete project.
 */
#include <benchmark/benchmark.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/common/Config.h"
#include "app/host/MainComponent.h"
#include "app/hostfiles/ProjectFile.h"
#include "app/processor/SingerProcessor.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"

namespace cantelo {

// A project of 16 tracks: 8 song tracks singing a three-minute song of 360 notes on
// the tiny voice and 8 audio tracks each playing a three-minute recording, saved and
// opened by the host's main component as the File menu does. An open counts until
// every song track has its voice loaded and its notes back.
namespace {

constexpr int kSongTracks = 8;
constexpr int kAudioTracks = 8;
// 90 bars of 4 beats are 360 beats, and at half a second each they last 180 seconds, the length of
// kSongSeconds. Change one and the other has to follow.
constexpr int kMeasures = 90;  // 90 bars of 4/4 at 120 BPM: three minutes
constexpr double kRate = 48000.0;
constexpr double kSongSeconds = 180.0;

void Pump(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

// Looks at the condition before pumping, so one that already holds costs no wait, and after that
// about every 10 ms. False means the time ran out.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 60000) {
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (!condition()) {
        if (juce::Time::getMillisecondCounter() > end) return false;
        Pump(10);
    }
    return true;
}

juce::File BenchFolder() {
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("cantelo-project-bench");
    folder.createDirectory();
    return folder;
}

// A song of quarter notes, each sung "ra", over three minutes.
juce::File WriteSong() {
    juce::String xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
        << "<score-part id=\"P1\"><part-name>Voice</part-name></score-part></part-list><part id=\"P1\">";
    // Bar and beat pick the step modulo 6: bar 1 sings D E F G and bar 5 sings A C D E, so
    // neighbouring notes differ in pitch.
    const char* const steps[] = {"C", "D", "E", "F", "G", "A"};
    for (int measure = 1; measure <= kMeasures; ++measure) {
        xml << "<measure number=\"" << measure << "\">";
        // Only the first bar carries the metre, the divisions and the tempo; in MusicXML they hold
        // until changed. With one division to the quarter, a duration of 1 is one beat.
        if (measure == 1)
            xml << "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>"
                << "<direction><sound tempo=\"120\"/></direction>";
        for (int beat = 0; beat < 4; ++beat)
            xml << "<note><pitch><step>" << steps[(measure + beat) % 6] << "</step><octave>4</octave></pitch>"
                << "<duration>1</duration><type>quarter</type><lyric><text>"
                << juce::String::fromUTF8("\xe3\x82\x89") << "</text></lyric></note>";
        xml << "</measure>";
    }
    xml << "</part></score-partwise>\n";
    const juce::File file = BenchFolder().getChildFile("three-minutes.musicxml");
    file.replaceWithText(xml);
    return file;
}

juce::File WriteRecording() {
    const juce::File file = BenchFolder().getChildFile("take.wav");
    // A take left by an earlier run is used again, so after a change of rate, length or signal the
    // old file has to be deleted by hand.
    if (file.existsAsFile()) return file;
    juce::WavAudioFormat wav;
    // 180 seconds at 48000 Hz are 8,640,000 samples a channel. That is below 2 to the power of 24,
    // so the float conversion in the sine below is still exact.
    const int samples = static_cast<int>(kSongSeconds * kRate);
    juce::AudioBuffer<float> buffer(2, samples);
    for (int i = 0; i < samples; ++i) buffer.setSample(0, i, 0.1f * std::sin(static_cast<float>(i) * 0.05f));
    buffer.copyFrom(1, 0, buffer, 0, 0, samples);
    // The writer owns the stream and completes the file when it is destroyed on return; the File
    // handed back is only a path.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), kRate, 2, 16, {}, 0));
    writer->writeFromAudioSampleBuffer(buffer, 0, samples);
    return file;
}

void PrepareInstall() {
    const juce::File install = SongTrackTesting::InstallFolder();
    if (!install.getChildFile("demo").isDirectory()) juce::File(CANTELO_DEMO_FOLDER).copyDirectoryTo(install.getChildFile("demo"));
    juce::File(CANTELO_ONNXRUNTIME_DIR)
        .getChildFile("libonnxruntime.so.1.18.0")
        .copyFileTo(install.getChildFile("libonnxruntime.so.1.18.0"));
    // Settings and voices of an earlier run are removed so that the main component starts from the
    // same state each time. This has to happen before it is built.
    Config::GetInstance().GetSettingsFile().deleteFile();
    SongTrackTesting::VoicesFolder().deleteRecursively();
}

constexpr int kNotesPerSong = kMeasures * 4;

// Whether every song track has a voice it can sing with and the whole song.
bool SongTracksReady(AudioController& controller) {
    int ready = 0;
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        SingerProcessor* track = controller.GetSingerProcessor(i);
        // Tracks without a singer, such as the audio tracks, are passed over and not counted.
        if (track == nullptr) continue;
        const Singer* singer = track->GetSinger();
        if (singer == nullptr || singer->IsVoiceCheckRunning() || !singer->HasVoiceAndAnalyzer() ||
            singer->GetScore().noteTrack.GetNumEvents() != kNotesPerSong)
            return false;
        ++ready;
    }
    // The count matters while a project is being opened: tracks that are not there yet cannot fail
    // the loop, so a partly filled project would otherwise pass.
    return ready == kSongTracks;
}

// The members' order counts: JUCE is initialised before the command manager and the main component
// are made, and is shut down after they are gone.
struct ProjectRig {
    ProjectRig() {
        PrepareInstall();
        MainComponent::Options options;
        options.openAudioDevice = false;
        main = std::make_unique<MainComponent>(commands, true, options);
        // The demo song is waited for before the tracks are cleared; one still pending could
        // arrive among the benchmark's own tracks.
        PumpUntil([&] { return !main->IsDemoSongPending(); });
        AudioController& controller = main->GetAudioController();
        const juce::File song = WriteSong();
        while (controller.GetTrackCount() > 0) controller.DeleteTrack(0);
        const juce::ValueTree voice = SongTrackTesting::TinyVoice();
        for (int i = 0; i < kSongTracks; ++i) {
            controller.AddTrack(0, -1, {});
            Singer* singer = controller.GetSingerProcessor(i)->GetSinger();
            // The test language data reads Latin lyrics as romaji only.
            singer->SetRomajiMode(true);
            // The earlier result stands last in the chain, so a track that failed does not keep
            // later ones from loading, yet once false it stays false.
            voiced = singer->LoadVoice(voice) &&
                     PumpUntil([singer] { return !singer->IsVoiceCheckRunning() && singer->HasVoiceAndAnalyzer(); }) &&
                     voiced;
            controller.LoadMusicXML(i, song.getFullPathName(), false, false, {});
        }
        const juce::File take = WriteRecording();
        for (int i = 0; i < kAudioTracks; ++i) {
            controller.AddTrack(2, -1, {});
            // The song tracks fill the indexes 0 to 7, so the audio tracks follow from 8 to 15,
            // each with the take at its start.
            controller.AddEvent(kSongTracks + i, take.getFullPathName(), 0.0);
        }
        file = BenchFolder().getChildFile("sixteen.nwsln");
        // The file chooser is answered in code, because a real dialog would wait for a user who is
        // not there.
        main->GetProject().GetPrompts().chooseSaveFile = [this](const juce::File&) { return file; };
        main->GetProject().GetPrompts().warnNewerVersion = nullptr;
        main->GetProject().SaveProject(true);
        ready = voiced && SongTracksReady(controller) && file.getSize() > 0;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::ApplicationCommandManager commands;
    std::unique_ptr<MainComponent> main;
    juce::File file;
    bool voiced = true;
    // Every song track sings its song on the tiny voice and the project was saved.
    bool ready = false;
};

// Built on the first call, outside the timed loops, and shared by the benchmarks that follow.
ProjectRig& Rig() {
    static ProjectRig rig;
    return rig;
}

}  // namespace

static void BM_SaveSixteenTrackProject(benchmark::State& state) {
    ProjectRig& rig = Rig();
    if (!rig.ready) return state.SkipWithError("the song tracks have no voice or no song");
    for (auto _ : state) benchmark::DoNotOptimize(rig.main->GetProject().SaveProject(true));
    state.counters["tracks"] = rig.main->GetAudioController().GetTrackCount();
    // The size is read after the loop, so it is that of the last save.
    state.counters["file MB"] = static_cast<double>(rig.file.getSize()) / (1024.0 * 1024.0);
    SingerProcessor* first = rig.main->GetAudioController().GetSingerProcessor(0);
    state.counters["notes per song"] =
        first != nullptr && first->GetSinger() != nullptr ? first->GetSinger()->GetScore().noteTrack.GetNumEvents() : 0;
}
BENCHMARK(BM_SaveSixteenTrackProject)->Unit(benchmark::kMillisecond)->Iterations(10);

// The tracks' and transport's state a save gathers while the audio plays on: the engine
// lock is held only around the transport's few values, and the song tracks' states are
// read without their render locks.
static void BM_EngineStateOfASave(benchmark::State& state) {
    ProjectRig& rig = Rig();
    if (!rig.ready) return state.SkipWithError("the song tracks have no voice or no song");
    const juce::String folder = rig.file.getParentDirectory().getFullPathName();
    for (auto _ : state) {
        // A new root each time, so no iteration adds to the state gathered by the one before.
        juce::ValueTree root(ProjectFile::kRootType);
        benchmark::DoNotOptimize(rig.main->GetAudioController().GetStateInformation(root, folder));
    }
}
BENCHMARK(BM_EngineStateOfASave)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_OpenSixteenTrackProject(benchmark::State& state) {
    ProjectRig& rig = Rig();
    if (!rig.ready) return state.SkipWithError("the song tracks have no voice or no song");
    AudioController& controller = rig.main->GetAudioController();
    for (auto _ : state) {
        rig.main->GetProject().OpenProjectFile(rig.file.getFullPathName());
        // The pumping is part of the measured time, since the voices come back through the message
        // loop. As the condition is looked at about every 10 ms, a result can be late by that
        // much.
        if (!PumpUntil([&] { return SongTracksReady(controller); }, 120000))
            return state.SkipWithError("the opened song tracks have no voice or not their songs");
    }
    state.counters["tracks"] = controller.GetTrackCount();
}
BENCHMARK(BM_OpenSixteenTrackProject)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace cantelo

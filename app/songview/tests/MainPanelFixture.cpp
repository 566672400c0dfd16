/*
 * Sets up a song track on a fake engine with the main panel over it, fills it with a song and
 * feeds it input through the window's peer. The constructor builds the panel and nests it in the
 * controller, which fills the window. LoadSong writes notes and tempo, then the engine's analysed
 * curves, then sets the voice and syncs the score, and leaves an empty undo history. The input
 * methods share one clock that moves forward 20 ms per event, so time stamps keep rising.
 */
#include "app/songview/tests/MainPanelFixture.h"

#include <cmath>

#include "app/document/Score.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {
constexpr uint64_t kPitchWithVibrato = 9;
constexpr uint64_t kVibratoAmplitude = 10;
constexpr uint64_t kVibratoFrequency = 11;
}  // namespace

// The base class is handed the engine, and the pointer kept here is a plain second reference to
// it. The cast holds because this constructor creates that very type.
CountingSinger::CountingSinger()
    : Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()),
      engine(static_cast<FakeSingerEngine*>(&GetEngine())) {
    engine->score = &GetScore();
    UseStandInVoices();
}

void CountingSinger::GetFrameParameters(int kind, std::vector<double>& out, bool fromEngine, int first, int count,
                                        bool option) {
    // Only reads from the engine count; other reads pass through to the base class unrecorded.
    if (fromEngine) {
        ++analysedFetches;
        fetchedFrames.emplace_back(kind, first);
    }
    Singer::GetFrameParameters(kind, out, fromEngine, first, count, option);
}

MainPanelFixture::MainPanelFixture(int width, int height, bool dark) : window(width, height, dark) {
    GetScore().SetChangeNotificationsEnabled(true);
    panel = std::make_unique<MainPanel>(singer, pluginStatus, Control(), commands.manager, controller, keyboard, false,
                                        false);
    window.addAndMakeVisible(controller);
    // The controller is sized before the panel, which takes its own bounds from it.
    controller.setBounds(window.getLocalBounds());
    controller.addAndMakeVisible(*panel);
    panel->setBounds(controller.getLocalBounds());
    Settle();
}

MainPanelFixture::~MainPanelFixture() {
    // Drops the panel while the singer, controller and keyboard state it was built with still
    // exist.
    panel.reset();
}

void MainPanelFixture::LoadSong(int notes, double tempo) {
    Score& score = GetScore();
    constexpr int kMelody[] = {60, 62, 64, 65, 67, 65, 64, 62};
    for (int i = 0; i < notes; ++i)
        EXPECT_TRUE(score.noteTrack.Add(
            NoteTrack::MakeEvent(480 + i * 480, 480, kSa, kMelody[i % 8], 0, 3, false, false, false, 1, false),
            nullptr));
    EXPECT_TRUE(score.tempoTrack->Replace(0, TempoTrack::MakeEvent(0, tempo), nullptr));
    // Analysed volume and pitch: a slow swell, and each note's pitch with a little wave.
    // A note's number counts octaves from MIDI octave -1 in steps, so MIDI is 12 higher.
    const int frames = static_cast<int>((480 + notes * 480) / 960.0 * 60.0 / tempo / 0.005) + 400;
    // A frame lasts 5 ms, and the curves run 400 frames beyond the last note. Four notes at 120
    // end at tick 2400, which is 2.5 beats, 1.25 s or 250 frames, so the curves hold 650.
    std::vector<double> volume, pitch;
    for (int f = 0; f < frames; ++f) {
        volume.push_back(2.0 + 4.0 * std::sin(f / 60.0));
        const double tick = f * 0.005 * tempo / 60.0 * 960.0;
        // Frame 100 at tempo 120 is 0.5 s or tick 960, which gives index 1, the second note. The
        // limits hold the first note's pitch before tick 480 and the last note's through the tail,
        // and the inner maximum keeps the range valid with no notes.
        const int index = juce::jlimit(0, juce::jmax(0, notes - 1), static_cast<int>((tick - 480.0) / 480.0));
        const double midi = kMelody[index % 8] + 12.0 + 0.15 * std::sin(f / 8.0);
        // Pitch is stored as the natural logarithm of the frequency in Hz: note 60 is MIDI 72,
        // about 523.25 Hz, or roughly 6.26 before the wave.
        pitch.push_back(std::log(440.0 * std::pow(2.0, (midi - 69.0) / 12.0)));
    }
    singer.Engine().analysedCurves[static_cast<uint64_t>(kVolume)] = volume;
    singer.Engine().analysedCurves[static_cast<uint64_t>(kPitch)] = pitch;
    singer.Engine().analysedCurves[kPitchWithVibrato] = pitch;
    // No analysed vibrato: depth 0 at 5.5 Hz.
    singer.Engine().analysedCurves[kVibratoAmplitude] = std::vector<double>(static_cast<size_t>(frames), 0.0);
    singer.Engine().analysedCurves[kVibratoFrequency] = std::vector<double>(static_cast<size_t>(frames), 5.5);
    EXPECT_TRUE(singer.SetVoice(MakeVoice("MainPanel")));
    EXPECT_TRUE(singer.SyncScoreToEngine());
    // A test's first undo then takes back its own edit and nothing from the loading.
    singer.GetUndoManager().clearUndoHistory();
    Settle();
}

void MainPanelFixture::Wheel(juce::Component& target, juce::Point<int> at, float dx, float dy,
                             juce::ModifierKeys mods) {
    juce::MouseWheelDetails wheel;
    wheel.deltaX = dx;
    wheel.deltaY = dy;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    juce::ModifierKeys::currentModifiers = mods;
    const auto inPeer = window.getLocalPoint(&target, at).toFloat();
    // Moves the mouse to the point first, so that the wheel event after it finds the pointer over
    // the target.
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                       juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, time += 20);
    window.getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, inPeer, time += 20, wheel);
    // The modifiers are shared state and would otherwise colour later events.
    juce::ModifierKeys::currentModifiers = {};
}

void MainPanelFixture::Magnify(juce::Component& target, juce::Point<int> at, float factor) {
    const auto inPeer = window.getLocalPoint(&target, at).toFloat();
    window.getPeer()->handleMagnifyGesture(juce::MouseInputSource::InputSourceType::mouse, inPeer, time += 20, factor);
}

void MainPanelFixture::Invoke(int command) {
    // Runs synchronously and expects the command to be taken by a target, even where a test
    // expects it to change nothing.
    EXPECT_TRUE(commands.manager.invokeDirectly(command, false));
    Settle();
}

}  // namespace cantelo

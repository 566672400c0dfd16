/*
 * Drives an AudioController without a real device and checks both its state and what it tells a
 * listener about playing, position, looping and the metronome. Positions are given in seconds
 * while the play head counts samples, so several tests compare the two. Time moves only when a
 * test sets the play head or runs a block by hand. The last test covers snapping and bar lengths,
 * which follow from tempo, time signature and zoom.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/common/Config.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"

namespace cantelo {

using namespace HostAudioTesting;

namespace {

// Couples an engine with a recording listener for the length of one test. The destructor body runs
// before the members go, and the listener is destroyed before the engine, so without the removal
// the controller would briefly hold a pointer to a dead listener.
struct ListenedEngine {
    ListenedEngine() {
        engine.controller.PrepareToPlay(kBlock, kRate);
        engine.controller.AddPlayControlListener(&listener);
    }
    ~ListenedEngine() { engine.controller.RemovePlayControlListener(&listener); }
    AudioController& Controller() { return engine.controller; }
    HostEngine engine;
    RecordingPlayListener listener;
};

}  // namespace

TEST(Transport, StoppingReturnsToWherePlaybackStartedOnlyWhenAsked) {
    for (const bool returnToStart : {true, false}) {
        // Config is shared by the whole process, so the setting is put back to false after the
        // loop to keep it from leaking into other tests.
        Config::GetInstance().SetReturnToStartPosition(returnToStart);
        ListenedEngine rig;
        rig.Controller().SetPlayPosition(3.0);
        rig.Controller().TransportPlay(true, true);
        EXPECT_TRUE(rig.Controller().IsPlaying());
        // Stands in for ten seconds of playback at 48 kHz, so the stop position differs from the
        // start at 3.0.
        rig.Controller().GetPlayHead().SetPositionInSamples(10 * 48000);
        // Drops the earlier notifications, so what remains comes from stopping: one position when
        // it jumps back, none when it stays.
        rig.listener.positions.clear();
        rig.Controller().TransportPlay(false, true);
        EXPECT_FALSE(rig.Controller().IsPlaying());
        EXPECT_EQ(rig.Controller().GetPlayPosition(), returnToStart ? 3.0 : 10.0) << returnToStart;
        EXPECT_EQ(rig.listener.positions, returnToStart ? std::vector<double>{3.0} : std::vector<double>{});
        EXPECT_EQ(rig.listener.plays, (std::vector<bool>{true, false}));
    }
    Config::GetInstance().SetReturnToStartPosition(false);
}

TEST(Transport, PositionsNeverGoBeforeTheStartAndMoveOnlyWhileStopped) {
    const struct {
        const char* what;
        double from;
        bool playing;
        double delta;
        double expected;
    } cases[] = {
        {"back past the start", 2.0, false, -5.0, 0.0},
        {"forward", 2.0, false, 1.5, 3.5},
        {"while playing nothing moves", 2.0, true, -1.0, 2.0},
    };
    for (const auto& c : cases) {
        ListenedEngine rig;
        rig.Controller().SetPlayPosition(c.from);
        if (c.playing) rig.Controller().TransportPlay(true, false);
        rig.listener.positions.clear();
        // A clamped move still notifies once: 2.0 - 5.0 gives -3.0, which becomes 0.0. During
        // playback the call changes nothing and stays silent.
        rig.Controller().MovePosition(c.delta);
        EXPECT_EQ(rig.Controller().GetPlayPosition(), c.expected) << c.what;
        EXPECT_EQ(rig.listener.positions.size(), c.playing ? 0u : 1u) << c.what;
    }
    ListenedEngine rig;
    rig.Controller().SetPlayPosition(-2.0);
    EXPECT_EQ(rig.Controller().GetPlayPosition(), 0.0);
    EXPECT_EQ(rig.Controller().GetPlayHead().GetPositionInSamples(), 0);
    rig.Controller().SetPlayPosition(4.0);
    rig.Controller().MoveToStartPosition();
    EXPECT_EQ(rig.Controller().GetPlayPosition(), 0.0);
    // Each of the three calls reports the position actually reached, so the -2.0 shows up as 0.0.
    EXPECT_EQ(rig.listener.positions, (std::vector<double>{0.0, 4.0, 0.0}));
}

TEST(Transport, AnEmptyLoopRangeSwitchesLoopingOff) {
    ListenedEngine rig;
    rig.Controller().SetLoopRange({1.0, 3.0});
    rig.Controller().TransportLoop(true, true);
    EXPECT_TRUE(rig.Controller().GetPlayHead().IsLooping());
    // A range cannot end before its start: (2, 1) arrives as 2..2.
    rig.Controller().SetLoopRange(juce::Range<double>(2.0, 1.0));
    EXPECT_EQ(rig.Controller().GetLoopRange(), juce::Range<double>(2.0, 2.0));
    EXPECT_FALSE(rig.Controller().GetPlayHead().IsLooping());
    // One entry for switching on and one for the switch-off that the empty range caused.
    EXPECT_EQ(rig.listener.loops, (std::vector<bool>{true, false}));
    // Not looping: an empty range is kept without a notification.
    rig.Controller().SetLoopRange({0.0, 0.0});
    EXPECT_EQ(rig.listener.loops.size(), 2u);
}

TEST(Transport, TheMetronomeSwitchesThroughItsMuteParameter) {
    ListenedEngine rig;
    EXPECT_TRUE(rig.Controller().IsMetronomeOn());
    EXPECT_TRUE(rig.Controller().SetMetronome(false, true));
    EXPECT_FALSE(rig.Controller().IsMetronomeOn());
    EXPECT_TRUE(rig.Controller().SetMetronome(true, false));
    EXPECT_TRUE(rig.Controller().IsMetronomeOn());
    // Both calls return true, but only the first passes true as its second argument, and only that
    // one reaches the listener.
    EXPECT_EQ(rig.listener.metronomes, std::vector<bool>{false});
}

TEST(Transport, APlayingBlockAdvancesAndReportsThePosition) {
    ListenedEngine rig;
    rig.Controller().TransportPlay(true, false);
    rig.engine.Block();
    rig.engine.Block(480);
    // Blocks may differ in size; the play head advances by the samples actually run, not by the
    // prepared block size.
    EXPECT_EQ(rig.Controller().GetPlayHead().GetPositionInSamples(), kBlock + 480);
    EXPECT_EQ(rig.listener.positions.back(), (kBlock + 480) / kRate);
    rig.Controller().TransportPlay(false, false);
    // A block run while stopped leaves the play head where it was.
    rig.engine.Block();
    EXPECT_EQ(rig.Controller().GetPlayHead().GetPositionInSamples(), kBlock + 480);
}

TEST(TimeGrid, SnapsToQuartersOrSixteenthsByZoomAndMeasuresBars) {
    ListenedEngine rig;
    // A quarter lasts 0.5 s here. At 10 pixels per second 1.3 snaps to the quarter at 1.5, offset
    // 0.2; at 100 it snaps to the sixteenth at 1.25, offset -0.05. At 1000, and at a zoom of zero,
    // the offset is 0.
    const struct {
        double pixelsPerSecond;
        double offset;
    } snaps[] = {{10.0, 0.2}, {100.0, -0.05}, {1000.0, 0.0}, {0.0, 0.0}};
    for (const auto& c : snaps)
        EXPECT_NEAR(rig.Controller().GetSnapOffset(1.3, c.pixelsPerSecond), c.offset, 1e-9) << c.pixelsPerSecond;

    // A time before the start has no bar and gives 1.0. Otherwise four quarters of 0.5 s make 2.0,
    // and three make 1.5 after the change to 3/4.
    EXPECT_EQ(rig.Controller().GetBarLength(-1.0), 1.0);
    EXPECT_DOUBLE_EQ(rig.Controller().GetBarLength(0.5), 2.0);
    rig.Controller().GetTimeSignatureTrack().Replace(0, TimeSignatureTrack::MakeEvent(0, 3, 4), nullptr);
    EXPECT_DOUBLE_EQ(rig.Controller().GetBarLength(0.5), 1.5);
}

}  // namespace cantelo

/*
 * Drives PluginStatus from a single thread in both roles, as the host through SetPositionInfo and
 * as the editor through the playback calls, and reads the outcome back through the getters. The
 * tests cover the defaults, which side may change the play state at which time, and how the times
 * in seconds and in samples are kept in step.
 */
#include <gtest/gtest.h>

#include "app/editorstate/PluginStatus.h"

namespace cantelo {

namespace {

juce::AudioPlayHead::PositionInfo HostRecord(bool playing, double seconds, double rate) {
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying(playing);
    info.setTimeInSeconds(seconds);
    // Makes both times agree at the given rate: 1.5 seconds at 48000 give 72000 samples.
    info.setTimeInSamples(static_cast<juce::int64>(seconds * rate));
    return info;
}

}  // namespace

TEST(PluginStatus, StartsStoppedAtZeroWithTheDefaults) {
    const PluginStatus status;
    const auto record = status.Get();
    EXPECT_EQ(record.playState, PluginStatus::kStopped);
    EXPECT_DOUBLE_EQ(record.sampleRate, 48000.0);
    // The default position has to hold actual values, since these checks dereference the
    // optionals.
    EXPECT_EQ(*record.position.getTimeInSamples(), 0);
    EXPECT_DOUBLE_EQ(*record.position.getTimeInSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(*record.position.getBpm(), 120.0);
    EXPECT_DOUBLE_EQ(*record.position.getPpqPosition(), 0.0);
    EXPECT_FALSE(record.position.getIsPlaying());
    EXPECT_FALSE(status.CanRecord());
}

TEST(PluginStatus, PlayStateFollowsTheHostUnlessRecording) {
    PluginStatus status(true);
    // Starts true, so the first call has to write false itself for a state that did not move.
    bool changed = true;
    status.SetPositionInfo(HostRecord(false, 1.0, 48000.0), changed);
    EXPECT_FALSE(changed);
    status.SetPositionInfo(HostRecord(true, 1.0, 48000.0), changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kPlaying);

    status.SetPositionInfo(HostRecord(false, 1.5, 48000.0), changed);
    status.StartRecording();
    // The host starts to play during the recording: the position follows, the state does not. The
    // playing flag is still stored, and SyncPlayStateWithHost picks it up afterwards.
    status.SetPositionInfo(HostRecord(true, 2.5, 48000.0), changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kRecording);
    EXPECT_DOUBLE_EQ(*status.GetPosition().getTimeInSeconds(), 2.5);
    status.SyncPlayStateWithHost();
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kPlaying);
}

TEST(PluginStatus, EditorOperationsLeaveHostPlaybackAndRecordingAlone) {
    PluginStatus status;
    bool changed = false;
    status.StartRecording();
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kStopped) << "only the instrument plug-in records";
    status.SetPositionInfo(HostRecord(true, 1.0, 48000.0), changed);
    // With the host playing, these three calls must change neither the state nor the position.
    status.StartEditorPlayback();
    status.Stop();
    status.SetPosition(3.0);
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kPlaying);
    EXPECT_DOUBLE_EQ(*status.GetPosition().getTimeInSeconds(), 1.0);

    // Once the host has stopped, the same calls take effect.
    status.SetPositionInfo(HostRecord(false, 1.0, 48000.0), changed);
    status.StartEditorPlayback();
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kPlayingFromEditor);
    status.SetPosition(0.25);
    // 0.25 seconds at the default 48000 Hz.
    EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 12000);
    status.Stop();
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kStopped);
}

TEST(PluginStatus, SampleRateRecomputesTheTimeInSamples) {
    PluginStatus status;
    bool changed = false;
    status.SetPositionInfo(HostRecord(false, 2.0, 48000.0), changed);
    status.SetSampleRate(44100.0);
    // The seconds are kept and the samples follow: 2.0 * 44100 = 88200, where the host had given
    // 96000.
    EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 88200);
    EXPECT_DOUBLE_EQ(status.GetSampleRate(), 44100.0);
}

TEST(PluginStatus, AdvanceMovesBothTimesOnlyWhenThereIsATimeInSamples) {
    PluginStatus status;
    bool changed = false;
    // Counted from the default position of zero: 4800 / 48000 = 0.1 seconds.
    status.AdvancePosition(4800);
    EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 4800);
    EXPECT_DOUBLE_EQ(*status.GetPosition().getTimeInSeconds(), 0.1);

    juce::AudioPlayHead::PositionInfo withoutSamples;
    withoutSamples.setTimeInSeconds(1.0);
    status.SetPositionInfo(withoutSamples, changed);
    // With no time in samples to move, the advance must neither create one nor touch the seconds.
    status.AdvancePosition(4800);
    EXPECT_FALSE(status.GetPosition().getTimeInSamples().hasValue());
    EXPECT_DOUBLE_EQ(*status.GetPosition().getTimeInSeconds(), 1.0);
}

}  // namespace cantelo

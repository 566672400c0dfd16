/*
 * Ties a track to its owner's edit brackets and routes each audio block to the key preview or the
 * song. Attach stores callbacks in the track that reach this host through a weak reference, so
 * they do nothing once the host has gone. Within a block, PlayPreviewWhileStopped decides first,
 * and its false result leaves the buffer for PlaySong. The static freeze helpers drop a frozen
 * render that no longer fits and tell the editor.
 */
#include "app/trackplayer/TrackHost.h"

#include <cstdint>
#include <vector>

#include "app/singer/Singer.h"

namespace cantelo {

namespace {

// What the engine needs once an edit closes: the render starts again from the song's
// start with the edit's curves, and the song's length and timing are asked for now when
// the owner wants them (the second call makes the track fetch the analysed timing when
// it has none).
void BringEngineUpToDate(Singer& track, bool refreshLength) {
    track.ResetSynthPosition();
    track.SendFrameParametersToEngine();
    if (!refreshLength) return;
    track.GetLengthInSamples();
    std::vector<double> timings;
    track.GetDurationParameters(timings, true);
}

void DropFreeze(Singer& singer, ProcessorCommandIDBroadcaster& commands) {
    singer.Stop();
    singer.Unfreeze();
    commands.SendCommand(ProcessorCommandIDs::TrackUnlocked);
}

}  // namespace

TrackHost::TrackHost() = default;

TrackHost::~TrackHost() {
    masterReference.clear();
}

void TrackHost::Attach(Singer& singer, EditBrackets editBrackets) {
    brackets = std::move(editBrackets);
    const juce::WeakReference<TrackHost> self(this);
    singer.onBeginEdit = [self] {
        if (auto* host = self.get()) host->brackets.begin();
    };
    // The callback is stored in the track it points to, so it needs no weak reference, unlike the
    // host.
    Singer* track = &singer;
    singer.onEndEdit = [self, track] {
        auto* host = self.get();
        if (host == nullptr) return;
        // This must come before end, which lets the audio thread back to the track; the other
        // order would let a block render with the engine still behind the edit.
        BringEngineUpToDate(*track, host->brackets.refreshesLength());
        host->brackets.end();
    };
    singer.onVoiceChanging = [self] {
        if (auto* host = self.get()) host->ResetPreview();
    };
    // An edit's close sends every curve, so the edit's own sends only keep them.
    singer.SetCurvesSentAtClose(true);
}

void TrackHost::Detach(Singer& singer) {
    singer.onBeginEdit = nullptr;
    singer.onEndEdit = nullptr;
    singer.onVoiceChanging = nullptr;
    singer.SetCurvesSentAtClose(false);
}

void TrackHost::Disconnect() {
    // From here on an edit's close does not bring the engine up to date either, because the end
    // callback returns before that step.
    masterReference.clear();
}

void TrackHost::SetTrackRate(Singer& singer, double sampleRate) {
    // The callbacks are empty on a track that is not attached, and the rate is then set without
    // brackets. The cast drops a fraction: 44100.5 becomes 44100.
    if (singer.onBeginEdit) singer.onBeginEdit();
    singer.ResetSynthPosition();
    singer.SetSampleRate(static_cast<uint64_t>(sampleRate));
    if (singer.onEndEdit) singer.onEndEdit();
}

void TrackHost::PrepareBlocks(double sampleRate, int maximumBlockSize) {
    preview.prepareToPlay(maximumBlockSize, sampleRate);
    player.Prepare(maximumBlockSize);
}

void TrackHost::ReleaseBlocks() {
    preview.releaseResources();
}

bool TrackHost::PlayPreviewWhileStopped(const PluginStatus::Record& record, juce::AudioBuffer<float>& buffer,
                                        ProcessorCommandIDBroadcaster& commands) {
    if (record.position.getIsPlaying() || record.playState == PluginStatus::kPlayingFromEditor) {
        keyboardRelease.ReleaseAll();
        return false;
    }
    player.ClearPreparingNotice(commands);
    preview.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, 0, buffer.getNumSamples()));
    return true;
}

SongTrackPlayer::Block TrackHost::PlaySong(Singer& singer, PluginStatus& status, const PluginStatus::Record& record,
                                           juce::AudioBuffer<float>& buffer, int outputChannels, double sampleRate,
                                           bool realtime, ProcessorCommandIDBroadcaster& commands) {
    const SongTrackPlayer::Block block = player.Render(singer, record.position.getTimeInSamples(), buffer,
                                                       outputChannels, sampleRate, realtime, commands);
    // A failed block returns before the position moves, so the editor's playback does not step
    // past audio that was not rendered.
    if (block.outcome == SongTrackPlayer::Outcome::kFailed) return block;
    if (record.playState == PluginStatus::kPlayingFromEditor) {
        const bool rendered = block.outcome == SongTrackPlayer::Outcome::kRendered;
        // With blocks of 480, a render that delivers 300 samples moves on by 300, so the late
        // samples are not skipped; a silent block moves on by all 480.
        status.AdvancePosition(rendered ? block.delivered : buffer.getNumSamples());
        commands.SendCommand(ProcessorCommandIDs::PositionChanged);
    }
    return block;
}

// A track frozen at 44100 stays frozen for a host at 44100.5, whose whole part matches, but is
// dropped at 48000. A freeze still rendering is dropped at any rate.
void TrackHost::DropFreezeAtPrepare(Singer& singer, double sampleRate, ProcessorCommandIDBroadcaster& commands) {
    const FreezeState state = singer.GetFreezeState();
    // The track renders at the whole part of the host's rate.
    const bool otherRate = state == FreezeState::kFrozen &&
                           singer.GetFrozenSampleRate() != static_cast<double>(static_cast<int>(sampleRate));
    if (state == FreezeState::kFreezing || otherRate) DropFreeze(singer, commands);
}

void TrackHost::DropFreezeAfterEdit(Singer& singer, ProcessorCommandIDBroadcaster& commands) {
    const FreezeState state = singer.GetFreezeState();
    if (state == FreezeState::kFreezing) {
        DropFreeze(singer, commands);
    } else if (state == FreezeState::kFrozen && singer.IsFreezeOutdated()) {
        // A finished freeze goes without the Stop call that one still rendering gets.
        singer.Unfreeze();
        commands.SendCommand(ProcessorCommandIDs::TrackUnlocked);
    }
}

void TrackHost::UseTrackVoice(Singer& singer) {
    // Without a ready voice the preview keeps the sound it has.
    if (singer.HasVoiceAndAnalyzer())
        preview.SetSingerVoice(singer.GetSharedVoice(), singer.GetSharedAnalyzer(), singer.GetVoiceLanguage());
}

void TrackHost::ResetPreview() {
    // The reset forgets the held keys without sending note-offs to the keyboard's listeners.
    keyboardState.reset();
    preview.UseSineVoiceOnly();
}

}  // namespace cantelo
